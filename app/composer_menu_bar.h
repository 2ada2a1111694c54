#pragma once
// The menu bar with the card memory readout at column 65 and the ticks of the options.
#include <cstdint>
#include <string>

#include "platform/tv/menu_bar.h"

// "Used:" + used KB right-aligned in 4 + "k/" + percent of the card in 3 digits + "%". The
// percent keeps its low 8 bits; a card of 0 bytes shows 000.
std::string UsedReadout(int32_t used_bytes, int32_t card_bytes);

class ComposerMenuBar : public tv::MenuBar {
  public:
    ComposerMenuBar(const tv::Rect& bounds, tv::Menu menu) : MenuBar(bounds, std::move(menu)) {}

    void Draw() override;
};
