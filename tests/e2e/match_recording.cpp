// Compares a recording of the sound server's monitor with the offline render, for the sound
// server end-to-end test. Both are 16-bit stereo at 44100 Hz: the recording raw, the render a
// sound file.
//
//   match_recording onsets REC.raw GAP_MS
//     prints the frame of each start of sound that follows at least GAP_MS of silence
//   match_recording match REC.raw RENDER.wav SECONDS
//     aligns the first sound of both and compares SECONDS of it frame by frame; prints the
//     frames that differ and the longest silence inside the recorded sound; exit 1 on any
//     difference or a recorded silence longer than the render's longest
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRateHz = 44100;

struct Frame {
    int16_t left = 0;
    int16_t right = 0;
    bool Silent() const { return left == 0 && right == 0; }
    bool operator==(const Frame&) const = default;
};

bool ReadRaw(const char* path, std::vector<Frame>& frames) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    Frame frame;
    while (std::fread(&frame, sizeof frame, 1, file) == 1) frames.push_back(frame);
    std::fclose(file);
    return true;
}

bool ReadSoundFile(const char* path, std::vector<Frame>& frames) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr || info.channels != 2 || info.samplerate != kRateHz) {
        if (file != nullptr) sf_close(file);
        return false;
    }
    frames.resize(static_cast<size_t>(info.frames));
    const sf_count_t got = sf_readf_short(file, &frames[0].left, info.frames);
    frames.resize(static_cast<size_t>(got));
    sf_close(file);
    return true;
}

size_t FirstSound(const std::vector<Frame>& frames, size_t from) {
    while (from < frames.size() && frames[from].Silent()) ++from;
    return from;
}

// The longest run of silent frames in [begin, end).
size_t LongestSilence(const std::vector<Frame>& frames, size_t begin, size_t end) {
    size_t longest = 0;
    size_t run = 0;
    for (size_t i = begin; i < end; ++i) {
        run = frames[i].Silent() ? run + 1 : 0;
        if (run > longest) longest = run;
    }
    return longest;
}

int Onsets(const char* recording, int gap_ms) {
    std::vector<Frame> frames;
    if (!ReadRaw(recording, frames)) return 2;
    const size_t gap = static_cast<size_t>(gap_ms) * kRateHz / 1000;
    size_t silent_run = gap;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].Silent()) {
            ++silent_run;
            continue;
        }
        if (silent_run >= gap) std::printf("%zu\n", i);
        silent_run = 0;
    }
    return 0;
}

int Match(const char* recording, const char* render, double seconds) {
    std::vector<Frame> recorded;
    std::vector<Frame> rendered;
    if (!ReadRaw(recording, recorded) || !ReadSoundFile(render, rendered)) {
        std::printf("cannot read the recording or the render\n");
        return 2;
    }
    const size_t length = static_cast<size_t>(seconds * kRateHz);
    const size_t rec_start = FirstSound(recorded, 0);
    const size_t ren_start = FirstSound(rendered, 0);
    if (rec_start + length > recorded.size() || ren_start + length > rendered.size()) {
        std::printf("too short: recording %zu frames from %zu, render %zu from %zu\n",
                    recorded.size(), rec_start, rendered.size(), ren_start);
        return 1;
    }
    size_t differing = 0;
    size_t first_difference = length;
    for (size_t i = 0; i < length; ++i) {
        if (recorded[rec_start + i] == rendered[ren_start + i]) continue;
        if (differing++ == 0) first_difference = i;
    }
    const size_t rec_silence = LongestSilence(recorded, rec_start, rec_start + length);
    const size_t ren_silence = LongestSilence(rendered, ren_start, ren_start + length);
    std::printf("differing %zu (first at %zu), longest silence %zu (render %zu)\n", differing,
                first_difference, rec_silence, ren_silence);
    return differing == 0 && rec_silence <= ren_silence ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "onsets" && argc == 4) return Onsets(argv[2], std::atoi(argv[3]));
    if (mode == "match" && argc == 5) return Match(argv[2], argv[3], std::atof(argv[4]));
    std::fprintf(stderr,
                 "usage: match_recording onsets REC.raw GAP_MS | match REC.raw RENDER SECONDS\n");
    return 2;
}
