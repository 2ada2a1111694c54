/*
 * Reaches the installed session's settings and resets them; a session must exist before either
 * call.
 */
#include "base/settings.h"

#include "base/base_parts.h"

SettingValues& Settings() {
    return InstalledParts<BaseParts>::Get().settings;
}

void SetStartupDefaults() {
    const SettingValues defaults;
    // Saved first, because the assignment below overwrites the whole struct.
    const uint16_t screen_mode = Settings().screen_mode;
    Settings() = defaults;
    Settings().screen_mode = screen_mode;
}
