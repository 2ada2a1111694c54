/*
 * Writes notices as lines to a stream and answers confirmations at once, without reading any
 * input.
 */
#include "base/stderr_notices.h"

#include <string>

void StderrNotices::ShowError(std::string_view text) {
    Print("error: ", text);
}

void StderrNotices::ShowWarning(std::string_view text) {
    Print("warning: ", text);
}

// The caller's default answer is ignored; the one given at construction decides.
Answer StderrNotices::AskConfirm(std::string_view text, bool) {
    Print(confirm_answer_ ? "confirm (yes): " : "confirm (no): ", text);
    return confirm_answer_ ? Answer::kYes : Answer::kNo;
}

void StderrNotices::Print(std::string_view prefix, std::string_view text) {
    std::string out(prefix);
    for (const char c : text) {
        out += c;
        // An error "a\nb" prints "error: a", then "b" indented by two spaces.
        if (c == '\n') out += "  ";
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stream_);
    std::fflush(stream_);
}
