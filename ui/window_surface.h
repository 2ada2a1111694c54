#pragma once
// The window surface port: what the views below the application need from it (modal dialogs,
// windows on the desktop, the menu bar's redraw), so that none of them reaches for the running
// application. The composer's application installs the framework's form
// (ui/application_surface.h), and so do tests on their headless applications. While none is
// installed, dialogs end at once with cmCancel and windows are refused.
#include <cstdint>
#include <memory>

#include "platform/tv/geometry.h"

namespace tv {
class View;
class Window;
}  // namespace tv

class WindowSurface {
  public:
    virtual ~WindowSurface() = default;
    // Runs a dialog (or any view) modally on the desktop: the command that ended it.
    virtual uint16_t RunDialog(tv::View& dialog) = 0;
    // The desktop's size; (0, 0) when there is no desktop.
    virtual tv::Point DesktopSize() const = 0;
    // Inserts a window into the desktop when it passes its validity check; otherwise the
    // window is destroyed and false returned.
    virtual bool InsertWindow(std::unique_ptr<tv::Window> window) = 0;
    // Redraws the menu bar (its card memory readout), if there is one.
    virtual void RedrawMenuBar() = 0;
};

// Installs the surface every later call goes to; nullptr installs the empty one. The caller
// keeps the object alive while it is installed.
void InstallWindowSurface(WindowSurface* surface);
WindowSurface& Surface();
