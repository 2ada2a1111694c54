#pragma once
// Notices that record what would have been shown, for tests. Installs itself for its lifetime.
#include <ostream>
#include <string>
#include <vector>

#include "base/notices.h"

enum class NoticeKind { kError, kWarning, kConfirm, kWaitText, kWaitTextRemoved };

struct Notice {
    NoticeKind kind;
    std::string text;  // empty for kWaitTextRemoved
    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Notice& notice);

class RecordingNotices : public Notices {
  public:
    RecordingNotices() { InstallNotices(this); }
    ~RecordingNotices() override { InstallNotices(nullptr); }
    RecordingNotices(const RecordingNotices&) = delete;
    RecordingNotices& operator=(const RecordingNotices&) = delete;

    void ShowError(std::string_view text) override;
    void ShowWarning(std::string_view text) override;
    Answer AskConfirm(std::string_view text, bool default_no) override;
    void ShowWaitText(std::string_view text) override;
    void RemoveWaitText() override;

    // The boxes only (errors, warnings, confirmations), in order.
    std::vector<Notice> Boxes() const;
    // The wait text now covering the status line; empty when none.
    const std::string& CurrentWaitText() const { return wait_text_; }

    std::vector<Notice> log;
    bool confirm_answer = true;

  private:
    std::string wait_text_;
};
