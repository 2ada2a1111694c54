/*
 * Reduces each chunk to the positions of its first and last loud frames and answers questions from
 * those alone. Add and the queries may run on different threads, sharing the chunk list and
 * running totals under one mutex. Chunks must be added in arrival order, because FirstAfter finds
 * its start by binary search.
 */
#include "bench/onset_log.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr uint32_t kChannels = 2;
}  // namespace

void OnsetLog::Add(const int16_t* data, uint32_t frames, Clock::time_point arrival) {
    int64_t first_loud = -1;
    int64_t last_loud = -1;
    for (uint32_t i = 0; data != nullptr && i < frames * kChannels; ++i) {
        if (std::abs(data[i]) <= threshold_) continue;
        if (first_loud < 0) first_loud = i / kChannels;
        last_loud = i / kChannels;
    }
    {
        std::lock_guard lock(mutex_);
        chunks_.push_back({frames_, first_loud, last_loud, arrival});
        // Uses frames_ before it grows: a chunk starting at frame 3 with its last loud index 1
        // gives 5.
        if (last_loud >= 0) loud_end_ = frames_ + static_cast<uint64_t>(last_loud) + 1;
        frames_ += frames;
        audio_ = audio_ || (data != nullptr && frames > 0);
    }
    added_.notify_all();
}

bool OnsetLog::WaitForAudio(Clock::duration timeout) const {
    std::unique_lock lock(mutex_);
    return added_.wait_for(lock, timeout, [this] { return audio_; });
}

std::vector<OnsetLog::Chunk>::const_iterator OnsetLog::FirstAfter(Clock::time_point after) const {
    return std::partition_point(chunks_.begin(), chunks_.end(),
                                [after](const Chunk& chunk) { return chunk.arrival <= after; });
}

std::optional<OnsetLog::Onset> OnsetLog::FirstLoudAfter(Clock::time_point after) const {
    std::lock_guard lock(mutex_);
    for (auto chunk = FirstAfter(after); chunk != chunks_.end(); ++chunk) {
        if (chunk->first_loud >= 0) {
            return Onset{chunk->first_frame + static_cast<uint64_t>(chunk->first_loud),
                         chunk->arrival};
        }
    }
    return std::nullopt;
}

bool OnsetLog::QuietSince(Clock::time_point after, uint64_t frames) const {
    std::lock_guard lock(mutex_);
    const auto first = FirstAfter(after);
    if (first == chunks_.end()) return false;
    // Quiet that arrived earlier does not count: with 10 frames in all, loud_end_ 5 and the first
    // later chunk at 9, the run is 1, not 5.
    return frames_ - std::max(first->first_frame, loud_end_) >= frames;
}

std::vector<OnsetLog::Onset> OnsetLog::Onsets(uint64_t quiet_frames) const {
    std::lock_guard lock(mutex_);
    std::vector<Onset> onsets;
    std::optional<uint64_t> loud_end;  // one past the last loud frame so far
    for (const Chunk& chunk : chunks_) {
        if (chunk.first_loud < 0) continue;
        const uint64_t first = chunk.first_frame + static_cast<uint64_t>(chunk.first_loud);
        // Loud frames at 1 and then 5 leave 5 - 2 = 3 quiet ones, an onset for quiet_frames up to
        // 3.
        if (!loud_end || first - *loud_end >= quiet_frames)
            onsets.push_back({first, chunk.arrival});
        loud_end = chunk.first_frame + static_cast<uint64_t>(chunk.last_loud) + 1;
    }
    return onsets;
}
