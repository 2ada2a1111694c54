/*
 * Shows a running render in a modal box and ends the box when the child process does. Each event
 * passes through HandleEvent, which turns a cancel into a request to the child, lets the dialog
 * handle the rest and then calls Follow. Follow polls the child, takes the whole lines added to
 * its output since the last pass and redraws the bar when the percentage has changed. The child
 * must outlive the box, which keeps only a reference to it.
 */
#include "app/export_progress_box.h"

#include <charconv>
#include <memory>

#include "app/child_process.h"
#include "platform/tv/button.h"
#include "platform/tv/keys.h"
#include "platform/tv/static_text.h"

namespace {

constexpr int kWidth = 52;
constexpr int kHeight = 9;
constexpr int kBarCells = 40;
constexpr char kFilledCell = '\xDB';  // full block
constexpr char kEmptyCell = '\xB0';   // light shade

// The number on a whole progress line; -1 for anything else.
int PercentOfLine(std::string_view line) {
    int value = -1;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // The whole line must be the number: "42" gives 42, while "42%", "101" and an empty line give
    // -1.
    if (error != std::errc() || end != line.data() + line.size() || value < 0 || value > 100) {
        return -1;
    }
    return value;
}

}  // namespace

ExportProgressBox::ExportProgressBox(ChildProcess& child, const std::string& shown_name)
    : tv::Dialog(tv::Rect(0, 0, kWidth, kHeight), "Export Audio"), child_(child) {
    SetOptions(tv::ofCentered, true);
    const int inner = kWidth - 4;
    std::string name = shown_name;
    // Keeps the end of a long name. With 48 cells, a name of 60 characters loses its first 15, and
    // "..." plus the remaining 45 fills the row exactly.
    if (static_cast<int>(name.size()) > inner) name = "..." + name.substr(name.size() - inner + 3);
    state_ = Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 2, kWidth - 2, 3), "Rendering"));
    Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 3, kWidth - 2, 4), name));
    bar_ = Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 5, kWidth - 2, 6), ""));
    Insert(std::make_unique<tv::Button>(tv::Rect(20, 6, 32, 8), "Cancel", tv::cmCancel,
                                        tv::bfDefault));
    ShowPercent();
}

void ExportProgressBox::HandleEvent(tv::Event& event) {
    const bool cancel = (event.what == tv::evKeyDown && event.key_down.key_code == tv::kbEsc) ||
                        (event.what == tv::evCommand && event.message.command == tv::cmCancel);
    if (cancel) {
        // The box ends when the child has: it removes its unfinished file on the way.
        ClearEvent(event);
        if (!cancelled_) state_->SetText("Cancelling");
        cancelled_ = true;
        child_.Terminate();
    }
    // A cancel reaches the base class already cleared, so the dialog does not close on it while
    // the child still runs.
    tv::Dialog::HandleEvent(event);
    Follow();
}

void ExportProgressBox::Follow() {
    child_.Poll();
    const std::string& output = child_.Output();
    int percent = percent_;
    // A last line without its newline is left for a later pass, since it may be half a number.
    for (size_t end = output.find('\n', read_to_); end != std::string::npos;
         end = output.find('\n', read_to_)) {
        const int value = PercentOfLine(std::string_view(output).substr(read_to_, end - read_to_));
        if (value >= 0) percent = value;
        read_to_ = end + 1;
    }
    if (percent != percent_) {
        percent_ = percent;
        ShowPercent();
    }
    // Tested after the output is taken, so a final "100" still counts for Written(). cmOK means
    // only that nobody cancelled, not that the file is complete.
    if (!child_.Running()) EndModal(cancelled_ ? tv::cmCancel : tv::cmOK);
}

void ExportProgressBox::ShowPercent() {
    // Integer division rounds down: 99 fills 39 of the 40 cells, so the bar is full only at 100.
    const int filled = percent_ * kBarCells / kComplete;
    std::string text(static_cast<size_t>(filled), kFilledCell);
    text.append(static_cast<size_t>(kBarCells - filled), kEmptyCell);
    text += " " + std::to_string(percent_) + "%";
    bar_->SetText(text);
}
