#pragma once
// The window surface of a framework application: its desktop, its modal dialogs and its menu
// bar. Installs itself for its lifetime and the empty surface again afterwards.
#include "platform/tv/application.h"
#include "ui/window_surface.h"

class ApplicationSurface final : public WindowSurface {
  public:
    explicit ApplicationSurface(tv::Application& app) : app_(app) { InstallWindowSurface(this); }
    ~ApplicationSurface() override { InstallWindowSurface(nullptr); }
    ApplicationSurface(const ApplicationSurface&) = delete;
    ApplicationSurface& operator=(const ApplicationSurface&) = delete;

    uint16_t RunDialog(tv::View& dialog) override;
    tv::Point DesktopSize() const override;
    bool InsertWindow(std::unique_ptr<tv::Window> window) override;
    void RedrawMenuBar() override;

  private:
    tv::Application& app_;
};
