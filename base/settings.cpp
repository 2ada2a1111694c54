#include "base/settings.h"

SettingValues Settings;

void SetStartupDefaults() {
    const SettingValues defaults;
    const uint16_t screen_mode = Settings.screen_mode;
    Settings = defaults;
    Settings.screen_mode = screen_mode;
}
