/*
 * Fills the desktop with a pattern and steps between the windows above it on cmNext and cmPrev.
 * The background goes in during construction, before other views, and background_ points at the
 * view the group holds, so both commands can skip it. The group sees each event first; a command
 * it leaves is handled here and cleared.
 */
#include "platform/tv/desktop.h"

namespace tv {

Background::Background(const Rect& bounds, uint8_t pattern) : View(bounds), pattern_(pattern) {
    SetGrowMode(gfGrowHiX | gfGrowHiY);
}

void Background::Draw() {
    for (int y = 0; y < Size().y; ++y) WriteChar(0, y, pattern_, 1, Size().x);
}

const Palette& Background::GetPalette() const {
    static const Palette kPalette = {1};
    return kPalette;
}

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
    SetOptions(ofSelectable, true);
    SetGrowMode(gfGrowHiX | gfGrowHiY);
    background_ = Insert(std::make_unique<Background>(GetExtent(), kPattern));
}

void Desktop::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    if (event.what != evCommand) return;
    if (event.message.command == cmNext) {
        // The front window goes to the back; the next one comes to the front.
        if (View* current = Current(); current && current != background_) {
            current->MakeFirst();
            std::vector<View*> list = Children();
            // Walks a copy, as MakeFirst reorders the children. With A, B, C from back to front
            // and C current, raising A then B gives C, A, B, and B is selected.
            for (View* v : list) {
                if (v != background_ && v != current) v->MakeFirst();
            }
            for (auto it = Children().rbegin(); it != Children().rend(); ++it) {
                if ((*it)->Options() & ofSelectable) {
                    (*it)->Select();
                    break;
                }
            }
            DrawView();
        }
        ClearEvent(event);
    } else if (event.message.command == cmPrev) {
        // Children run from back to front, so this picks the rearmost selectable window.
        for (View* v : Children()) {
            if (v != background_ && (v->Options() & ofSelectable) && v != Current()) {
                v->Select();
                break;
            }
        }
        ClearEvent(event);
    }
}

}  // namespace tv
