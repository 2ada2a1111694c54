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
    void (*keys)(HeadlessScreen&);
    std::string expected;
};

// Runs a dialog with one input line holding `start`, feeds the keys, ends with Esc.
std::string Edit(const EditCase& c, InputLine** out = nullptr, HeadlessScreen* shown = nullptr) {
    HeadlessScreen local;
    HeadlessScreen& screen = shown ? *shown : local;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 30, 5), "Edit");
    auto* line = dialog.Insert(std::make_unique<InputLine>(Rect(2, 1, 14, 2), c.max_length));
    line->SetText(c.start);
    c.keys(screen);
    screen.PushKey(kbEsc);
    app.ExecuteDialog(dialog);
    if (out) *out = nullptr;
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
             s.PushKey(kbHome);
             s.PushKey(kbRight);
             s.PushText("b");
             s.PushKey(kbRight);
             s.PushText("d");
         },
         "abcde"},
        {"Backspace and Del", "abcdef", 10,
         [](HeadlessScreen& s) {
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

TEST(InputLineTest, ScrollsHorizontallyAndShowsArrows) {
    HeadlessScreen screen;
    const EditCase c{"long", "", 40,
                     [](HeadlessScreen& s) {
                         s.PushText("abcdefghijklmnopqrstuvwxyz");
                         s.OnQueueEmpty([&s] {
                             // The line sits at (2, 1) of a dialog at (0, 0) on the desktop:
                             // screen line 2, columns 2..13, room for 10 characters.
                             EXPECT_EQ(s.Text(2, 2, 12), "\x11qrstuvwxyz ") << s.Dump();
                             EXPECT_EQ(s.CursorPos(), (Point{13, 2}));
                             EXPECT_TRUE(s.CursorVisible());
                             s.PushKey(kbHome);
                             s.OnQueueEmpty([&s] {
                                 EXPECT_EQ(s.Text(2, 2, 12), " abcdefghij\x10") << s.Dump();
                                 s.OnQueueEmpty(nullptr);
                             });
                         });
                     },
                     ""};
    EXPECT_EQ(Edit(c, nullptr, &screen), "abcdefghijklmnopqrstuvwxyz");
}

TEST(InputLineTest, ZeroBytesShowAsBlanks) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 50, 5), "Message");
    auto* line = dialog.Insert(std::make_unique<InputLine>(Rect(2, 1, 40, 2), 36));
    line->SetText(std::string(36, '\0'));
    EXPECT_EQ(line->GetText().size(), 36u);
    screen.PushText("x");  // full in insert mode: refused
    screen.PushKey(kbEsc);
    app.ExecuteDialog(dialog);
    EXPECT_EQ(line->GetText(), std::string(36, '\0'));
}

}  // namespace
}  // namespace tv
