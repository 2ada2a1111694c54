/*
 * Edits a string in place with its own modal key loop. The caller's string is the buffer itself:
 * accepted keys change it and Redraw paints it afresh, so the result is ready when Execute
 * returns. The returned command is the same for every ending; only the text tells them apart.
 */
#include "ui/inline_entry_view.h"

#include <algorithm>

#include "platform/tv/keys.h"

namespace {

// The field never clears more cells than this, whatever its maximum length.
constexpr int kMaxClearedCells = 16;

}  // namespace

InlineEntryView::InlineEntryView(const tv::Rect& bounds, std::string& text, uint8_t max_length,
                                 uint8_t colour)
    : View(bounds), text_(text), max_length_(max_length), colour_(colour) {}

uint16_t InlineEntryView::Execute() {
    ClearField();
    text_.clear();
    ShowCursor();
    SetCursor(0, 0);
    bool finished = false;
    while (!finished) {
        tv::Event event;
        GetEvent(event);
        if (event.what == tv::evKeyDown) {
            const uint16_t key = event.key_down.key_code;
            if (key == tv::kbEsc) {
                // Drops whatever was typed and leaves the marker alone, which is the form
                // EntryCancelled looks for.
                text_.assign(1, kEntryCancelled);
                finished = true;
            } else if (key == tv::kbEnter) {
                finished = true;
            } else if (key == tv::kbBack) {
                if (!text_.empty()) {
                    text_.pop_back();
                    Redraw();
                }
            } else if (text_.size() < max_length_) {
                // Keys without a character (arrows, function keys) add a zero byte.
                text_.push_back(static_cast<char>(event.key_down.CharCode()));
                Redraw();
            }
        }
        ClearEvent(event);
        // Ends a full field without Enter: with a maximum of 2, the second character finishes the
        // entry.
        if (text_.size() >= max_length_) finished = true;
    }
    HideCursor();
    return tv::cmCancel;
}

void InlineEntryView::ClearField() {
    WriteChar(0, 0, ' ', colour_, std::min<int>(max_length_, kMaxClearedCells));
}

void InlineEntryView::Redraw() {
    ClearField();
    WriteStr(0, 0, text_, colour_);
    const int length = static_cast<int>(text_.size());
    // A full field keeps the cursor on its last cell: 3 characters of 3 put it at column 2.
    SetCursor(length < max_length_ ? length : length - 1, 0);
}
