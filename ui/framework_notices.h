#pragma once
// The notices of the running composer: the framework's message boxes and the wait text line
// over the status line.
#include <string_view>

#include "base/notices.h"
#include "ui/wait_text.h"

class FrameworkNotices : public Notices {
  public:
    explicit FrameworkNotices(tv::Application& app) : wait_text_(app) {}

    void ShowError(std::string_view text) override;
    void ShowWarning(std::string_view text) override;
    Answer AskConfirm(std::string_view text, bool default_no) override;
    void ShowWaitText(std::string_view text) override { wait_text_.Show(text); }
    void RemoveWaitText() override { wait_text_.Remove(); }

  private:
    WaitTextLine wait_text_;
};

// Installs FrameworkNotices for its lifetime and the stderr notices again afterwards.
class ScopedFrameworkNotices {
  public:
    explicit ScopedFrameworkNotices(tv::Application& app) : notices_(app) {
        InstallNotices(&notices_);
    }
    ~ScopedFrameworkNotices() { InstallNotices(nullptr); }
    ScopedFrameworkNotices(const ScopedFrameworkNotices&) = delete;
    ScopedFrameworkNotices& operator=(const ScopedFrameworkNotices&) = delete;

  private:
    FrameworkNotices notices_;
};
