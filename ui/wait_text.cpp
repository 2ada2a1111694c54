/*
 * Keeps at most one text view on the application's bottom line.
 */
#include "ui/wait_text.h"

#include <memory>
#include <string>

namespace {

constexpr int kWaitTextWidth = 80;

}  // namespace

void WaitTextLine::Show(std::string_view text) {
    // The old view has to go first, as its pointer is overwritten below.
    Remove();
    const int h = app_.Size().y;
    view_ = app_.Insert(
        std::make_unique<tv::StaticText>(tv::Rect(0, h - 1, kWaitTextWidth, h), std::string(text)));
}

void WaitTextLine::Remove() {
    if (view_ == nullptr) return;
    tv::StaticText* view = view_;
    view_ = nullptr;
    app_.Remove(view);
}
