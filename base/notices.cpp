/*
 * Routes the free functions to one process-wide pointer that is never null, as the stderr fallback
 * takes the place of nullptr. Nested wait texts form a linked list through outer_, with its head
 * kept in BaseParts.
 */
#include "base/notices.h"

#include "base/base_parts.h"
#include "base/stderr_notices.h"

namespace {

StderrNotices fallback_notices;
Notices* installed_notices = &fallback_notices;

WaitText*& InnermostWaitText() {
    return InstalledParts<BaseParts>::Get().innermost_wait_text;
}

}  // namespace

void InstallNotices(Notices* notices) {
    installed_notices = notices != nullptr ? notices : &fallback_notices;
}

void ErrorBox(std::string_view text) {
    installed_notices->ShowError(text);
}

void WarningBox(std::string_view text) {
    installed_notices->ShowWarning(text);
}

bool ReplaceBox(std::string_view text) {
    // No and Cancel both give false.
    return installed_notices->AskConfirm(text, true) == Answer::kYes;
}

Answer AskBox(std::string_view text) {
    return installed_notices->AskConfirm(text, false);
}

WaitText::WaitText(std::string_view text) : text_(text), outer_(InnermostWaitText()) {
    InnermostWaitText() = this;
    installed_notices->ShowWaitText(text_);
}

WaitText::~WaitText() {
    // Unlinks itself by restoring outer_, so wait texts must end in reverse order of creation.
    InnermostWaitText() = outer_;
    installed_notices->RemoveWaitText();
    if (outer_ != nullptr) installed_notices->ShowWaitText(outer_->text_);
}
