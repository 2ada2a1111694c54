/*
 * Keeps the ticks of the Options menu in step with the settings. One table ties each command to
 * its plain text and to a flag in SettingValues, and UpdateOptionTicks walks it to rebuild the
 * item texts.
 */
#include "app/option_ticks.h"

#include "base/settings.h"
#include "ui/commands.h"

namespace {

constexpr char kTick = '\xFB';

}  // namespace

const std::array<OptionTick, 5>& OptionTicks() {
    static const std::array<OptionTick, 5> kTicks = {{
        {cmLoopRippp, "~L~oop Rippp         ", &SettingValues::loop_rippp},
        {cmSanityChecking, "~S~anity Checking    ", &SettingValues::sanity_checking},
        {cmDynamicAdjustment, "~D~ynamic Adjustment ", &SettingValues::dynamic_adjustment},
        {cmHexDisplay, "~H~ex Display        ", &SettingValues::hex_display},
        {cmExtendedCommands, "~E~xtended Commands  ", &SettingValues::extended_commands},
    }};
    return kTicks;
}

void UpdateOptionTicks(tv::Menu& menu) {
    for (const OptionTick& option : OptionTicks()) {
        tv::MenuItem* item = menu.FindCommand(option.command);
        // A menu may lack some of the commands; those options are passed over.
        if (item == nullptr) continue;
        // Starting from the plain text each time keeps repeated calls from adding a second tick.
        item->text = option.text;
        if (Settings().*option.flag != 0) item->text += kTick;
    }
}
