#pragma once
// The GF1's port map, register numbers and control-register bit fields, as the card's
// documentation names them. Ports are offsets from the jumpered base port.
#include <cstdint>

namespace gf1 {

// Board ports at base + 0x000..0x00F.
namespace port {
constexpr uint16_t kMixControl = 0x000;       // write: line in/out, latches, IRQ/DMA latch select
constexpr uint16_t kIrqStatus = 0x006;        // read: which interrupt sources are pending
constexpr uint16_t kTimerControl = 0x008;     // write: timer register select; read: timer flags
constexpr uint16_t kTimerData = 0x009;        // write: the selected timer register
constexpr uint16_t kIrqDmaControl = 0x00B;    // write: IRQ latch or DMA latch (mix control bit 6)
constexpr uint16_t kRegisterControl = 0x00F;  // later boards' register page; held, no effect
constexpr uint16_t kBoardLast = 0x00F;
// GF1 ports at base + 0x100..0x10F.
constexpr uint16_t kMidiControl = 0x100;  // no MIDI: reads "transmit empty", writes are dropped
constexpr uint16_t kMidiData = 0x101;
constexpr uint16_t kVoiceSelect = 0x102;
constexpr uint16_t kRegisterSelect = 0x103;
constexpr uint16_t kDataLow = 0x104;   // 16-bit register data (or its low byte)
constexpr uint16_t kDataHigh = 0x105;  // 8-bit register data (or a 16-bit register's high byte)
constexpr uint16_t kDramData = 0x107;  // card memory at the DRAM address; does not advance it
constexpr uint16_t kGf1First = 0x100;
constexpr uint16_t kGf1Last = 0x10F;
}  // namespace port

// Mix control (base + 0x000).
namespace mix {
constexpr uint8_t kLineInOff = 0x01;
constexpr uint8_t kLineOutOff = 0x02;  // mutes the card's output
constexpr uint8_t kMicIn = 0x04;
constexpr uint8_t kLatchesOn = 0x08;
constexpr uint8_t kCombineIrqs = 0x10;
constexpr uint8_t kLoopback = 0x20;
constexpr uint8_t kSelectIrqLatch = 0x40;  // IRQ/DMA control then writes the IRQ latch
constexpr uint8_t kPowerOn = kLineInOff | kLineOutOff;
}  // namespace mix

// IRQ latch (IRQ/DMA control while mix control bit 6 is set): bits 2..0 the GF1's line code.
namespace latch {
constexpr uint8_t kGf1LineMask = 0x07;
}  // namespace latch

// IRQ status (base + 0x006, read; reading does not clear).
namespace irq {
constexpr uint8_t kTimer1 = 0x04;
constexpr uint8_t kTimer2 = 0x08;
constexpr uint8_t kWave = 0x20;
constexpr uint8_t kVolume = 0x40;
constexpr uint8_t kDma = 0x80;
}  // namespace irq

// Timer control port (base + 0x008) and timer data port (base + 0x009).
namespace timer_port {
constexpr uint8_t kSelectTimerControl = 0x04;  // written to base + 8 before a base + 9 command
constexpr uint8_t kStartTimer1 = 0x01;
constexpr uint8_t kStartTimer2 = 0x02;
constexpr uint8_t kMaskTimer2 = 0x20;
constexpr uint8_t kMaskTimer1 = 0x40;
constexpr uint8_t kClearFlags = 0x80;  // alone: clears the expired flags, nothing else
// Read of base + 8.
constexpr uint8_t kFlagAny = 0x80;
constexpr uint8_t kFlagTimer1 = 0x40;
constexpr uint8_t kFlagTimer2 = 0x20;
}  // namespace timer_port

// GF1 register numbers. Voice registers act on the voice in voice select; a voice register is
// read under its number plus kReadForm.
namespace reg {
constexpr uint8_t kReadForm = 0x80;
constexpr uint8_t kVoiceControl = 0x00;
constexpr uint8_t kFrequency = 0x01;
constexpr uint8_t kLoopStartHigh = 0x02;
constexpr uint8_t kLoopStartLow = 0x03;
constexpr uint8_t kEndHigh = 0x04;
constexpr uint8_t kEndLow = 0x05;
constexpr uint8_t kRampRate = 0x06;
constexpr uint8_t kRampStart = 0x07;
constexpr uint8_t kRampEnd = 0x08;
constexpr uint8_t kVolume = 0x09;
constexpr uint8_t kPositionHigh = 0x0A;
constexpr uint8_t kPositionLow = 0x0B;
constexpr uint8_t kPan = 0x0C;
constexpr uint8_t kVolumeControl = 0x0D;
constexpr uint8_t kActiveVoices = 0x0E;
constexpr uint8_t kIrqSource = 0x0F;  // read form only
constexpr uint8_t kLastVoiceRegister = 0x0F;

constexpr uint8_t kDmaControl = 0x41;
constexpr uint8_t kDmaAddress = 0x42;
constexpr uint8_t kDramAddressLow = 0x43;
constexpr uint8_t kDramAddressHigh = 0x44;
constexpr uint8_t kTimerControl = 0x45;
constexpr uint8_t kTimer1Count = 0x46;
constexpr uint8_t kTimer2Count = 0x47;
constexpr uint8_t kSamplingFrequency = 0x48;
constexpr uint8_t kSamplingControl = 0x49;
constexpr uint8_t kJoystickTrim = 0x4B;
constexpr uint8_t kReset = 0x4C;

// True for the registers that are written and read as 16 bits (data low port).
constexpr bool IsWide(uint8_t number) {
    switch (number) {
        case kFrequency:
        case kLoopStartHigh:
        case kLoopStartLow:
        case kEndHigh:
        case kEndLow:
        case kVolume:
        case kPositionHigh:
        case kPositionLow:
        case kDmaAddress:
        case kDramAddressLow:
            return true;
        default:
            return false;
    }
}
}  // namespace reg

// Voice control (0x00) and volume control (0x0D) share their layout except bit 2.
namespace control {
constexpr uint8_t kStopped = 0x01;        // set by the chip at the end; the counter does not move
constexpr uint8_t kStop = 0x02;           // written to stop the counter
constexpr uint8_t kWide = 0x04;           // voice control: 16-bit data (this card plays 8-bit)
constexpr uint8_t kRollover = 0x04;       // volume control: roll over (held, no effect here)
constexpr uint8_t kLoop = 0x08;           // at the end go on from the other limit
constexpr uint8_t kBidirectional = 0x10;  // with loop: reverse at each limit
constexpr uint8_t kIrqEnable = 0x20;      // interrupt when the counter reaches a limit
constexpr uint8_t kDecreasing = 0x40;     // counting down
constexpr uint8_t kIrqPending = 0x80;     // set by the chip; cleared by the IRQ source read
constexpr uint8_t kHalted = kStopped | kStop;
}  // namespace control

// Volume ramp rate (0x06): bits 5..0 step size, bits 7..6 frames per step (1, 8, 64, 512).
namespace ramp_rate {
constexpr uint8_t kStepMask = 0x3F;
constexpr int kIntervalShift = 6;
}  // namespace ramp_rate

// Timer control (0x45).
namespace timer_control {
constexpr uint8_t kTimer1Irq = 0x04;
constexpr uint8_t kTimer2Irq = 0x08;
}  // namespace timer_control

// Reset (0x4C).
namespace reset {
constexpr uint8_t kRun = 0x01;  // 0 holds the chip in reset
constexpr uint8_t kDacOn = 0x02;
constexpr uint8_t kVoiceIrqs = 0x04;  // wave and volume interrupts enabled
}  // namespace reset

// DRAM DMA control (0x41) and the IRQ source register (0x8F).
namespace dma_control {
constexpr uint8_t kIrqPending = 0x40;  // read: a DMA transfer finished (never: no DMA here)
}  // namespace dma_control
namespace irq_source {
constexpr uint8_t kVoiceMask = 0x1F;
constexpr uint8_t kNoVolumeIrq = 0x40;  // 0: the voice's ramp interrupt is pending
constexpr uint8_t kNoWaveIrq = 0x80;    // 0: the voice's wave interrupt is pending
constexpr uint8_t kNothingPending = kNoVolumeIrq | kNoWaveIrq;
}  // namespace irq_source

// The GF1's IRQ line codes (IRQ latch bits 2..0) and the lines they select; code 0 is none.
constexpr int kNoLine = -1;
constexpr int LineOfLatchCode(uint8_t code) {
    constexpr int kLines[8] = {kNoLine, 2, 5, 3, 7, 11, 12, 15};
    return kLines[code & latch::kGf1LineMask];
}

}  // namespace gf1
