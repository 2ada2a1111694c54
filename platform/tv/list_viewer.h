// A list of text items in one or more columns with a vertical scroll bar: arrows, pages,
// Home/End and the mouse move the focus; Enter, Space or a double click select an item
// (broadcast cmListItemSelected to the owner).
#pragma once

#include <string>

#include "platform/tv/view.h"

namespace tv {

class ScrollBar;

class ListViewer : public View {
  public:
    ListViewer(const Rect& bounds, int columns, ScrollBar* scroll_bar);

    virtual std::string GetText(int item, int max_length) const = 0;
    virtual void FocusItem(int item);
    virtual void SelectItem(int item);
    void SetRange(int range);
    int Range() const { return range_; }
    int Focused() const { return focused_; }
    int TopItem() const { return top_; }

    void Draw() override;
    void HandleEvent(Event& event) override;
    void SetState(uint16_t flag, bool enable) override;
    // 1 normal (active), 2 normal (inactive), 3 focused, 4 selected, 5 divider: dialog 26-29.
    const Palette& GetPalette() const override;

  private:
    int ItemAt(Point local) const;
    int PerPage() const { return Size().y * columns_; }

    int columns_;
    ScrollBar* scroll_bar_;
    int range_ = 0;
    int focused_ = 0;
    int top_ = 0;
};

}  // namespace tv
