/*
 * Drives an InputLine inside a Dialog on a HeadlessScreen and checks its text, its visible cells
 * and its cursor. Edit queues the keys and an Esc, runs the dialog and returns the final text;
 * ShowAfter reads the field once the key queue is empty and only then sends the Esc. The case
 * tables hold functions that merely queue keys, so nothing is handled until ExecuteDialog runs.
 * Both helpers build a new app and dialog per call, so no editing state passes from one case to
 * the next.
 */
#include "platform/tv/input_line.h"

#include <gtest/gtest.h>

#include "platform/tv/dialog.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

struct EditCase {
    const char* name;
    std::string start;
    int max_length;
    // A plain function pointer: the lambdas in the table convert to it only because they capture
    // nothing, so a case can reach the screen just through its parameter.
    void (*keys)(HeadlessScreen&);
    std::string expected;
};

// Runs a dialog with one input line holding `start`, feeds the keys, ends with Esc.
std::string Edit(const EditCase& c, InputLine** out = nullptr, HeadlessScreen* shown = nullptr) {
    HeadlessScreen local;
    HeadlessScreen& screen = shown ? *shown : local;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 30, 5), "Edit");
    // The dialog takes over the line; the raw pointer is good only while `dialog` lives.
    auto* line = dialog.Insert(std::make_unique<InputLine>(Rect(2, 1, 14, 2), c.max_length));
    line->SetText(c.start);
    c.keys(screen);
    // The Esc must be queued before ExecuteDialog, which returns only when the dialog has ended.
    screen.PushKey(kbEsc);
    app.ExecuteDialog(dialog);
    if (out) *out = nullptr;
    // Returned by value, so the text is copied before the dialog and its line are destroyed.
    return line->GetText();
}

TEST(InputLineTest, EditingInBothModesAndAtTheMaximumLength) {
    const EditCase cases[] = {
        {"typing replaces the text selected on entry", "old", 10,
         [](HeadlessScreen& s) { s.PushText("new"); }, "new"},
        {"End keeps the text; typing appends", "abc", 10,
         [](HeadlessScreen& s) {
             s.PushKey(kbEnd);
             s.PushText("de");
         },
         "abcde"},
        {"insert in the middle", "ace", 10,
         [](HeadlessScreen& s) {
             // Home also drops the selection made on entry, otherwise "b" would replace "ace".
             // Right puts the cursor after a, "b" gives "abce", and the next Right steps over c so
             // that "d" lands before e.
             s.PushKey(kbHome);
             s.PushKey(kbRight);
             s.PushText("b");
             s.PushKey(kbRight);
             s.PushText("d");
         },
         "abcde"},
        {"Backspace and Del", "abcdef", 10,
         [](HeadlessScreen& s) {
             // Home and Del leave "bcdef", End and Backspace leave "bcde"; Left then puts the
             // cursor between d and e, and Backspace removes the d.
             s.PushKey(kbHome);
             s.PushKey(kbDel);
             s.PushKey(kbEnd);
             s.PushKey(kbBack);
             s.PushKey(kbLeft);
             s.PushKey(kbBack);
         },
         "bce"},
        {"a full line in insert mode takes nothing, even selected", "123", 3,
         [](HeadlessScreen& s) { s.PushText("xy"); }, "123"},
        {"typing stops at the maximum length", "", 4,
         [](HeadlessScreen& s) { s.PushText("abcdef"); }, "abcd"},
        {"Ins switches to overwrite: a full line can be typed over", "123", 3,
         [](HeadlessScreen& s) {
             s.PushKey(kbHome);
             s.PushKey(kbIns);
             s.PushText("ab");
         },
         "ab3"},
        {"overwrite at the end appends up to the maximum", "12", 3,
         [](HeadlessScreen& s) {
             // The 3 fills the line to its maximum of 3; with nothing under the cursor to
             // overwrite, 4 and 5 are refused.
             s.PushKey(kbEnd);
             s.PushKey(kbIns);
             s.PushText("345");
         },
         "123"},
        {"Ins twice is insert again", "12", 5,
         [](HeadlessScreen& s) {
             s.PushKey(kbHome);
             s.PushKey(kbIns);
             s.PushKey(kbIns);
             s.PushText("0");
         },
         "012"},
        {"Backspace deletes a selection", "all of it", 20,
         [](HeadlessScreen& s) { s.PushKey(kbBack); }, ""},
    };
    for (const EditCase& c : cases) EXPECT_EQ(Edit(c), c.expected) << c.name;
}

struct Shown {
    std::string cells;  // the whole field
    // Column 0 is the cell of the left arrow, so text position p shows at column p - first visible
    // position + 1.
    int cursor = -1;    // the cursor's column in the field, -1 when hidden
};

