#pragma once
// The base layer's part of the composer session: the settings and the configuration file's
// header bytes.
#include <array>
#include <cstdint>

#include "base/config.h"
#include "base/session_layer.h"
#include "base/settings.h"

struct BaseParts {
    SettingValues settings;
    std::array<uint8_t, kConfigHeaderBytes> config_header = StandardConfigHeader();
};

using BaseLayers = SessionLayer<BaseParts, NoSessionLayer>;
