// Dialogs: windows in the dialog palettes; Esc cancels, Enter presses the default button, and
// a modal dialog ends with OK, Cancel, Yes or No.
#pragma once

#include "platform/tv/window.h"

namespace tv {

// clang-format off
inline constexpr int dpBlueDialog = 0;
inline constexpr int dpCyanDialog = 1;
inline constexpr int dpGrayDialog = 2;
// clang-format on

// Dialog palette entries: 1 frame passive, 2 frame active, 3 frame icon, 4 scroll bar page,
// 5 scroll bar controls, 6 static text, 7 label normal, 8 label selected, 9 label shortcut,
// 10 button normal, 11 button default, 12 button selected, 13 button disabled, 14 button
// shortcut, 15 button shadow, 16 cluster normal, 17 cluster selected, 18 cluster shortcut,
// 19 input line normal, 20 input line selected, 21 input line arrows, 22 history arrow,
// 23 history sides, 24-25 history scroll bar page and controls, 26-29 list viewer normal,
// focused, selected, divider, 30 info pane, 31 cluster disabled, 32 reserved.
class Dialog : public Window {
  public:
    Dialog(const Rect& bounds, std::string title);

    const Palette& GetPalette() const override;
    void HandleEvent(Event& event) override;
    bool Valid(uint16_t command) override;
};

}  // namespace tv
