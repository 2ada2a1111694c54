#include "app/option_ticks.h"

#include "base/settings.h"
#include "ui/commands.h"

namespace {

constexpr char kTick = '\xFB';

}  // namespace

const std::array<OptionTick, 5>& OptionTicks() {
    static const std::array<OptionTick, 5> kTicks = {{
        {cmLoopRippp, "~L~oop Rippp         ", &Settings().loop_rippp},
        {cmSanityChecking, "~S~anity Checking    ", &Settings().sanity_checking},
        {cmDynamicAdjustment, "~D~ynamic Adjustment ", &Settings().dynamic_adjustment},
        {cmHexDisplay, "~H~ex Display        ", &Settings().hex_display},
        {cmExtendedCommands, "~E~xtended Commands  ", &Settings().extended_commands},
    }};
    return kTicks;
}

void UpdateOptionTicks(tv::Menu& menu) {
    for (const OptionTick& option : OptionTicks()) {
        tv::MenuItem* item = menu.FindCommand(option.command);
        if (item == nullptr) continue;
        item->text = option.text;
        if (*option.flag != 0) item->text += kTick;
    }
}
