/*
 * Runs one pattern editing window: it turns keys, mouse presses and commands into cursor moves,
 * changes of the Song and play requests, and writes the status fields. The cursor, selection and
 * editing state live in the grid view; the window reads and sets them there and keeps the pattern
 * number itself. Slot edits copy the cursor slot, change the copy and hand it to a Song operation
 * before the cursor advances. Scrolling sets just the scroll bar, whose change broadcast comes
 * back through HandleEvent and redraws the grid. That broadcast is tested before the playing
 * check, so tracking can scroll while editing is locked.
 */
#include "editor/pattern_editor_window.h"

#include <algorithm>
#include <memory>

#include "base/notices.h"
#include "base/text_helpers.h"
#include "editor/block_commands.h"
#include "editor/open_pattern_editor.h"
#include "editor/pattern_editor_keys.h"
#include "editor/pattern_editor_table.h"
#include "editor/pattern_grid_view.h"
#include "editor/slot_field_parsers.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"
#include "player/play_control.h"
#include "player/player.h"
#include "player/player_state.h"
#include "song/song_operations.h"
#include "ui/commands.h"
#include "ui/inline_entry_view.h"

namespace {

// The frame takes two lines and columns; the scroll bar's range is 0 .. 66 - height.
constexpr int kFrameLines = 2;
// The largest top row is this less the window height: 12 lines leave 10 rows, and 64 + 2 - 12 = 54
// puts row 63 on the last line.
constexpr int kScrollRangeBase = kRowCount + kFrameLines;

// Window palette indices.
constexpr uint8_t kStatusColour = 2;      // active frame
constexpr uint8_t kSampleNameColour = 4;  // scroll bar page
constexpr uint8_t kEntryColour = 5;       // scroll bar controls

// Status line columns.
constexpr int kOctaveColumn = 2;
constexpr int kSampleColumn = 12;
constexpr int kSampleNameColumn = 20;
constexpr int kVolumeColumn = 36;
constexpr int kSequenceColumn = 2;
constexpr int kTempoColumn = 46;

// Counted from 0 but shown one higher, so 3 reads as "Oct: 04".
constexpr uint8_t kHighestOctave = 3;
constexpr uint8_t kHighestSample = kSampleCount - 1;
constexpr uint8_t kLoudest = 15;
constexpr uint8_t kFastestTempo = 15;
constexpr int kNotesPerOctave = 12;

const Slot kEmptySlot{};

// Steps `value` by `step` when it stays within 0..highest.
bool StepWithin(uint8_t& value, int step, uint8_t highest) {
    // The sum is an int, so 0 - 1 gives -1 and is refused; in uint8_t it would wrap to 255.
    int next = value + step;
    if (next < 0 || next > highest) return false;
    value = static_cast<uint8_t>(next);
    return true;
}

}  // namespace

PatternEditorWindow::PatternEditorWindow(const tv::Rect& bounds, uint8_t pattern,
                                         uint8_t current_sample)
    : Window(bounds, "", tv::wnNoNumber), pattern_number_(pattern) {
    const int height = Size().y;
    // The bar must exist before the grid, which takes a reference to it and reads its top row from
    // there.
    scroll_bar_ = tv::StandardScrollBar(*this, true);
    scroll_bar_->SetParams(0, 0, kScrollRangeBase - height, height - kFrameLines, 1);
    auto view = std::make_unique<PatternGridView>(tv::Rect(1, 1, Size().x - 1, height - 1),
                                                  Song().patterns[pattern], *scroll_bar_);
    // The grid's right and bottom edges follow the window's when it is resized.
    view->SetGrowMode(tv::gfGrowHiX | tv::gfGrowHiY);
    // Set before Insert, because `view` is empty once it has been moved; grid_ is a plain pointer
    // to the inserted view.
    view->editing.sample = current_sample;
    grid_ = Insert(std::move(view));
}

PatternEditorWindow::~PatternEditorWindow() {
    // Covers a window destroyed without Close; after Close the search finds nothing and changes
    // nothing.
    FreeTableEntry();
}

void PatternEditorWindow::FreeTableEntry() {
    // The loop variable is a reference to the table's pointer, so the assignment empties the entry
    // itself and not a copy.
    for (PatternEditorWindow*& entry : PatternEditorTable()) {
        if (entry == this) entry = nullptr;
    }
}

