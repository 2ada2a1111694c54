// A label bound to a control: its hot key or a click focuses the control; it lights up while
// the control has the focus.
#pragma once

#include "platform/tv/static_text.h"

namespace tv {

class Label : public StaticText {
  public:
    Label(const Rect& bounds, std::string text, View* link);

    void Draw() override;
    void HandleEvent(Event& event) override;
    // 1 normal, 2 selected, 3 shortcut: the dialog's label entries (7, 8, 9).
    const Palette& GetPalette() const override;

  private:
    void FocusLink(Event& event);

    View* link_;
    bool light_ = false;
};

}  // namespace tv
