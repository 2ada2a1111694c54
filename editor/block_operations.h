#pragma once
// The data side of the pattern editor's block operations: copies into the clipboard, the
// pastes, clears, octave shifts and group edits on a pattern and a block of slots. Nothing here
// draws or marks the Song modified; the editor's commands do that around these calls.
#include <cstdint>

#include "song/song.h"

// A rectangle of slots, bounds inclusive, inside the pattern, first <= last.
struct SlotBlock {
    int first_channel = 0;
    int first_row = 0;
    int last_channel = 0;
    int last_row = 0;
    bool operator==(const SlotBlock&) const = default;
};

// Slot kinds chosen in the group edit and polymorphic paste dialogs.
constexpr uint8_t kChooseNoteSlots = 1 << 0;
constexpr uint8_t kChooseVolumeOnlySlots = 1 << 1;
constexpr uint8_t kChooseNullSlots = 1 << 2;
bool KindChosen(const Slot& slot, uint8_t kinds);

// The clipboard rectangle := `block`, ordered and cut to the pattern, so that every paste reads
// inside the copy; its pattern copy := `pattern`; valid from then on.
void CopyBlock(const Pattern& pattern, const SlotBlock& block);

// The pasted cells of a paste at (row, channel) of the clipboard's size, cut at channel 7 and
// row 63.
SlotBlock PastedBlock(int row, int channel);

// The copied cells at (row, channel); `inverted` pastes the rows upside down. Cells outside
// the pattern are dropped. The clipboard must be valid.
void PasteClipboard(Pattern& pattern, int row, int channel, bool inverted);

// Every slot of `block` := FF FF FF.
void ClearBlock(Pattern& pattern, const SlotBlock& block);

// Moves every note slot of `block` `semitones` up (> 0) or down, keeping its sample and volume.
// Refused (false, nothing changed) when a note would leave C-1 .. B-5.
bool TransposeNotes(Pattern& pattern, const SlotBlock& block, int semitones);

// What a group edit writes into the chosen slots of a block.
enum class GroupPaste { kSamples, kVolumes, kCommands };
// Writes `value` (a sample number, a volume, or a command byte, already parsed) into every slot
// of `block` whose kind is in `kinds`: samples into note slots only; volumes into note and
// volume-only slots, a null slot first becoming volume-only; commands into every chosen slot.
void GroupEdit(Pattern& pattern, const SlotBlock& block, GroupPaste what, uint8_t kinds,
               uint8_t value);

// Spreads the clipboard's single channel over channels channel .. channel + span_index,
// moving on to the next channel after every aspect_index + 1 copied slots whose kind is in
// `kinds`. span_index 0..7, aspect_index 0..31. The clipboard must be valid and one channel
// wide.
void PolymorphicPaste(Pattern& pattern, int row, int channel, int span_index, int aspect_index,
                      uint8_t kinds);

// Slot parts chosen in the component paste dialog.
constexpr uint8_t kPasteSamples = 1 << 0;
constexpr uint8_t kPasteNotes = 1 << 1;
constexpr uint8_t kPasteVolumes = 1 << 2;
constexpr uint8_t kPasteCommands = 1 << 3;
// Pastes the chosen parts of every copied cell at (row, channel). The clipboard must be valid.
void ComponentPaste(Pattern& pattern, int row, int channel, uint8_t parts);
