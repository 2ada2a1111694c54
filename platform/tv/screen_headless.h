// The headless screen: cells in memory and a scripted queue of events, for tests.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/tv/display.h"

namespace tv {

class HeadlessScreen : public Display, public InputSource {
  public:
    HeadlessScreen(int width = 80, int height = 25, bool colour = true);

    // Display
    Point Size() const override { return size_; }
    bool HasColour() const override { return colour_; }
    bool TakeResized() override;
    bool Update(const ScreenBuffer& buffer, Point cursor, bool cursor_visible,
                bool block_cursor) override;

    // InputSource: the queue in order; once it is empty (and the empty hook, if any, added
    // nothing) the input counts as closed.
    bool Poll(Event& event, int wait_ms) override;
    bool Closed() const override { return closed_; }

    void Push(const Event& event) { queue_.push_back(Item{event, 0}); }
    void PushKey(uint16_t key_code, uint8_t shift = 0) { Push(Event::Key(key_code, shift)); }
    // Key presses for each character, with the scan codes of a US keyboard.
    void PushText(std::string_view text);
    void PushCommand(uint16_t command) { Push(Event::Command(command)); }
    void PushMouse(uint16_t what, Point where, uint8_t buttons = mbLeftButton,
                   bool double_click = false);
    // Press and release at one cell.
    void PushClick(Point where, bool double_click = false);
    // Press at `from`, move to `to` (one step), release there.
    void PushDrag(Point from, Point to);
    // `count` polls that report no event, so the application runs Idle.
    void PushIdle(int count = 1) { queue_.push_back(Item{Event{}, count}); }
    // Called when the queue runs empty; it may push more events (for example after checking
    // what a modal dialog shows).
    void OnQueueEmpty(std::function<void()> hook) { on_empty_ = std::move(hook); }
    void Resize(int width, int height);

    // What the last Update showed.
    const ScreenBuffer& Screen() const { return screen_; }
    std::string Line(int y) const { return screen_.Text(y); }
    std::string Text(int x, int y, int count) const { return screen_.Text(y, x, count); }
    uint8_t AttrAt(int x, int y) const { return screen_.At(x, y).attr; }
    uint8_t CharAt(int x, int y) const { return screen_.At(x, y).ch; }
    std::string Dump() const { return screen_.Dump(); }
    Point CursorPos() const { return cursor_; }
    bool CursorVisible() const { return cursor_visible_; }

  private:
    struct Item {
        Event event;
        int idle = 0;
    };

    Point size_;
    bool colour_;
    bool resized_ = false;
    bool closed_ = false;
    std::deque<Item> queue_;
    std::function<void()> on_empty_;
    ScreenBuffer screen_;
    Point cursor_;
    bool cursor_visible_ = false;
};

}  // namespace tv