std::string PatternEditorWindow::GetTitle(int max_length) {
    // A negative length cast to size_t would become huge and let the whole title through.
    if (max_length <= 0) return {};
    std::string title = "Pattern: " + FormatByte3(pattern_number_);
    return title.substr(0, static_cast<size_t>(max_length));
}

void PatternEditorWindow::Draw() {
    Window::Draw();
    // The frame is drawn on the same line, so the fields have to come after it or they would be
    // overwritten.
    DrawStatusLine();
}

void PatternEditorWindow::ChangeBounds(const tv::Rect& bounds) {
    // Must come first: LayoutInterior works from Size(), which has to be the new size by then.
    Window::ChangeBounds(bounds);
    LayoutInterior();
}

void PatternEditorWindow::Close() {
    // Done before closing, so the table no longer points here even if the object is destroyed some
    // time after Close.
    FreeTableEntry();
    Window::Close();
}

void PatternEditorWindow::LayoutInterior() {
    const int width = Size().x;
    const int height = Size().y;
    // Passing the current value back in lets the new range limit it: growing from 12 to 23 lines
    // at top row 54 lowers the maximum to 43, and the top row with it.
    scroll_bar_->SetParams(scroll_bar_->Value(), 0, kScrollRangeBase - height, height - kFrameLines,
                           1);
    grid_->cursor.FitRows(height - kFrameLines);
    grid_->Locate(tv::Rect(1, 1, width - 1, height - 1));
}

// Status line.

void PatternEditorWindow::DrawStatusLine() {
    // The sequence text fills columns 2 to 16 and so runs over the octave and sample fields; the
    // two sets are alternatives. The tempo at column 46 is clear of both.
    if (PlayerPlaying() && Player().play_mode.load() == kSequenceMode) {
        WriteStr(kSequenceColumn, Size().y - 1,
                 "Sequence No: " + FormatByte2(Player().order.load()), kStatusColour);
    } else {
        DrawOctaveField();
        DrawSampleField();
        DrawVolumeField();
    }
    DrawTempoField();
}

void PatternEditorWindow::DrawOctaveField() {
    WriteStr(kOctaveColumn, Size().y - 1, "Oct: " + FormatByte2(grid_->editing.octave + 1),
             kStatusColour);
}

void PatternEditorWindow::DrawSampleField() {
    const int line = Size().y - 1;
    WriteStr(kSampleColumn, line, "Sam: " + FormatByte2(grid_->editing.sample), kStatusColour);
    WriteStr(kSampleNameColumn, line, Song().samples[grid_->editing.sample].NameText(),
             kSampleNameColour);
}

void PatternEditorWindow::DrawVolumeField() {
    WriteStr(kVolumeColumn, Size().y - 1, "Vol: " + FormatByte2(grid_->editing.volume),
             kStatusColour);
}

void PatternEditorWindow::DrawTempoField() {
    // Tempo belongs to the pattern in the Song, not to the editing state, so this field changes
    // with SwitchPattern.
    WriteStr(kTempoColumn, Size().y - 1, "Temp: " + FormatByte2(Song().tempo[pattern_number_]),
             kStatusColour);
}

// Events.

void PatternEditorWindow::HandleEvent(tv::Event& event) {
    // Comparing the pointer picks out this window's own bar; the broadcasts of other scroll bars
    // take the normal path.
    const bool scroll_changed = event.what == tv::evBroadcast &&
                                event.message.command == tv::cmScrollBarChanged &&
                                event.message.info_ptr == scroll_bar_;
    // The scroll bar moves the grid also while the Player plays; nothing else does then.
    if (scroll_changed) {
        grid_->DrawView();
        ClearEvent(event);
        return;
    }
    // Returning ahead of the base class keeps even Window's own handling from acting during play;
    // the event is left uncleared.
    if (PlayerPlaying()) return;
    // Window goes first and may consume the event; a cleared event then matches no case below.
    Window::HandleEvent(event);
    switch (event.what) {
        case tv::evMouseDown:
            HandleMouseDown(event);
            break;
        case tv::evKeyDown:
            HandleKeyDown(event);
            break;
        case tv::evCommand:
            HandleCommand(event);
            break;
        default:
            break;
    }
}

