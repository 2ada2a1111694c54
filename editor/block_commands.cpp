#include "editor/block_commands.h"

#include <algorithm>
#include <string>

#include "base/notices.h"
#include "base/text_helpers.h"
#include "editor/block_operations.h"
#include "editor/component_paste_dialog.h"
#include "editor/group_edit_dialog.h"
#include "editor/pattern_editor_window.h"
#include "editor/pattern_grid_view.h"
#include "editor/polymorphic_paste_dialog.h"
#include "editor/slot_clipboard.h"
#include "editor/slot_field_parsers.h"
#include "platform/tv/commands.h"
#include "platform/tv/event.h"
#include "platform/tv/keys.h"
#include "platform/tv/message_box.h"
#include "platform/tv/scroll_bar.h"
#include "song/song.h"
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

// The selection when it is shown, otherwise the cursor slot.
SlotBlock TargetBlock(const PatternGridView& grid) {
    if (grid.selection_shown) {
        return {grid.selection_start_channel, grid.selection_start_row, grid.selection_end_channel,
                grid.selection_end_row};
    }
    const int row = grid.CursorPatternRow();
    return {grid.cursor_channel, row, grid.cursor_channel, row};
}

void SetSelection(PatternGridView& grid, const SlotBlock& block) {
    grid.selection_start_channel = static_cast<int16_t>(block.first_channel);
    grid.selection_start_row = static_cast<int16_t>(block.first_row);
    grid.selection_end_channel = static_cast<int16_t>(block.last_channel);
    grid.selection_end_row = static_cast<int16_t>(block.last_row);
}

void ShowSelection(PatternGridView& grid) {
    grid.extending = true;
    grid.selection_shown = true;
    grid.DrawView();
}

void BeginExtension(PatternGridView& grid) {
    if (grid.extending) return;
    grid.extending = true;
    grid.selection_shown = true;
    const int row = grid.CursorPatternRow();
    SetSelection(grid, {grid.cursor_channel, row, grid.cursor_channel, row});
}

// The last step of every paste: the pasted cells become the shown selection.
void MarkPasted(PatternGridView& grid, int row) {
    SongModified() = true;
    SetSelection(grid, PastedBlock(row, grid.cursor_channel));
    grid.extending = false;
    grid.selection_shown = true;
    grid.DrawView();
}

void ExtendSelection(PatternGridView& grid, uint8_t scan_code) {
    BeginExtension(grid);
    const int top = grid.TopRow();
    const int visible = grid.VisibleRows();
    const int row = grid.CursorPatternRow();
    tv::ScrollBar& scroll_bar = grid.ScrollBar();
    switch (scan_code) {
        case kScanLeft:
            if (grid.cursor_channel <= grid.selection_start_channel) return;
            grid.selection_end_channel = --grid.cursor_channel;
            grid.DrawView();
            break;
        case kScanRight:
            if (grid.cursor_channel >= kLastChannel) return;
            grid.selection_end_channel = ++grid.cursor_channel;
            grid.DrawView();
            break;
        case kScanUp:
            if (row <= grid.selection_start_row) return;
            if (grid.cursor_row > 0) {
                --grid.cursor_row;
                grid.selection_end_row = static_cast<int16_t>(row - 1);
                grid.DrawView();
            } else if (top > 0) {
                grid.selection_end_row = static_cast<int16_t>(row - 1);
                scroll_bar.SetValue(top - 1);
            }
            break;
        case kScanDown:
            if (grid.cursor_row < visible - 1) {
                ++grid.cursor_row;
                grid.selection_end_row = static_cast<int16_t>(row + 1);
                grid.DrawView();
            } else if (top < kRowCount - visible) {
                grid.selection_end_row = static_cast<int16_t>(row + 1);
                scroll_bar.SetValue(top + 1);
            }
            break;
        case kScanPgUp: {
            // A page up that stops at the start row, as Shift+Up does: the cursor stays the end
            // corner, and the view scrolls up a page or less, as far as keeps the cursor on it.
            if (top <= 0 || row <= grid.selection_start_row) return;
            const int page_top = std::max(0, top - visible);
            const int end_row = std::max<int>(grid.selection_start_row, page_top);
            const int new_top = std::max(page_top, end_row - (visible - 1));
            grid.cursor_row = static_cast<uint8_t>(end_row - new_top);
            grid.selection_end_row = static_cast<int16_t>(end_row);
            scroll_bar.SetValue(new_top);
            break;
        }
        case kScanPgDn:
            if (top >= kRowCount - visible) return;
            grid.cursor_row = static_cast<uint8_t>(visible - 1);
            grid.selection_end_row =
                static_cast<int16_t>(std::min(kLastPatternRow, (visible - 1) + top + visible));
            scroll_bar.SetValue(top + visible);
            break;
        default:
            break;
    }
}

bool IsSelectionKey(uint16_t key_code) {
    const uint8_t scan = static_cast<uint8_t>(key_code >> 8);
    const uint8_t ch = static_cast<uint8_t>(key_code & 0xFF);
    static constexpr struct {
        uint8_t scan;
        uint8_t keypad_digit;
    } kKeys[] = {{kScanLeft, '4'}, {kScanRight, '6'}, {kScanUp, '8'},
                 {kScanDown, '2'}, {kScanPgUp, '9'},  {kScanPgDn, '3'}};
    return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const auto& key) {
        return scan == key.scan && (ch == 0 || ch == key.keypad_digit);
    });
}

