/*
 * Carries out the pattern editor's selection keys and block commands on the pattern a window
 * shows. HandleBlockCommand and HandleBlockKey pick a handler by command or key and report whether
 * the input was theirs. Handlers work on a copy of the window's BlockSelection, so a change counts
 * once it is stored back with SetSelection. Most edits run as a callback through
 * ChangeShownPattern, and the grid is redrawn afterwards. The pastes also need a valid slot
 * clipboard and end in MarkPasted, which selects the cells just written.
 */
#include "editor/block_commands.h"

#include <algorithm>
#include <functional>
#include <string>

#include "base/notices.h"
#include "base/text_helpers.h"
#include "editor/block_operations.h"
#include "editor/block_selection.h"
#include "editor/component_paste_dialog.h"
#include "editor/group_edit_dialog.h"
#include "editor/pattern_editor_window.h"
#include "editor/polymorphic_paste_dialog.h"
#include "editor/slot_clipboard.h"
#include "editor/slot_field_parsers.h"
#include "platform/tv/commands.h"
#include "platform/tv/event.h"
#include "platform/tv/keys.h"
#include "platform/tv/message_box.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "ui/commands.h"

namespace {

constexpr int kLastChannel = kChannelCount - 1;
constexpr int kLastPatternRow = kRowCount - 1;
constexpr uint8_t kLastPattern = kPatternCount - 1;
constexpr uint8_t kGotoLength = 3;

// Movement keys by scan code; with NumLock off, Shift makes the keypad send its digit instead
// of 0.
constexpr uint8_t kScanLeft = 0x4B, kScanRight = 0x4D, kScanUp = 0x48, kScanDown = 0x50;
constexpr uint8_t kScanPgUp = 0x49, kScanPgDn = 0x51;

// The selection := `selection`, and the grid redrawn.
void ShowSelection(PatternEditorWindow& window, const BlockSelection& selection) {
    window.SetSelection(selection);
    window.RedrawGrid();
}

// A block operation on the shown pattern, as one Song operation.
void ChangeShownPattern(PatternEditorWindow& window, const std::function<void(Pattern&)>& change) {
    // The callbacks passed in capture their caller's locals by reference, and ShiftOctaves reads a
    // result back through one, so the change has to run before this call returns.
    ChangeSlotBlock(window.PatternNumber(), change);
}

// The last step of every paste (made by ChangeShownPattern, which marks the Song modified): the
// pasted cells become the shown selection.
void MarkPasted(PatternEditorWindow& window, int row) {
    // The row must be the one the paste was given, since PastedBlock works out the marked cells
    // from it and from the cursor channel, which the pastes also use as their left edge.
    BlockSelection selection = window.Selection();
    selection.Show(PastedBlock(row, window.CursorChannel()), false);
    ShowSelection(window, selection);
}

// The Shift keys: each moves the cursor as the end corner of the selection, which keeps its
// start corner and stays ordered (BlockSelection::ExtendToChannel, ExtendToRow).

void ExtendLeft(PatternEditorWindow& window, BlockSelection& selection) {
    const int channel = window.CursorChannel();
    // The cursor may come back to the start channel but not pass it; going further would swap the
    // corners.
    if (channel <= selection.Corners().first_channel) return;
    selection.ExtendToChannel(channel - 1);
    window.PlaceCursor(window.CursorRow(), channel - 1);
    ShowSelection(window, selection);
}

// Moving right leads away from the start corner, so the last channel is the one limit to test.
void ExtendRight(PatternEditorWindow& window, BlockSelection& selection) {
    const int channel = window.CursorChannel();
    if (channel >= kLastChannel) return;
    selection.ExtendToChannel(channel + 1);
    window.PlaceCursor(window.CursorRow(), channel + 1);
    ShowSelection(window, selection);
}

// Inside the view the cursor moves up a line. On the top line the view scrolls instead: the cursor
// keeps its window row, and the pattern row under it drops by one because the top row does. The
// selection is stored before ScrollTo, as this branch makes no RedrawGrid call of its own.
void ExtendUp(PatternEditorWindow& window, BlockSelection& selection) {
    const int row = window.CursorPatternRow();
    if (row <= selection.Corners().first_row) return;
    const int top = window.TopRow();
    if (window.CursorRow() > 0) {
        selection.ExtendToRow(row - 1);
        window.PlaceCursor(window.CursorRow() - 1, window.CursorChannel());
        ShowSelection(window, selection);
    } else if (top > 0) {
        selection.ExtendToRow(row - 1);
        window.SetSelection(selection);
        window.ScrollTo(top - 1);
    }
}

void ExtendDown(PatternEditorWindow& window, BlockSelection& selection) {
    const int row = window.CursorPatternRow();
    const int top = window.TopRow();
    const int visible = window.VisibleRows();
    // With 16 visible rows and the top at 10, a cursor on window row 15 is on pattern row 25. The
    // next key takes the scrolling branch: the end corner becomes 26 and the top 11, so window row
    // 15 shows row 26. Once the view is at the end of the pattern, neither branch runs.
    if (window.CursorRow() < visible - 1) {
        selection.ExtendToRow(row + 1);
        window.PlaceCursor(window.CursorRow() + 1, window.CursorChannel());
        ShowSelection(window, selection);
    } else if (top < kRowCount - visible) {
        selection.ExtendToRow(row + 1);
        window.SetSelection(selection);
        window.ScrollTo(top + 1);
    }
}

// A page up that stops at the start row, as Shift+Up does: the cursor stays the end corner, and
// the view scrolls up a page or less, as far as keeps the cursor on it.
void ExtendPageUp(PatternEditorWindow& window, BlockSelection& selection) {
    const int top = window.TopRow();
    const int visible = window.VisibleRows();
    const int start_row = selection.Corners().first_row;
    if (top <= 0 || window.CursorPatternRow() <= start_row) return;
    const int page_top = std::max(0, top - visible);
    const int end_row = std::max(start_row, page_top);
    // Keeps the end row within the view. With top 20, 16 visible rows and start row 22, page_top
    // is 4 and end_row 22; a top of 4 would show rows 4 to 19, so the top becomes 7 and the cursor
    // lands on window row 15. With start row 10 the top stays 4 and the cursor lands on window row
    // 6.
    const int new_top = std::max(page_top, end_row - (visible - 1));
    selection.ExtendToRow(end_row);
    window.PlaceCursor(end_row - new_top, window.CursorChannel());
    window.SetSelection(selection);
    window.ScrollTo(new_top);
}

// Puts the cursor on the bottom line of the next page. From top 10 with 16 visible rows the new
// top is 26 and the end corner 41, which is window row 15. Near the end, the corner is held to the
// last pattern row, the bottom line of a view whose top is kRowCount - visible.
void ExtendPageDown(PatternEditorWindow& window, BlockSelection& selection) {
    const int top = window.TopRow();
    const int visible = window.VisibleRows();
    if (top >= kRowCount - visible) return;
    selection.ExtendToRow(std::min(kLastPatternRow, (visible - 1) + top + visible));
    window.PlaceCursor(visible - 1, window.CursorChannel());
    window.SetSelection(selection);
    window.ScrollTo(top + visible);
}

// The Shift key's action by the key code's scan code and character, or nullptr.
using ExtendAction = void (*)(PatternEditorWindow&, BlockSelection&);
// The high byte is the scan code and the low byte the character. Both 0x4B00 and 0x4B34 (the digit
// 4) select ExtendLeft, while the same scan code with another character finds no action.
ExtendAction SelectionKeyAction(uint16_t key_code) {
    const uint8_t scan = static_cast<uint8_t>(key_code >> 8);
    const uint8_t ch = static_cast<uint8_t>(key_code & 0xFF);
    static constexpr struct {
        uint8_t scan;
        uint8_t keypad_digit;
        ExtendAction action;
    } kKeys[] = {{kScanLeft, '4', ExtendLeft},   {kScanRight, '6', ExtendRight},
                 {kScanUp, '8', ExtendUp},       {kScanDown, '2', ExtendDown},
                 {kScanPgUp, '9', ExtendPageUp}, {kScanPgDn, '3', ExtendPageDown}};
    for (const auto& key : kKeys) {
        if (scan == key.scan && (ch == 0 || ch == key.keypad_digit)) return key.action;
    }
    return nullptr;
}

void GotoPattern(PatternEditorWindow& window) {
    std::string text;
    if (tv::InputBox("Goto Pattern", "What pattern do you want to goto?:", text, kGotoLength) !=
        tv::cmOK) {
        return;
    }
    // The limit is applied at 16 bits, before narrowing to a byte; narrowed first, 256 would turn
    // into pattern 0 instead of the last pattern.
    const auto typed = static_cast<uint16_t>(ParseNumber(text));
    window.SwitchPattern(static_cast<uint8_t>(std::min<uint16_t>(typed, kLastPattern)));
}

void SlotCopy(PatternEditorWindow& window) {
    // A shown selection is copied as it is; otherwise the cursor slot becomes the selection.
    BlockSelection selection = window.Selection();
    selection.Show(window.TargetBlock(), false);
    CopyBlock(window.ShownPattern(), selection.Corners());
    ShowSelection(window, selection);
}

void Paste(PatternEditorWindow& window, bool inverted) {
    // Leaving here keeps the Song from being marked modified when there is nothing to paste.
    if (!SlotClipboard().valid) return;
    const int row = window.CursorPatternRow();
    ChangeShownPattern(window, [&](Pattern& pattern) {
        PasteClipboard(pattern, row, window.CursorChannel(), inverted);
    });
    MarkPasted(window, row);
}

void SlotClear(PatternEditorWindow& window) {
    // The block is taken while the selection is still there, because the selection is cleared
    // further down.
    const SlotBlock block = window.TargetBlock();
    ChangeShownPattern(window, [&](Pattern& pattern) { ClearBlock(pattern, block); });
    BlockSelection selection = window.Selection();
    if (selection.Shown()) selection.Clear();
    ShowSelection(window, selection);
}

// Goes to the Song by pattern number and leaves the selection as it was, unlike SlotClear.
void ClearCurrentPattern(PatternEditorWindow& window) {
    ClearPattern(window.PatternNumber());
    window.RedrawGrid();
}

// Slot Select Begining (begin) or End: the new corner, shown when the result is a rectangle.
void SelectCorner(PatternEditorWindow& window, bool begin) {
    BlockSelection selection = window.Selection();
    const int channel = window.CursorChannel();
    const int row = window.CursorPatternRow();
    if (begin) {
        selection.SetStart(channel, row);
    } else {
        selection.SetEnd(channel, row);
    }
    ShowSelection(window, selection);
}

void SelectCurrentPattern(PatternEditorWindow& window) {
    BlockSelection selection = window.Selection();
    // The corners are given as first channel, first row, last channel, last row.
    selection.Show({0, 0, kLastChannel, kLastPatternRow}, true);
    ShowSelection(window, selection);
}

void ShiftOctaves(PatternEditorWindow& window, int octaves) {
    // The Song is marked modified also when the shift is refused or finds no note.
    const bool applies =
        window.Selection().Shown() || KindOf(window.CursorSlot()) == SlotKind::kNote;
    const SlotBlock block = window.TargetBlock();
    bool refused = false;
    ChangeShownPattern(window, [&](Pattern& pattern) {
        // Without a selection and with no note under the cursor, the shift is skipped and refused
        // stays false, so no message appears. The message waits until the change has ended.
        refused = applies && !ShiftOctave(pattern, block, octaves);
    });
    if (refused) ErrorBox("Sorry, but it`s as far as I can go.");
    window.RedrawGrid();
}

void GroupEditCommand(PatternEditorWindow& window) {
    GroupEditChoice choice = RunGroupEditDialog();
    if (choice.kinds == 0) return;
    const bool empty = choice.value.empty();
    // Text is checked and parsed before ChangeShownPattern, so a rejected command leaves the Song
    // untouched. An empty text passes: it stands for 0 for samples and volumes, and for kNoCommand
    // for commands.
    if (choice.what == GroupPaste::kCommands && !empty &&
        !ValidateCommandText(choice.value, window.CursorSlot())) {
        return;
    }
    uint8_t value = 0;
    switch (choice.what) {
        case GroupPaste::kSamples:
            value = empty ? 0 : ParseSampleText(choice.value);
            break;
        case GroupPaste::kVolumes:
            value = empty ? 0 : ParseVolumeText(choice.value);
            break;
        case GroupPaste::kCommands:
            value = empty ? kNoCommand : ParseCommandText(choice.value);
            break;
    }
    const SlotBlock block = window.TargetBlock();
    ChangeShownPattern(window, [&](Pattern& pattern) {
        GroupEdit(pattern, block, choice.what, choice.kinds, value);
    });
    window.RedrawGrid();
}

void PolymorphicPasteCommand(PatternEditorWindow& window) {
    if (!SlotClipboard().valid) return;
    // The field holds the width less one, so 0 is a single channel and anything above it is too
    // wide. The test comes before the dialog, so no choices are asked for in vain.
    if (SlotClipboard().width_minus_1 > 0) {
        WarningBox("Copied area is too complex to do Polymorphic Paste.");
        return;
    }
    const std::optional<PolymorphicChoice> choice = RunPolymorphicPasteDialog();
    if (!choice) return;
    const int row = window.CursorPatternRow();
    ChangeShownPattern(window, [&](Pattern& pattern) {
        PolymorphicPaste(pattern, row, window.CursorChannel(), choice->span_index,
                         choice->aspect_index, choice->kinds);
    });
    MarkPasted(window, row);
}

void ComponentPasteCommand(PatternEditorWindow& window) {
    if (!SlotClipboard().valid) return;
    const uint8_t parts = RunComponentPasteDialog();
    // No parts chosen means no paste, and the current selection stays.
    if (parts == 0) return;
    const int row = window.CursorPatternRow();
    ChangeShownPattern(window, [&](Pattern& pattern) {
        ComponentPaste(pattern, row, window.CursorChannel(), parts);
    });
    MarkPasted(window, row);
}

}  // namespace