void PatternEditorWindow::HandleMouseDown(tv::Event& event) {
    // Presses outside the slots (labels, separators, frame lines) are kept within the
    // channels and the visible rows.
    tv::Point at = grid_->MakeLocal(event.mouse.where);
    // The offset makes a separator belong to the channel on its right. With 6 label columns and 9
    // per channel, x = 14 gives (14 - 5) / 9 = 1, x = 2 gives 0 and x = 77 gives 8, which the
    // clamp turns into 7.
    int channel = (at.x - (kGridLabelWidth - 1)) / kChannelStride;
    // Nothing is drawn yet: if a selection has to be hidden the whole grid is redrawn, cursor
    // included, otherwise RedrawCursor is enough.
    PlaceCursor(std::clamp(at.y, 0, VisibleRows() - 1), std::clamp(channel, 0, kChannelCount - 1));
    // As a key without Shift, a press ends the extension: the next Shift key starts a new one
    // at the pressed slot.
    if (!HideSelection()) grid_->RedrawCursor();
    ClearEvent(event);
}

void PatternEditorWindow::HandleKeyDown(tv::Event& event) {
    // With Shift only the selection keys count.
    if (event.key_down.shift & tv::kbShift) {
        if (HandleBlockKey(*this, event)) ClearEvent(event);
        return;
    }
    // Hidden before the key acts, so a plain cursor or editing key works with the cursor slot
    // alone.
    HideSelection();
    // The first handler that accepts the key ends the chain. A key none of them wants stays
    // uncleared for other views.
    if (HandleKeyByCode(*this, event.key_down.key_code) ||
        HandleKeyByChar(*this, event.key_down.CharCode()) || HandleBlockKey(*this, event)) {
        ClearEvent(event);
    }
}

bool PatternEditorWindow::HideSelection() {
    if (!grid_->selection.Shown()) {
        // An extension can be open with nothing shown yet; without this the next Shift key would
        // go on from its old anchor.
        grid_->selection.EndExtension();
        return false;
    }
    grid_->selection.Clear();
    grid_->DrawView();
    return true;
}

void PatternEditorWindow::HandleCommand(tv::Event& event) {
    switch (event.message.command) {
        case cmPlayPattern:
            PlayPattern(pattern_number_);
            break;
        // Both tracked commands pass the cursor row, and the flag decides whether it counts: with
        // true play starts at row 0, with false at the cursor. The table index names the window
        // that follows the play.
        case cmPlayPatternTrack:
            PlayPatternTracked(true, pattern_number_,
                               static_cast<uint8_t>(grid_->CursorPatternRow()), TableIndex());
            break;
        case cmTrackFromCursor:
            PlayPatternTracked(false, pattern_number_,
                               static_cast<uint8_t>(grid_->CursorPatternRow()), TableIndex());
            break;
        default:
            // A command nobody here knows returns early, uncleared, so it can still reach its own
            // handler.
            if (!HandleBlockCommand(*this, event.message.command)) return;
            break;
    }
    ClearEvent(event);
}

int PatternEditorWindow::TopRow() const {
    return grid_->TopRow();
}

int PatternEditorWindow::VisibleRows() const {
    return grid_->VisibleRows();
}

void PatternEditorWindow::ScrollTo(int top) {
    // The grid is not touched here: the changed value is broadcast, and HandleEvent redraws the
    // grid from the new top row.
    scroll_bar_->SetValue(top);
}

void PatternEditorWindow::ShowPlayRow(uint8_t play_row, uint8_t last_shown_row) {
    grid_->ShowPlayRow(play_row, last_shown_row);
}

int PatternEditorWindow::CursorRow() const {
    return grid_->cursor.row;
}

int PatternEditorWindow::CursorChannel() const {
    return grid_->cursor.channel;
}

int PatternEditorWindow::CursorPatternRow() const {
    return grid_->CursorPatternRow();
}

const Slot& PatternEditorWindow::CursorSlot() const {
    return grid_->CursorSlot();
}

void PatternEditorWindow::PlaceCursor(int visible_row, int channel) {
    // No range check: the row must be 0..VisibleRows() - 1 and the channel 0..kChannelCount - 1,
    // as the cast would turn -1 into 255.
    grid_->cursor.row = static_cast<uint8_t>(visible_row);
    grid_->cursor.channel = static_cast<uint8_t>(channel);
}

