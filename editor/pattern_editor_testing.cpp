/*
 * Drives pattern editors the way a user would and reads the results back from the screen. Input
 * helpers feed events to the application and redraw after each one; the reading helpers turn
 * window and grid positions into screen cells and return the text or attribute there. Because they
 * read the screen, a window covering the one under test changes what they see.
 */
#include "editor/pattern_editor_testing.h"

#include "editor/open_pattern_editor.h"
#include "editor/pattern_editor_table.h"
#include "platform/tv/desktop.h"
#include "platform/tv/keys.h"
#include "player/player_state.h"

PatternEditorTest::PatternEditorTest() {
    pc::UseMachine(&machine);
    app.UpdateScreen();
}

PatternEditorTest::~PatternEditorTest() {
    Player().stopped = 1;
    // Takes windows from the back until the desktop is empty or its last child is no window. The
    // flush belongs inside the loop: the next pass asks for back() again and must find the
    // destroyed child gone.
    while (!app.GetDesktop()->Children().empty() &&
           dynamic_cast<tv::Window*>(app.GetDesktop()->Children().back())) {
        tv::Destroy(app.GetDesktop()->Children().back());
        tv::FlushDestroyed();
    }
    pc::UseMachine(nullptr);
}

PatternEditorWindow& PatternEditorTest::Open(uint8_t pattern) {
    uint8_t index = OpenPatternEditor(pattern, false);
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // reference.
    EXPECT_NE(index, kNoPatternEditor);
    app.UpdateScreen();
    return *PatternEditorTable()[index];
}

PatternEditorWindow& PatternEditorTest::OpenAt(const tv::Rect& bounds, uint8_t pattern) {
    auto* window = app.InsertWindow(std::make_unique<PatternEditorWindow>(bounds, pattern, 0));
    app.UpdateScreen();
    return *window;
}

void PatternEditorTest::Send(tv::Event event) {
    app.HandleEvent(event);
    // Windows closed by the event are disposed of before the redraw, so a test sees the finished
    // state as soon as Send returns.
    tv::FlushDestroyed();
    app.UpdateScreen();
}

void PatternEditorTest::Type(std::string_view text) {
    for (char ch : text) Key(tv::KeyCodeForChar(static_cast<uint8_t>(ch)));
}

// These keys wait in the screen's queue and are not sent as events, so the call must come before
// the key that opens the field.
void PatternEditorTest::QueueText(std::string_view text) {
    for (char ch : text) {
        if (ch == '\r') {
            screen.PushKey(tv::kbEnter);
        } else if (ch == '\x1B') {
            screen.PushKey(tv::kbEsc);
        } else {
            screen.PushKey(tv::KeyCodeForChar(static_cast<uint8_t>(ch)));
        }
    }
}

void PatternEditorTest::Click(const PatternEditorWindow& window, tv::Point in_window) {
    tv::Point at = window.MakeGlobal(in_window);
    Send(tv::Event::Mouse(tv::evMouseDown, at));
    Send(tv::Event::Mouse(tv::evMouseUp, at));
}

tv::Point PatternEditorTest::GridCell(const PatternEditorWindow& window, int column, int row) {
    // The added 1 in each direction steps over the window frame: grid cell (0, 0) is window cell
    // (1, 1).
    return window.MakeGlobal({1 + column, 1 + row});
}

int PatternEditorTest::TopRowShown(const PatternEditorWindow& window) const {
    // The row number is read from characters 2 and 3 of the label, in the base it is displayed in:
    // "10" means row 16 with hex_display set and row 10 without.
    return std::stoi(RowLabel(window, 0).substr(2, 2), nullptr, Settings().hex_display ? 16 : 10);
}

tv::Point PatternEditorTest::SlotCell(const PatternEditorWindow& window, int row,
                                      int channel) const {
    return GridCell(window, SlotColumn(channel), row);
}

std::string PatternEditorTest::SlotText(const PatternEditorWindow& window, int row,
                                        int channel) const {
    tv::Point at = SlotCell(window, row, channel);
    return screen.Text(at.x, at.y, kSlotWidth);
}

uint8_t PatternEditorTest::SlotAttr(const PatternEditorWindow& window, int row, int channel,
                                    int cell) const {
    tv::Point at = SlotCell(window, row, channel);
    return screen.AttrAt(at.x + cell, at.y);
}

std::string PatternEditorTest::RowLabel(const PatternEditorWindow& window, int row) const {
    tv::Point at = GridCell(window, 0, row);
    return screen.Text(at.x, at.y, kGridLabelWidth);
}

std::string PatternEditorTest::Title(const PatternEditorWindow& window) const {
    tv::Point at = window.MakeGlobal({0, 0});
    return screen.Text(at.x, at.y, window.Size().x);
}

int PatternEditorTest::PatternShown(const PatternEditorWindow& window) const {
    const std::string title = Title(window);
    constexpr std::string_view kLabel = "Pattern: ";
    const size_t at = title.find(kLabel);
    // Three digits must follow the label. With the 9-character label at position 5 they occupy 14
    // to 16, so the title needs at least 17 characters.
    if (at == std::string::npos || at + kLabel.size() + 3 > title.size()) return -1;
    return std::stoi(title.substr(at + kLabel.size(), 3), nullptr,
                     Settings().hex_display ? 16 : 10);
}

std::string PatternEditorTest::StatusLine(const PatternEditorWindow& window) const {
    tv::Point at = window.MakeGlobal({0, window.Size().y - 1});
    return screen.Text(at.x, at.y, window.Size().x);
}
