// The menu bar: the top line with the submenus. F10 or a click opens it, Alt+letter opens a
// submenu, and an item's key code gives its command from anywhere. Draw may be overridden.
#pragma once

#include "platform/tv/menu_view.h"

namespace tv {

class MenuBar : public MenuView {
  public:
    MenuBar(const Rect& bounds, Menu menu);

    void Draw() override;
    void HandleEvent(Event& event) override;
    Menu& GetMenu() { return menu_storage_; }

  protected:
    bool IsBar() const override { return true; }
    Rect ItemRect(int index) const override;
    Rect SubMenuRect(int index) const override;

  private:
    void Run(Event& event, bool open, int index);

    Menu menu_storage_;
};

}  // namespace tv
