// How this composer's playback differs from another player of 669 files (xmp), measured on the
// real orvo669-render and the real xmp:
//
// Pitch: a 440 Hz sine WAV is converted as Load Sample converts it (so that C-3 plays it at its
// own pitch on the card), played at C-3 in a 669 module, and the pitch of both renderings is
// counted from zero crossings. The card plays C-3 at 8096 samples a second; players written for
// other formats assume 8363.
//
// Row lengths: for each pattern tempo 0 to 15, a module of one pattern with a short note every
// 16 rows; the row length is the time between the first and the last note over 48 rows.
//
//   bench_playback [OUT_FOLDER]   (default: a fresh folder under the temp folder, removed after)
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "bench/wav_analysis.h"
#include "platform/audio/sample_decoder.h"
#include "render/test_module.h"

namespace {

namespace fs = std::filesystem;

constexpr double kToneHz = 440;
constexpr int kWavRate = 44100;
constexpr uint8_t kNoteC3 = 24;
constexpr int kNoteEvery = 16;  // rows between the notes of a row-length module
constexpr int kNotes = 4;

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A mono 16-bit WAV file of one second of a sine at kToneHz.
bool WriteToneWav(const std::string& path) {
    std::string data;
    for (int i = 0; i < kWavRate; ++i) {
        const double v = 0.8 * 32767 * std::sin(2 * std::numbers::pi * kToneHz * i / kWavRate);
        PutLittleEndian(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))), 2);
    }
    std::string file = "RIFF";
    PutLittleEndian(file, static_cast<uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    PutLittleEndian(file, 16, 4);
    PutLittleEndian(file, 1, 2);  // PCM
    PutLittleEndian(file, 1, 2);  // mono
    PutLittleEndian(file, kWavRate, 4);
    PutLittleEndian(file, kWavRate * 2, 4);
    PutLittleEndian(file, 2, 2);
    PutLittleEndian(file, 16, 2);
    file += "data";
    PutLittleEndian(file, static_cast<uint32_t>(data.size()), 4);
    file += data;
    std::ofstream out(path, std::ios::binary);
    out << file;
    return static_cast<bool>(out);
}

// The WAV file converted as Load Sample converts it; empty when it cannot be.
std::vector<uint8_t> ConvertedSample(const std::string& wav) {
    const int fd = open(wav.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    audio::DecodedSample sample = audio::DecodeSampleFile(fd, 1 << 20);
    close(fd);
    return sample.status == audio::DecodeStatus::kDecoded ? sample.bytes : std::vector<uint8_t>{};
}

// Renders the module with orvo669-render and with xmp; false when either fails.
bool RenderBoth(const std::string& module, const std::string& ours, const std::string& theirs) {
    return RunTimed({ORVO669_RENDER, module, ours}, true).ok &&
           RunTimed({"xmp", "-q", "-o", theirs, module}, true).ok;
}

// The pitch of the rendering's first note, over 0.2 to 0.8 s after it starts.
double NotePitch(const std::string& wav) {
    int rate = 0;
    const std::vector<double> frames = ReadWav(wav, rate);
    const std::vector<Onset> onsets = Onsets(frames, rate);
    if (onsets.empty()) return 0;
    return PitchHz(frames, rate, onsets[0].seconds + 0.2, onsets[0].seconds + 0.8);
}

// The mean row length in ms between the rendering's first and last note; 0 when it has not
// exactly kNotes notes.
double RowMs(const std::string& wav) {
    int rate = 0;
    const std::vector<double> frames = ReadWav(wav, rate);
    const std::vector<Onset> onsets = Onsets(frames, rate);
    if (onsets.size() != kNotes) return 0;
    return (onsets.back().seconds - onsets.front().seconds) * 1000 / (kNoteEvery * (kNotes - 1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: bench_playback [OUT_FOLDER]\n");
        return 2;
    }
    const fs::path folder =
        argc > 1 ? fs::path(argv[1])
                 : fs::temp_directory_path() / ("orvo669-playback-" + std::to_string(getpid()));
    fs::create_directories(folder);
    auto file = [&](const std::string& name) { return (folder / name).string(); };

    const std::vector<uint8_t> tone =
        WriteToneWav(file("a440.wav")) ? ConvertedSample(file("a440.wav")) : std::vector<uint8_t>{};
    if (tone.empty()) {
        std::fprintf(stderr, "the 440 Hz sample could not be written or converted\n");
        return 1;
    }
    TestModule pitch;
    pitch.sequence = {0};
    pitch.samples.push_back({"A440", tone});
    SetSlotNote(pitch.AddPattern().At(0, 0), kNoteC3, 0, 15);
    if (!WriteTestModule(file("a440.669"), pitch) ||
        !RenderBoth(file("a440.669"), file("a440-669.wav"), file("a440-xmp.wav"))) {
        std::fprintf(stderr, "the pitch module could not be written or rendered\n");
        return 1;
    }
    const double ours_hz = NotePitch(file("a440-669.wav"));
    const double theirs_hz = NotePitch(file("a440-xmp.wav"));
    std::printf("A 440 Hz sample converted by Load Sample, played at C-3:\n");
    std::printf("  orvo669-render %.1f Hz, xmp %.1f Hz (%+.0f cents; 8363/8096 would be %.1f Hz)\n",
                ours_hz, theirs_hz, 1200 * std::log2(theirs_hz / ours_hz),
                kToneHz * 8363 / audio::kRateAtC3);

    std::printf("\nRow length per pattern tempo (ms):\n\n");
    std::printf("| tempo | orvo669 | xmp | orvo669 / xmp |\n|---|---|---|---|\n");
    for (int tempo = 0; tempo < 16; ++tempo) {
        TestModule rows;
        rows.sequence = {0};
        rows.tempo[0] = static_cast<uint8_t>(tempo);
        rows.samples.push_back({"BEEP", SineSampleBytes(20, 10)});
        Pattern& pattern = rows.AddPattern();
        for (int n = 0; n < kNotes; ++n) SetSlotNote(pattern.At(n * kNoteEvery, 0), kNoteC3, 0, 15);
        const std::string name = "tempo" + std::to_string(tempo);
        if (!WriteTestModule(file(name + ".669"), rows) ||
            !RenderBoth(file(name + ".669"), file(name + "-669.wav"), file(name + "-xmp.wav"))) {
            std::fprintf(stderr, "the tempo %d module could not be written or rendered\n", tempo);
            return 1;
        }
        const double ours = RowMs(file(name + "-669.wav"));
        const double theirs = RowMs(file(name + "-xmp.wav"));
        std::printf("| %d | %.1f | %.1f | %.2f |\n", tempo, ours, theirs,
                    theirs > 0 ? ours / theirs : 0);
    }
    if (argc <= 1) fs::remove_all(folder);
    return 0;
}
