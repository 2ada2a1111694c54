// The frame of a window: border, title, icons; moves and resizes its window by mouse.
#pragma once

#include "platform/tv/view.h"

namespace tv {

class Window;

class Frame : public View {
  public:
    explicit Frame(const Rect& bounds);

    void Draw() override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t flag, bool enable) override;

  private:
    Window* OwnerWindow() const;
    // Tracks the mouse until release; true when it was released inside [x0, x1] of line 0.
    bool TrackIcon(Event& event, int x0, int x1);
};

}  // namespace tv
