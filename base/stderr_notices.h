#pragma once
// Notices for a program without a screen: boxes become lines on stderr ("error: ...",
// "warning: ...", continuation lines indented); wait texts are not shown. A confirmation is
// answered with the answer given at construction and says so.
#include <cstdio>

#include "base/notices.h"

class StderrNotices : public Notices {
  public:
    explicit StderrNotices(bool confirm_answer = false, std::FILE* stream = stderr)
        : confirm_answer_(confirm_answer), stream_(stream) {}

    void ShowError(std::string_view text) override;
    void ShowWarning(std::string_view text) override;
    Answer AskConfirm(std::string_view text, bool default_no) override;
    void ShowWaitText(std::string_view) override {}
    void RemoveWaitText() override {}

  private:
    void Print(std::string_view prefix, std::string_view text);

    bool confirm_answer_;
    std::FILE* stream_;
};
