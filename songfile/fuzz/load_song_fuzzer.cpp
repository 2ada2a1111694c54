// libFuzzer target: LoadSong on any bytes, on an offline card. After every load the Song must
// keep the layout SongLayoutFault checks, and no wait text is left.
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
#include "songfile/song_layout_testing.h"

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

    Check(SongLayoutFault().empty());
    Check(rig->notices.CurrentWaitText().empty());
    return 0;
}
