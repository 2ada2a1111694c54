// libFuzzer target: loading any bytes as a sample (LoadSampleFile: an audio file converted, or
// raw bytes), on an offline card. A load either places one sample in the entry, or refuses and
// leaves the card's use as it was; either way the Song keeps the layout SongLayoutFault checks,
// and no wait text is left.
#include <cstddef>
#include <cstdint>

#include "gus/sample_commands.h"
#include "songfile/fuzz/song_fuzz_rig.h"
#include "songfile/song_layout_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* rig = new SongFuzzRig;
    FuzzCheck(rig->input.Write(data, size));
    ClearSong();
    rig->notices.log.clear();
    const int32_t used = UsedBytes();
    const bool loaded = LoadSampleFile(0, rig->input.Path());

    FuzzCheck(loaded == Song().samples[0].HoldsSample());
    FuzzCheck(loaded ? UsedBytes() > used : UsedBytes() == used);
    FuzzCheck(SongLayoutFault().empty());
    FuzzCheck(rig->notices.CurrentWaitText().empty());
    return 0;
}
