/*
 * Draws a push button and turns mouse, key and broadcast input into calls of Press. HandleEvent
 * calls DrawState directly to show the face pushed in while the mouse is held; Draw paints the
 * released look. Press sends the command with this button as its sender, and a disabled button
 * reacts to nothing beyond the base class handling.
 */
#include "platform/tv/button.h"

#include "platform/tv/group.h"
#include "platform/tv/hot_key.h"
#include "platform/tv/keys.h"

namespace tv {
namespace {

constexpr uint8_t kShadowRight = 0xDC;   // ▄
constexpr uint8_t kShadowBottom = 0xDF;  // ▀

}  // namespace

Button::Button(const Rect& bounds, std::string title, uint16_t command, uint8_t flags)
    : View(bounds), title_(std::move(title)), command_(command), flags_(flags) {
    SetOptions(ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess, true);
    SetEventMask(EventMask() | evMouseUp | evMouseMove);
}

const Palette& Button::GetPalette() const {
    static const Palette kPalette = {10, 11, 12, 13, 14, 14, 14, 15};
    return kPalette;
}

void Button::Draw() {
    DrawState(false);
}

void Button::DrawState(bool down) {
    int w = Size().x;
    int h = Size().y;
    uint16_t colors;
    // The high byte is the shortcut colour index and the low byte the text index. The first match
    // wins, so a focused default button uses 0x0703, not 0x0602.
    if (GetState(sfDisabled)) {
        colors = GetColor(0x0404);
    } else if (GetState(sfFocused)) {
        colors = GetColor(0x0703);
    } else if (IsDefault()) {
        colors = GetColor(0x0602);
    } else {
        colors = GetColor(0x0501);
    }
    uint8_t shadow = MapColor(8);
    uint8_t face = static_cast<uint8_t>(colors & 0xFF);
    int face_width = w - 1;
    int shift = down ? 1 : 0;
    for (int y = 0; y < h; ++y) {
        DrawBuffer b;
        b.MoveChar(0, ' ', shadow, w);
        // The bottom row holds only the shadow, except that a one-row button keeps its face there.
        bool last = y == h - 1 && h > 1;
        if (!last) {
            b.MoveChar(shift, ' ', face, face_width);
            int len = CStrLen(title_);
            // For width 12 and "~F~irst", the face is 11 wide and the visible title 5, so it
            // starts at column 3.
            int x = (flags_ & bfLeftJust) ? 1 : (face_width - len) / 2;
            if (y == (h - 1) / 2 || h == 1) b.MoveCStr(shift + std::max(x, 0), title_, colors);
            if (!down) b.MoveChar(w - 1, y == 0 ? kShadowRight : 0xDB, shadow, 1);
        } else if (!down) {
            b.MoveChar(1, kShadowBottom, shadow, w - 1);
        }
        WriteLine(0, y, w, 1, b);
    }
}

void Button::Press() {
    if (flags_ & bfBroadcast) {
        Message(Owner(), evBroadcast, command_, this);
    } else {
        PutEvent(Event::Command(command_, this));
    }
}

void Button::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (GetState(sfDisabled)) return;
    switch (event.what) {
        case evMouseDown: {
            bool down = true;
            DrawState(true);
            // The loop overwrites the event, so the test after it sees the release, not the
            // original press. Redrawing happens only when the pointer crosses the edge.
            while (MouseEvent(event, evMouseMove)) {
                bool inside = MouseInView(event.mouse.where);
                if (inside != down) {
                    down = inside;
                    DrawState(down);
                }
            }
            DrawState(false);
            if (event.what == evMouseUp && MouseInView(event.mouse.where)) Press();
            ClearEvent(event);
            break;
        }
        case evKeyDown: {
            uint16_t key = event.key_down.key_code;
            // Pre- and post-processing also show the button keys meant for other views, so Space
            // and Enter count only in the focused phase.
            bool focused =
                GetState(sfFocused) && Owner() && Owner()->CurrentPhase() == Phase::kFocused;
            if (IsHotKeyEvent(event, title_, *this) ||
                (focused && (key == kbSpace || key == kbEnter))) {
                Press();
                ClearEvent(event);
            }
            break;
        }
        case evBroadcast:
            // Clearing the broadcast keeps a second default button from pressing as well.
            if (event.message.command == cmDefault && IsDefault()) {
                Press();
                ClearEvent(event);
            }
            break;
        default:
            break;
    }
}

void Button::SetState(uint16_t flag, bool enable) {
    View::SetState(flag, enable);
    if (flag & (sfFocused | sfSelected | sfActive | sfDisabled)) DrawView();
}

}  // namespace tv
