#pragma once
// The change log: every command that changes the Song hands it one step, however many bytes it
// touches (a paste, a sample load with its card-memory reorganisation and renumbering, a clear
// of all patterns). A command opens a step with a ChangeStep; the Song's operations open one too,
// and a step opened inside another joins it, so an operation called alone is a step of its own.
// A step in which nothing differs from before (a field typed back as it was, a refused octave
// shift) is not handed on, even though the command may set the modified flag.
//
// The session owns the log (song/song_parts.h); SongChanges() reaches it, next to Song(). Runs
// on the event loop only.
#include <cstdint>

// What kind of command made a step.
enum class SongChange : uint8_t {
    kSlot,           // one slot written, inserted or deleted
    kSlotBlock,      // a block operation on one pattern
    kPatternTempo,   // a pattern's tempo
    kBreakRow,       // a pattern's break row
    kClearPattern,   // one pattern's slots and break row
    kClearPatterns,  // every pattern, tempo and break row
    kClearSequence,  // every sequence entry
    kClearSamples,   // every sample entry and the card memory in use
    kSequence,       // a sequence entry set, inserted or deleted
    kLoopOrder,      // the loop order
    kSampleName,     // a sample entry's name
    kSampleLoop,     // a sample entry's loop start or loop switch
    kSampleEntries,  // sample entries with their card memory: load, insert, delete
    kMessage,        // the song message
};

// Told of every outermost step and of every save, by the log; the undo history is one.
class ChangeListener {
  public:
    // A step of `kind` opens; nothing of it has changed yet.
    virtual void StepOpened(SongChange kind) = 0;
    // The step opened last closes; handed_on when something in it changed.
    virtual void StepClosed(bool handed_on) = 0;
    // The Song is the one in its file: a new or loaded Song, or a successful save.
    virtual void SongSaved() = 0;

  protected:
    ~ChangeListener() = default;
};

class ChangeLog {
  public:
    // Installed once; nullptr for none.
    void Listen(ChangeListener* listener) { listener_ = listener; }
    // Tells the listener of a save (MarkSongSaved).
    void MarkSaved();

    // Opens a step of `kind`; inside an open step, joins it (the outer kind names the step).
    void Open(SongChange kind);
    // Something differs from before the open step.
    void MarkChanged();
    // Closes what Open opened; the outermost close hands the step on when something changed.
    void Close();

    // Steps handed on so far, and the kind of the last one.
    int64_t Steps() const { return steps_; }
    SongChange LastStep() const { return last_; }

  private:
    ChangeListener* listener_ = nullptr;
    int depth_ = 0;
    bool changed_ = false;
    SongChange open_ = SongChange::kSlot;
    int64_t steps_ = 0;
    SongChange last_ = SongChange::kSlot;
};

// The session's change log.
ChangeLog& SongChanges();

// One command's step, open for the scope's lifetime.
class ChangeStep {
  public:
    explicit ChangeStep(SongChange kind) { SongChanges().Open(kind); }
    ~ChangeStep() { SongChanges().Close(); }
    ChangeStep(const ChangeStep&) = delete;
    ChangeStep& operator=(const ChangeStep&) = delete;
};
