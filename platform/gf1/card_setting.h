#pragma once
// The card's jumper setting and installed memory, from the host setting ORVO_GUS=PORT,KB
// (hexadecimal base port, memory in KB), e.g. "240,512".
#include <cstdint>
#include <optional>
#include <string>

#include "platform/result/file_result.h"

namespace gf1 {

// The card's factory jumper and the IRQ line its setup suggests (ULTRASND=220,1,1,11,7); what
// a module render and the tests use.
constexpr uint16_t kDefaultBasePort = 0x220;
constexpr uint8_t kDefaultIrq = 11;

struct CardSetting {
    uint16_t base_port = kDefaultBasePort;
    uint32_t memory_kb = 1024;
};

// Reads ORVO_GUS (nullopt or empty: the default setting). A bad value fails with kBadFormat and
// a one-line message that names the value, what is wrong and what is accepted.
FileResult ParseCardSetting(const std::optional<std::string>& orvo_gus, CardSetting* out);

}  // namespace gf1
