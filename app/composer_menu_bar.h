#pragma once
// The menu bar with the card memory readout at column 65 and the ticks of the options.

#include "platform/tv/menu_bar.h"

class ComposerMenuBar : public tv::MenuBar {
  public:
    ComposerMenuBar(const tv::Rect& bounds, tv::Menu menu) : MenuBar(bounds, std::move(menu)) {}

    void Draw() override;
};
