#pragma once
// The five option items of the Options menu and the flags their ticks show.
#include <array>
#include <cstdint>

#include "base/settings.h"
#include "platform/tv/menu.h"

struct OptionTick {
    uint16_t command;
    const char* text;              // 21 characters; the ticked form adds the character 0xFB
    uint8_t SettingValues::*flag;  // a setting: the tick shows while it is not 0
};

const std::array<OptionTick, 5>& OptionTicks();

// Sets the five items' texts in `menu` to their ticked or plain form from the flags.
void UpdateOptionTicks(tv::Menu& menu);
