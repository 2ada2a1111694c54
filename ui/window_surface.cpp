/*
 * Holds the one pointer through which Surface() reaches the current surface. It starts at the
 * empty surface and returns there on null, so callers need no null check.
 */
#include "ui/window_surface.h"

#include "platform/tv/commands.h"
#include "platform/tv/window.h"

namespace {

// No application: nothing to show anything on.
class EmptySurface final : public WindowSurface {
  public:
    uint16_t RunDialog(tv::View& /*dialog*/) override { return tv::cmCancel; }
    tv::Point DesktopSize() const override { return {}; }
    bool InsertWindow(std::unique_ptr<tv::Window> /*window*/) override { return false; }
    void RedrawMenuBar() override {}
};

EmptySurface empty_surface;
WindowSurface* installed_surface = &empty_surface;

}  // namespace

void InstallWindowSurface(WindowSurface* surface) {
    // The previous surface is not remembered: uninstalling an inner one leaves the empty surface,
    // not the outer one.
    installed_surface = surface != nullptr ? surface : &empty_surface;
}

WindowSurface& Surface() {
    return *installed_surface;
}
