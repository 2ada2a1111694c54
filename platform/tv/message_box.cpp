/*
 * Builds small centred dialogs in local variables, runs them modally and returns the command that
 * closed them. MessageBox breaks the text first, because the line count and the longest line set
 * the size of the box and the place of its buttons. InputBox edits a copy in its input line and
 * writes the caller's string only on OK. Both need a current application and give cmCancel without
 * one.
 */
#include "platform/tv/message_box.h"

#include <vector>

#include "platform/tv/application.h"
#include "platform/tv/button.h"
#include "platform/tv/desktop.h"
#include "platform/tv/dialog.h"
#include "platform/tv/input_line.h"
#include "platform/tv/label.h"
#include "platform/tv/static_text.h"

namespace tv {
namespace {

// The box's frame and margins take four columns beside the text.
constexpr int kTextMargins = 4;
// A narrow desktop does not push the line length below this, which also keeps it positive for
// WrapLines.
constexpr int kMinTextWidth = 26;
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

const char* KindTitle(uint16_t options) {
    // The two lowest bits are one number for the kind, not separate flags; the other bits are
    // ignored here.
    switch (options & 0x03) {
        case mfError:
            return "Error";
        case mfInformation:
            return "Information";
        case mfConfirmation:
            return "Confirm";
        default:
            return "Warning";
    }
}

// Breaks the text into lines of at most `max_width`, at spaces where possible.
std::vector<std::string> WrapLines(std::string_view text, int max_width) {
    std::vector<std::string> lines;
    size_t p = 0;
    // With "<=", an empty text still gives one empty line, and a text that ends in a line break
    // gets an empty last one.
    while (p <= text.size()) {
        size_t end = text.find('\n', p);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(p, end - p);
        do {
            if (static_cast<int>(para.size()) <= max_width) {
                lines.emplace_back(para);
                break;
            }
            auto width = static_cast<size_t>(max_width);
            // The search includes position width, so a word that ends exactly at the limit still
            // fits: "hello world" at width 5 is cut at the space at 5 and gives "hello" and
            // "world".
            size_t cut = para.rfind(' ', width);
            // With no space to use, the word itself is cut. A cut of 0 would remove nothing and
            // add an empty line.
            if (cut == std::string_view::npos || cut == 0) cut = width;
            lines.emplace_back(para.substr(0, cut));
            para.remove_prefix(cut);
            while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
        } while (!para.empty());
        p = end + 1;
    }
    return lines;
}

}  // namespace

uint16_t MessageBox(std::string_view text, uint16_t options) {
    Application* app = Application::Current();
    if (!app) return cmCancel;
    struct ButtonChoice {
        uint16_t flag;
        const char* title;
        uint16_t command;
    };
    // The order of this table is the order of the buttons on the screen, whatever the flags'
    // values.
    const ButtonChoice choices[] = {{mfYesButton, "~Y~es", cmYes},
                                    {mfNoButton, "~N~o", cmNo},
                                    {mfOKButton, "O~K~", cmOK},
                                    {mfCancelButton, "Cancel", cmCancel},
                                    {mfDiscardButton, "~D~iscard", cmDiscard}};
    std::vector<ButtonChoice> buttons;
    for (const ButtonChoice& s : choices) {
        if (options & s.flag) buttons.push_back(s);
    }
    // A line is as long as the desktop allows; only longer ones are broken.
    int room = app->GetDesktop() ? app->GetDesktop()->Size().x : app->Size().x;
    std::vector<std::string> lines = WrapLines(text, std::max(room - kTextMargins, kMinTextWidth));
    int text_width = 0;
    for (const std::string& line : lines) {
        text_width = std::max(text_width, static_cast<int>(line.size()));
    }
    // The last button has no gap after it: two buttons take 2 * 12 - 2 = 22 columns.
    int buttons_width = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    int width = std::max({text_width + kTextMargins, buttons_width + 4, 30});
    // Six more rows: the frame at top and bottom, a blank above and below the buttons, and two for
    // the buttons. One line of text gives a height of 7.
    int height = static_cast<int>(lines.size()) + 6;
    Dialog dialog(Rect(0, 0, width, height), KindTitle(options));
    dialog.SetOptions(ofCentered, true);
    std::string body;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) body += '\n';
        // The mark is put before each line, since every line of the body is centred by itself.
        if (!(options & mfLeftAlign)) body += kCentre;
        body += lines[i];
    }
    int n = static_cast<int>(lines.size());
    dialog.Insert(std::make_unique<StaticText>(Rect(2, 1, width - 2, 1 + n), body));
    // mfNoDefault counts only when there is a No button, which then becomes the default; otherwise
    // the first button is.
    const bool no_default = (options & mfNoDefault) && (options & mfNoButton);
    // At width 30 two buttons start at (30 - 22) / 2 = 4 and 16.
    int x = (width - buttons_width) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool is_default = no_default ? buttons[i].flag == mfNoButton : i == 0;
        auto* button = dialog.Insert(
            std::make_unique<Button>(Rect(x, n + 2, x + kButtonWidth, n + 4), buttons[i].title,
                                     buttons[i].command, is_default ? bfDefault : bfNormal));
        // The button is selected after it is inserted, so the dialog starts on the default one.
        if (is_default) button->Select();
        x += kButtonWidth + kButtonGap;
    }
    return app->ExecuteDialog(dialog);
}

uint16_t InputBox(std::string_view title, std::string_view label, std::string& text,
                  int max_length) {
    Application* app = Application::Current();
    if (!app) return cmCancel;
    int label_width = CStrLen(label) + 1;
    // Two columns more than the text, within bounds: a length of 8 gives 12, not 10, and a length
    // of 100 gives 40.
    int field = std::clamp(max_length + 2, 12, 40);
    int width = std::max(label_width + field + 7, 30);
    Dialog dialog(Rect(0, 0, width, 8), std::string(title));
    dialog.SetOptions(ofCentered, true);
    auto* input = dialog.Insert(std::make_unique<InputLine>(
        Rect(3 + label_width, 2, 3 + label_width + field, 3), max_length));
    // The label is given the input line, so that has to be inserted first.
    dialog.Insert(
        std::make_unique<Label>(Rect(2, 2, 3 + label_width, 3), std::string(label), input));
    int bx = (width - 2 * kButtonWidth - kButtonGap) / 2;
    dialog.Insert(
        std::make_unique<Button>(Rect(bx, 5, bx + kButtonWidth, 7), "O~K~", cmOK, bfDefault));
    bx += kButtonWidth + kButtonGap;
    dialog.Insert(
        std::make_unique<Button>(Rect(bx, 5, bx + kButtonWidth, 7), "Cancel", cmCancel, bfNormal));
    // The field starts with the caller's text, so OK without an edit offers the same text again.
    input->SetText(text);
    input->Focus();
    uint16_t result = app->ExecuteDialog(dialog);
    // After any other command the caller's string keeps its old value.
    if (result == cmOK) text = input->GetText();
    return result;
}

}  // namespace tv
