/*
 * Carries out the pattern editor's block operations directly on a Pattern. CopyBlock fills the one
 * clipboard shared through SlotClipboard(), and the paste functions read their cells and size from
 * it, so a copy has to come before a paste. The pastes test each target cell and drop those past
 * the last row or channel. Clearing, transposing and group edits leave the clipboard alone and
 * walk a block given by the caller, which must already be ordered and inside the pattern.
 */
#include "editor/block_operations.h"

#include <algorithm>

#include "editor/slot_clipboard.h"

namespace {

constexpr Slot kClearedSlot{};
constexpr int kHighestNote = 59;  // B-5

// Tests the upper bounds only, so callers must pass a row and channel that are not negative.
bool InsidePattern(int row, int channel) {
    return row <= kRowCount - 1 && channel <= kChannelCount - 1;
}

// Does no clipping of its own: a block reaching outside the pattern would index past it, and one
// with last < first visits nothing.
template <typename Visit>
void ForEachSlot(Pattern& pattern, const SlotBlock& block, Visit visit) {
    for (int row = block.first_row; row <= block.last_row; ++row)
        for (int channel = block.first_channel; channel <= block.last_channel; ++channel)
            visit(pattern.At(row, channel));
}

// The block whose opposite corners are those of `corners`, first <= last, cut to the pattern.
SlotBlock OrderedBlock(const SlotBlock& corners) {
    // Ordering and clamping are separate steps: rows 19 and 1 become 1..19, rows 60 and 70 become
    // 60..63.
    const auto channel = [](int value) { return std::clamp(value, 0, kChannelCount - 1); };
    const auto row = [](int value) { return std::clamp(value, 0, kRowCount - 1); };
    return {channel(std::min(corners.first_channel, corners.last_channel)),
            row(std::min(corners.first_row, corners.last_row)),
            channel(std::max(corners.first_channel, corners.last_channel)),
            row(std::max(corners.first_row, corners.last_row))};
}

}  // namespace

bool KindChosen(const Slot& slot, uint8_t kinds) {
    switch (KindOf(slot)) {
        case SlotKind::kNote:
            return kinds & kChooseNoteSlots;
        case SlotKind::kVolumeOnly:
            return kinds & kChooseVolumeOnlySlots;
        case SlotKind::kNull:
            return kinds & kChooseNullSlots;
    }
    return false;
}

void CopyBlock(const Pattern& pattern, const SlotBlock& corners) {
    // Must precede the subtractions below: with ordered, clamped corners the differences are 0..7
    // and 0..63, so they fit uint8_t without wrapping.
    const SlotBlock block = OrderedBlock(corners);
    SlotClipboard().source_channel = static_cast<int16_t>(block.first_channel);
    SlotClipboard().source_row = static_cast<int16_t>(block.first_row);
    SlotClipboard().width_minus_1 = static_cast<uint8_t>(block.last_channel - block.first_channel);
    SlotClipboard().height_minus_1 = static_cast<uint8_t>(block.last_row - block.first_row);
    // Takes the whole pattern by value, so later edits of the source don't reach the clipboard.
    SlotClipboard().copy = pattern;
    SlotClipboard().valid = true;
}

SlotBlock PastedBlock(int row, int channel) {
    return {channel, row, std::min(channel + SlotClipboard().width_minus_1, kChannelCount - 1),
            std::min(row + SlotClipboard().height_minus_1, kRowCount - 1)};
}

void PasteClipboard(Pattern& pattern, int row, int channel, bool inverted) {
    const int height = SlotClipboard().Height();
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < SlotClipboard().Width(); ++j) {
            if (!InsidePattern(row + i, channel + j)) continue;
            // When inverted, row i takes copied row height - 1 - i: with height 4, target row 0
            // gets row 3.
            pattern.At(row + i, channel + j) =
                SlotClipboard().Cell(inverted ? height - 1 - i : i, j);
        }
    }
}

void ClearBlock(Pattern& pattern, const SlotBlock& block) {
    ForEachSlot(pattern, block, [](Slot& slot) { slot = kClearedSlot; });
}

