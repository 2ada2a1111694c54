/*
 * Operates on the one Song held in the installed SongParts: clearing, slot packing, counting,
 * checks and sequence edits. The three clears and the sequence edits share a pattern: open a
 * ChangeStep, find out whether the content really differs, call MarkChanged if so, and set the
 * modified flag either way. The slot setters only pack bytes, so their callers must take care of
 * the log and the flag.
 */
#include "song/song.h"

#include <algorithm>
#include <string>

#include "base/notices.h"
#include "base/text_helpers.h"
#include "song/change_log.h"
#include "song/song_parts.h"

namespace {

constexpr const char* kClearingPatternsWait = "Clearing patterns please wait...";

SongParts& Parts() {
    return InstalledParts<SongParts>::Get();
}

template <typename Range, typename Value>
bool AllAre(const Range& range, Value value) {
    return std::all_of(std::begin(range), std::end(range),
                       [&](const auto& element) { return element == value; });
}

// An empty table is not enough: with UsedBytes still above 160, clearing counts as a change.
bool SamplesCleared(const SongParts& parts) {
    return AllAre(parts.song.samples, SampleEntry{}) && parts.used_bytes == kEmptyUsedBytes;
}

bool SequenceCleared(const SongParts& parts) {
    return AllAre(parts.song.sequence, kEndOfSequence);
}

bool PatternsCleared(const SongParts& parts) {
    const SongModel& song = parts.song;
    return AllAre(song.tempo, kDefaultTempo) && AllAre(song.break_row, kLastRow) &&
           std::all_of(song.patterns.begin(), song.patterns.end(), [](const Pattern* p) {
               // kNullSlot and kNoCommand are both FF, so one comparison covers all three bytes of
               // a slot.
               return std::all_of(p->Bytes(), p->Bytes() + kPatternBytes,
                                  [](uint8_t b) { return b == kNullSlot; });
           });
}

void EmptySamples(SongParts& parts) {
    parts.song.samples.fill(SampleEntry{});
    parts.used_bytes = kEmptyUsedBytes;
}

void EmptySequence(SongParts& parts) {
    parts.song.sequence.fill(kEndOfSequence);
}

void EmptyPatterns(SongParts& parts) {
    parts.song.tempo.fill(kDefaultTempo);
    parts.song.break_row.fill(kLastRow);
    for (Pattern* block : parts.song.patterns) block->slots.fill(Slot{});
}

}  // namespace

SongModel& Song() {
    return Parts().song;
}
bool SongModified() {
    return Parts().modified;
}
int32_t& UsedBytes() {
    return Parts().used_bytes;
}
ChangeLog& SongChanges() {
    return Parts().changes;
}

void MarkSongModified() {
    Parts().modified = true;
}

void MarkSongSaved() {
    // Cleared first, so a listener that asks SongModified() during SongSaved gets false.
    Parts().modified = false;
    SongChanges().MarkSaved();
}

// SongParts owns the pattern blocks. They must exist before ResetSong, which writes through the
// pointers.
SongParts::SongParts() {
    for (Pattern*& block : song.patterns) block = new Pattern;
    ResetSong(*this);
}

SongParts::~SongParts() {
    for (Pattern*& block : song.patterns) {
        delete block;
        block = nullptr;
    }
}

// Works on the parts passed in, so the constructor can use it while they are still being built. It
// logs nothing; ClearSong marks the change before calling it.
void ResetSong(SongParts& parts) {
    parts.song.signature = {'i', 'f'};
    parts.song.message.fill(0);
    parts.song.loop_order = 0;
    EmptySequence(parts);
    EmptyPatterns(parts);
    EmptySamples(parts);
    parts.modified = false;
}

bool SampleEntry::HasName() const {
    return std::any_of(name.begin(), name.end(), [](uint8_t c) { return c != 0; });
}

std::string SampleEntry::NameText() const {
    std::string text;
    for (uint8_t c : name) text += c == 0 ? ' ' : static_cast<char>(c);
    return text;
}

void SampleEntry::SetName(std::string_view text) {
    name.fill(0);
    std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
}

// Byte 0 alone decides: any value other than FF and FE is a note.
SlotKind KindOf(const Slot& slot) {
    if (slot.byte0 == kNullSlot) return SlotKind::kNull;
    if (slot.byte0 == kVolumeOnlySlot) return SlotKind::kVolumeOnly;
    return SlotKind::kNote;
}

// The sample number is split over both bytes. Note 24, sample 35, volume 15: byte 0 is 60 | 2 = 62
// hex, byte 1 is 30 | F = 3F hex.
void SetSlotNote(Slot& slot, uint8_t note, uint8_t sample, uint8_t volume) {
    slot.byte0 = static_cast<uint8_t>(((note & 0x3F) << 2) | ((sample >> 4) & 0x03));
    slot.byte1 = static_cast<uint8_t>(((sample & 0x0F) << 4) | (volume & 0x0F));
}

// Command 5 with parameter 4 gives 54 hex. Command 15 with parameter 15 gives FF, which is
// kNoCommand, so that pair removes the command.
void SetSlotCommand(Slot& slot, uint8_t command, uint8_t parameter) {
    slot.byte2 = static_cast<uint8_t>(((command & 0x0F) << 4) | (parameter & 0x0F));
}

