/*
 * Turns port accesses into reads and writes of the card's registers. An access first lets lazy
 * card time catch up, then takes the lock and, unless it is a ramp poll or a byte write to a
 * select port, renders the owed frames, so that it meets the card as of the present frame. The
 * data ports lead on through the selected register to one voice or to the chip-wide state. Methods
 * ending in _locked rely on their caller holding the lock. The inspection calls at the end copy
 * state out under the same lock.
 */
#include "platform/gf1/card.h"

#include <mutex>
#include <utility>

namespace gf1 {

namespace {
constexpr int kByteShift = 8;
constexpr uint8_t kVoiceSelectMask = 0x1F;
constexpr uint8_t kActiveVoicesMask = 0x1F;
constexpr uint8_t kActiveVoicesReadBits = 0xC0;  // the unused top bits read as ones
constexpr uint8_t kDramHighMask = 0x0F;
constexpr int kDramHighShift = 16;
constexpr uint32_t kDramLowMask = 0xFFFF;
constexpr uint8_t kMidiTransmitEmpty = 0x02;
constexpr uint32_t kBytesPerKb = 1024;

// An 8-bit register occupies the high byte of the 16-bit data port: 0x0D travels as 0x0D00, and
// HighByte() undoes it.
uint16_t AsData(uint8_t byte) {
    return static_cast<uint16_t>(byte << kByteShift);
}
uint8_t HighByte(uint16_t data) {
    return static_cast<uint8_t>(data >> kByteShift);
}
}  // namespace

Card::Card(pc::Machine& machine, CardSetting setting, audio::FrameFifo& output)
    : machine_(machine),
      setting_(setting),
      output_(output),
      memory_(setting.memory_kb * kBytesPerKb) {
    const auto base = setting_.base_port;
    // Mapping comes last, once the members that serve an access exist. With a base of 0x220 the
    // two ranges are 0x220..0x22F and 0x320..0x32F.
    machine_.bus().map(base, static_cast<pc::Port>(base + port::kBoardLast), this);
    machine_.bus().map(static_cast<pc::Port>(base + port::kGf1First),
                       static_cast<pc::Port>(base + port::kGf1Last), this);
}

// The bus was given a bare pointer to this card, so it has to let go of it before the members are
// destroyed.
Card::~Card() {
    machine_.bus().unmap(this);
}

uint8_t Card::in8(pc::Port port) {
    // Must come before the lock: it may deliver interrupts, and the interrupt flag ranks ahead of
    // the card's lock in the lock order.
    follow_from_outside();
    std::lock_guard lock(mutex_);
    const auto offset = static_cast<uint16_t>(port - setting_.base_port);
    // A ramp wait's poll: the control byte travels in the data high byte.
    if (is_poll_locked(offset)) {
        const uint8_t control = poll_volume_control_locked();
        // A byte read of either half counts as a poll and lets a frame pass while the ramp runs;
        // the low half carries no data and reads 0.
        return offset == port::kDataHigh ? control : 0;
    }
    catch_up_locked();
    return read_port_locked(offset);
}

void Card::out8(pc::Port port, uint8_t value) {
    follow_from_outside();
    std::lock_guard lock(mutex_);
    const auto offset = static_cast<uint16_t>(port - setting_.base_port);
    // Selecting a voice or a register changes nothing that sounds.
    if (offset != port::kVoiceSelect && offset != port::kRegisterSelect) {
        // Both steps precede the write itself. Lazy time ends first, then the owed frames are
        // rendered with the old register values, because they belong to the time before this
        // write.
        written_locked();
        catch_up_locked();
    }
    write_port_locked(offset, value);
}

uint16_t Card::in16(pc::Port port) {
    const auto offset = static_cast<uint16_t>(port - setting_.base_port);
    // Only the data port is a true 16-bit port; a word access elsewhere is left to the base class,
    // before the lock is taken.
    if (offset != port::kDataLow) return PortDevice::in16(port);
    follow_from_outside();
    std::lock_guard lock(mutex_);
    // A poll must not catch up here, or its owed frames would be rendered one at a time instead of
    // as a block; read_register_locked() then does the polling.
    if (!is_poll_locked(offset)) catch_up_locked();
    return read_register_locked();
}

void Card::out16(pc::Port port, uint16_t value) {
    const auto offset = static_cast<uint16_t>(port - setting_.base_port);
    if (offset != port::kDataLow) {
        PortDevice::out16(port, value);
        return;
    }
    follow_from_outside();
    std::lock_guard lock(mutex_);
    written_locked();
    catch_up_locked();
    // The word arrives whole, so the low-byte latch is neither used nor changed. An 8-bit register
    // takes its value from the high byte: 0x2A00 writes 0x2A.
    write_register_locked(value);
}

uint8_t Card::read_port_locked(uint16_t offset) {
    switch (offset) {
        case port::kIrqStatus:
            return chip_.irq_status;
        case port::kTimerControl:
            // This port is not symmetrical: a read gives the timer flags, while a write selects
            // what the timer data port reaches.
            return chip_.timers.flags();
        case port::kTimerData:
            return timer_data_;
        case port::kRegisterControl:
            return register_control_;
        case port::kMidiControl:
            // The transmitter reports itself empty at every read, so a program waiting for room to
            // send goes on at once; what it sends is dropped.
            return kMidiTransmitEmpty;
        case port::kVoiceSelect:
            return voice_select_;
        case port::kRegisterSelect:
            return register_select_;
        case port::kDataLow:
            return static_cast<uint8_t>(read_register_locked());
        case port::kDataHigh:
            return HighByte(read_register_locked());
        case port::kDramData:
            // The address is not advanced here or in the write: a program sets the DRAM address
            // registers anew for the next byte.
            return memory_.read(chip_.dram_address);
        default:
            // Write-only ports, such as mix control and the IRQ/DMA latches, also end up here.
            return pc::PortBus::kOpenBus8;
    }
}

void Card::write_port_locked(uint16_t offset, uint8_t value) {
    switch (offset) {
        case port::kMixControl:
            mix_control_ = value;
            break;
        case port::kTimerControl:
            timer_select_ = value;
            break;
        case port::kTimerData:
            write_timer_data_locked(value);
            break;
        case port::kIrqDmaControl:
            // Two latches share one port, so the mix control bit has to be set or cleared before
            // the latch is written.
            if (mix_control_ & mix::kSelectIrqLatch) {
                irq_latch_ = value;
            } else {
                dma_latch_ = value;
            }
            break;
        case port::kRegisterControl:
            register_control_ = value;
            break;
        case port::kVoiceSelect:
            voice_select_ = value & kVoiceSelectMask;
            break;
        case port::kRegisterSelect:
            register_select_ = value;
            break;
        case port::kDataLow:
            // Nothing reaches a register yet; the write to the high byte commits both halves.
            data_low_latch_ = value;
            break;
        case port::kDataHigh:
            // For a wide register, low 0x34 then high 0x12 gives 0x1234. For an 8-bit register the
            // latch is ignored and the data is 0x1200.
            write_register_locked(reg::IsWide(register_select_)
                                      ? static_cast<uint16_t>(AsData(value) | data_low_latch_)
                                      : AsData(value));
            break;
        case port::kDramData:
            memory_.write(chip_.dram_address, value);
            break;
        default:
            break;  // MIDI and the unused board ports
    }
}

void Card::write_timer_data_locked(uint8_t value) {
    // Kept for reading back even when the command below is ignored.
    timer_data_ = value;
    if (timer_select_ != timer_port::kSelectTimerControl) return;
    // A chip held in reset has no running timers; only the flag clear reaches them.
    if (!running_locked() && !(value & timer_port::kClearFlags)) return;
    // The caller has already caught up, so this time includes the frames passed by ramp waits.
    chip_.timers.command(value, now_millicycles_);
}

void Card::write_register_locked(uint16_t data) {
    const uint8_t number = register_select_;
    if (log_writes_) {
        const uint16_t value = reg::IsWide(number) ? data : HighByte(data);
        // Logged before it is applied and whatever the register, so writes that have no effect are
        // recorded too.
        write_log_.push_back({voice_select_, number, value, frames_elapsed_.load()});
    }
    if (number == reg::kActiveVoices) {
        chip_.active_voices_register = HighByte(data) & kActiveVoicesMask;
    } else if (number < reg::kActiveVoices) {
        Voice& voice = chip_.voices[voice_select_];
        // Sampled before the write, which may change the control byte holding the pending bit.
        const bool pending = (voice.wave.control | voice.ramp.control) & control::kIrqPending;
        voice.write(number, data);
        // Clearing an interrupt enable withdraws the voice's pending interrupt.
        if (pending && (number == reg::kVoiceControl || number == reg::kVolumeControl))
            update_voice_status_locked();
    } else {
        write_global_locked(number, data);
    }
}

void Card::write_global_locked(uint8_t number, uint16_t data) {
    const uint8_t byte = HighByte(data);
    switch (number) {
        case reg::kDmaControl:
            chip_.dma_control = byte;
            break;
        case reg::kDmaAddress:
            chip_.dma_address = data;
            break;
        case reg::kDramAddressLow:
            chip_.dram_address = (chip_.dram_address & ~kDramLowMask) | data;
            break;
        case reg::kDramAddressHigh:
            // The two halves form a 20-bit address and each write keeps the other half: low 0x2345
            // and high 0x01 give 0x12345.
            chip_.dram_address = (chip_.dram_address & kDramLowMask) |
                                 (static_cast<uint32_t>(byte & kDramHighMask) << kDramHighShift);
            break;
        case reg::kTimerControl:
            // write_control() returns the status bits to withdraw, and only those are cleared.
            chip_.irq_status &= static_cast<uint8_t>(~chip_.timers.write_control(byte));
            break;
        case reg::kTimer1Count:
            chip_.timers.write_count(1, byte);
            break;
        case reg::kTimer2Count:
            chip_.timers.write_count(2, byte);
            break;
        case reg::kSamplingFrequency:
            chip_.sampling_frequency = byte;
            break;
        case reg::kSamplingControl:
            chip_.sampling_control = byte;
            break;
        case reg::kJoystickTrim:
            chip_.joystick_trim = byte;
            break;
        case reg::kReset:
            // Holding the chip in reset stops every voice, ramp and timer and zeroes the
            // volumes: the chip's power-on state.
            if (!(byte & reset::kRun)) chip_ = Chip{};
            // Stored after the chip is replaced, or the new value would be lost. Card memory, the
            // latches, both selects and card time lie outside Chip and survive.
            chip_.reset = byte;
            break;
        default:
            break;
    }
}

uint16_t Card::read_register_locked() {
    const uint8_t number = register_select_;
    // Voice registers are read under their write number plus the read-form bit; other numbers go
    // to the chip-wide registers, which read and write under the same number.
    if (number >= reg::kReadForm && number <= (reg::kReadForm | reg::kLastVoiceRegister)) {
        const auto voice_register = static_cast<uint8_t>(number & ~reg::kReadForm);
        // With 14 voices the register holds 13 (0x0D) and reads as 0xCD in the high byte.
        if (voice_register == reg::kActiveVoices)
            return AsData(
                static_cast<uint8_t>(chip_.active_voices_register | kActiveVoicesReadBits));
        if (voice_register == reg::kIrqSource) return AsData(read_irq_source_locked());
        // Polling a running ramp lets one frame of card time pass, as the chip's ramp does.
        if (voice_register == reg::kVolumeControl) return AsData(poll_volume_control_locked());
        return chip_.voices[voice_select_].read(voice_register);
    }
    return read_global_locked(number);
}

uint16_t Card::read_global_locked(uint8_t number) {
    switch (number) {
        case reg::kDmaControl:
            // Reading acknowledges a DMA interrupt; this card never has one.
            return AsData(static_cast<uint8_t>(chip_.dma_control & ~dma_control::kIrqPending));
        case reg::kDmaAddress:
            return chip_.dma_address;
        case reg::kDramAddressLow:
            return static_cast<uint16_t>(chip_.dram_address & kDramLowMask);
        case reg::kDramAddressHigh:
            return AsData(static_cast<uint8_t>(chip_.dram_address >> kDramHighShift));
        case reg::kTimerControl:
            return AsData(chip_.timers.control());
        case reg::kTimer1Count:
            return AsData(chip_.timers.timer1().count);
        case reg::kTimer2Count:
            return AsData(chip_.timers.timer2().count);
        case reg::kSamplingFrequency:
            return AsData(chip_.sampling_frequency);
        case reg::kSamplingControl:
            return AsData(chip_.sampling_control);
        case reg::kJoystickTrim:
            return AsData(chip_.joystick_trim);
        case reg::kReset:
            return AsData(chip_.reset);
        default:
            return 0;
    }
}

// Reports and acknowledges one voice per read, the lowest-numbered first, so a handler reads again
// until nothing is pending. Wave and volume interrupts of the same voice are reported together.
uint8_t Card::read_irq_source_locked() {
    for (int number = 0; number < kVoiceCount; ++number) {
        Voice& voice = chip_.voices[number];
        const bool wave = voice.wave.control & control::kIrqPending;
        const bool volume = voice.ramp.control & control::kIrqPending;
        if (!wave && !volume) continue;
        voice.wave.control &= static_cast<uint8_t>(~control::kIrqPending);
        voice.ramp.control &= static_cast<uint8_t>(~control::kIrqPending);
        // Recomputed after the bits are cleared, so that the status reflects the voices still
        // waiting.
        update_voice_status_locked();
        uint8_t source = static_cast<uint8_t>(number);
        // The source flags are inverted: a set bit means that kind of interrupt is absent. Voice 5
        // with only a volume interrupt gives 5 with kNoWaveIrq set.
        if (!wave) source |= irq_source::kNoWaveIrq;
        if (!volume) source |= irq_source::kNoVolumeIrq;
        return source;
    }
    return irq_source::kNothingPending;
}

int Card::output_rate_hz() const {
    std::lock_guard lock(mutex_);
    // Needs no catch-up: owed frames do not alter the number of active voices.
    return OutputRateHz(active_voices_locked());
}

// Copies the control bytes directly, so looking acknowledges no interrupt. Owed frames are
// rendered first, but lazy time is not followed: the snapshot shows the last frame rendered.
VoiceSnapshot Card::voice(int number) {
    std::lock_guard lock(mutex_);
    catch_up_locked();
    // A number out of range wraps around instead of indexing past the array.
    const Voice& v = chip_.voices[static_cast<size_t>(number) % kVoiceCount];
    VoiceSnapshot s;
    s.position = static_cast<uint32_t>(v.wave.position);
    s.loop_start = static_cast<uint32_t>(v.wave.start);
    s.loop_end = static_cast<uint32_t>(v.wave.end);
    s.frequency = v.frequency;
    s.voice_control = v.wave.control;
    s.volume = static_cast<uint16_t>(v.ramp.position);
    s.ramp_start = v.ramp_start;
    s.ramp_end = v.ramp_end;
    s.ramp_rate = v.ramp_rate;
    s.volume_control = v.ramp.control;
    s.pan = v.pan;
    return s;
}

GlobalSnapshot Card::globals() {
    std::lock_guard lock(mutex_);
    catch_up_locked();
    GlobalSnapshot g;
    g.mix_control = mix_control_;
    g.irq_latch = irq_latch_;
    g.irq_line = LineOfLatchCode(irq_latch_);
    g.irq_status = chip_.irq_status;
    g.reset = chip_.reset;
    g.active_voices = static_cast<uint8_t>(active_voices_locked());
    g.timer_control = chip_.timers.control();
    g.timer1_count = chip_.timers.timer1().count;
    g.timer2_count = chip_.timers.timer2().count;
    g.timer1_running = chip_.timers.timer1().running;
    g.timer2_running = chip_.timers.timer2().running;
    g.timer_flags = chip_.timers.flags();
    g.dram_address = chip_.dram_address;
    g.voice_select = voice_select_;
    g.register_select = register_select_;
    g.dma_control = chip_.dma_control;
    g.sampling_control = chip_.sampling_control;
    return g;
}

// Leaves the DRAM address register alone, so a program's own transfer is not disturbed.
uint8_t Card::peek(uint32_t address) {
    std::lock_guard lock(mutex_);
    return memory_.read(address);
}

void Card::set_write_log(bool on) {
    std::lock_guard lock(mutex_);
    // Switching the log off keeps what was recorded until take_write_log() fetches it.
    log_writes_ = on;
}

std::vector<RegisterWrite> Card::take_write_log() {
    std::lock_guard lock(mutex_);
    return std::exchange(write_log_, {});
}

}  // namespace gf1
