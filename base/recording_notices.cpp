/*
 * Appends every call to one log in the order it came and shows nothing. The current wait text is
 * kept beside the log, so a test can ask for the state as well as the history.
 */
#include "base/recording_notices.h"

void RecordingNotices::ShowError(std::string_view text) {
    log.push_back({NoticeKind::kError, std::string(text)});
}

void RecordingNotices::ShowWarning(std::string_view text) {
    log.push_back({NoticeKind::kWarning, std::string(text)});
}

// The default button is neither used nor logged, and kCancel is never the answer.
Answer RecordingNotices::AskConfirm(std::string_view text, bool) {
    log.push_back({NoticeKind::kConfirm, std::string(text)});
    return confirm_answer ? Answer::kYes : Answer::kNo;
}

void RecordingNotices::ShowWaitText(std::string_view text) {
    wait_text_ = text;
    log.push_back({NoticeKind::kWaitText, std::string(text)});
}

void RecordingNotices::RemoveWaitText() {
    wait_text_.clear();
    log.push_back({NoticeKind::kWaitTextRemoved, {}});
}

std::vector<Notice> RecordingNotices::Boxes() const {
    std::vector<Notice> boxes;
    for (const Notice& notice : log) {
        // Filters by exclusion, so a kind added to NoticeKind counts as a box unless it is named
        // here.
        if (notice.kind != NoticeKind::kWaitText && notice.kind != NoticeKind::kWaitTextRemoved) {
            boxes.push_back(notice);
        }
    }
    return boxes;
}

std::ostream& operator<<(std::ostream& out, const Notice& notice) {
    // Indexed by the enum's value, so the order must match NoticeKind: kConfirm is 2 and prints as
    // "confirm".
    static constexpr const char* kNames[] = {"error", "warning", "confirm", "wait text",
                                             "wait text removed"};
    return out << kNames[static_cast<int>(notice.kind)] << " \"" << notice.text << '"';
}