void GotoPattern(PatternEditorWindow& window) {
    std::string text;
    if (tv::InputBox("Goto Pattern", "What pattern do you want to goto?:", text, kGotoLength) !=
        tv::cmOK) {
        return;
    }
    const auto typed = static_cast<uint16_t>(ParseNumber(text));
    window.SwitchPattern(static_cast<uint8_t>(std::min<uint16_t>(typed, kLastPattern)));
}

void SlotCopy(PatternEditorWindow& window) {
    PatternGridView& grid = *window.grid;
    if (grid.selection_shown) {
        grid.extending = false;
    } else {
        SetSelection(grid, TargetBlock(grid));
    }
    CopyBlock(window.ShownPattern(), TargetBlock(grid));
    grid.selection_shown = true;
    grid.DrawView();
}

void Paste(PatternEditorWindow& window, bool inverted) {
    if (!SlotClipboard().valid) return;
    const int row = window.grid->CursorPatternRow();
    PasteClipboard(window.ShownPattern(), row, window.grid->cursor_channel, inverted);
    MarkPasted(*window.grid, row);
}

void SlotClear(PatternEditorWindow& window) {
    PatternGridView& grid = *window.grid;
    SongModified() = true;
    ClearBlock(window.ShownPattern(), TargetBlock(grid));
    if (grid.selection_shown) {
        grid.extending = false;
        grid.selection_shown = false;
    }
    grid.DrawView();
}

void ClearCurrentPattern(PatternEditorWindow& window) {
    SongModified() = true;
    ClearBlock(window.ShownPattern(), {0, 0, kLastChannel, kLastPatternRow});
    Song().break_row[window.pattern_number] = kLastRow;
    window.grid->DrawView();
}

// Slot Select Begining (begin) or End: the new corner, shown when the result is a rectangle.
void SelectCorner(PatternGridView& grid, bool begin) {
    const auto channel = static_cast<int16_t>(grid.cursor_channel);
    const auto row = static_cast<int16_t>(grid.CursorPatternRow());
    (begin ? grid.selection_start_channel : grid.selection_end_channel) = channel;
    (begin ? grid.selection_start_row : grid.selection_end_row) = row;
    if (grid.selection_end_channel >= grid.selection_start_channel &&
        grid.selection_end_row >= grid.selection_start_row) {
        ShowSelection(grid);
    }
}

void SelectCurrentPattern(PatternGridView& grid) {
    BeginExtension(grid);
    SetSelection(grid, {0, 0, kLastChannel, kLastPatternRow});
    ShowSelection(grid);
}

void ShiftOctaves(PatternEditorWindow& window, int octaves) {
    PatternGridView& grid = *window.grid;
    SongModified() = true;
    const bool applies = grid.selection_shown || KindOf(grid.CursorSlot()) == SlotKind::kNote;
    if (applies && !ShiftOctave(window.ShownPattern(), TargetBlock(grid), octaves)) {
        ErrorBox("Sorry, but it`s as far as I can go.");
    }
    grid.DrawView();
}

void GroupEditCommand(PatternEditorWindow& window) {
    PatternGridView& grid = *window.grid;
    GroupEditChoice choice = RunGroupEditDialog();
    if (choice.kinds == 0) return;
    const bool empty = choice.value.empty();
    if (choice.what == GroupPaste::kCommands && !empty &&
        !ValidateCommandText(choice.value, grid.CursorSlot())) {
        return;
    }
    SongModified() = true;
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
    GroupEdit(window.ShownPattern(), TargetBlock(grid), choice.what, choice.kinds, value);
    grid.DrawView();
}

void PolymorphicPasteCommand(PatternEditorWindow& window) {
    if (!SlotClipboard().valid) return;
    if (SlotClipboard().width_minus_1 > 0) {
        WarningBox("Copied area is too complex to do Polymorphic Paste.");
        return;
    }
    const std::optional<PolymorphicChoice> choice = RunPolymorphicPasteDialog();
    if (!choice) return;
    PatternGridView& grid = *window.grid;
    const int row = grid.CursorPatternRow();
    PolymorphicPaste(window.ShownPattern(), row, grid.cursor_channel, choice->span_index,
                     choice->aspect_index, choice->kinds);
    MarkPasted(grid, row);
}

void ComponentPasteCommand(PatternEditorWindow& window) {
    if (!SlotClipboard().valid) return;
    const uint8_t parts = RunComponentPasteDialog();
    if (parts == 0) return;
    PatternGridView& grid = *window.grid;
    const int row = grid.CursorPatternRow();
    ComponentPaste(window.ShownPattern(), row, grid.cursor_channel, parts);
    MarkPasted(grid, row);
}

}  // namespace

bool HandleBlockCommand(PatternEditorWindow& window, uint16_t command) {
    PatternGridView& grid = *window.grid;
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
            SelectCorner(grid, true);
            break;
        case cmSelectEnd:
            SelectCorner(grid, false);
            break;
        case cmSelectCurrentPattern:
            SelectCurrentPattern(grid);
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
        if (!IsSelectionKey(key_code)) return false;
        ExtendSelection(*window.grid, static_cast<uint8_t>(key_code >> 8));
        return true;
    }
    if (key_code != tv::kbAltJ) return false;
    GotoPattern(window);
    return true;
}
