#pragma once
// What the songfile fuzz targets run on: an offline card of 256 KB as the current machine, the
// session's card and Song layers, recorded notices and the input file.
#include "base/fuzz_input_testing.h"
#include "base/recording_notices.h"
#include "gus/gus_parts.h"
#include "gus/gus_ports.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"

struct SongFuzzRig {
    SongFuzzRig() : card({.base_port = gf1::kDefaultBasePort, .memory_kb = 256}) {
        GusSizeMemory();
    }

    GusLayers session;
    OfflineCard card;
    RecordingNotices notices;
    FuzzInputFile input;
};
