#include "bench/onset_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = OnsetLog::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{};

// Interleaved stereo frames of (left, right).
std::vector<int16_t> Frames(std::initializer_list<std::pair<int16_t, int16_t>> frames) {
    std::vector<int16_t> samples;
    for (const auto& [left, right] : frames) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

void Add(OnsetLog& log, const std::vector<int16_t>& samples, int at_ms) {
    log.Add(samples.data(), static_cast<uint32_t>(samples.size() / 2),
            kStart + milliseconds(at_ms));
}

TEST(OnsetLogTest, FirstLoudFrameIsTheFirstAboveTheThresholdInAChunkArrivedAfterTheTime) {
    OnsetLog log(100);
    Add(log, Frames({{0, 0}, {300, 0}}), 1);                  // frames 0-1, loud at 1
    Add(log, Frames({{100, -100}, {0, -101}, {500, 0}}), 2);  // 2-4: 100 is not above; -101 is
    log.Add(nullptr, 3, kStart + milliseconds(3));            // a hole: 5-7
    Add(log, Frames({{0, 0}, {0, 0}, {0, 32767}}), 4);        // 8-10, loud at 10
    struct Case {
        int after_ms;
        uint64_t frame;
        int arrival_ms;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 3, 2}, Case{2, 10, 4}, Case{3, 10, 4}}) {
        const std::optional<OnsetLog::Onset> onset =
            log.FirstLoudAfter(kStart + milliseconds(c.after_ms));
        ASSERT_TRUE(onset.has_value()) << "after " << c.after_ms << " ms";
        EXPECT_EQ(onset->frame, c.frame) << "after " << c.after_ms << " ms";
        EXPECT_EQ(onset->arrival, kStart + milliseconds(c.arrival_ms)) << "after " << c.after_ms;
    }
    EXPECT_FALSE(log.FirstLoudAfter(kStart + milliseconds(4)).has_value());
}

TEST(OnsetLogTest, QuietSinceCountsOnlyQuietFramesThatArrivedAfterTheTime) {
    OnsetLog log(100);
    EXPECT_FALSE(log.QuietSince(kStart, 0)) << "nothing has arrived";
    Add(log, Frames({{0, 0}, {0, 0}, {0, 0}}), 1);            // frames 0-2, quiet
    Add(log, Frames({{0, 0}, {0, 200}, {0, 0}, {0, 0}}), 2);  // 3-6, loud at 4
    log.Add(nullptr, 2, kStart + milliseconds(3));            // a hole: 7-8
    Add(log, Frames({{-50, 50}}), 4);                         // 9
    struct Case {
        int after_ms;
        uint64_t quiet;  // the longest run QuietSince accepts
    };
    // From 0 ms the run is frames 5-9 (after the loud frame 4); from 3 ms, only 9 arrived since.
    for (const Case& c : {Case{0, 5}, Case{2, 3}, Case{3, 1}}) {
        EXPECT_TRUE(log.QuietSince(kStart + milliseconds(c.after_ms), c.quiet)) << c.after_ms;
        EXPECT_FALSE(log.QuietSince(kStart + milliseconds(c.after_ms), c.quiet + 1)) << c.after_ms;
    }
    EXPECT_FALSE(log.QuietSince(kStart + milliseconds(4), 0)) << "nothing arrived after 4 ms";
}

TEST(OnsetLogTest, OnlyAChunkWithAudioEndsTheWaitForAudio) {
    OnsetLog log(100);
    log.Add(nullptr, 10, kStart);
    EXPECT_FALSE(log.WaitForAudio(milliseconds(0)));
    Add(log, Frames({{0, 0}}), 1);
    EXPECT_TRUE(log.WaitForAudio(milliseconds(0)));
}

// An onset is a loud frame after at least the given quiet run (a hole counts as quiet), or
// the first loud frame of all; each comes with its chunk's arrival.
TEST(OnsetLogTest, OnsetsFollowAQuietRunOfTheGivenLength) {
    OnsetLog log(100);
    Add(log, Frames({{0, 0}, {200, 0}, {0, 0}}), 1);     // frames 0-2, loud at 1
    Add(log, Frames({{0, 0}, {0, 0}, {0, 300}}), 2);     // 3-5, loud at 5: 3 quiet before
    log.Add(nullptr, 2, kStart + milliseconds(3));       // a hole: 6-7
    Add(log, Frames({{0, 0}, {-400, 0}, {500, 0}}), 4);  // 8-10, loud at 9: 3 quiet before
    Add(log, Frames({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 0}}), 5);  // 11-15, loud at 15: 4 quiet
    struct Case {
        uint64_t quiet;
        std::vector<uint64_t> frames;
        std::vector<int> arrivals_ms;
    };
    for (const Case& c :
         {Case{3, {1, 5, 9, 15}, {1, 2, 4, 5}}, Case{4, {1, 15}, {1, 5}}, Case{5, {1}, {1}}}) {
        const std::vector<OnsetLog::Onset> onsets = log.Onsets(c.quiet);
        ASSERT_EQ(onsets.size(), c.frames.size()) << c.quiet;
        for (size_t i = 0; i < onsets.size(); ++i) {
            EXPECT_EQ(onsets[i].frame, c.frames[i]) << c.quiet;
            EXPECT_EQ(onsets[i].arrival, kStart + milliseconds(c.arrivals_ms[i])) << c.quiet;
        }
    }
}

}  // namespace
