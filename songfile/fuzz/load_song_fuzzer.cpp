// libFuzzer target: LoadSong on any bytes, on an offline card. After every load the sample table
// must keep the card layout: blocks packed from 128 on in entry order, every loop inside its
// block, UsedBytes at the end of the area, and no wait text left.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "gus/testing/offline_card.h"
#include "song/song.h"
#include "songfile/song_file.h"

namespace {

struct Rig {
    Rig() : card({.base_port = 0x220, .memory_kb = 256}), fd(memfd_create("song.669", 0)) {
        GusSizeMemory();
        SetStartupDefaults();
        AllocatePatterns();
        AllocateTransferBuffer();
        path = "/proc/self/fd/" + std::to_string(fd);
    }

    OfflineCard card;
    RecordingNotices notices;
    int fd;
    std::string path;
};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig* rig = new Rig;
    Check(rig->fd >= 0);
    Check(ftruncate(rig->fd, 0) == 0);
    Check(pwrite(rig->fd, data, size, 0) == static_cast<ssize_t>(size));
    ClearSong();
    rig->notices.log.clear();
    LoadSong(rig->path);

    int32_t used = kEmptyUsedBytes;
    for (const SampleEntry& entry : Song.samples) {
        if (!entry.HoldsSample()) {
            Check(entry.loop_start == kNoSample && entry.end == kNoSample && entry.no_loop == 1);
            continue;
        }
        Check(entry.start == used);
        Check(entry.end >= entry.start);
        Check(entry.loop_start >= entry.start && entry.loop_start <= entry.end);
        Check(entry.no_loop <= 1);
        used += entry.end - entry.start + kMinimumSampleBytes;
    }
    Check(UsedBytes == used);
    Check(rig->notices.CurrentWaitText().empty());
    for (const uint8_t entry : Song.sequence)
        Check(entry < kPatternCount || entry == kEndOfSequence);
    for (const uint8_t row : Song.break_row) Check(row <= kLastRow);
    Check(Song.loop_order < kSequenceLength);
    return 0;
}
