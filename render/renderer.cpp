#include "render/renderer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/notices.h"
#include "base/regular_file.h"
#include "base/replacing_file.h"
#include "base/replacing_file_signals.h"
#include "base/settings.h"
#include "base/stderr_notices.h"
#include "gus/gus_registers.h"
#include "platform/audio/file_writer.h"
#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card.h"
#include "platform/gf1/card_clock.h"
#include "platform/gf1/mixer.h"
#include "platform/pc/dos.h"
#include "platform/pc/machine.h"
#include "player/card_session.h"
#include "player/play_control.h"
#include "player/player.h"
#include "player/player_parts.h"
#include "player/player_state.h"
#include "player/player_tables.h"
#include "song/song.h"
#include "songfile/song_file.h"

namespace {

// Card time per step of the tail: the voices are checked for silence after each.
constexpr uint64_t kTailStepFrames = 256;
constexpr uint64_t kTailLimitMs = 2000;
// The end of the file fades to silence over this time: a voice cut at the tail limit, or one
// that stopped on a non-zero byte, would end in a click.
constexpr uint64_t kFadeMs = 20;
constexpr uint64_t kUsPerSecond = 1'000'000;
constexpr uint64_t kMsPerSecond = 1000;
constexpr uint64_t kProgressEveryFrames = 8192;
constexpr uint8_t kVoiceStoppedBit = 0x01;

// Sees the tick on which the Player stops itself: it marks the end of the last row's time.
struct StopWatch {
    gf1::Card* card = nullptr;
    bool stopped = false;
    uint64_t stop_frame = 0;  // card frame of the tick that read the last row
    uint8_t row_ticks = 0;    // ticks the last row lasts
};

void RenderInterrupt(void* context) {
    StopWatch& watch = *static_cast<StopWatch*>(context);
    const uint64_t frame = watch.card->frames_elapsed();
    const bool was_playing = Player().stopped.load() == 0;
    PlayerInterrupt(nullptr);
    if (was_playing && Player().stopped.load() != 0) {
        watch.stopped = true;
        watch.stop_frame = frame;
        watch.row_ticks = static_cast<uint8_t>(TickLimits[std::min(Player().tempo, kMaxTempo)] + 1);
    }
}

uint64_t FramesOfUs(uint64_t us, int rate_hz) {
    return (us * static_cast<uint64_t>(rate_hz) + kUsPerSecond - 1) / kUsPerSecond;
}

// Scales the last `total` frames linearly from full level down to silence on the last one:
// here the n of them from number `first` on.
void FadeOut(audio::Frame* frames, size_t n, size_t first, size_t total) {
    for (size_t i = 0; i < n; ++i) {
        const auto gain = static_cast<int32_t>(total - 1 - first - i);
        const auto steps = static_cast<int32_t>(total);
        frames[i].left = static_cast<int16_t>(frames[i].left * gain / steps);
        frames[i].right = static_cast<int16_t>(frames[i].right * gain / steps);
    }
}

// Moves card time and writes what the card renders, straight from the card's FIFO. The newest
// fade_frames frames are held back, so that Finish can fade the end of the file to silence.
class FramePump {
  public:
    FramePump(pc::Machine& machine, gf1::Card& card, audio::FrameFifo& fifo,
              audio::FileWriter& writer, size_t fade_frames)
        : clock_(machine, card), fifo_(fifo), writer_(writer), fade_frames_(fade_frames) {}

    // Steps in slices that the card's FIFO can hold, writing what each slice rendered.
    bool Step(uint64_t frames) {
        while (frames > 0) {
            const uint64_t slice = std::min(frames, kSliceFrames);
            clock_.step(slice);
            frames -= slice;
            if (!Drain()) return false;
        }
        return true;
    }
    // Fades the last fade_frames frames (or all there are) and writes everything left.
    bool Finish() {
        const size_t fade = std::min(fade_frames_, fifo_.size());
        if (!WriteOldest(fifo_.size() - fade)) return false;
        for (size_t faded = 0; faded < fade;) {
            size_t run = 0;
            audio::Frame* frames = fifo_.peek(run);
            FadeOut(frames, run, faded, fade);
            if (!WriteOldest(run)) return false;
            faded += run;
        }
        return true;
    }
    uint64_t Frames() const { return written_ + fifo_.size(); }

