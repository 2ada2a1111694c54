/*
 * Applies edits to the global Song, each as one step of the change log. An operation opens its
 * step and sets the modified flag, then marks the step changed if the Song's bytes come out
 * different, so an edit that alters nothing still sets the flag but logs no step. Edits that touch
 * many slots share one route, which copies the pattern, runs a callback on it and compares the
 * whole.
 */
#include "song/song_operations.h"

#include <algorithm>
#include <cstring>

#include "base/text_helpers.h"
#include "song/change_log.h"

namespace {

constexpr uint8_t kLastSample = kSampleCount - 1;

// The flag is set and the step opened for the operation's whole length.
class Operation {
  public:
    explicit Operation(SongChange kind) : step_(kind) { MarkSongModified(); }
    // Marks the step changed when `before` differs from `after`.
    template <typename T>
    static void Compare(const T& before, const T& after) {
        if (!(before == after)) SongChanges().MarkChanged();
    }

  private:
    ChangeStep step_;
};

bool SameBytes(const Pattern& a, const Pattern& b) {
    return std::memcmp(a.Bytes(), b.Bytes(), kPatternBytes) == 0;
}

bool SameSlot(const Slot& a, const Slot& b) {
    return a.byte0 == b.byte0 && a.byte1 == b.byte1 && a.byte2 == b.byte2;
}

// Runs `change` on the pattern and marks the step changed when a byte of it differs.
void EditPattern(uint8_t number, const std::function<void(Pattern&)>& change) {
    Pattern& pattern = *Song().patterns[number];
    // The copy lets a callback write freely: a shift within an empty channel moves equal slots
    // about, compares equal and marks nothing.
    const Pattern before = pattern;
    change(pattern);
    if (!SameBytes(before, pattern)) SongChanges().MarkChanged();
}

template <typename T>
void SetByte(T& field, T value) {
    // Compared before the write, which destroys the old value. T is deduced from both arguments,
    // so their types must agree; the int32_t loop start goes through here too.
    if (field != value) SongChanges().MarkChanged();
    field = value;
}

}  // namespace

void SetSlot(uint8_t pattern, int row, int channel, const Slot& slot) {
    const Operation operation(SongChange::kSlot);
    Slot& target = Song().patterns[pattern]->At(row, channel);
    if (!SameSlot(target, slot)) SongChanges().MarkChanged();
    target = slot;
}

void InsertChannelSlot(uint8_t pattern, int row, int channel) {
    const Operation operation(SongChange::kSlot);
    EditPattern(pattern, [&](Pattern& p) {
        // Runs from the bottom so that each slot is read before it is overwritten: for row 60 it
        // copies 62 to 63, 61 to 62, then 60 to 61. The other direction would repeat one slot down
        // the channel. For row 63 nothing moves.
        for (int r = kRowCount - 2; r >= row; --r) p.At(r + 1, channel) = p.At(r, channel);
        p.At(row, channel) = Slot{};
    });
}

void DeleteChannelSlot(uint8_t pattern, int row, int channel) {
    const Operation operation(SongChange::kSlot);
    EditPattern(pattern, [&](Pattern& p) {
        // Runs from the top for the same reason: for row 61 it copies 62 to 61, then 63 to 62.
        for (int r = row; r < kRowCount - 1; ++r) p.At(r, channel) = p.At(r + 1, channel);
        p.At(kRowCount - 1, channel) = Slot{};
    });
}

void ChangeSlotBlock(uint8_t pattern, const std::function<void(Pattern&)>& change) {
    const Operation operation(SongChange::kSlotBlock);
    EditPattern(pattern, change);
}

void ClearPattern(uint8_t pattern) {
    const Operation operation(SongChange::kClearPattern);
    EditPattern(pattern, [](Pattern& p) { p.slots.fill(Slot{}); });
    SetByte(Song().break_row[pattern], kLastRow);
}

void SetPatternTempo(uint8_t pattern, uint8_t tempo) {
    const Operation operation(SongChange::kPatternTempo);
    SetByte(Song().tempo[pattern], tempo);
}

void SetPatternBreakRow(uint8_t pattern, uint8_t row) {
    const Operation operation(SongChange::kBreakRow);
    SetByte(Song().break_row[pattern], row);
}

void SetOrder(int index, uint8_t pattern) {
    // Returns before the Operation exists, so a refused index does not even set the modified flag.
    if (index < 0 || index >= kSequenceLength) return;
    const Operation operation(SongChange::kSequence);
    SetByte(Song().sequence[index], pattern);
}

void SetLoopOrder(uint8_t order) {
    const Operation operation(SongChange::kLoopOrder);
    SetByte(Song().loop_order, order);
}

void SetSampleEntry(uint8_t index, const SampleEntry& entry) {
    const Operation operation(SongChange::kSampleEntries);
    SampleEntry& target = Song().samples[index];
    Operation::Compare(target, entry);
    target = entry;
}

void SetSampleName(uint8_t index, std::string_view text) {
    const Operation operation(SongChange::kSampleName);
    SampleEntry& entry = Song().samples[index];
    const auto before = entry.name;
    entry.SetName(text);
    // Compares the stored names, not text: a longer text that is cut to the name already there is
    // no change.
    Operation::Compare(before, entry.name);
}

void SetSampleLoopStart(uint8_t index, int32_t loop_start) {
    const Operation operation(SongChange::kSampleLoop);
    SetByte(Song().samples[index].loop_start, loop_start);
}

void ToggleSampleLoop(uint8_t index) {
    const Operation operation(SongChange::kSampleLoop);
    uint8_t& no_loop = Song().samples[index].no_loop;
    ToggleFlag(no_loop);
    SongChanges().MarkChanged();
}

void SetMessageLine(int k, std::string_view text) {
    const Operation operation(SongChange::kMessage);
    std::array<uint8_t, kMessageLineBytes> line{};
    std::copy_n(text.begin(), std::min<size_t>(text.size(), kMessageLineBytes), line.begin());
    const auto first = Song().message.begin() + k * kMessageLineBytes;
    if (!std::equal(line.begin(), line.end(), first)) SongChanges().MarkChanged();
    std::copy(line.begin(), line.end(), first);
}

void RenumberSamples(uint8_t pivot, RenumberDirection direction, uint8_t moved_below) {
    const Operation operation(SongChange::kSampleEntries);
    for (uint8_t p = 0; p < kPatternCount; ++p) {
        EditPattern(p, [&](Pattern& pattern) {
            for (Slot& slot : pattern.slots) {
                // Only a note slot carries a sample number; in the other kinds the same bits must
                // not be read as one.
                if (KindOf(slot) != SlotKind::kNote) continue;
                const uint8_t s = SlotSample(slot);
                if (s == pivot) {
                    slot = Slot{};
                } else if (s > pivot) {
                    // With kUp, pivot 3 and moved_below 10, samples 4 and 9 become 5 and 10, while
                    // 10 and 63 stay. With kDown 4 becomes 3, and moved_below plays no part.
                    uint8_t renumbered = s;
                    if (direction == RenumberDirection::kDown) {
                        renumbered = s - 1;
                    } else if (s < kLastSample && s < moved_below) {
                        renumbered = s + 1;
                    }
                    SetSlotNote(slot, SlotNote(slot), renumbered, SlotVolume(slot));
                }
            }
        });
    }
}
