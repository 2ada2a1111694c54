#include "base/settings.h"

namespace {
SettingValues settings_storage;
}  // namespace

SettingValues& Settings() {
    return settings_storage;
}

void SetStartupDefaults() {
    const SettingValues defaults;
    const uint16_t screen_mode = Settings().screen_mode;
    Settings() = defaults;
    Settings().screen_mode = screen_mode;
}
