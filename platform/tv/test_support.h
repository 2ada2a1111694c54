// Shared pieces of the framework's tests: an application on a headless screen that records
// the commands that reach it.
#pragma once

#include <vector>

#include "platform/tv/application.h"
#include "platform/tv/desktop.h"
#include "platform/tv/screen_headless.h"
#include "platform/tv/window.h"

namespace tv::testing {

class RecordingApp : public Application {
  public:
    // A class that overrides the Init functions passes false and calls Initialise itself.
    explicit RecordingApp(HeadlessScreen& screen, bool initialise = true)
        : Application(screen, screen) {
        if (initialise) Initialise();
    }

    // Records every command that reaches the application, handled or not.
    void HandleEvent(Event& event) override {
        if (event.what == evCommand) commands.push_back(event.message.command);
        Application::HandleEvent(event);
        if (event.what == evCommand) ClearEvent(event);
    }
    void Idle() override {
        Application::Idle();
        ++idle_calls;
    }

    std::vector<uint16_t> commands;
    int idle_calls = 0;
};

}  // namespace tv::testing
