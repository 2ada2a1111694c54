// Card time, rendering and the interrupt edge.
#include <algorithm>
#include <array>
#include <mutex>

#include "platform/gf1/card.h"
#include "platform/gf1/mixer.h"

namespace gf1 {

int Card::active_voices_locked() const {
    return std::clamp(chip_.active_voices_register + 1, kMinActiveVoices, kMaxActiveVoices);
}

bool Card::audible_locked() const {
    return (chip_.reset & reset::kDacOn) && !(mix_control_ & mix::kLineOutOff);
}

void Card::set_status_locked(uint8_t bits) {
    const auto became_set = static_cast<uint8_t>(bits & ~chip_.irq_status);
    chip_.irq_status |= bits;
    if (!became_set) return;
    const int line = LineOfLatchCode(irq_latch_);
    if (line == kNoLine) return;
    machine_.pic().raise(line);
    raised_ = true;
}

void Card::update_voice_status_locked() {
    uint8_t status = 0;
    for (const Voice& voice : chip_.voices) {
        if (voice.wave.control & control::kIrqPending) status |= irq::kWave;
        if (voice.ramp.control & control::kIrqPending) status |= irq::kVolume;
    }
    const uint8_t voice_bits = irq::kWave | irq::kVolume;
    const auto cleared = static_cast<uint8_t>(chip_.irq_status & voice_bits & ~status);
    chip_.irq_status &= static_cast<uint8_t>(~cleared);
    if (status && (chip_.reset & reset::kVoiceIrqs)) set_status_locked(status);
}

size_t Card::render(size_t max_frames) {
    std::lock_guard lock(mutex_);
    catch_up_locked();
    if (raised_) return 0;
    const size_t done = advance_locked(max_frames, true);
    frames_elapsed_.store(frames_elapsed_.load(std::memory_order_relaxed) + done,
                          std::memory_order_release);
    return done;
}

void Card::render_owed_locked() {
    bool raised = false;
    while (owed_frames_ > 0) {
        owed_frames_ -= static_cast<uint32_t>(advance_locked(owed_frames_, false));
        raised |= raised_;
    }
    raised_ = raised;
}

uint8_t Card::poll_volume_control_locked() {
    if (shadow_voice_ != voice_select_) {
        catch_up_locked();
        const Voice& voice = chip_.voices[voice_select_];
        if (!voice.ramp_running()) return voice.ramp.control;
        shadow_ = voice;
        shadow_voice_ = voice_select_;
        // The frame passes for the whole card; only the polled ramp is followed now. Voices
        // move only while the chip runs and only the active ones.
        shadow_steps_ = running_locked() && voice_select_ < active_voices_locked();
    }
    if (!shadow_.ramp_running()) return shadow_.ramp.control;
    if (shadow_steps_ && shadow_.ramp.moving()) shadow_.step_ramp(1);
    ++owed_frames_;
    frames_elapsed_.store(frames_elapsed_.load(std::memory_order_relaxed) + 1,
                          std::memory_order_release);
    return shadow_.ramp.control;
}

size_t Card::advance_locked(size_t max_frames, bool stop_at_irq) {
    const int8_t* cells = memory_.cells();
    const MixTables& tables = MixTables::get();
    raised_ = false;
    size_t done = 0;
    while (done < max_frames) {
        // A held expiry comes back at the card time of its acknowledge, but only when card time
        // next moves on: the handler that acknowledged it returns to the clock first, which
        // paces itself against the output before it delivers the next one.
        if (const uint8_t held = chip_.timers.raise_held(chip_.irq_status)) set_status_locked(held);
        if (stop_at_irq && raised_) break;
        const int active = active_voices_locked();
        const MilliCycles frame = FrameMilliCycles(active);
        const bool running = running_locked();
        const bool voice_irqs = running && (chip_.reset & reset::kVoiceIrqs);
        uint32_t block = static_cast<uint32_t>(std::min<size_t>(max_frames - done, kBlockFrames));
        // End the block with the frame in which the next interrupt can come.
        const MilliCycles expiry = chip_.timers.next_expiry();
        if (expiry != Timers::kNever) {
            const MilliCycles to_expiry = expiry > now_millicycles_ ? expiry - now_millicycles_ : 0;
            block = static_cast<uint32_t>(std::min<MilliCycles>(block, to_expiry / frame + 1));
        }

        const bool audible = running && audible_locked();
        // One look at each voice: those standing still add a constant, summed once for the
        // block and added as it is clipped; the block ends with the frame in which a moving
        // one can raise its interrupt.
        int32_t still_left = 0;
        int32_t still_right = 0;
        std::array<Voice*, kVoiceCount> moving;
        int moving_count = 0;
        // Lazy time discards its frames: it ends before a block that could be heard.
        const bool discard = lazy_.load(std::memory_order_relaxed);
        if (discard && !silent_locked()) {
            end_lazy_locked();
            break;
        }
        if (running) {
            for (int v = 0; v < active; ++v) {
                Voice& voice = chip_.voices[v];
                if (voice.still()) {
                    if (audible) voice.add_constant(cells, tables, still_left, still_right);
                    continue;
                }
                moving[moving_count++] = &voice;
                if (voice_irqs && block > 1) block = std::min(block, voice.frames_to_irq());
            }
        }
        const bool mixed = audible && moving_count > 0;
        uint8_t events = 0;
        for (int m = 0; m < moving_count; ++m)
            events |= moving[m]->render(cells, tables, mix_.data(), block, audible);
        // Straight into the FIFO where the block fits its free run; through the scratch
        // block (and push, which counts what does not fit) otherwise.
        size_t granted = 0;
        audio::Frame* const reserved = discard ? nullptr : output_.reserve(block, granted);
        const bool direct = !discard && granted == block;
        audio::Frame* const out = direct ? reserved : frames_.data();
        if (mixed) {
            ClipToFramesAndClear(mix_.data(), out, block, still_left, still_right);
        } else {
            FillConstantFrames(out, block, still_left, still_right);
        }
        if (direct) {
            output_.commit(block);
        } else if (!discard) {
            output_.push(frames_.data(), block);
        }

        now_millicycles_ += block * frame;
        done += block;
        if (events && voice_irqs) set_status_locked(events);
        if (const uint8_t expired = chip_.timers.expire_before(now_millicycles_, chip_.irq_status))
            set_status_locked(expired);
    }
    return done;
}

}  // namespace gf1
