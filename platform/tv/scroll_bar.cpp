/*
 * Draws a bar one cell thick and turns mouse input into a value held between a minimum and a
 * maximum. Clicks, drags, wheel notches and all setters but the silent one end in SetParams, which
 * clamps, stores, redraws and then broadcasts to the owner. ThumbPos turns the value into a cell
 * for drawing, and ValueAt turns a dragged cell back into a value.
 */
#include "platform/tv/scroll_bar.h"

#include "platform/tv/window.h"

namespace tv {
namespace {

constexpr uint8_t kUp = 0x1E, kDown = 0x1F, kLeft = 0x11, kRight = 0x10;
constexpr uint8_t kPage = 0xB1, kThumb = 0xFE;

}  // namespace

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {
    SetEventMask(EventMask() | evMouseUp | evMouseMove);
}

const Palette& ScrollBar::GetPalette() const {
    static const Palette kPalette = {4, 5, 5};
    return kPalette;
}

// The new state is stored and drawn before ScrollDraw, so an owner that reads the bar while
// handling the broadcast sees the new values. Narrowing the range can move the value too: 63 with
// a new maximum of 10 becomes 10 and is broadcast.
void ScrollBar::SetParams(int value, int min, int max, int page_step, int arrow_step) {
    if (max < min) max = min;
    value = std::clamp(value, min, max);
    int old = value_;
    bool changed_look = value != value_ || min != min_ || max != max_;
    value_ = value;
    min_ = min;
    max_ = max;
    page_step_ = page_step;
    arrow_step_ = arrow_step;
    if (changed_look) DrawView();
    if (old != value_) ScrollDraw();
}

void ScrollBar::SetValue(int value) {
    SetParams(value, min_, max_, page_step_, arrow_step_);
}

void ScrollBar::SetRange(int min, int max) {
    SetParams(value_, min, max, page_step_, arrow_step_);
}

void ScrollBar::SetStep(int page_step, int arrow_step) {
    SetParams(value_, min_, max_, page_step, arrow_step);
}

void ScrollBar::SetValueWithoutNotify(int value) {
    value_ = std::clamp(value, min_, max_);
    DrawView();
}

void ScrollBar::Wheel(int notches) {
    SetValue(value_ + notches * kWheelLines * arrow_step_);
}

void ScrollBar::ScrollDraw() {
    Message(Owner(), evBroadcast, cmScrollBarChanged, this);
}

// Two arrows and the thumb itself take three cells, so the thumb can travel Length() - 3 cells.
int ScrollBar::ThumbPos() const {
    int track = Length() - 3;
    if (track <= 0 || max_ == min_) return 1;
    return 1 + static_cast<int>(static_cast<long long>(value_ - min_) * track / (max_ - min_));
}

// Adding half the track rounds to the nearest value, which keeps the thumb under the pointer. For
// 0..127 on 5 cells the track is 2: cell 2 gives 64, which ThumbPos puts at 2 again, while 63
// would land at 1.
int ScrollBar::ValueAt(int pos) const {
    int track = Length() - 3;
    if (track <= 0) return min_;
    pos = std::clamp(pos - 1, 0, track);
    return min_ +
           static_cast<int>((static_cast<long long>(pos) * (max_ - min_) + track / 2) / track);
}

void ScrollBar::Draw() {
    int len = Length();
    uint8_t page = MapColor(1);
    uint8_t arrows = MapColor(2);
    uint8_t thumb = MapColor(3);
    DrawBuffer b;
    b.MoveChar(0, Vertical() ? kUp : kLeft, arrows, 1);
    b.MoveChar(1, kPage, page, std::max(len - 2, 0));
    b.MoveChar(len - 1, Vertical() ? kDown : kRight, arrows, 1);
    if (len >= 3) b.MoveChar(ThumbPos(), kThumb, thumb, 1);
    if (Vertical()) {
        for (int y = 0; y < len; ++y) WriteCells(0, y, &b[y], 1);
    } else {
        WriteLine(0, 0, len, 1, b);
    }
}

void ScrollBar::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what != evMouseDown) return;
    Message(Owner(), evBroadcast, cmScrollBarClicked, this);
    Point m = MakeLocal(event.mouse.where);
    int pos = Vertical() ? m.y : m.x;
    int len = Length();
    int thumb = ThumbPos();
    // On a bar of two cells ThumbPos gives 1, the end arrow's cell, so the arrows are ruled out
    // first.
    if (pos > 0 && pos < len - 1 && pos == thumb) {
        while (MouseEvent(event, evMouseMove)) {
            Point p = MakeLocal(event.mouse.where);
            SetValue(ValueAt(Vertical() ? p.y : p.x));
        }
        ClearEvent(event);
        return;
    }
    // Arrows and page areas step once, then again for every repeat while the button is held
    // on the same part.
    auto part = [&](int at) { return at <= 0 ? 0 : at >= len - 1 ? 3 : at < ThumbPos() ? 1 : 2; };
    int pressed = part(pos);
    const int steps[] = {-arrow_step_, -page_step_, page_step_, arrow_step_};
    SetValue(value_ + steps[pressed]);
    while (MouseEvent(event, evMouseAuto | evMouseMove)) {
        if (event.what != evMouseAuto || !MouseInView(event.mouse.where)) continue;
        Point p = MakeLocal(event.mouse.where);
        // The part is worked out afresh because the thumb moves: paging stops once the thumb has
        // gone past the pointer.
        if (part(Vertical() ? p.y : p.x) == pressed) SetValue(value_ + steps[pressed]);
    }
    ClearEvent(event);
}

ScrollBar* StandardScrollBar(Window& window, bool vertical) {
    Point s = window.Size();
    Rect r = vertical ? Rect(s.x - 1, 1, s.x, s.y - 1) : Rect(2, s.y - 1, s.x - 2, s.y);
    auto bar = std::make_unique<ScrollBar>(r);
    bar->SetGrowMode(vertical ? (gfGrowLoX | gfGrowHiX | gfGrowHiY)
                              : (gfGrowLoY | gfGrowHiX | gfGrowHiY));
    return window.Insert(std::move(bar));
}

}  // namespace tv
