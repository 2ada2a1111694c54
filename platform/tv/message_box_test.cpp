/*
 * Drives the modal message and input boxes with scripted keys and checks what they draw and
 * return. A box call returns only when its modal loop ends, so each test first installs a
 * queue-empty hook. The loop's poll runs that hook while the box is open; it saves what the screen
 * shows, may push keys and then removes itself. The checks after the call use what was saved.
 */
#include "platform/tv/message_box.h"

#include <gtest/gtest.h>

#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

// Finds the screen line that holds `text`; -1 when none does.
int LineOf(const HeadlessScreen& screen, const std::string& text, int& column) {
    for (int y = 0; y < screen.Screen().Height(); ++y) {
        // Line gives one CP437 byte per cell, so the offset found is the screen column. In the
        // UTF-8 of Dump a character such as ▄ takes three bytes and would shift it.
        size_t x = screen.Line(y).find(text);
        if (x != std::string::npos) {
            column = static_cast<int>(x);
            return y;
        }
    }
    return -1;
}

struct BoxCase {
    uint16_t options;
    const char* title;
    uint16_t key;
    uint16_t expected;
};

TEST(MessageBoxTest, EachKindHasItsTitleButtonsAndResult) {
    const BoxCase cases[] = {
        {mfError | mfOKButton, " Error ", kbEnter, cmOK},
        {mfWarning | mfOKButton, " Warning ", kbEnter, cmOK},
        {mfInformation | mfOKButton, " Information ", kbEsc, cmCancel},
        {mfConfirmation | mfYesButton | mfNoButton, " Confirm ", kbEnter, cmYes},
        {mfConfirmation | mfYesButton | mfNoButton, " Confirm ", kbAltN, cmNo},
        {mfConfirmation | mfYesButton | mfNoButton, " Confirm ", kbEsc, cmCancel},
        {mfConfirmation | mfYesButton | mfNoButton | mfDiscardButton, " Confirm ", kbAltD,
         cmDiscard},
    };
    for (const BoxCase& c : cases) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        std::string shown;
        Point first, second;
        // Runs inside the MessageBox call below, when the modal loop polls an empty queue. Poll
        // looks at the queue again after the hook, so that same poll delivers the key pushed here.
        screen.OnQueueEmpty([&] {
            shown = screen.Dump();
            first.y = LineOf(screen, "Can`t accept sample.", first.x);
            second.y = LineOf(screen, "Out of GUS memory.", second.x);
            screen.PushKey(c.key);
            screen.OnQueueEmpty(nullptr);
        });
        EXPECT_EQ(MessageBox("Can`t accept sample.\nOut of GUS memory.", c.options), c.expected)
            << c.title;
        EXPECT_EQ(second.y, first.y + 1) << shown;
        EXPECT_EQ(second.x, first.x + 1) << shown;  // 20 and 18 characters, both centred
        EXPECT_NE(shown.find(c.title), std::string::npos) << shown;
        bool yes_no = c.options & mfYesButton;
        EXPECT_EQ(shown.find("Yes") != std::string::npos, yes_no) << shown;
        // Each case has either OK or Yes; a new case with both or neither would fail here.
        EXPECT_EQ(shown.find("OK") != std::string::npos, !yes_no) << shown;
        const bool discard = c.options & mfDiscardButton;
        EXPECT_EQ(shown.find("Yes   ▄     No    ▄   Discard ▄") != std::string::npos, discard)
            << shown;
    }
}

