/*
 * Runs the help window on a headless screen, feeds it keys, clicks and wheel notches, and compares
 * the cells it draws. Each test runs the window as a dialog and makes its checks in the callback
 * for an empty event queue, when the input pushed so far has been handled. A check that needs more
 * input pushes it and waits for the next empty queue. All but the last test read the file named by
 * TV_HELP_FIXTURE; the last writes its own with EncodeHelp.
 */
#include "platform/tv/help_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

// An application that provides the help window's colours, as the program does.
class HelpApp : public testing::RecordingApp {
  public:
    explicit HelpApp(HeadlessScreen& screen) : RecordingApp(screen) {}
    const Palette& GetPalette() const override {
        // The eight added values serve as entries 128-135, so text is 0x30, a cross-reference 0x3E
        // and the selected one 0x1E, as the colour test expects.
        static const Palette kPalette =
            StandardAppPalette(apColor).Extended({0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E});
        return kPalette;
    }
};

// The help window is 64 x 20, centred: desktop (8, 1), screen (8, 2); text starts at screen
// column 10, line 3.
constexpr int kTextX = 10;
constexpr int kTextY = 3;

// The input of one step, and the topic and start of the first text row that must show once it is
// used up.
struct Step {
    void (*keys)(HeadlessScreen&);
    uint16_t topic;
    const char* first_line;
};

TEST(HelpWindowTest, OpensAtTopicZeroFollowsReferencesAndClosesWithEsc) {
    HelpFile file(TV_HELP_FIXTURE);
    ASSERT_FALSE(file.StreamError());
    HeadlessScreen screen;
    HelpApp app(screen);
    HelpWindow window(file, 0);
    const Step steps[] = {
        {[](HeadlessScreen&) {}, 0, "Welcome to the help."},
        {[](HeadlessScreen& s) { s.PushKey(kbEnter); }, 10,
         "F5 plays the whole song; F8 stops it."},
        {[](HeadlessScreen& s) { s.PushKey(kbBack); }, 0, "Welcome to the help."},
        {[](HeadlessScreen& s) {
             s.PushKey(kbTab);
             s.PushKey(kbEnter);
         },
         20, "Braces are written {like this}."},
        {[](HeadlessScreen& s) { s.PushKey(kbPgDn); }, 20, "Line 4"},  // 21 lines: top 3
        // The wheel over the text: three lines a notch, within the same range.
        {[](HeadlessScreen& s) {
             // One notch up takes top 3 to 0.
             s.Push(Event::Wheel({kTextX + 5, kTextY + 5}, -1));
         },
         20, "Braces are written {like this}."},
        {[](HeadlessScreen& s) {
             // Two notches ask for top 6; the range ends at 3, so the same line shows as after
             // PgDn.
             s.Push(Event::Wheel({kTextX + 5, kTextY + 5}, 1));
             s.Push(Event::Wheel({kTextX + 5, kTextY + 5}, 1));
         },
         20, "Line 4"},
        // A click on "Playing" in the last line: "The end, see Playing." (line 20, top 3).
        {[](HeadlessScreen& s) {
             s.PushClick({kTextX + 14, kTextY + 17});
         },
         10, "F5 plays the whole song; F8 stops it."},
    };
    size_t step = 0;
    std::vector<std::string> failures;
    std::function<void()> check = [&] {
        const HelpTopic* t = window.Viewer()->Topic();
        std::string shown = screen.Text(kTextX, kTextY, 40);
        // rfind from position 0 can match just at the start, so this tests for a prefix; what
        // follows in the 40 cells does not matter.
        if (!t || t->number != steps[step].topic || shown.rfind(steps[step].first_line, 0) != 0) {
            // Collected with the screen as it was at this step and reported after the dialog has
            // returned.
            failures.push_back("step " + std::to_string(step) + "\n" + screen.Dump());
        }
        // Step 0 pushes nothing: the first call checks the window as it opened. Each call then
        // pushes the input that the next call checks.
        if (++step < std::size(steps)) {
            steps[step].keys(screen);
        } else {
            // All steps are done: Esc ends the dialog with cmCancel, and the callback is removed
            // because step now lies past the array.
            screen.PushKey(kbEsc);
            screen.OnQueueEmpty(nullptr);
        }
    };
    screen.OnQueueEmpty(check);
    EXPECT_EQ(app.ExecuteDialog(window), cmCancel);
    EXPECT_EQ(step, std::size(steps));
    for (const std::string& f : failures) ADD_FAILURE() << f;
}

TEST(HelpWindowTest, CrossReferencesShowInTheProgramsHelpColours) {
    HelpFile file(TV_HELP_FIXTURE);
    HeadlessScreen screen;
    HelpApp app(screen);
    HelpWindow window(file, 0);
    screen.OnQueueEmpty([&] {
        // Line 2 of topic 0: "  Playing ... ", "Playing" selected; "Editing" on line 3.
        EXPECT_EQ(screen.AttrAt(kTextX + 2, kTextY + 2), 0x1E) << screen.Dump();
        EXPECT_EQ(screen.AttrAt(kTextX + 2, kTextY + 3), 0x3E);
        EXPECT_EQ(screen.AttrAt(kTextX, kTextY), 0x30);
        EXPECT_NE(screen.Line(2).find(" Help "), std::string::npos);
        screen.OnQueueEmpty(nullptr);
    });
    app.ExecuteDialog(window);
}

TEST(HelpWindowTest, UnknownContextSaysSo) {
    HelpFile file(TV_HELP_FIXTURE);
    HeadlessScreen screen;
    HelpApp app(screen);
    // The test needs a number that the fixture does not hold, so that the viewer gets no topic.
    HelpWindow window(file, 0xFF01);
    screen.OnQueueEmpty([&] {
        EXPECT_EQ(screen.Text(kTextX, kTextY, 34), "No help available in this context.")
            << screen.Dump();
        screen.OnQueueEmpty(nullptr);
    });
    app.ExecuteDialog(window);
}

TEST(HelpWindowTest, IsAsWideAsTheLongestLineAndZooms) {
    // A 76-character line: the widest the program's help holds.
    std::string line = "Wide:";
    while (line.size() < 75) line += " wide";
    line.resize(75);
    // A distinct last character makes a lost final column show in the comparison.
    line += "!";
    HelpTopic topic{0, "Contents", {"Short.", line}, {}};
    std::string path = ::testing::TempDir() + "/wide_help.hlp";
    {
        std::ofstream out(path, std::ios::binary);
        out << EncodeHelp({topic});
    }
    HelpFile file(path);
    ASSERT_FALSE(file.StreamError());
    HeadlessScreen screen;
    HelpApp app(screen);
    HelpWindow window(file, 0);
    // 76 characters plus two margins and two frame columns.
    EXPECT_EQ(window.Size().x, 80);
    screen.OnQueueEmpty([&] {
        // 80 columns from column 0: the text starts at screen column 2, the line's end at 77.
        std::string shown = screen.Text(2, window.Origin().y + 1 + 2, 76);
        EXPECT_EQ(shown, line) << screen.Dump();
        // Replaces the outer check before cmZoom goes in, so the next empty queue finds the window
        // zoomed.
        screen.OnQueueEmpty([&] {
            EXPECT_EQ(window.Size(), app.GetDesktop()->Size()) << screen.Dump();
            screen.OnQueueEmpty(nullptr);
        });
        screen.PushCommand(cmZoom);
    });
    app.ExecuteDialog(window);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tv
