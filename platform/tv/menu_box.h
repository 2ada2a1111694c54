// A pull-down menu box.
#pragma once

#include "platform/tv/menu_view.h"

namespace tv {

class MenuBox : public MenuView {
  public:
    // `origin` is the top-left corner in the top-level view's coordinates; the box is moved so
    // that it fits into `limits`.
    MenuBox(Point origin, const Rect& limits, Menu* menu, MenuView* parent);

    void Draw() override;

  protected:
    bool IsBar() const override { return false; }
    Rect ItemRect(int index) const override;
    Rect SubMenuRect(int index) const override;

  private:
    static Rect BoxRect(Point origin, const Rect& limits, const Menu& menu);
};

}  // namespace tv
