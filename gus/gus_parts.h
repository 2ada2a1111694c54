#pragma once
// The card layer's part of the composer session: the card's ports, its memory size, the
// interrupt controllers' masks saved at take-over and the transfer buffer.
#include <cstdint>
#include <memory>

#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "song/song_parts.h"

struct GusParts {
    GusPortSet ports;
    int32_t card_memory_size = 0;
    uint8_t saved_master_mask = 0;
    uint8_t saved_slave_mask = 0;
    std::unique_ptr<uint8_t[]> transfer_buffer{new uint8_t[kTransferBufferBytes]{}};
};

using GusLayers = SessionLayer<GusParts, SongLayers>;
