// libFuzzer target: ReadConfig on any bytes. The read succeeds, keeps both paths within their
// fields and every field the file does not hold in full as it was, and what it read is written
// and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/base_parts.h"
#include "base/config.h"
#include "base/file_faults_testing.h"
#include "base/fuzz_input_testing.h"
#include "base/settings.h"

namespace {

// The paths' length bytes.
constexpr size_t kSongPathAt = 36;
constexpr size_t kSamplePathAt = 116;

bool SameSettings(const SettingValues& a, const SettingValues& b) {
    return a.loop_rippp == b.loop_rippp && a.sanity_checking == b.sanity_checking &&
           a.dynamic_adjustment == b.dynamic_adjustment && a.screen_mode == b.screen_mode &&
           a.hex_display == b.hex_display && a.extended_commands == b.extended_commands &&
           a.song_path == b.song_path && a.sample_path == b.sample_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    [[maybe_unused]] static auto* session = new BaseLayers;
    static auto* input = new FuzzInputFile;
    // Where the settings read are written and read back; removed when the fuzzer exits.
    static const ScratchFolder folder;
    static const std::string copy = folder.File(kConfigFileName);
    FuzzCheck(!folder.Path().empty() && input->Write(data, size));

    SettingValues before;
    before.song_path = "/before/songs/";
    before.sample_path = "/before/samples/";
    Settings() = before;
    FuzzCheck(static_cast<bool>(ReadConfig(input->Path())));
    FuzzCheck(Settings().song_path.size() <= kPathMaxLength);
    FuzzCheck(Settings().sample_path.size() <= kPathMaxLength);
    if (size <= kConfigHeaderBytes) FuzzCheck(SameSettings(Settings(), before));
    if (size <= kSongPathAt) FuzzCheck(Settings().song_path == before.song_path);
    if (size <= kSamplePathAt) FuzzCheck(Settings().sample_path == before.sample_path);

    const SettingValues read = Settings();
    FuzzCheck(static_cast<bool>(WriteConfig(copy)));
    Settings() = SettingValues{};
    FuzzCheck(static_cast<bool>(ReadConfig(copy)));
    FuzzCheck(SameSettings(Settings(), read));
    return 0;
}
