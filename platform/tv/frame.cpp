/*
 * Draws the border of a window and turns mouse presses on it into commands or drags. Draw composes
 * the top line, the middle rows and the bottom line in separate buffers, taking title, number and
 * flags from the owning window. HandleEvent uses the same columns as Draw to decide what was
 * pressed, so a change to an icon's position has to be made in both.
 */
#include "platform/tv/frame.h"

#include "platform/tv/window.h"

namespace tv {
namespace {

// Box characters: top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
struct BoxChars {
    uint8_t tl, h, tr, v, bl, br;
};
constexpr BoxChars kDouble = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr BoxChars kSingle = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};

constexpr uint8_t kCloseGlyph = 0xFE;   // ■
constexpr uint8_t kZoomGlyph = 0x18;    // ↑
constexpr uint8_t kUnzoomGlyph = 0x12;  // ↕

constexpr uint8_t cFramePassive = 1;
constexpr uint8_t cFrameActive = 2;
constexpr uint8_t cFrameIcon = 3;

}  // namespace

Frame::Frame(const Rect& bounds) : View(bounds) {
    SetGrowMode(gfGrowHiX | gfGrowHiY);
    SetEventMask(EventMask() | evMouseUp | evMouseMove);
}

Window* Frame::OwnerWindow() const {
    // Null when there is no owner or the owner is not a Window; Draw then shows a bare border and
    // HandleEvent ignores the press.
    return dynamic_cast<Window*>(Owner());
}

void Frame::Draw() {
    Window* window = OwnerWindow();
    int w = Size().x;
    int h = Size().y;
    bool active = GetState(sfActive);
    bool dragging = GetState(sfDragging);
    // While dragged, an active window takes the passive colour and single lines, but keeps its
    // icons, which depend on active alone.
    uint8_t frame_attr = MapColor(active && !dragging ? cFrameActive : cFramePassive);
    uint8_t icon_attr = MapColor(cFrameIcon);
    const BoxChars& box = active && !dragging ? kDouble : kSingle;
    uint8_t flags = window ? window->Flags() : 0;

    DrawBuffer b;
    b.MoveChar(0, box.tl, frame_attr, 1);
    b.MoveChar(1, box.h, frame_attr, w - 2);
    b.MoveChar(w - 1, box.tr, frame_attr, 1);
    if (window) {
        std::string title = window->GetTitle(w - 10);
        if (!title.empty()) {
            title = " " + title + " ";
            // At width 40 a 30-character title grows to 32 with its blanks and starts at column 4.
            // Its letters fill 5 to 34, between the close icon (2 to 4) and the zoom icon (35 to
            // 37).
            b.MoveStr((w - static_cast<int>(title.size())) / 2, title, frame_attr);
        }
        int number = window->Number();
        if (number > 0 && number < 10) {
            // The shift depends on the flag, not on the active state, so the number does not jump
            // when the icon appears.
            int x = w - 3 - ((flags & wfZoom) ? 4 : 0);
            b.MoveChar(x, static_cast<uint8_t>('0' + number), frame_attr, 1);
        }
    }
    if (active) {
        if (flags & wfClose) {
            b.MoveStr(2, "[ ]", frame_attr);
            b.MoveChar(3, kCloseGlyph, icon_attr, 1);
        }
        if (flags & wfZoom) {
            b.MoveStr(w - 5, "[ ]", frame_attr);
            // window cannot be null here, since flags is 0 without one.
            b.MoveChar(w - 4, window->IsZoomed() ? kUnzoomGlyph : kZoomGlyph, icon_attr, 1);
        }
    }
    WriteLine(0, 0, w, 1, b);

    DrawBuffer middle;
    middle.MoveChar(0, box.v, frame_attr, 1);
    middle.MoveChar(1, ' ', frame_attr, w - 2);
    middle.MoveChar(w - 1, box.v, frame_attr, 1);
    WriteLine(0, 1, w, h - 2, middle);

    DrawBuffer bottom;
    bottom.MoveChar(0, box.bl, frame_attr, 1);
    bottom.MoveChar(1, box.h, frame_attr, w - 2);
    bottom.MoveChar(w - 1, box.br, frame_attr, 1);
    if (active && (flags & wfGrow)) {
        bottom.MoveChar(w - 2, kSingle.h, icon_attr, 1);
        bottom.MoveChar(w - 1, kSingle.br, icon_attr, 1);
    }
    WriteLine(0, h - 1, w, 1, bottom);
}

bool Frame::TrackIcon(Event& event, int x0, int x1) {
    while (MouseEvent(event, evMouseMove)) {
    }
    // Releasing the button outside the icon cancels the press, because the position is tested only
    // after the tracking loop.
    if (event.what != evMouseUp) return false;
    Point m = MakeLocal(event.mouse.where);
    return m.y == 0 && m.x >= x0 && m.x <= x1;
}

void Frame::HandleEvent(Event& event) {
    if (event.what != evMouseDown) return;
    Window* window = OwnerWindow();
    if (!window) return;
    uint8_t flags = window->Flags();
    Point m = MakeLocal(event.mouse.where);
    int w = Size().x;
    int h = Size().y;
    bool active = GetState(sfActive);
    Rect limits = window->Owner() ? window->Owner()->GetExtent() : GetExtent();
    Point min;
    Point max;
    window->SizeLimits(min, max);
    if (m.y == 0) {
        if (active && (flags & wfClose) && m.x >= 2 && m.x <= 4) {
            if (TrackIcon(event, 2, 4)) PutEvent(Event::Command(cmClose, window));
        } else if ((flags & wfZoom) &&
                   ((active && m.x >= w - 5 && m.x <= w - 3) || event.mouse.double_click)) {
            // A double click anywhere on the top line, except on an active close icon, zooms at
            // once; the short circuit skips waiting for the release.
            if (event.mouse.double_click || TrackIcon(event, w - 5, w - 3)) {
                PutEvent(Event::Command(cmZoom, window));
            }
        } else if (flags & wfMove) {
            window->DragView(event, window->DragMode() | dmDragMove, limits, min, max);
        }
    } else if ((flags & wfGrow) && m.y == h - 1 && m.x >= w - 2) {
        window->DragView(event, window->DragMode() | dmDragGrow, limits, min, max);
    }
    // Cleared even when no branch applied, so a press on the frame goes no further.
    ClearEvent(event);
}

void Frame::SetState(uint16_t flag, bool enable) {
    View::SetState(flag, enable);
    // A window draws itself whole when these change (Window::SetState).
    if ((flag & (sfActive | sfDragging)) && !OwnerWindow()) DrawView();
}

}  // namespace tv
