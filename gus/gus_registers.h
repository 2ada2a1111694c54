#pragma once
// GF1 register numbers and the values the composer writes to them. A voice register is read
// under its number plus kReadForm.
#include <cstdint>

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
constexpr uint8_t kCurrentVolume = 0x09;
constexpr uint8_t kCurrentHigh = 0x0A;
constexpr uint8_t kCurrentLow = 0x0B;
constexpr uint8_t kPan = 0x0C;
constexpr uint8_t kVolumeControl = 0x0D;
constexpr uint8_t kActiveVoices = 0x0E;
constexpr uint8_t kIrqSource = 0x0F;

// Global registers.
constexpr uint8_t kDramDmaControl = 0x41;
constexpr uint8_t kDramAddressLow = 0x43;
constexpr uint8_t kDramAddressHigh = 0x44;
constexpr uint8_t kTimerControl = 0x45;
constexpr uint8_t kTimer2Count = 0x47;
constexpr uint8_t kSamplingControl = 0x49;
constexpr uint8_t kReset = 0x4C;

// Values.
constexpr uint8_t kVoiceStopped = 0x03;  // voice control: stopped + stop
constexpr uint8_t kVoicePlayOnce = 0x00;
constexpr uint8_t kVoiceLoop = 0x08;
constexpr uint8_t kRampStopped = 0x03;  // volume control: stopped + stop
constexpr uint8_t kRampUp = 0x00;
constexpr uint8_t kRampDown = 0x40;
constexpr uint8_t kRampDoneBit = 0x01;  // volume control read: the ramp has stopped
constexpr uint8_t kRampRateFastest = 0x3F;
constexpr uint8_t kFourteenVoices = 0x0D;  // active voices minus one
constexpr uint8_t kResetHold = 0x00;
constexpr uint8_t kResetRun = 0x01;
constexpr uint8_t kResetRunDacIrq = 0x07;  // run, DAC on, card interrupts on
constexpr uint8_t kTimersOff = 0x00;
constexpr uint8_t kTimersOffPreset = 0x23;
constexpr uint8_t kTimer2IrqOn = 0x08;
constexpr uint8_t kTimer2Period = 0xDF;  // 33 steps of 320 us = 10.56 ms

// Ports relative to the base port.
constexpr uint8_t kMixLatchesLineOff = 0x0B;  // line in and out off, latches on
constexpr uint8_t kMixSelectIrqLatch = 0x4B;  // the same, IRQ/DMA control addresses the IRQ latch
constexpr uint8_t kMixOutputOn = 0x08;
constexpr uint8_t kTimerSelectControl = 0x04;
constexpr uint8_t kTimerStart2 = 0x02;
constexpr uint8_t kTimerClearFlags = 0x80;

}  // namespace gus_reg
