// Shared pieces of the framework's tests: an application on a headless screen that records
// the commands that reach it, and a run of an application in steps.
#pragma once

#include <functional>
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

// Runs the application; each step runs once the events pushed before it are handled and the
// screen is updated, and may check the screen and push more events. When the steps are done and
// the queue runs out, the input ends. True when every step ran before the application ended.
inline bool RunSteps(Application& app, HeadlessScreen& screen,
                     const std::vector<std::function<void()>>& steps) {
    size_t next = 0;
    screen.OnQueueEmpty([&] {
        if (next == steps.size()) return;
        steps[next++]();
        // A step that pushes nothing must not end the input before the next one.
        if (next < steps.size()) screen.PushIdle();
    });
    app.Run();
    screen.OnQueueEmpty(nullptr);
    return next == steps.size();
}

}  // namespace tv::testing
