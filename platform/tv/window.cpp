/*
 * Builds a framed window on top of Group: title, zooming, closing, palette choice and activation.
 * Events go to the group first, and the window acts only on those still uncleared afterwards.
 * Selecting a window also activates it, which redraws it. Zoom, Locate and CalcBounds all depend
 * on SizeLimits, whose maximum is the owner's size.
 */
#include "platform/tv/window.h"

#include "platform/tv/frame.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"

namespace tv {

Window::Window(const Rect& bounds, std::string title, int number)
    : Group(bounds), title_(std::move(title)), number_(number) {
    SetOptions(ofSelectable | ofTopSelect | ofFirstClick, true);
    frame_ = Insert(std::make_unique<Frame>(GetExtent()));
}

std::string Window::GetTitle(int max_length) {
    // A negative length would become a huge size_t and return the whole title.
    if (max_length <= 0) return {};
    return title_.substr(0, static_cast<size_t>(max_length));
}

void Window::SetTitle(std::string title) {
    title_ = std::move(title);
    if (frame_) frame_->DrawView();
}

void Window::Close() {
    if (Valid(cmClose)) Destroy(this);
}

bool Window::IsZoomed() const {
    Point min;
    Point max;
    SizeLimits(min, max);
    // Only the size is compared, so the position does not matter.
    return Size() == max;
}

void Window::Zoom() {
    Point min;
    Point max;
    SizeLimits(min, max);
    if (Size() != max) {
        // The bounds are saved before Locate replaces them, for the next Zoom to restore.
        zoom_rect_ = GetBounds();
        Locate({{0, 0}, max});
    } else {
        Locate(zoom_rect_);
    }
}

const Palette& Window::GetPalette() const {
    static const Palette kBlue = {8, 9, 10, 11, 12, 13, 14, 15};
    static const Palette kCyan = {16, 17, 18, 19, 20, 21, 22, 23};
    static const Palette kGray = {24, 25, 26, 27, 28, 29, 30, 31};
    switch (palette_) {
        case wpCyanWindow:
            return kCyan;
        case wpGrayWindow:
            return kGray;
        default:
            return kBlue;
    }
}

void Window::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    if (event.what == evCommand) {
        // A command with null info is meant for whichever window receives it; otherwise info must
        // point to this window.
        bool mine = event.message.info_ptr == nullptr || event.message.info_ptr == this;
        if (event.message.command == cmClose && (flags_ & wfClose) && mine) {
            ClearEvent(event);
            if (GetState(sfModal)) {
                // A modal window is still being run, so it asks for cancellation through an event
                // instead of destroying itself.
                PutEvent(Event::Command(cmCancel));
            } else {
                Close();
            }
        } else if (event.message.command == cmZoom && (flags_ & wfZoom) && mine) {
            ClearEvent(event);
            Zoom();
        }
    } else if (event.what == evKeyDown) {
        if (event.key_down.key_code == kbTab) {
            // Tab arrives here only if no view inside used it.
            SelectNext(false);
            ClearEvent(event);
        } else if (event.key_down.key_code == kbShiftTab) {
            SelectNext(true);
            ClearEvent(event);
        }
    } else if (event.what == evMouseWheel && MouseInView(event.mouse.where)) {
        // A notch that no view inside took scrolls the window's vertical scroll bar.
        for (View* v : Children()) {
            auto* bar = dynamic_cast<ScrollBar*>(v);
            if (bar && bar->Vertical() && bar->GetState(sfVisible)) {
                bar->Wheel(event.mouse.wheel);
                ClearEvent(event);
                break;
            }
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
               number_ != wnNoNumber && event.message.info_int == number_ &&
               (Options() & ofSelectable)) {
        Select();
        ClearEvent(event);
    }
}

void Window::SetState(uint16_t flag, bool enable) {
    bool was = GetState(flag);
    Group::SetState(flag, enable);
    // This calls the same method again with sfActive, and that inner call does the redraw.
    if (flag & sfSelected) SetState(sfActive, enable);
    // The frame's look follows activation and dragging. The whole window is drawn again, not
    // the frame alone, so what a window's own Draw writes over its frame stays.
    if ((flag & (sfActive | sfDragging)) && was != enable) DrawView();
}

void Window::CalcBounds(Rect& bounds, Point delta) const {
    Group::CalcBounds(bounds, delta);
    if (!Owner()) return;
    Point room = Owner()->Size();
    // Negative only where the window sticks out: rows 15 to 27 in an owner of 23 rows give -4, so
    // it moves to 11 to 23.
    Point shift{std::min(room.x - bounds.b.x, 0), std::min(room.y - bounds.b.y, 0)};
    // Keeps the origin from going below 0 when the window is larger than its owner.
    shift.x = std::max(shift.x, -bounds.a.x);
    shift.y = std::max(shift.y, -bounds.a.y);
    bounds = {bounds.a + shift, bounds.b + shift};
}

void Window::SizeLimits(Point& min, Point& max) const {
    View::SizeLimits(min, max);
    min = {16, 6};
}

}  // namespace tv
