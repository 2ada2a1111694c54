// Terminal input bytes to events: xterm and Linux console key sequences to PC key codes and
// shift state, keys reported with their modifiers (kitty keyboard protocol, xterm
// modifyOtherKeys), UTF-8 to CP437, xterm mouse reports (SGR and the older byte form).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tv/event.h"

namespace tv {

class InputDecoder {
  public:
    // A lone Esc is a key only after this long without a following byte.
    static constexpr uint64_t kEscapeTimeoutMs = 50;
    // Two presses of a button at one cell within this time make a double click.
    static constexpr uint64_t kDoubleClickMs = 400;
    // While a button is held, evMouseAuto comes after this delay and then at this interval.
    static constexpr uint64_t kAutoDelayMs = 400;
    static constexpr uint64_t kAutoIntervalMs = 100;

    void Feed(std::string_view bytes, uint64_t now_ms);
    // The next complete event; false when the bytes so far make none (yet).
    bool Next(Event& event, uint64_t now_ms);
    // True while an incomplete sequence waits for more bytes.
    bool Waiting() const { return !buffer_.empty(); }

  private:
    enum class Parse : uint8_t { kEvent, kSkip, kIncomplete };

    Parse ParseOne(Event& event, size_t& used);
    Parse ParseEscape(Event& event, size_t& used);
    Parse ParseCsi(Event& event, size_t& used);
    Parse ParseSs3(Event& event, size_t& used);
    // The UTF-8 character at `at`; `used` counts from the buffer's start.
    Parse ParseUtf8(Event& event, size_t& used, size_t at = 0);
    void MouseEvent(Event& event, int code, int x, int y, bool release);

    std::string buffer_;
    uint64_t last_feed_ms_ = 0;
    uint64_t now_ms_ = 0;
    uint8_t buttons_ = 0;
    uint64_t last_press_ms_ = 0;
    Point last_press_where_{-1, -1};
    uint8_t last_press_button_ = 0;
    Point last_where_;
    uint64_t next_auto_ms_ = 0;
};

}  // namespace tv
