// The two small interfaces behind which a screen sits: where the cells go and where the events
// come from. The terminal screen and the headless screen implement both.
#pragma once

#include "platform/tv/event.h"
#include "platform/tv/geometry.h"
#include "platform/tv/screen_buffer.h"

namespace tv {

class Display {
  public:
    virtual ~Display() = default;
    // The size of the device in cells.
    virtual Point Size() const = 0;
    // False for a device that shows no colour (the monochrome palette is used).
    virtual bool HasColour() const = 0;
    // True once after the device changed its size.
    virtual bool TakeResized() = 0;
    // Shows the buffer (only what changed needs to be sent) and the hardware cursor. True when
    // a cell or the cursor differs from what the device showed before.
    virtual bool Update(const ScreenBuffer& buffer, Point cursor, bool cursor_visible,
                        bool block_cursor) = 0;
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Waits up to `wait_ms` for the next event; false when none came.
    virtual bool Poll(Event& event, int wait_ms) = 0;
    // True when no event will ever come again (terminal hang-up, test script finished).
    virtual bool Closed() const = 0;
};

}  // namespace tv
