#pragma once
// The virtual Gravis Ultrasound: a device on the virtual PC's port bus at base + 0x000..0x00F
// and base + 0x100..0x10F. It renders frames into an output FIFO as card time advances, counts
// its timers in card time and raises its IRQ line (chosen by the IRQ latch) on the 8259 when an
// enabled interrupt source becomes pending.
//
// Card time advances only by render() (the clock), in lazy time (below) and by reads of a
// voice's volume control register while its ramp runs, each of which lets one frame pass first. The
// frames such a ramp wait lets pass are owed and rendered as one block at the next access that
// could see or change them (any port access but the poll itself and the two select ports, render()
// and the inspection calls); meanwhile the polled voice's ramp runs on a copy, so every poll
// answers as if its frame had been rendered. All state is guarded by the card's lock; the card
// never waits for the interrupt flag while it holds it, so the lock order is interrupt flag -> card
// -> 8259 (and card -> the wake-up lock of lazy time).
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card_memory.h"
#include "platform/gf1/card_setting.h"
#include "platform/gf1/card_time.h"
#include "platform/gf1/mixer.h"
#include "platform/gf1/registers.h"
#include "platform/gf1/spin_lock.h"
#include "platform/gf1/timers.h"
#include "platform/gf1/voice.h"
#include "platform/pc/machine.h"

namespace gf1 {

// Output FIFO size that covers the clock's lead (20 ms) plus a row's ramp waits inside one
// interrupt (16 ramps of about 56 frames) with room to spare.
constexpr size_t kOutputFifoFrames = 8192;
// Output FIFO size the composer gives a live sink (the realtime benchmark measures the same).
constexpr size_t kLiveFifoFrames = 16384;
// Frames mixed at a time: a whole timer-2 tick (466 frames at 14 voices) fits one block.
constexpr uint32_t kBlockFrames = 512;

// A voice's registers, decoded. Positions and loop limits are in 1/1024 sample.
struct VoiceSnapshot {
    uint32_t position = 0;
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;
    uint16_t frequency = 0;
    uint8_t voice_control = 0;
    uint16_t volume = 0;  // 12 bits
    uint8_t ramp_start = 0;
    uint8_t ramp_end = 0;
    uint8_t ramp_rate = 0;
    uint8_t volume_control = 0;
    uint8_t pan = 0;

    uint32_t address() const { return position >> kPositionFractionBits; }
    uint32_t loop_end_address() const { return loop_end >> kPositionFractionBits; }
};

struct GlobalSnapshot {
    uint8_t mix_control = 0;
    uint8_t irq_latch = 0;
    int irq_line = kNoLine;
    uint8_t irq_status = 0;
    uint8_t reset = 0;
    uint8_t active_voices = 0;  // N, not the register's N - 1
    uint8_t timer_control = 0;  // register 0x45
    uint8_t timer1_count = 0;
    uint8_t timer2_count = 0;
    bool timer1_running = false;
    bool timer2_running = false;
    uint8_t timer_flags = 0;  // base + 8 read
    uint32_t dram_address = 0;
    uint8_t voice_select = 0;
    uint8_t register_select = 0;
    uint8_t dma_control = 0;
    uint8_t sampling_control = 0;
};

// One register write as the chip saw it: the voice in voice select at the time (meaningful for
// voice registers), the register, the value (8-bit registers in the low byte) and the card
// frame at which it landed.
struct RegisterWrite {
    uint8_t voice = 0;
    uint8_t number = 0;
    uint16_t value = 0;
    uint64_t frame = 0;
    bool operator==(const RegisterWrite&) const = default;
};

class Card final : public pc::PortDevice {
  public:
    // Maps the card's ports on the machine's bus; `output` receives the rendered frames and
    // must outlive the card.
    Card(pc::Machine& machine, CardSetting setting, audio::FrameFifo& output);
    ~Card() override;
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    uint8_t in8(pc::Port port) override;
    void out8(pc::Port port, uint8_t value) override;
    uint16_t in16(pc::Port port) override;
    void out16(pc::Port port, uint16_t value) override;

