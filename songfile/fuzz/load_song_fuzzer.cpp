// libFuzzer target: LoadSong on any bytes, on an offline card. After every load the Song must
// keep the layout SongLayoutFault checks, and no wait text is left.
#include <cstddef>
#include <cstdint>

#include "songfile/fuzz/song_fuzz_rig.h"
#include "songfile/song_file.h"
#include "songfile/song_layout_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* rig = new SongFuzzRig;
    FuzzCheck(rig->input.Write(data, size));
    ClearSong();
    rig->notices.log.clear();
    static_cast<void>(LoadSong(rig->input.Path()));

    FuzzCheck(SongLayoutFault().empty());
    FuzzCheck(rig->notices.CurrentWaitText().empty());
    return 0;
}