bool TransposeNotes(Pattern& pattern, const SlotBlock& block, int semitones) {
    bool refused = false;
    // The first pass only checks. One note out of range refuses the whole block before anything is
    // written, so a refusal needs no undo: 12 semitones up from 48 gives 60, above 59.
    ForEachSlot(pattern, block, [&](Slot& slot) {
        if (KindOf(slot) != SlotKind::kNote) return;
        const int note = SlotNote(slot) + semitones;
        if (note < 0 || note > kHighestNote) refused = true;
    });
    if (refused) return false;
    ForEachSlot(pattern, block, [&](Slot& slot) {
        if (KindOf(slot) != SlotKind::kNote) return;
        const int note = SlotNote(slot) + semitones;
        SetSlotNote(slot, static_cast<uint8_t>(note), SlotSample(slot), SlotVolume(slot));
    });
    return true;
}

void GroupEdit(Pattern& pattern, const SlotBlock& block, GroupPaste what, uint8_t kinds,
               uint8_t value) {
    ForEachSlot(pattern, block, [&](Slot& slot) {
        if (!KindChosen(slot, kinds)) return;
        switch (what) {
            case GroupPaste::kSamples:
                // The chosen kinds may include null and volume-only slots, which have no sample to
                // set, so they are passed over.
                if (KindOf(slot) == SlotKind::kNote)
                    SetSlotNote(slot, SlotNote(slot), value, SlotVolume(slot));
                break;
            case GroupPaste::kVolumes:
                MakeVolumeOnly(slot);
                SetSlotVolume(slot, value);
                break;
            case GroupPaste::kCommands:
                slot.byte2 = value;
                break;
        }
    });
}

void PolymorphicPaste(Pattern& pattern, int row, int channel, int span_index, int aspect_index,
                      uint8_t kinds) {
    int offset = 0;
    int counter = 0;
    for (int i = 0; i < SlotClipboard().Height(); ++i) {
        // Clears the row across the whole span first, so old slots don't remain beside the pasted
        // one.
        for (int k = 0; k <= span_index; ++k)
            if (InsidePattern(row + i, channel + k))
                pattern.At(row + i, channel + k) = kClearedSlot;
        const Slot& copied = SlotClipboard().Cell(i, 0);
        if (KindChosen(copied, kinds)) {
            // The channel advances before the slot is written, so the slot that completes the
            // count already lands in the next channel. With aspect_index 1 the first counted slot
            // stays and the second moves; with 0 even the first moves. After the last channel of
            // the span, offset wraps to 0.
            if (counter == aspect_index) {
                counter = 0;
                offset = offset == span_index ? 0 : offset + 1;
            } else {
                ++counter;
            }
        }
        if (InsidePattern(row + i, channel + offset))
            pattern.At(row + i, channel + offset) = copied;
    }
}

void ComponentPaste(Pattern& pattern, int row, int channel, uint8_t parts) {
    for (int i = 0; i < SlotClipboard().Height(); ++i) {
        for (int j = 0; j < SlotClipboard().Width(); ++j) {
            if (!InsidePattern(row + i, channel + j)) continue;
            const Slot& source = SlotClipboard().Cell(i, j);
            Slot& destination = pattern.At(row + i, channel + j);
            const SlotKind kind = KindOf(source);
            if (kind == SlotKind::kNote) {
                // Samples go first because this call also writes note 0 and volume 15; the note
                // and volume steps below then replace those when chosen. In the other order the
                // copied note would be lost.
                if (parts & kPasteSamples) SetSlotNote(destination, 0, SlotSample(source), 15);
                if (parts & kPasteNotes) {
                    SetSlotNote(destination, SlotNote(source), SlotSample(destination),
                                SlotVolume(destination));
                }
            }
            if (kind != SlotKind::kNull && (parts & kPasteVolumes)) {
                MakeVolumeOnly(destination);
                SetSlotVolume(destination, SlotVolume(source));
            }
            // Applies to null sources too, so a copied slot without a command removes the one at
            // the destination.
            if (parts & kPasteCommands) destination.byte2 = source.byte2;
        }
    }
}
