/*
 * Turns a 16-bit WAV into mono samples, finds where sounds begin in them and estimates pitch. The
 * frames and rate that ReadWav yields feed the other two functions; Onsets calls PitchHz on the
 * first 20 ms of each sound it finds. Samples keep their 16-bit scale, since loudness is judged
 * only against the loudest window and pitch only by sign changes.
 */
#include "bench/wav_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

std::vector<double> ReadWav(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<double> mono;
    rate = 0;
    // Chunks start after the 12-byte RIFF/WAVE header.
    size_t at = 12;
    int channels = 2;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (id == "fmt ") {
            uint16_t c = 0;
            std::memcpy(&c, bytes.data() + at + 10, 2);
            std::memcpy(&rate, bytes.data() + at + 12, 4);
            channels = c;
        } else if (id == "data") {
            // The bound drops an incomplete last frame and stops at the file's end when the chunk
            // claims more.
            for (size_t i = at + 8; i + 2 * channels <= std::min(bytes.size(), at + 8 + size);
                 i += 2 * channels) {
                double sum = 0;
                for (int k = 0; k < channels; ++k) {
                    int16_t v = 0;
                    std::memcpy(&v, bytes.data() + i + 2 * k, 2);
                    sum += v;
                }
                mono.push_back(sum / channels);
            }
            break;
        }
        // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return mono;
}

std::vector<Onset> Onsets(const std::vector<double>& frames, int rate) {
    // Windows last about 1 ms, 44 frames at 44100 Hz; a partial last window is ignored.
    const size_t window = std::max<size_t>(static_cast<size_t>(rate) / 1000, 1);
    std::vector<double> level;
    for (size_t i = 0; i + window <= frames.size(); i += window) {
        double peak = 0;
        for (size_t k = i; k < i + window; ++k) peak = std::max(peak, std::fabs(frames[k]));
        level.push_back(peak);
    }
    const double loudest = level.empty() ? 0 : *std::max_element(level.begin(), level.end());
    std::vector<Onset> onsets;
    // Starting at 5 lets a sound in the very first window count as an onset.
    int quiet = 5;
    for (size_t w = 0; w < level.size(); ++w) {
        if (level[w] < loudest / 10) {
            ++quiet;
            continue;
        }
        // Dips shorter than five windows stay within the same sound.
        if (quiet >= 5) {
            const size_t first = w * window;
            const double at = static_cast<double>(first) / rate;
            const double hz = PitchHz(frames, rate, at, at + 0.02);
            onsets.push_back({at, hz});
        }
        quiet = 0;
    }
    return onsets;
}

double PitchHz(const std::vector<double>& frames, int rate, double from_s, double to_s) {
    const size_t from = static_cast<size_t>(std::lround(from_s * rate));
    const size_t to = std::min(frames.size(), static_cast<size_t>(std::lround(to_s * rate)));
    int crossings = 0;
    size_t first_crossing = 0, last_crossing = 0;
    for (size_t k = from + 1; k < to; ++k) {
        if (frames[k - 1] < 0 && frames[k] >= 0) {
            if (crossings == 0) first_crossing = k;
            last_crossing = k;
            ++crossings;
        }
    }
    // Crossings at frames 100, 200 and 300 span two periods: 2 * 44100 / 200 = 441 Hz. Fewer than
    // two crossings give 0.
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) /
                               static_cast<double>(last_crossing - first_crossing)
                         : 0;
}
