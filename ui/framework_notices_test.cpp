/*
 * Drives the message boxes and wait texts on a headless screen. A box blocks inside its call until
 * a key arrives, so WhileShown hangs its checks on the moment the key queue runs empty and pushes
 * the closing key from there. The wait text test needs no key and reads the screen directly.
 */
#include "ui/framework_notices.h"

#include <gtest/gtest.h>

#include "base/base_parts.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace {

// Runs `show` with the framework notices installed; `check` looks at the screen while the box
// waits for its key, then `key` closes it.
template <typename Show>
void WhileShown(Show show, const std::function<void(tv::HeadlessScreen&)>& check, uint16_t key) {
    // The order matters: the notices are uninstalled before the application they refer to is
    // destroyed, and the application goes before its screen.
    tv::HeadlessScreen screen;
    tv::testing::RecordingApp app(screen);
    ScopedFrameworkNotices notices(app);
    bool checked = false;
    screen.OnQueueEmpty([&] {
        // The queue can run empty again after the key is read; without the flag the checks would
        // repeat and a second key would be pushed.
        if (checked) return;
        checked = true;
        check(screen);
        screen.PushKey(key);
    });
    show();
    // Fails when `show` returned without waiting for a key, in which case `check` did not run.
    EXPECT_TRUE(checked);
}

bool ScreenHas(const tv::HeadlessScreen& screen, const std::string& text) {
    return screen.Dump().find(text) != std::string::npos;
}

TEST(FrameworkNoticesTest, BoxesAreTheFrameworksWithTheirKindAndButtons) {
    WhileShown([] { ErrorBox("Error opening 669 file."); },
               [](tv::HeadlessScreen& s) {
                   EXPECT_TRUE(ScreenHas(s, "Error opening 669 file.")) << s.Dump();
                   EXPECT_TRUE(ScreenHas(s, "Error")) << s.Dump();
                   EXPECT_TRUE(ScreenHas(s, "OK")) << s.Dump();
               },
               tv::kbEnter);
    WhileShown([] { WarningBox("Careful."); },
               [](tv::HeadlessScreen& s) { EXPECT_TRUE(ScreenHas(s, "Warning")) << s.Dump(); },
               tv::kbEnter);
    bool answer = false;
    WhileShown([&] { answer = AskBox("Save?") == Answer::kYes; },
               [](tv::HeadlessScreen& s) {
                   EXPECT_TRUE(ScreenHas(s, "Yes")) << s.Dump();
                   EXPECT_TRUE(ScreenHas(s, "No")) << s.Dump();
               },
               tv::kbEnter);
    EXPECT_TRUE(answer) << "Yes is the default button";
    // `answer` is still true from the Enter run, so the check below passes only if Esc changes it.
    WhileShown([&] { answer = AskBox("Save?") == Answer::kYes; }, [](tv::HeadlessScreen&) {},
               tv::kbEsc);
    EXPECT_FALSE(answer);
}

TEST(FrameworkNoticesTest, EscCancelsAQuestionAndAReplaceQuestionDefaultsToNo) {
    struct Case {
        uint16_t key;
        Answer asked;   // AskBox
        bool replaced;  // ReplaceBox
    };
    // Enter tells the defaults apart, Yes for AskBox and No for ReplaceBox, while Alt+Y and Alt+N
    // choose a button whatever the default is.
    const Case cases[] = {
        {tv::kbEnter, Answer::kYes, false},
        {tv::kbEsc, Answer::kCancel, false},
        {tv::kbAltY, Answer::kYes, true},
        {tv::kbAltN, Answer::kNo, false},
    };
    for (const Case& c : cases) {
        Answer asked = Answer::kNo;
        WhileShown([&] { asked = AskBox("Save?"); }, [](tv::HeadlessScreen&) {}, c.key);
        EXPECT_EQ(asked, c.asked) << c.key;
        // Starts as the opposite of the expected value, so the result must come from ReplaceBox.
        bool replaced = !c.replaced;
        WhileShown([&] { replaced = ReplaceBox("SONG.669 already exists. Replace it?"); },
                   [](tv::HeadlessScreen&) {}, c.key);
        EXPECT_EQ(replaced, c.replaced) << c.key;
    }
}

TEST(FrameworkNoticesTest, WaitTextsCoverTheStatusLineAndNest) {
    const BaseLayers session;
    tv::HeadlessScreen screen;
    tv::testing::RecordingApp app(screen);
    ScopedFrameworkNotices notices(app);
    app.UpdateScreen();
    const std::string status = screen.Line(24);
    {
        WaitText outer("Saving 669...");
        EXPECT_EQ(screen.Text(0, 24, 14), "Saving 669... ");
        {
            WaitText inner("Clearing patterns please wait...");
            EXPECT_EQ(screen.Text(0, 24, 32), "Clearing patterns please wait...");
        }
        // The outer text has 13 characters, so the blank in the 14th cell shows that the "e" the
        // longer inner text had there is gone.
        EXPECT_EQ(screen.Text(0, 24, 14), "Saving 669... ");
    }
    app.UpdateScreen();
    EXPECT_EQ(screen.Line(24), status);
}

}  // namespace
