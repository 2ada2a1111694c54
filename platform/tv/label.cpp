/*
 * Draws a caption and passes focus to the linked view on a click or hot key. Focus broadcasts from
 * that view set light_, which Draw turns into the colour pair.
 */
#include "platform/tv/label.h"

#include "platform/tv/hot_key.h"

namespace tv {

Label::Label(const Rect& bounds, std::string text, View* link)
    : StaticText(bounds, std::move(text)), link_(link) {
    // Lets the label see keys while another view has the focus.
    SetOptions(ofPreProcess | ofPostProcess, true);
}

const Palette& Label::GetPalette() const {
    static const Palette kPalette = {7, 8, 9, 9};
    return kPalette;
}

void Label::Draw() {
    // Low byte colours the text, high byte the hot key letter.
    uint16_t colors = GetColor(light_ ? 0x0402 : 0x0301);
    DrawBuffer b;
    b.MoveChar(0, ' ', static_cast<uint8_t>(colors & 0xFF), Size().x);
    b.MoveCStr(1, GetText(), colors);
    WriteLine(0, 0, Size().x, 1, b);
}

void Label::FocusLink(Event& event) {
    if (link_ && (link_->Options() & ofSelectable)) link_->Focus();
    // Cleared even when there is no link to focus.
    ClearEvent(event);
}

void Label::HandleEvent(Event& event) {
    StaticText::HandleEvent(event);
    if (event.what == evMouseDown) {
        FocusLink(event);
    } else if (event.what == evKeyDown) {
        if (IsHotKeyEvent(event, GetText(), *this)) FocusLink(event);
    } else if (event.what == evBroadcast && link_ && event.message.info_ptr == link_ &&
               (event.message.command == cmReceivedFocus ||
                event.message.command == cmReleasedFocus)) {
        light_ = link_->GetState(sfFocused);
        DrawView();
    }
}

}  // namespace tv
