#pragma once
// The base layer's part of the composer session: the settings, the configuration file's
// header bytes and the innermost wait text shown.
#include <array>
#include <cstdint>

#include "base/config.h"
#include "base/session_layer.h"
#include "base/settings.h"

class WaitText;

struct BaseParts {
    SettingValues settings;
    std::array<uint8_t, kConfigHeaderBytes> config_header = StandardConfigHeader();
    WaitText* innermost_wait_text = nullptr;
};

using BaseLayers = SessionLayer<BaseParts, NoSessionLayer>;
