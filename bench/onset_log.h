#pragma once
// The loud frames of a stereo recording that arrives in chunks, each stamped with its arrival
// time: enough to find the first frame above a threshold that arrived after a given time, and
// whether the recording has gone quiet since. Only per-chunk facts are kept, not the audio.
// Thread-safe: one thread adds, others ask.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class OnsetLog {
  public:
    using Clock = std::chrono::steady_clock;

    struct Onset {
        uint64_t frame = 0;         // the frame's index in the recording
        Clock::time_point arrival;  // when the chunk holding it arrived
    };

    // Frames with a sample (either channel) whose magnitude is above `threshold` are loud.
    explicit OnsetLog(int threshold) : threshold_(threshold) {}

    // Appends `frames` interleaved stereo frames that arrived at `arrival` (never earlier than
    // the chunk before). A null `data` is a hole in the recording: frames that count as quiet.
    void Add(const int16_t* data, uint32_t frames, Clock::time_point arrival);

    // Waits until a chunk with audio has been added or `timeout` has passed.
    bool WaitForAudio(Clock::duration timeout) const;
    // The first loud frame in a chunk that arrived after `after`.
    std::optional<Onset> FirstLoudAfter(Clock::time_point after) const;
    // True when the frames that arrived after `after` end in at least `frames` quiet ones.
    bool QuietSince(Clock::time_point after, uint64_t frames) const;
    // Every loud frame that follows at least `quiet_frames` quiet ones (or starts the sound).
    std::vector<Onset> Onsets(uint64_t quiet_frames) const;

  private:
    struct Chunk {
        uint64_t first_frame = 0;
        int64_t first_loud = -1;  // index within the chunk, -1 when none
        int64_t last_loud = -1;
        Clock::time_point arrival;
    };
    // The first chunk that arrived after `after`; with mutex_ held.
    std::vector<Chunk>::const_iterator FirstAfter(Clock::time_point after) const;

    const int threshold_;
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<Chunk> chunks_;
    uint64_t frames_ = 0;
    uint64_t loud_end_ = 0;  // one past the last loud frame
    bool audio_ = false;     // a chunk with audio has been added
};
