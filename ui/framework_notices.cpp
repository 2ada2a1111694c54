/*
 * Shows notices as message boxes and turns the command that closes a question into an Answer.
 */
#include "ui/framework_notices.h"

#include "platform/tv/message_box.h"

void FrameworkNotices::ShowError(std::string_view text) {
    tv::MessageBox(text, tv::mfError | tv::mfOKButton);
}

void FrameworkNotices::ShowWarning(std::string_view text) {
    tv::MessageBox(text, tv::mfWarning | tv::mfOKButton);
}

Answer FrameworkNotices::AskConfirm(std::string_view text, bool default_no) {
    const uint16_t options =
        tv::mfConfirmation | tv::mfYesButton | tv::mfNoButton | (default_no ? tv::mfNoDefault : 0);
    switch (tv::MessageBox(text, options)) {
        case tv::cmYes:
            return Answer::kYes;
        case tv::cmNo:
            return Answer::kNo;
        // Esc ends up here: any result other than the Yes and No commands counts as a cancel.
        default:
            return Answer::kCancel;
    }
}
