// Scroll bars, vertical (one column wide) or horizontal: value in [min, max], page and arrow
// steps; arrows, page areas and the thumb by mouse. A change of value broadcasts
// cmScrollBarChanged to the owner, except through SetValueWithoutNotify.
#pragma once

#include "platform/tv/view.h"

namespace tv {

class Window;

class ScrollBar : public View {
  public:
    explicit ScrollBar(const Rect& bounds);

    int Value() const { return value_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int PageStep() const { return page_step_; }
    int ArrowStep() const { return arrow_step_; }
    bool Vertical() const { return Size().x == 1; }

    // Clamps, redraws, and notifies the owner when the value changed.
    void SetParams(int value, int min, int max, int page_step, int arrow_step);
    void SetValue(int value);
    void SetRange(int min, int max);
    void SetStep(int page_step, int arrow_step);
    // Clamps and redraws without telling the owner.
    void SetValueWithoutNotify(int value);
    // Moves the value by kWheelLines arrow steps per notch (negative notches: up or left).
    void Wheel(int notches);
    // Tells the owner that the value changed.
    virtual void ScrollDraw();

    void Draw() override;
    void HandleEvent(Event& event) override;
    // 1 page, 2 arrows, 3 thumb: the owner's scroll bar entries (4, 5, 5).
    const Palette& GetPalette() const override;

  private:
    int Length() const { return Vertical() ? Size().y : Size().x; }
    int ThumbPos() const;
    int ValueAt(int pos) const;

    int value_ = 0;
    int min_ = 0;
    int max_ = 0;
    int page_step_ = 1;
    int arrow_step_ = 1;
};

// A scroll bar on the right (vertical) or bottom frame edge of a window, inserted into it.
ScrollBar* StandardScrollBar(Window& window, bool vertical);

}  // namespace tv
