#pragma once
// The sequence's loop entry: a heading, the number and a horizontal scroll bar that sets it.
// A focused pane shows the number in the focused colour and steps it with Left and Right, or
// sets it to the first or last entry with Home and End. While the Player plays, the pane
// ignores every event.
#include "platform/tv/group.h"

namespace tv {
class ScrollBar;
}

// Shows the Song's loop order as " nnn ".
class LoopOrderView : public tv::View {
  public:
    using View::View;
    void Draw() override;
};

class SongLoopPane : public tv::Group {
  public:
    // The scroll bar starts at the Song's loop order; when that is not 0 the pane takes the
    // change as the user's and marks the Song modified, so the caller clears the flag.
    explicit SongLoopPane(const tv::Rect& bounds);

    void HandleEvent(tv::Event& event) override;
    void SetState(uint16_t flag, bool enable) override;

    tv::ScrollBar& Bar() const { return *scroll_bar_; }
    // The bar and the number follow the Song's loop order, changing nothing.
    void ShowLoopOrder();

  private:
    LoopOrderView* number_view_ = nullptr;
    tv::ScrollBar* scroll_bar_ = nullptr;
};
