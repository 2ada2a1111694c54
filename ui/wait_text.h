#pragma once
// The wait text: one line over the status line while a long operation runs. Operations show
// it with the scoped WaitText of base/notices.h (included here); the application's notices
// put it on the screen through WaitTextLine, so nested wait texts and the renderer's and the
// tests' notices all work the same way.
#include <string_view>

#include "base/notices.h"
#include "platform/tv/application.h"
#include "platform/tv/static_text.h"

class WaitTextLine {
  public:
    explicit WaitTextLine(tv::Application& app) : app_(app) {}
    ~WaitTextLine() { Remove(); }
    WaitTextLine(const WaitTextLine&) = delete;
    WaitTextLine& operator=(const WaitTextLine&) = delete;

    // Covers the status line (80 columns of the bottom line) with `text`, replacing a text
    // shown before; the screen shows it at once.
    void Show(std::string_view text);
    void Remove();
    bool Shown() const { return view_ != nullptr; }

  private:
    tv::Application& app_;
    tv::StaticText* view_ = nullptr;
};
