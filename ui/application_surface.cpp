/*
 * Forwards the window surface calls to the application; a missing desktop gives an empty size and
 * a missing menu bar makes the redraw do nothing.
 */
#include "ui/application_surface.h"

#include "platform/tv/desktop.h"
#include "platform/tv/menu_bar.h"
#include "platform/tv/window.h"

uint16_t ApplicationSurface::RunDialog(tv::View& dialog) {
    return app_.ExecuteDialog(dialog);
}

tv::Point ApplicationSurface::DesktopSize() const {
    return app_.GetDesktop() != nullptr ? app_.GetDesktop()->Size() : tv::Point{};
}

bool ApplicationSurface::InsertWindow(std::unique_ptr<tv::Window> window) {
    // The move gives the window away, so the result only reports whether it was taken.
    return app_.InsertWindow(std::move(window)) != nullptr;
}

void ApplicationSurface::RedrawMenuBar() {
    if (app_.GetMenuBar() != nullptr) app_.GetMenuBar()->DrawView();
}
