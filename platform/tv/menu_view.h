// What the menu bar and the menu boxes share: the modal loop that navigates a menu by
// keyboard and mouse and opens submenus in boxes.
#pragma once

#include "platform/tv/menu.h"
#include "platform/tv/view.h"

namespace tv {

// Menu palette entries: 1 normal, 2 disabled, 3 shortcut, 4 selected, 5 selected disabled,
// 6 selected shortcut.
class MenuView : public View {
  public:
    MenuView(const Rect& bounds, Menu* menu, MenuView* parent);

    // Runs the menu modally; returns the chosen command, or 0.
    uint16_t Execute() override;
    const Palette& GetPalette() const override;
    uint16_t GetHelpCtx() override;
    int CurrentItem() const { return current_; }

  protected:
    enum class Exit : uint8_t { kNone, kChosen, kCancel, kLeft, kRight, kPassUp, kCloseAll };

    virtual bool IsBar() const = 0;
    // The cells of item i in this view's coordinates.
    virtual Rect ItemRect(int index) const = 0;
    // Where the box of item i's submenu goes, in the coordinates of the top-level view.
    virtual Rect SubMenuRect(int index) const = 0;

    int ItemAt(Point local) const;
    int NextItem(int from, int step) const;
    bool Selectable(int index) const;
    // The attributes (normal, shortcut) for an item in its state.
    uint16_t ItemColors(int index) const;

    Menu* menu_;
    MenuView* parent_;
    int current_ = -1;
    bool open_on_start_ = false;
    Exit exit_ = Exit::kNone;

  private:
    const Menu* RootMenu() const;
    // Returns true when the event ends the loop (exit_ set) or opens a submenu (`open`).
    void HandleMenuEvent(Event& event, bool& open, uint16_t& result);
    void HandleMenuKey(Event& event, bool& open, uint16_t& result);
    void Choose(int index, bool& open, uint16_t& result);
};

}  // namespace tv
