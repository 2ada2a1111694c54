#pragma once
// Redraws the current application's menu bar (its card memory readout), if there is one.
#include "platform/tv/application.h"
#include "platform/tv/menu_bar.h"

inline void RedrawMenuBar() {
    tv::Application* app = tv::Application::Current();
    if (app != nullptr && app->GetMenuBar() != nullptr) app->GetMenuBar()->DrawView();
}