void PatternEditorWindow::MoveCursor(int visible_row, int channel) {
    PlaceCursor(visible_row, channel);
    grid_->RedrawCursor();
}

const EditingState& PatternEditorWindow::Editing() const {
    return grid_->editing;
}

const BlockSelection& PatternEditorWindow::Selection() const {
    return grid_->selection;
}

SlotBlock PatternEditorWindow::TargetBlock() const {
    if (grid_->selection.Shown()) return grid_->selection.Corners();
    const int row = CursorPatternRow();
    return {CursorChannel(), row, CursorChannel(), row};
}

void PatternEditorWindow::SetSelection(const BlockSelection& selection) {
    grid_->selection = selection;
}

void PatternEditorWindow::RedrawGrid() {
    grid_->DrawView();
}

uint8_t PatternEditorWindow::TableIndex() const {
    for (int i = 0; i < kPatternEditorCount; ++i) {
        if (PatternEditorTable()[i] == this) return static_cast<uint8_t>(i);
    }
    return kNoPatternEditor;
}

// Cursor keys.

void PatternEditorWindow::MoveCursorLeft() {
    if (CursorChannel() > 0) MoveCursor(CursorRow(), CursorChannel() - 1);
}

void PatternEditorWindow::MoveCursorRight() {
    if (CursorChannel() < kChannelCount - 1) MoveCursor(CursorRow(), CursorChannel() + 1);
}

void PatternEditorWindow::MoveCursorUp() {
    if (CursorRow() > 0) {
        MoveCursor(CursorRow() - 1, CursorChannel());
    } else if (TopRow() > 0) {
        ScrollTo(TopRow() - 1);
    }
}

void PatternEditorWindow::MoveCursorDown() {
    if (CursorRow() < VisibleRows() - 1) {
        MoveCursor(CursorRow() + 1, CursorChannel());
    } else if (TopRow() < kRowCount - VisibleRows()) {
        ScrollTo(TopRow() + 1);
    }
}

void PatternEditorWindow::PageUp() {
    if (TopRow() == 0) return;
    // Placed before scrolling, so the redraw caused by the scroll already shows the cursor on the
    // first line.
    PlaceCursor(0, CursorChannel());
    // May ask for less than 0, as from top row 3 with 10 rows; ScrollTo holds it at 0.
    ScrollTo(TopRow() - VisibleRows());
}

void PatternEditorWindow::PageDown() {
    const int visible = VisibleRows();
    if (TopRow() >= kRowCount - visible) return;
    PlaceCursor(visible - 1, CursorChannel());
    // A short last page is limited by the bar: from top row 51 with 10 rows, 61 becomes 54.
    ScrollTo(TopRow() + visible);
}

// Editing state and the pattern's tempo.

void PatternEditorWindow::ChangeOctave(int step) {
    if (StepWithin(grid_->editing.octave, step, kHighestOctave)) DrawOctaveField();
}

void PatternEditorWindow::ChangeSample(int step) {
    if (StepWithin(grid_->editing.sample, step, kHighestSample)) DrawSampleField();
}

void PatternEditorWindow::ChangeVolume(int step) {
    if (StepWithin(grid_->editing.volume, step, kLoudest)) DrawVolumeField();
}

void PatternEditorWindow::ChangeTempo(int step) {
    // Stepped on a copy, so that a refused step never reaches SetPatternTempo and the Song is not
    // marked modified.
    uint8_t tempo = Song().tempo[pattern_number_];
    if (!StepWithin(tempo, step, kFastestTempo)) return;
    SetPatternTempo(pattern_number_, tempo);
    DrawTempoField();
}

// Slot editing.

void PatternEditorWindow::WriteCursorSlot(const Slot& slot) {
    // Store before advancing: AdvanceCursor moves the cursor or scrolls, and CursorPatternRow
    // would then name the next row.
    SetSlot(pattern_number_, CursorPatternRow(), CursorChannel(), slot);
    grid_->AdvanceCursor();
}