void SetSlotVolume(Slot& slot, uint8_t volume) {
    slot.byte1 = static_cast<uint8_t>((slot.byte1 & 0xF0) | (volume & 0x0F));
}

// Byte 1 is left alone: a default null slot has FF there and reads as volume 15 until
// SetSlotVolume is called.
void MakeVolumeOnly(Slot& slot) {
    if (KindOf(slot) == SlotKind::kNull) slot.byte0 = kVolumeOnlySlot;
}

void ClearSamples() {
    const ChangeStep step(SongChange::kClearSamples);
    // Must be tested before EmptySamples, which wipes out the difference.
    if (!SamplesCleared(Parts())) SongChanges().MarkChanged();
    EmptySamples(Parts());
    MarkSongModified();
}

void ClearSequence() {
    const ChangeStep step(SongChange::kClearSequence);
    if (!SequenceCleared(Parts())) SongChanges().MarkChanged();
    EmptySequence(Parts());
    MarkSongModified();
}

void ClearPatterns() {
    const ChangeStep step(SongChange::kClearPatterns);
    const WaitText wait(kClearingPatternsWait);
    if (!PatternsCleared(Parts())) SongChanges().MarkChanged();
    EmptyPatterns(Parts());
    MarkSongModified();
}

// Opens no step of its own, so the caller needs one open: the next outermost Open would discard a
// mark made outside. Unlike the three clears, it ends with the modified flag off.
void ClearSong() {
    const WaitText wait(kClearingPatternsWait);
    const SongParts& parts = Parts();
    if (!SequenceCleared(parts) || !PatternsCleared(parts) || !SamplesCleared(parts)) {
        SongChanges().MarkChanged();
    }
    ResetSong(Parts());
}

// For 5, 7, FF the loop stops at 2 and the result is 1. An empty sequence gives -1, which the cast
// turns into 255; without an end mark the loop stops at 127 and gives 126.
uint8_t FindLastOrder() {
    int i = 0;
    while (Song().sequence[i] != kEndOfSequence && i < kSequenceLength - 1) ++i;
    return static_cast<uint8_t>(i - 1);
}

// Searches from the top, so free entries below the highest used one are counted too: only entry 5
// in use gives 6.
int CountSamples() {
    for (int i = kSampleCount - 1; i >= 0; --i) {
        if (Song().samples[i].HoldsSample() || Song().samples[i].HasName()) return i + 1;
    }
    return 0;
}

int CountPatterns() {
    int count = 0;
    // Does not stop at the end mark, so pattern numbers behind it count as well.
    for (const uint8_t entry : Song().sequence) {
        if (entry < kPatternCount) count = std::max(count, entry + 1);
    }
    return count;
}

bool SanityCheck(bool checking) {
    if (!checking) return true;
    if (CountPatterns() == 0) {
        ErrorBox("You have nothing in the sequence list.");
        return false;
    }
    int first = -1;
    int last = -1;
    for (int p = 0; p < kPatternCount; ++p) {
        // Patterns outside the sequence are checked too. SlotSample yields at most 63, so the
        // table index is in range. One bad note settles a pattern, and as p rises, first and last
        // end up as the lowest and highest pattern concerned.
        for (const Slot& slot : Song().patterns[p]->slots) {
            if (KindOf(slot) != SlotKind::kNote) continue;
            if (Song().samples[SlotSample(slot)].HoldsSample()) continue;
            if (first < 0) first = p;
            last = p;
            break;
        }
    }
    if (first < 0) return true;
    WarningBox("You`ve got some samples in your rippp that do not exist.\nPattern Range:" +
               FormatByte3(static_cast<uint8_t>(first)) + "-" +
               FormatByte3(static_cast<uint8_t>(last)));
    return false;
}

bool SamplesPresent(bool checking) {
    if (checking && CountSamples() == 0) {
        WarningBox("You`ve got no samples loaded.");
        return false;
    }
    return true;
}

void InsertOrder(int index, uint8_t pattern) {
    if (index < 0 || index >= kSequenceLength) return;
    const ChangeStep step(SongChange::kSequence);
    const auto before = Song().sequence;
    // Source and destination overlap and move up, so the copy must run from the back. Inserting 9
    // at index 1 of 5, 7, FF gives 5, 9, 7, FF; at index 127 nothing moves.
    std::copy_backward(Song().sequence.begin() + index, Song().sequence.end() - 1,
                       Song().sequence.end());
    Song().sequence[index] = pattern;
    // Inserting an end mark into a cleared sequence changes nothing, so that step is not handed
    // on, though the Song is still marked modified.
    if (Song().sequence != before) SongChanges().MarkChanged();
    MarkSongModified();
}

void DeleteOrder(int index) {
    if (index < 0 || index >= kSequenceLength) return;
    const ChangeStep step(SongChange::kSequence);
    const auto before = Song().sequence;
    // Moving down, a forward copy is right despite the overlap. For index 127 the range is empty
    // and only the end mark below is written.
    std::copy(Song().sequence.begin() + index + 1, Song().sequence.end(),
              Song().sequence.begin() + index);
    Song().sequence[kSequenceLength - 1] = kEndOfSequence;
    if (Song().sequence != before) SongChanges().MarkChanged();
    MarkSongModified();
}