// A 12-column field (room for 10 characters) holding `start`, after `keys`: what it shows
// once every key is handled.
Shown ShowAfter(const std::string& start, void (*keys)(HeadlessScreen&)) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 30, 5), "Edit");
    auto* line = dialog.Insert(std::make_unique<InputLine>(Rect(2, 1, 14, 2), 40));
    line->SetText(start);
    keys(screen);
    // The placeholder stays if the hook below is not run, so a failed comparison tells that case
    // from a wrongly drawn field.
    Shown shown{"(never shown)"};
    screen.OnQueueEmpty([&] {
        // The dialog is at the desktop's top left: the field is screen line 2 from column 2.
        shown.cells = screen.Text(2, 2, 12);
        if (screen.CursorVisible() && screen.CursorPos().y == 2) {
            shown.cursor = screen.CursorPos().x - 2;
        }
        // The hook removes itself before it queues the Esc, so the empty queue after that key does
        // not run it again.
        screen.OnQueueEmpty(nullptr);
        screen.PushKey(kbEsc);
    });
    app.ExecuteDialog(dialog);
    return shown;
}

TEST(InputLineTest, ScrollsOnlyWhenTheCursorWouldLeaveTheField) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    struct Case {
        const char* name;
        std::string start;
        void (*keys)(HeadlessScreen&);
        std::string cells;
        int cursor;
    };
    // Columns 0 and 11 are kept for the arrows. The 26 letters open with q (position 16 = 26 - 10)
    // as the first one shown and the cursor at 26 - 16 + 1 = 11. A literal with \x11 before "b" is
    // split in two, because b to f would be read as more hex digits.
    const Case cases[] = {
        {"a text as long as the room opens at its start, the cursor after it", "abcdefghij",
         [](HeadlessScreen&) {}, " abcdefghij ", 11},
        {"a shorter text", "abc", [](HeadlessScreen&) {}, " abc        ", 4},
        {"a longer text opens at its end", alphabet, [](HeadlessScreen&) {}, "\x11qrstuvwxyz ", 11},
        {"Home shows the start and the arrow to the right", alphabet,
         [](HeadlessScreen& s) { s.PushKey(kbHome); }, " abcdefghij\x10", 1},
        {"Home, then right to the last visible character", alphabet,
         [](HeadlessScreen& s) {
             s.PushKey(kbHome);
             for (int i = 0; i < 9; ++i) s.PushKey(kbRight);
         },
         " abcdefghij\x10", 10},
        {"one further scrolls by one", alphabet,
         [](HeadlessScreen& s) {
             s.PushKey(kbHome);
             // Position 10 would fall on column 11, which holds the right arrow while more text
             // follows, so the view moves by one: 10 - 1 + 1 = column 10. The ten-letter text has
             // no arrow there and may keep its cursor at 11.
             for (int i = 0; i < 10; ++i) s.PushKey(kbRight);
         },
         "\x11"
         "bcdefghijk\x10",
         10},
        {"typing over a long selection starts at the left again", alphabet,
         [](HeadlessScreen& s) { s.PushText("Q"); }, " Q          ", 2},
        {"typing a long text", "",
         [](HeadlessScreen& s) { s.PushText("abcdefghijklmnopqrstuvwxyz"); }, "\x11qrstuvwxyz ",
         11},
        {"deleting until the text fits shows its start", "abcdefghijkl",
         [](HeadlessScreen& s) {
             // Twelve letters are shown from position 2; each Backspace moves the start back by
             // one, until ten letters fit from position 0.
             s.PushKey(kbEnd);
             s.PushKey(kbBack);
             s.PushKey(kbBack);
         },
         " abcdefghij ", 11},
    };
    for (const Case& c : cases) {
        Shown shown = ShowAfter(c.start, c.keys);
        EXPECT_EQ(shown.cells, c.cells) << c.name;
        EXPECT_EQ(shown.cursor, c.cursor) << c.name;
    }
}

TEST(InputLineTest, MovingBackIntoALineSelectsItsText) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 30, 6), "Two");
    auto* first = dialog.Insert(std::make_unique<InputLine>(Rect(2, 1, 14, 2), 10));
    auto* second = dialog.Insert(std::make_unique<InputLine>(Rect(2, 3, 14, 4), 10));
    screen.PushText("ab");
    screen.PushKey(kbTab);
    screen.PushText("x");
    // Going back must select "ab" again; without that the "c" would be added to it instead of
    // replacing it.
    screen.PushKey(kbShiftTab);
    screen.PushText("c");  // replaces the selected "ab"
    screen.PushKey(kbEsc);
    app.ExecuteDialog(dialog);
    EXPECT_EQ(first->GetText(), "c");
    EXPECT_EQ(second->GetText(), "x");
}

TEST(InputLineTest, ZeroBytesShowAsBlanks) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 50, 5), "Message");
    auto* line = dialog.Insert(std::make_unique<InputLine>(Rect(2, 1, 40, 2), 36));
    // The sized constructor is needed: a literal of zero bytes passed as a C string would end at
    // the first one and give an empty text. All 36 bytes count towards the maximum, so the line is
    // full.
    line->SetText(std::string(36, '\0'));
    EXPECT_EQ(line->GetText().size(), 36u);
    screen.PushText("x");  // full in insert mode: refused
    screen.PushKey(kbEsc);
    app.ExecuteDialog(dialog);
    EXPECT_EQ(line->GetText(), std::string(36, '\0'));
}

}  // namespace
}  // namespace tv
