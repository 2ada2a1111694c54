/*
 * Checks the surface port in both states, with nothing installed and with an ApplicationSurface in
 * scope. ProbeWindow sets a flag when it is destroyed, which shows whether a window was refused or
 * kept.
 */
#include "ui/window_surface.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/tv/commands.h"
#include "platform/tv/desktop.h"
#include "platform/tv/dialog.h"
#include "platform/tv/test_support.h"
#include "platform/tv/window.h"
#include "ui/application_surface.h"
#include "ui/notice_box.h"

namespace {

// A window that says when it is destroyed.
class ProbeWindow : public tv::Window {
  public:
    explicit ProbeWindow(bool& destroyed)
        : Window(tv::Rect(0, 0, 20, 5), "", 0), destroyed_(destroyed) {}
    ~ProbeWindow() override { destroyed_ = true; }

  private:
    bool& destroyed_;
};

TEST(WindowSurfaceTest, WithoutAnApplicationDialogsEndAtOnceAndWindowsAreRefused) {
    tv::Dialog dialog(tv::Rect(0, 0, 20, 6), "");
    EXPECT_EQ(Surface().RunDialog(dialog), tv::cmCancel);
    EXPECT_EQ(Surface().DesktopSize(), tv::Point{});
    bool destroyed = false;
    EXPECT_FALSE(Surface().InsertWindow(std::make_unique<ProbeWindow>(destroyed)));
    // The refused window died with the unique_ptr it was passed in.
    EXPECT_TRUE(destroyed);
    Surface().RedrawMenuBar();
    // Its dialog goes through the same empty surface, so no key is needed to close it.
    ShowNoticeBox();  // returns at once
}

TEST(WindowSurfaceTest, AnApplicationIsTheSurfaceWhileItsSurfaceLives) {
    tv::HeadlessScreen screen;
    tv::testing::RecordingApp app(screen);
    // Counted beforehand, because the desktop may already have children of its own.
    const size_t windows = app.GetDesktop()->Children().size();
    bool destroyed = false;
    {
        const ApplicationSurface surface(app);
        // The screen's 25 lines less the menu bar and the status line leave 23.
        EXPECT_EQ(Surface().DesktopSize(), (tv::Point{80, 23}));
        EXPECT_TRUE(Surface().InsertWindow(std::make_unique<ProbeWindow>(destroyed)));
        EXPECT_EQ(app.GetDesktop()->Children().size(), windows + 1);
        EXPECT_FALSE(destroyed);
    }
    // Leaving the block uninstalled the surface, although the application itself is still alive.
    EXPECT_EQ(Surface().DesktopSize(), tv::Point{}) << "the empty surface again";
}

}  // namespace