    // Renders up to `max_frames` frames into the output FIFO, advancing card time, voices,
    // ramps and timers. Returns right after a frame in which it raised its IRQ line, so that
    // the caller can deliver the interrupt on time. Returns the frames rendered.
    size_t render(size_t max_frames);

    // Every frame of card time since construction, including those passed by ramp waits.
    uint64_t frames_elapsed() const { return frames_elapsed_.load(std::memory_order_acquire); }
    int output_rate_hz() const;
    const CardSetting& setting() const { return setting_; }
    audio::FrameFifo& output() { return output_; }

    // Lazy time, for the real-time clock while nothing sounds. From begin_lazy() on, card time
    // follows the steady clock at the output rate instead of running ahead of a sink, and the
    // frames rendered are discarded (they are silent). The clock's thread calls follow() from
    // time to time, which renders the frames due up to a frame that raises the IRQ line, and
    // delivers each interrupt before it goes on. A port access from any other thread first
    // renders the frames due by then and delivers the interrupts that fell due in them, on its
    // own thread (also with interrupts disabled: they came before), while the handler has nothing
    // to do. So every access and every tick sees the card time it would have seen. Lazy time ends
    // by end_lazy(), after a write (other than a select) from another thread, or before a block
    // that would be heard; the last two wake the clock's thread.
    using SteadyClock = std::chrono::steady_clock;
    // The calling thread becomes the clock's thread; `handler_idle` tells when the interrupt
    // handler has nothing to do. False (and nothing changes) while a voice can be heard.
    bool begin_lazy(SteadyClock::time_point now, std::function<bool()> handler_idle);
    void end_lazy();
    bool lazy() const { return lazy_.load(std::memory_order_acquire); }
    // The clock's thread, while lazy: renders the frames due by `now`, stopping after a frame
    // that raised the IRQ line.
    void follow(SteadyClock::time_point now);
    // True while nothing can be heard: the output is off or every active voice is inaudible.
    bool silent();
    // Frames rendered in lazy time and not queued.
    uint64_t frames_discarded() const { return frames_discarded_.load(std::memory_order_relaxed); }
    // Wake-ups for the clock's thread: counted by wake() and by the end of lazy time.
    uint32_t wakes() const;
    void wake();
    // Returns once wakes() differs from `seen` or at `deadline`.
    void wait_for_wake(uint32_t seen, SteadyClock::time_point deadline);

    // Inspection for tests and diagnostics.
    VoiceSnapshot voice(int number);
    GlobalSnapshot globals();
    uint8_t peek(uint32_t address);
    // While on, every register write is recorded; take_write_log() returns and clears them.
    void set_write_log(bool on);
    std::vector<RegisterWrite> take_write_log();

  private:
    // Everything a write of 0 to bit 0 of the reset register returns to its power-on value.
    struct Chip {
        std::array<Voice, kVoiceCount> voices{};
        Timers timers;
        uint8_t reset = 0;  // held in reset at power-on
        uint8_t active_voices_register = kPowerOnActiveVoices - 1;
        uint8_t irq_status = 0;
        uint32_t dram_address = 0;
        uint8_t dma_control = 0;
        uint16_t dma_address = 0;
        uint8_t sampling_frequency = 0;
        uint8_t sampling_control = 0;
        uint8_t joystick_trim = 0;
    };

    // Ports and register dispatch (card.cpp).
    uint8_t read_port_locked(uint16_t offset);
    void write_port_locked(uint16_t offset, uint8_t value);
    uint16_t read_register_locked();
    void write_register_locked(uint16_t data);
    void write_global_locked(uint8_t number, uint16_t data);
    uint16_t read_global_locked(uint8_t number);
    uint8_t read_irq_source_locked();
    void write_timer_data_locked(uint8_t value);

