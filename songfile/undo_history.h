#pragma once
// The undo history: one undo step for every step the change log hands on. At a step's open it
// keeps an image of the Song model (song/song_image.h) and, for the sample commands, of card
// memory from the sample area's start to the card's end; at the close it keeps only the byte
// runs that differ, before and after, so a slot edit costs a few bytes. Undo writes a step's
// "before" runs back, redo its "after" runs; card memory through the card's ports with
// interrupts off, as the sample commands move it. A new step after an undo drops the steps that
// could have been redone. Steps are kept while they fit in the memory limit, oldest dropped first.
//
// The modified flag follows the position in the history after an undo or a redo: set when it
// differs from the position of the last save or load. Runs on the event loop, while the Player
// is stopped.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "song/change_log.h"
#include "song/song_image.h"

constexpr size_t kHistoryMemoryBytes = size_t{64} << 20;

class UndoHistory final : public ChangeListener {
  public:
    explicit UndoHistory(size_t memory_limit = kHistoryMemoryBytes) : memory_limit_(memory_limit) {}

    void StepOpened(SongChange kind) override;
    void StepClosed(bool handed_on) override;
    void SongSaved() override;

    // A new history for the Song as it is now, taken as the one in its file (New, Open, Close).
    void Clear();
    // No position holds the Song of its file (a recovered copy): every undo and redo leaves the
    // Song modified until it is saved.
    void ForgetSavedPosition() { saved_ = -1; }

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // False, changing nothing, when there is no step to undo or redo.
    bool Undo();
    bool Redo();

    size_t UndoSteps() const { return done_; }
    size_t RedoSteps() const { return steps_.size() - done_; }
    // The bytes the kept steps hold.
    size_t Bytes() const { return bytes_; }

    // Bytes [offset, offset + before.size()) of the model image or of card memory.
    struct Run {
        uint32_t offset = 0;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    struct Step {
        std::vector<Run> model;
        std::vector<Run> card;
        size_t bytes = 0;
    };

  private:
    void Apply(const Step& step, bool forward);
    void Keep(Step step);
    void FollowSavedPosition();

    size_t memory_limit_;
    std::deque<Step> steps_;
    size_t done_ = 0;    // steps_[0, done_) are applied
    int64_t first_ = 0;  // the position before steps_[0]
    int64_t saved_ = 0;  // the position of the last save or load; -1 when unreachable
    size_t bytes_ = 0;
    bool open_ = false;
    bool card_open_ = false;  // the open step may move card memory
    int32_t used_at_open_ = 0;
    SongImage model_at_open_;
    std::vector<uint8_t> card_at_open_;
};

// The session's history (songfile/song_file_parts.h); the application makes it the change log's
// listener.
UndoHistory& SongUndoHistory();
