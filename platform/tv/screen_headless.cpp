/*
 * Takes the place of a terminal in tests: Update keeps a copy of what would be shown, and Poll
 * plays back the queue that the Push methods fill. When the queue is empty, the hook gets a chance
 * to refill it before the input closes.
 */
#include "platform/tv/screen_headless.h"

#include "platform/tv/keys.h"

namespace tv {

HeadlessScreen::HeadlessScreen(int width, int height, bool colour)
    : size_{width, height}, colour_(colour) {
    screen_.Resize(width, height);
}

bool HeadlessScreen::TakeResized() {
    bool r = resized_;
    resized_ = false;
    return r;
}

void HeadlessScreen::Resize(int width, int height) {
    size_ = {width, height};
    resized_ = true;
}

bool HeadlessScreen::Update(const ScreenBuffer& buffer, Point cursor, bool cursor_visible, bool) {
    const bool changed =
        !(screen_ == buffer) || !(cursor_ == cursor) || cursor_visible_ != cursor_visible;
    screen_ = buffer;
    cursor_ = cursor;
    cursor_visible_ = cursor_visible;
    return changed;
}

bool HeadlessScreen::Poll(Event& event, int) {
    if (queue_.empty() && on_empty_ && !closed_) {
        // Copied because the hook may replace or clear on_empty_ while it runs, which would
        // destroy the function being executed.
        auto hook = on_empty_;
        hook();
    }
    if (queue_.empty()) {
        // Never reset: events pushed later are still delivered, but the hook is no longer called.
        closed_ = true;
        return false;
    }
    Item& item = queue_.front();
    if (item.idle > 0) {
        // PushIdle(3) is one item that answers three polls with false; the third removes it.
        if (--item.idle == 0) queue_.pop_front();
        return false;
    }
    event = item.event;
    queue_.pop_front();
    return true;
}

void HeadlessScreen::PushText(std::string_view text) {
    for (char c : text) PushKey(KeyCodeForChar(static_cast<uint8_t>(c)));
}

void HeadlessScreen::PushMouse(uint16_t what, Point where, uint8_t buttons, bool double_click) {
    Push(Event::Mouse(what, where, buttons, double_click));
}

void HeadlessScreen::PushClick(Point where, bool double_click) {
    PushMouse(evMouseDown, where, mbLeftButton, double_click);
    PushMouse(evMouseUp, where, mbLeftButton);
}

void HeadlessScreen::PushDrag(Point from, Point to) {
    PushMouse(evMouseDown, from);
    PushMouse(evMouseMove, to);
    PushMouse(evMouseUp, to);
}

}  // namespace tv
