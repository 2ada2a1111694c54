#include "ui/framework_notices.h"

#include "platform/tv/message_box.h"

void FrameworkNotices::ShowError(std::string_view text) {
    tv::MessageBox(text, tv::mfError | tv::mfOKButton);
}

void FrameworkNotices::ShowWarning(std::string_view text) {
    tv::MessageBox(text, tv::mfWarning | tv::mfOKButton);
}

bool FrameworkNotices::AskConfirm(std::string_view text) {
    return tv::MessageBox(text, tv::mfConfirmation | tv::mfYesButton | tv::mfNoButton) == tv::cmYes;
}
