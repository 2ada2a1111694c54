/*
 * Records each song change as the runs of bytes it altered, so a step needs no full copy of the
 * song or card. Opening a step captures the state before the change; closing it captures again and
 * keeps the differences. done_ divides steps_ into those Undo can take back and those Redo can
 * apply. first_ counts the steps dropped from the front, so first_ + done_ is a position that can
 * be compared with saved_.
 */
#include "songfile/undo_history.h"

#include <algorithm>
#include <utility>

#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "platform/pc/machine.h"
#include "song/song.h"
#include "songfile/song_file_parts.h"

namespace {

// Differing bytes closer than this join one run: a run costs more than a few equal bytes.
constexpr size_t kJoinGap = 16;

// The card bytes [kSampleAreaStart, end).
std::vector<uint8_t> ReadCard(int32_t end) {
    // An end below kSampleAreaStart gives an empty vector; cast unclamped, it would become a huge
    // size.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(end - kSampleAreaStart, 0)));
    pc::InterruptsOff off;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = GusPeek(kSampleAreaStart + static_cast<int32_t>(i));
    }
    return bytes;
}

void WriteCard(uint32_t offset, const std::vector<uint8_t>& bytes) {
    pc::InterruptsOff off;
    for (size_t i = 0; i < bytes.size(); ++i) {
        GusPoke(kSampleAreaStart + static_cast<int32_t>(offset + i), bytes[i]);
    }
}

using Run = UndoHistory::Run;

// The runs in which after[0, count) differs from before[0, count).
std::vector<Run> Differences(const uint8_t* before, const uint8_t* after, size_t count) {
    const auto differs = [&](size_t k) { return before[k] != after[k]; };
    std::vector<Run> runs;
    size_t i = 0;
    while (i < count) {
        while (i < count && !differs(i)) ++i;
        if (i == count) break;
        size_t end = i + 1;
        size_t equal = 0;
        // Differences at 0 and 16 have 15 equal bytes between them and share a run; at 0 and 17
        // the 16 equal bytes end it. end stays just past the last difference, so trailing equal
        // bytes are left out.
        for (size_t k = end; k < count && equal < kJoinGap; ++k) {
            if (differs(k)) {
                end = k + 1;
                equal = 0;
            } else {
                ++equal;
            }
        }
        Run run;
        run.offset = static_cast<uint32_t>(i);
        run.before.assign(before + i, before + end);
        run.after.assign(after + i, after + end);
        runs.push_back(std::move(run));
        i = end;
    }
    return runs;
}

}  // namespace

void UndoHistory::StepOpened(SongChange kind) {
    open_ = true;
    CaptureSongImage(model_at_open_);
    card_open_ = kind == SongChange::kSampleEntries;
    used_at_open_ = UsedBytes();
    // How far the change will reach is not known yet, so the read goes up to the full card size.
    if (card_open_) card_at_open_ = ReadCard(CardMemorySize());
}

void UndoHistory::StepClosed(bool handed_on) {
    if (!open_) return;
    open_ = false;
    if (!handed_on) return;
    Step step;
    SongImage now;
    CaptureSongImage(now);
    step.model = Differences(model_at_open_.data(), now.data(), now.size());
    if (card_open_) {
        // The sample commands touch no card byte past the larger of the two sample areas.
        const int32_t end = std::min(std::max(used_at_open_, UsedBytes()), CardMemorySize());
        const std::vector<uint8_t> card = ReadCard(end);
        step.card = Differences(card_at_open_.data(), card.data(),
                                std::min(card.size(), card_at_open_.size()));
    }
    // Returning before Keep leaves the redo steps in place when nothing changed.
    if (step.model.empty() && step.card.empty()) return;
    Keep(std::move(step));
}

void UndoHistory::SongSaved() {
    saved_ = first_ + static_cast<int64_t>(done_);
}

void UndoHistory::Clear() {
    steps_.clear();
    done_ = 0;
    first_ = 0;
    saved_ = 0;
    bytes_ = 0;
    open_ = false;
}

bool UndoHistory::Undo() {
    if (!CanUndo()) return false;
    // The step to take back is the one before done_, so the count drops first; Redo applies
    // steps_[done_] and then counts it.
    --done_;
    Apply(steps_[done_], false);
    FollowSavedPosition();
    return true;
}

bool UndoHistory::Redo() {
    if (!CanRedo()) return false;
    Apply(steps_[done_], true);
    ++done_;
    FollowSavedPosition();
    return true;
}

void UndoHistory::Apply(const Step& step, bool forward) {
    SongImage image;
    CaptureSongImage(image);
    // Both sides of a run have the same length, so it is overwritten in place and nothing after it
    // shifts.
    for (const Run& run : step.model) {
        const std::vector<uint8_t>& bytes = forward ? run.after : run.before;
        std::copy(bytes.begin(), bytes.end(), image.begin() + run.offset);
    }
    RestoreSongImage(image);
    for (const Run& run : step.card) WriteCard(run.offset, forward ? run.after : run.before);
}

void UndoHistory::FollowSavedPosition() {
    if (first_ + static_cast<int64_t>(done_) == saved_) {
        MarkSongSaved();
    } else {
        MarkSongModified();
    }
}

void UndoHistory::Keep(Step step) {
    for (size_t k = done_; k < steps_.size(); ++k) bytes_ -= steps_[k].bytes;
    steps_.resize(done_);
    // The saved state lay among the redo steps just dropped. Positions are not negative, so -1
    // matches none of them.
    if (saved_ > first_ + static_cast<int64_t>(done_)) saved_ = -1;
    step.bytes = sizeof(Step);
    for (const auto* runs : {&step.model, &step.card}) {
        for (const Run& run : *runs) step.bytes += sizeof(Run) + 2 * run.before.size();
    }
    bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    ++done_;
    // The newest step stays even if it alone exceeds the limit. Dropping one turns first_ 0 and
    // done_ 5 into 1 and 4, so a saved_ of 5 still matches.
    while (bytes_ > memory_limit_ && steps_.size() > 1) {
        bytes_ -= steps_.front().bytes;
        steps_.pop_front();
        --done_;
        ++first_;
    }
}

UndoHistory& SongUndoHistory() {
    return InstalledParts<SongFileParts>::Get().undo_history;
}
