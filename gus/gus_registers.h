#pragma once
// The driver's view of the Gravis Ultrasound: port offsets from the base port, GF1 register
// numbers, the bits of the control registers the composer writes, and the values it writes,
// each composite value spelled as the bits it sets. A voice register is read under its number
// plus kReadForm.
#include <cstdint>

// Ports, as offsets from the card's base port.
namespace gus_port {
constexpr uint16_t kMixControl = 0x000;
constexpr uint16_t kIrqStatus = 0x006;
constexpr uint16_t kTimerControl = 0x008;
constexpr uint16_t kTimerData = 0x009;
constexpr uint16_t kIrqDmaControl = 0x00B;  // the IRQ latch while mix control selects it
constexpr uint16_t kVoiceSelect = 0x102;
constexpr uint16_t kRegisterSelect = 0x103;
constexpr uint16_t kDataLow = 0x104;   // 16-bit register data
constexpr uint16_t kDataHigh = 0x105;  // 8-bit register data
constexpr uint16_t kDramData = 0x107;  // the card memory byte at the DRAM address
}  // namespace gus_port

namespace gus_reg {

constexpr uint8_t kReadForm = 0x80;

// Voice registers (act on the voice in voice select).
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
constexpr uint8_t kIrqSource = 0x0F;

// Global registers.
constexpr uint8_t kDmaControl = 0x41;
constexpr uint8_t kDramAddressLow = 0x43;
constexpr uint8_t kDramAddressHigh = 0x44;
constexpr uint8_t kTimerControl = 0x45;
constexpr uint8_t kTimer2Count = 0x47;
constexpr uint8_t kSamplingControl = 0x49;
constexpr uint8_t kReset = 0x4C;

// Voice control (0x00) and volume control (0x0D) bits.
constexpr uint8_t kControlStopped = 0x01;  // set by the chip when the counter has stopped
constexpr uint8_t kControlStop = 0x02;     // written to stop the counter
constexpr uint8_t kControlLoop = 0x08;
constexpr uint8_t kControlDecreasing = 0x40;

constexpr uint8_t kVoiceStopped = kControlStopped | kControlStop;
constexpr uint8_t kVoicePlayOnce = 0x00;
constexpr uint8_t kVoiceLoop = kControlLoop;
constexpr uint8_t kRampStopped = kControlStopped | kControlStop;
constexpr uint8_t kRampUp = 0x00;
constexpr uint8_t kRampDown = kControlDecreasing;
constexpr uint8_t kRampDoneBit = kControlStopped;  // volume control read: the ramp has stopped

// Volume ramp rate (0x06): bits 5..0 the step, bits 7..6 the frames per step (0: every frame).
constexpr uint8_t kRampStepMask = 0x3F;
constexpr uint8_t kRampEveryFrame = 0x00;
constexpr uint8_t kRampRateFastest = kRampEveryFrame | kRampStepMask;

// Pan position (0x0C): the chip keeps the low four bits.
constexpr uint8_t kPanMask = 0x0F;

// Active voices (0x0E) holds the number of voices minus one.
constexpr uint8_t kComposerVoices = 14;
constexpr uint8_t kFourteenVoices = kComposerVoices - 1;

// Reset (0x4C).
constexpr uint8_t kResetRunBit = 0x01;     // 0 holds the chip in reset
constexpr uint8_t kResetDacOn = 0x02;      // the DAC drives the output
constexpr uint8_t kResetVoiceIrqs = 0x04;  // the card's interrupts reach its IRQ line
constexpr uint8_t kResetHold = 0x00;
constexpr uint8_t kResetRun = kResetRunBit;
constexpr uint8_t kResetRunDacIrq = kResetRunBit | kResetDacOn | kResetVoiceIrqs;

// Timer control (0x45): bit 2 / bit 3 enable the timer 1 / timer 2 interrupt. The preset the
// timer start writes first carries the timer-data command bits (start both timers, mask timer
// 2) in bits the register does not use; both interrupt enables stay clear.
constexpr uint8_t kTimer1Irq = 0x04;
constexpr uint8_t kTimer2Irq = 0x08;
constexpr uint8_t kTimersOff = 0x00;
constexpr uint8_t kTimer2IrqOn = kTimer2Irq;

// Timer data port (base + 9) while timer control (base + 8) selects the timer register.
constexpr uint8_t kSelectTimerControl = 0x04;  // written to base + 8
constexpr uint8_t kStartTimer1 = 0x01;
constexpr uint8_t kStartTimer2 = 0x02;
constexpr uint8_t kMaskTimer2 = 0x20;
constexpr uint8_t kClearTimerFlags = 0x80;  // alone: clears the expired flags

constexpr uint8_t kTimersOffPreset = kMaskTimer2 | kStartTimer2 | kStartTimer1;
constexpr uint8_t kTimer2Period = 0xDF;  // counts up from here and interrupts on overflow
constexpr uint32_t kTimer2StepUs = 320;
// The player's tick: 33 steps of timer 2, 10.56 ms.
constexpr uint32_t kTickUs = (256 - kTimer2Period) * kTimer2StepUs;

// Mix control (base + 0).
constexpr uint8_t kMixLineInOff = 0x01;
constexpr uint8_t kMixLineOutOff = 0x02;
constexpr uint8_t kMixLatchesOn = 0x08;
constexpr uint8_t kMixSelectIrqLatch = 0x40;  // IRQ/DMA control then writes the IRQ latch
constexpr uint8_t kMixLatchesLineOff = kMixLineInOff | kMixLineOutOff | kMixLatchesOn;
constexpr uint8_t kMixToIrqLatch = kMixLatchesLineOff | kMixSelectIrqLatch;
constexpr uint8_t kMixOutputOn = kMixLatchesOn;

}  // namespace gus_reg
