#pragma once

#include <string>

#include "demo/pc/ega.h"

namespace demo::present {

// Shows the virtual EGA to a person and brings their key presses in.
class Presenter {
  public:
    virtual ~Presenter() = default;
    // Shows the EGA's current picture.
    virtual void Present(const pc::Ega& ega) = 0;
    // A key was pressed (or the person asked to close the show) since the last call. The key
    // itself may stay unread where it came from.
    virtual bool KeyPressed() = 0;
    // Writes the EGA picture inside its overscan border (kFramedWidth x kFramedHeight, see
    // frame.h) to a PNG file, through the presenter's own drawing path where it has one.
    virtual bool Capture(const pc::Ega& ega, const std::string& path) = 0;
    // How often Present is worth calling, in milliseconds.
    virtual int FrameIntervalMs() const = 0;
};

}  // namespace demo::present