  private:
    // Card time per slice of a step, between which the FIFO is drained: with the frames held
    // back, well within its capacity.
    static constexpr uint64_t kSliceFrames = 2048;

    bool Drain() {
        const size_t queued = fifo_.size();
        return queued <= fade_frames_ || WriteOldest(queued - fade_frames_);
    }
    // Writes the oldest n queued frames from where they lie in the FIFO.
    bool WriteOldest(size_t n) {
        while (n > 0) {
            size_t run = 0;
            const audio::Frame* frames = fifo_.peek(run);
            run = std::min(run, n);
            if (!writer_.write(frames, run)) return false;
            fifo_.consume(run);
            written_ += run;
            n -= run;
        }
        return true;
    }

    gf1::CardClock clock_;
    audio::FrameFifo& fifo_;
    audio::FileWriter& writer_;
    size_t fade_frames_;
    uint64_t written_ = 0;
};

// A voice counts as silent once stopped, or below the volume the card mixes as gain 0.
bool VoicesSilent(gf1::Card& card) {
    const int32_t audible_volume = gf1::MixTables::get().silent_below();
    for (int v = 0; v < kChannelCount; ++v) {
        const gf1::VoiceSnapshot voice = card.voice(v);
        if ((voice.voice_control & kVoiceStoppedBit) == 0 && voice.volume >= audible_volume) {
            return false;
        }
    }
    return true;
}

// Stderr notices that let the observer end its progress line before a message.
class RenderNotices : public StderrNotices {
  public:
    explicit RenderNotices(RenderObserver* observer) : observer_(observer) {}
    void ShowError(std::string_view text) override {
        if (observer_ != nullptr) observer_->BeforeMessage();
        StderrNotices::ShowError(text);
    }
    void ShowWarning(std::string_view text) override {
        if (observer_ != nullptr) observer_->BeforeMessage();
        StderrNotices::ShowWarning(text);
    }

  private:
    RenderObserver* observer_;
};

class Render {
  public:
    Render(const RenderOptions& options, RenderObserver* observer)
        : options_(options), observer_(observer), notices_(observer) {}

    RenderStatus Execute() {
        RunOnCard(machine_, notices_, gf1::kDefaultBasePort, gf1::kDefaultIrq,
                  {&RenderInterrupt, &watch_}, clock_, [this] { status_ = Play(); });
        return status_;
    }

  private:
    RenderStatus Play() {
        ClearSong();
        const OpenedFile input = OpenRegularFile(options_.input);
        if (!input.stream) {
            ErrorBox("Cannot open " + options_.input + ": " + OpenErrorText(input.error));
            return RenderStatus::kFailed;
        }
        if (!LoadSongFrom(input.stream.get())) return RenderStatus::kFailed;
        Settings().loop_rippp = 0;
        Settings().sanity_checking = options_.sanity_checking ? 1 : 0;
        if (Song().sequence[0] == kEndOfSequence && !options_.sanity_checking) {
            ErrorBox("You have nothing in the sequence list.");
            return RenderStatus::kFailed;
        }
        // Card time stands still until the pump steps it; a play that is refused has touched
        // no file.
        if (!PlaySequence(!options_.from_order.has_value(), options_.from_order.value_or(0))) {
            return RenderStatus::kFailed;
        }
        CountRows();
        // A render can be made again from its module: its bytes are not waited for on disk.
        // Its size is known only at its end: a folder that takes no new file refuses it.
        if (!output_.Open(options_.output, ReplacingFile::Sync::kToCache,
                          ReplacingFile::Writer::kDescriptor)) {
            return OutputFailed(OutputRefusal());
        }
        const int descriptor = dup(output_.Descriptor());
        if (descriptor < 0) return OutputFailed(std::strerror(errno));
        if (!writer_.open(descriptor, options_.output, card_.output_rate_hz())) {
            return OutputFailed(writer_.error());
        }
        FramePump pump(machine_, card_, fifo_, writer_,
                       static_cast<size_t>(card_.output_rate_hz()) * kFadeMs / kMsPerSecond);
        if (!RunToEnd(pump)) return OutputFailed(writer_.error());
        if (!writer_.close()) return OutputFailed(writer_.error());
        // A render that a signal ends leaves no file behind and has not said it wrote one:
        // from the rename to the observer's word, termination waits.
        const SignalsHeld held;
        if (!output_.Commit()) return OutputFailed(OutputRefusal());
        if (observer_ != nullptr) observer_->Written();
        return RenderStatus::kWritten;
    }