    // Lazy time (card_lazy.cpp). A port access from outside the clock's thread while lazy:
    // card time catches up first (no lock held), and a write ends lazy time.
    void follow_from_outside() {
        if (lazy_.load(std::memory_order_relaxed)) follow_from_outside_lazy();
    }
    void follow_from_outside_lazy();
    void written_locked() {
        if (lazy_.load(std::memory_order_relaxed)) end_lazy_from_outside_locked();
    }
    void end_lazy_from_outside_locked();
    // Renders the frames due by `now` while lazy, not past an interrupt that awaits delivery.
    void follow_locked(SteadyClock::time_point now);
    void end_lazy_locked();
    bool silent_locked() const;
    // The thread that runs the clock, or one that delivers an interrupt in lazy time.
    bool on_clock_side() const;

    // Time, rendering and interrupts (card_render.cpp).
    // Renders up to max_frames frames whose time has already been counted in frames_elapsed_;
    // stops after a frame that raised the IRQ line when stop_at_irq.
    size_t advance_locked(size_t max_frames, bool stop_at_irq);
    // Renders the frames that ramp waits let pass (at every access that could see them).
    void catch_up_locked() {
        shadow_voice_ = kNoShadow;
        if (owed_frames_ == 0) {
            raised_ = false;
            return;
        }
        render_owed_locked();
    }
    void render_owed_locked();
    // A read of the selected voice's volume control: one frame passes while its ramp runs.
    uint8_t poll_volume_control_locked();
    bool is_poll_locked(uint16_t offset) const {
        return (offset == port::kDataHigh || offset == port::kDataLow) &&
               register_select_ == (reg::kReadForm | reg::kVolumeControl);
    }
    int active_voices_locked() const;
    bool running_locked() const { return (chip_.reset & reset::kRun) != 0; }
    bool audible_locked() const;
    // Sets interrupt status bits; raises the IRQ line when a source became pending.
    void set_status_locked(uint8_t bits);
    void update_voice_status_locked();

    pc::Machine& machine_;
    const CardSetting setting_;
    audio::FrameFifo& output_;

    mutable SpinLock mutex_;
    CardMemory memory_;
    Chip chip_;
    // Board state, kept through a chip reset.
    uint8_t mix_control_ = mix::kPowerOn;
    uint8_t irq_latch_ = 0;
    uint8_t dma_latch_ = 0;
    uint8_t register_control_ = 0;
    uint8_t timer_select_ = 0;
    uint8_t timer_data_ = 0;
    uint8_t voice_select_ = 0;
    uint8_t register_select_ = 0;
    uint8_t data_low_latch_ = 0;

    MilliCycles now_millicycles_ = 0;  // card time at the end of the last rendered frame
    std::atomic<uint64_t> frames_elapsed_{0};
    bool raised_ = false;  // the IRQ line was raised since advance_locked() began its frame

    // Ramp waits: frames counted but not yet rendered, and the polled voice's copy.
    uint32_t owed_frames_ = 0;
    int shadow_voice_ = kNoShadow;
    Voice shadow_;
    bool shadow_steps_ = false;  // the polled ramp moves: the chip runs and the voice is active
    static constexpr int kNoShadow = -1;

    // Scratch for one block of mixing; the accumulators are all zero between blocks.
    std::array<int32_t, 2 * kBlockFrames> mix_{};
    std::array<audio::Frame, kBlockFrames> frames_{};

    // Lazy time; the origin maps the steady clock onto card frames at the rate.
    std::atomic<bool> lazy_{false};
    std::atomic<std::thread::id> clock_thread_{};
    std::function<bool()> handler_idle_;
    SteadyClock::time_point lazy_origin_;
    uint64_t lazy_origin_frames_ = 0;
    int lazy_rate_hz_ = 0;
    std::atomic<uint64_t> frames_discarded_{0};
    mutable std::mutex wake_mutex_;
    std::condition_variable woken_;
    uint32_t wakes_ = 0;  // guarded by wake_mutex_

    bool log_writes_ = false;
    std::vector<RegisterWrite> write_log_;
};

}  // namespace gf1