void PatternEditorWindow::EnterNote(uint8_t offset) {
    EditingState& editing = grid_->editing;
    // Offsets run over two octaves, 0 to 23, so the highest note is 3 * 12 + 23 = 59.
    editing.note = static_cast<uint8_t>(editing.octave * kNotesPerOctave + offset);
    PreviewNote(grid_->cursor.channel, editing.sample, editing.volume, editing.note);
    Slot slot = CursorSlot();
    SetSlotNote(slot, editing.note, editing.sample, editing.volume);
    // Entering a note drops the command the slot had.
    slot.byte2 = kNoCommand;
    WriteCursorSlot(slot);
}

void PatternEditorWindow::ClearSlot() {
    WriteCursorSlot(kEmptySlot);
}

std::string PatternEditorWindow::RunEntryField(int column, uint8_t length) {
    std::string text;
    // The grid's origin turns grid columns and lines into window coordinates, which puts the field
    // exactly over the cells being edited.
    const tv::Point at = grid_->Origin() + tv::Point{column, grid_->cursor.row};
    InlineEntryView field(tv::Rect(at.x, at.y, at.x + length, at.y + 1), text, length,
                          kEntryColour);
    // ExecView returns once the entry has ended; the field works on `text` by reference, so the
    // result is there by then.
    ExecView(field);
    return text;
}

void PatternEditorWindow::EditSampleField() {
    // Checked before the field opens, since a slot without a note has no sample to change.
    if (KindOf(CursorSlot()) != SlotKind::kNote) {
        ErrorBox("You can not allocate a sample number to a NULL or VOLUME ONLY slot.");
        return;
    }
    std::string text = RunEntryField(SlotColumn(grid_->cursor.channel), 2);
    if (text.empty() || EntryCancelled(text)) return;
    Slot slot = CursorSlot();
    // The sample shares its bytes with note and volume, so all three are written together: 0xEF
    // 0x9A holds note 59, sample 57 and volume 10.
    SetSlotNote(slot, SlotNote(slot), ParseSampleText(text), SlotVolume(slot));
    WriteCursorSlot(slot);
}

void PatternEditorWindow::EditVolumeField() {
    std::string text = RunEntryField(SlotColumn(grid_->cursor.channel) + 5, 1);
    if (text.empty() || EntryCancelled(text)) return;
    Slot slot = CursorSlot();
    SetSlotVolume(slot, ParseVolumeText(text));
    // Turns a null slot into a volume-only one; a slot with a note keeps its note and sample.
    MakeVolumeOnly(slot);
    WriteCursorSlot(slot);
}

void PatternEditorWindow::EditCommandField() {
    std::string text = RunEntryField(SlotColumn(grid_->cursor.channel) + 6, 2);
    if (EntryCancelled(text)) return;
    Slot slot = CursorSlot();
    // Here Enter at once is an edit, unlike in the sample and volume fields: it removes the
    // command.
    if (text.empty()) {
        slot.byte2 = kNoCommand;
    } else {
        // The slot is passed along because some commands are refused without a note. On refusal
        // neither the slot nor the cursor changes.
        if (!ValidateCommandText(text, slot)) return;
        slot.byte2 = ParseCommandText(text);
    }
    WriteCursorSlot(slot);
}

void PatternEditorWindow::InsertSlot() {
    InsertChannelSlot(pattern_number_, CursorPatternRow(), CursorChannel());
    // The slots from the cursor down have shifted, so redrawing the cursor slot would not do. The
    // cursor itself stays.
    grid_->DrawView();
}

void PatternEditorWindow::DeleteSlot() {
    DeleteChannelSlot(pattern_number_, CursorPatternRow(), CursorChannel());
    grid_->DrawView();
}

void PatternEditorWindow::SetBreakRow() {
    SetPatternBreakRow(pattern_number_, static_cast<uint8_t>(CursorPatternRow()));
    // The mark leaves one row and appears on another, hence the full redraw.
    grid_->DrawView();
}

void PatternEditorWindow::SwitchPattern(uint8_t pattern) {
    // `pattern` is not checked and indexes the Song's pattern table, so callers keep it within
    // 0..127.
    pattern_number_ = pattern;
    grid_->pattern = Song().patterns[pattern];
    // Redraws the whole window, since the title and the tempo field depend on the pattern as much
    // as the grid does.
    DrawView();
}