    bool RunToEnd(FramePump& pump) {
        const int rate = card_.output_rate_hz();
        // Steps of a tick: the stop is seen before the last row, a tick or more, has passed.
        const uint64_t play_step = FramesOfUs(gus_reg::kTickUs, rate);
        while (!watch_.stopped) {
            if (!pump.Step(play_step)) return false;
            Report(pump, false);
        }
        // The last row lasts its ticks like every other row.
        const uint64_t row_end =
            watch_.stop_frame + FramesOfUs(uint64_t{watch_.row_ticks} * gus_reg::kTickUs, rate);
        const uint64_t now = card_.frames_elapsed();
        if (now < row_end && !pump.Step(row_end - now)) return false;
        const uint64_t tail_end =
            card_.frames_elapsed() + static_cast<uint64_t>(rate) * kTailLimitMs / kMsPerSecond;
        while (!VoicesSilent(card_)) {
            const uint64_t left = tail_end - std::min(tail_end, card_.frames_elapsed());
            if (left == 0) break;
            if (!pump.Step(std::min(left, kTailStepFrames))) return false;
            Report(pump, true);
        }
        return pump.Finish();
    }

    // The rows before each sequence entry, from the one play starts at (the sequence plays
    // straight through: no 669 command jumps).
    void CountRows() {
        first_order_ = Player().order.load();
        uint32_t rows = 0;
        for (int order = first_order_; order <= Player().last_order && order < kSequenceLength;
             ++order) {
            rows_before_[static_cast<size_t>(order)] = rows;
            const uint8_t pattern = Song().sequence[static_cast<size_t>(order)];
            if (pattern < kPatternCount) rows += uint32_t{Song().break_row[pattern]} + 1;
        }
        rows_total_ = rows;
    }

    void Report(const FramePump& pump, bool tail) {
        if (observer_ == nullptr || pump.Frames() < next_report_) return;
        next_report_ = pump.Frames() + kProgressEveryFrames;
        const uint8_t order = Player().order.load();
        uint32_t rows_done = rows_total_;
        if (!tail && order >= first_order_ && order < kSequenceLength &&
            order <= Player().last_order) {
            rows_done = std::min(rows_total_, rows_before_[order] + Player().row.load());
        }
        observer_->Progress({order, Player().last_order, pump.Frames(), card_.output_rate_hz(),
                             tail, rows_done, rows_total_});
    }

    // The replacing file refuses a target that is neither a regular file nor a folder with EINVAL.
    std::string OutputRefusal() const {
        if (output_.Refusal() != nullptr) return output_.Refusal();
        return OpenErrorText(errno == EINVAL ? kNotRegularFile : errno);
    }

    // The temporary file is gone before the notice is shown.
    RenderStatus OutputFailed(const std::string& reason) {
        output_.Discard();
        ErrorBox("Cannot write " + options_.output + ": " + reason);
        return RenderStatus::kFailed;
    }

    const RenderOptions& options_;
    RenderObserver* observer_;
    // The render's own session: a render leaves the state of any other untouched.
    PlayerLayers session_;
    // Card time is stepped by the render itself.
    SteppedCardClock clock_;
    pc::HostDos dos_;
    pc::Machine machine_{dos_};
    audio::FrameFifo fifo_{gf1::kOutputFifoFrames};
    gf1::Card card_{machine_, gf1::CardSetting{gf1::kDefaultBasePort, options_.memory_kb}, fifo_};
    StopWatch watch_{&card_};
    RenderNotices notices_;
    ReplacingFile output_;
    audio::FileWriter writer_;
    uint64_t next_report_ = 0;
    uint8_t first_order_ = 0;
    std::array<uint32_t, kSequenceLength> rows_before_{};
    uint32_t rows_total_ = 0;
    RenderStatus status_ = RenderStatus::kFailed;
};

}  // namespace

RenderStatus RenderModule(const RenderOptions& options, RenderObserver* observer) {
    Render render(options, observer);
    return render.Execute();
}