TEST(MessageBoxTest, SizedToTheTextWithEachLineCentredOrLeftAligned) {
    const std::string lines[] = {"Could not find pattern in sequence.",
                                 "Please place these pattern somewhere in", "the sequence list."};
    for (bool left : {false, true}) {
        // A new screen for each pass, because a screen whose queue has run dry stays closed.
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        std::vector<Point> at;
        screen.OnQueueEmpty([&] {
            for (const std::string& l : lines) {
                int x = 0;
                int y = LineOf(screen, l, x);
                at.push_back({x, y});
            }
            // No key is pushed, so the queue stays empty and Poll reports the input as closed,
            // which has to end the box.
            screen.OnQueueEmpty(nullptr);
        });
        MessageBox(lines[0] + "\n" + lines[1] + "\n" + lines[2],
                   mfError | mfOKButton | (left ? mfLeftAlign : 0));
        // Stops before the indexing below unless the hook ran exactly once.
        ASSERT_EQ(at.size(), 3u);
        EXPECT_EQ(at[1].y, at[0].y + 1);
        EXPECT_EQ(at[2].y, at[0].y + 2);
        if (left) {
            EXPECT_EQ(at[0].x, at[1].x);
            EXPECT_EQ(at[2].x, at[1].x);
        } else {
            // Centres agree within half a cell.
            auto centre2 = [&](int i) { return 2 * at[i].x + static_cast<int>(lines[i].size()); };
            // The lines have 35, 39 and 18 characters. With the longest at column 20, its doubled
            // centre is 2 * 20 + 39 = 79; the shortest can only reach 78 or 80, since 2 * x + 18
            // is even, hence the tolerance of 1.
            EXPECT_LE(std::abs(centre2(0) - centre2(1)), 1);
            EXPECT_LE(std::abs(centre2(2) - centre2(1)), 1);
        }
        // The box is as wide as the longest line and its margins: 39 + 4.
        EXPECT_EQ(at[1].x, (80 - 43) / 2 + 2);
    }
}

// A line that fits the screen stays one line; a longer one breaks at a space.
TEST(MessageBoxTest, LongLinesBreakOnlyWhereTheScreenEnds) {
    // These 65 characters and 4 columns of margins take 69 of the screen's 80. The other text has
    // 87; broken after "a" it takes 75 + 4 = 79, and " normal" would no longer fit.
    const std::string one_line =
        "Sorry, but ORVO 669 can`t edit more than one fully allocated 669.";
    const std::string two_lines =
        "Sorry, this 669 is an extended 669 now, I can`t let you change it back to a normal 669.";
    for (const std::string& text : {one_line, two_lines}) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        std::string shown;
        screen.OnQueueEmpty([&] {
            shown = screen.Dump();
            screen.OnQueueEmpty(nullptr);
        });
        MessageBox(text, mfWarning | mfOKButton);
        bool whole = text == one_line;
        // Dump ends each row with a newline, so the whole text is found only if it stands in one
        // row.
        EXPECT_EQ(shown.find(text) != std::string::npos, whole) << shown;
        if (!whole) {
            EXPECT_NE(
                shown.find(
                    "Sorry, this 669 is an extended 669 now, I can`t let you change it back to a "),
                std::string::npos)
                << shown;
            EXPECT_NE(shown.find(" normal 669. "), std::string::npos) << shown;
        }
    }
}

TEST(MessageBoxTest, InputBoxReturnsTheTypedTextOnOk) {
    struct Case {
        const char* start;
        const char* typed;
        uint16_t end_key;
        uint16_t result;
        const char* text;
    };
    // With a limit of 3 the fourth typed character is dropped, and Esc leaves the caller's "7"
    // although "9" was typed.
    for (const Case& c :
         {Case{"", "12", kbEnter, cmOK, "12"}, Case{"", "1234", kbEnter, cmOK, "123"},
          Case{"7", "9", kbEsc, cmCancel, "7"}}) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        std::string text = c.start;
        std::string shown;
        screen.OnQueueEmpty([&] {
            shown = screen.Dump();
            screen.PushText(c.typed);
            screen.PushKey(c.end_key);
            screen.OnQueueEmpty(nullptr);
        });
        EXPECT_EQ(InputBox("Goto Pattern", "What pattern do you want to goto?:", text, 3),
                  c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_NE(shown.find(" Goto Pattern "), std::string::npos) << shown;
        EXPECT_NE(shown.find("What pattern do you want to goto?:"), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace tv