// True means the command belongs here, not that something changed: a paste with an invalid
// clipboard or a dialog left without a choice also returns true.
bool HandleBlockCommand(PatternEditorWindow& window, uint16_t command) {
    switch (command) {
        case tv::cmCopy:
            SlotCopy(window);
            break;
        case tv::cmPaste:
            Paste(window, false);
            break;
        case cmInvertPaste:
            Paste(window, true);
            break;
        case tv::cmClear:
            SlotClear(window);
            break;
        case cmClearCurrentPattern:
            ClearCurrentPattern(window);
            break;
        case cmSelectBegin:
            SelectCorner(window, true);
            break;
        case cmSelectEnd:
            SelectCorner(window, false);
            break;
        case cmSelectCurrentPattern:
            SelectCurrentPattern(window);
            break;
        case cmGroupOctIncrement:
            ShiftOctaves(window, +1);
            break;
        case cmGroupOctDecrement:
            ShiftOctaves(window, -1);
            break;
        case cmGroupEdit:
            GroupEditCommand(window);
            break;
        case cmPolymorphicPaste:
            PolymorphicPasteCommand(window);
            break;
        case cmComponentPaste:
            ComponentPasteCommand(window);
            break;
        default:
            return false;
    }
    return true;
}

bool HandleBlockKey(PatternEditorWindow& window, tv::Event& event) {
    if (event.what != tv::evKeyDown) return false;
    const uint16_t key_code = event.key_down.key_code;
    if (event.key_down.shift & tv::kbShift) {
        const ExtendAction extend = SelectionKeyAction(key_code);
        if (extend == nullptr) return false;
        BlockSelection selection = window.Selection();
        // The begun selection is stored before the action runs, so it remains in the window even
        // when the action stops at a limit and changes nothing. The key still counts as handled
        // then.
        selection.Begin(window.CursorChannel(), window.CursorPatternRow());
        window.SetSelection(selection);
        extend(window, selection);
        return true;
    }
    // Reached without Shift alone, since the Shift branch always returns.
    if (key_code != tv::kbAltJ) return false;
    GotoPattern(window);
    return true;
}
