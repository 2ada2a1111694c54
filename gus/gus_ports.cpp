/*
 * Drives the sound card through its I/O ports. A register access takes two steps, first the
 * register's number and then the data, and voice registers also depend on the voice selected
 * before. Sequences that must not be split therefore run with interrupts off. ComputeGusPorts has
 * to come before any access to the card, and GusSizeMemory before uploads that rely on
 * CardMemorySize. The port set, memory size and saved masks live in the session's parts.
 */
#include "gus/gus_ports.h"

#include "gus/gus_parts.h"
#include "gus/gus_registers.h"
#include "platform/pc/machine.h"

GusPortSet& GusPorts() {
    return InstalledParts<GusParts>::Get().ports;
}
int32_t& CardMemorySize() {
    return InstalledParts<GusParts>::Get().card_memory_size;
}

// Indexed by IRQ; 0 means the IRQ cannot be used. Lines below 8 sit at 0x08 + irq, so IRQ 5 is
// 0x0D, and the upper ones at 0x70 + irq - 8, so IRQ 11 is 0x73.
const std::array<uint8_t, 16> IrqVectorTable = {0, 0, 0x0A, 0x0B, 0,    0x0D, 0, 0x0F,
                                                0, 0, 0,    0x73, 0x74, 0,    0, 0x77};
// The card's own code for each IRQ. It is nonzero for the same IRQs as the vector table, and the
// two must stay in step.
const std::array<uint8_t, 16> IrqLatchTable = {0, 0, 1, 3, 0, 2, 0, 4, 0, 0, 0, 5, 6, 0, 0, 7};

namespace {

constexpr uint16_t kDelayPort = 0x300;
constexpr int kDelayReads = 7;
using Pic = pc::InterruptController;
constexpr uint8_t kAllLinesOpen = 0x00;
constexpr uint8_t kIrqLineMask = 0x0F;
// Files hold unsigned samples, the card signed ones.
constexpr uint8_t kSignFlip = 0x80;

constexpr uint8_t kPanEven = 0x04;
constexpr uint8_t kPanOdd = 0xFB;  // the chip keeps the low four bits: pan 11
constexpr uint8_t kResetVoices = 13;
// After the flags are cleared the timer data is written 0: no timer started, none masked.
constexpr uint8_t kTimerDataClear = 0x00;

// Not owned; it may be null, and then nobody is told of a start.
TimerStartListener* g_timer_start_listener = nullptr;

void SetDramAddress(int32_t address) {
    // The address is split into its low 16 bits and the rest: 0x12345 goes out as 0x2345 and 0x01.
    GusWrite16(gus_reg::kDramAddressLow, static_cast<uint16_t>(address));
    GusWrite8(gus_reg::kDramAddressHigh, static_cast<uint8_t>(address >> 16));
}

// The block transfers send the high part first, as the original driver does.
void SetDramAddressHighFirst(int32_t address) {
    GusWrite8(gus_reg::kDramAddressHigh, static_cast<uint8_t>(address >> 16));
    GusWrite16(gus_reg::kDramAddressLow, static_cast<uint16_t>(address));
}

// The values are dropped: the reads themselves acknowledge pending interrupts.
void ReadAcknowledgeRegisters() {
    GusRead8(gus_reg::kDmaControl);
    GusRead8(gus_reg::kSamplingControl);
    GusRead8(gus_reg::kReadForm | gus_reg::kIrqSource);
}

void ClearGlobalControls() {
    GusWrite8(gus_reg::kDmaControl, 0);
    GusWrite8(gus_reg::kTimerControl, gus_reg::kTimersOff);
    GusWrite8(gus_reg::kSamplingControl, 0);
}

}  // namespace

bool IrqSupported(uint8_t irq) {
    // The range test comes first, so an IRQ of 16 or more never indexes the table.
    return irq < IrqVectorTable.size() && IrqVectorTable[irq] != 0;
}

void ComputeGusPorts(uint16_t base_port, uint8_t irq) {
    const auto at = [base_port](uint16_t offset) {
        return static_cast<uint16_t>(base_port + offset);
    };
    // Only stores the port numbers and the IRQ; nothing is sent to the card.
    GusPortSet& ports = GusPorts();
    ports.base = base_port;
    ports.mix_control = at(gus_port::kMixControl);
    ports.irq_status = at(gus_port::kIrqStatus);
    ports.timer_control = at(gus_port::kTimerControl);
    ports.timer_data = at(gus_port::kTimerData);
    ports.irq_dma_control = at(gus_port::kIrqDmaControl);
    ports.voice_select = at(gus_port::kVoiceSelect);
    ports.register_select = at(gus_port::kRegisterSelect);
    ports.data_low = at(gus_port::kDataLow);
    ports.data_high = at(gus_port::kDataHigh);
    ports.dram_data = at(gus_port::kDramData);
    ports.irq = irq;
}

void GusSelectVoice(uint8_t voice) {
    pc::outb(GusPorts().voice_select, voice);
}

void GusWrite8(uint8_t reg, uint8_t value) {
    const GusPortSet& ports = GusPorts();
    // The card remembers the selected register. If an interrupt handler selected another one
    // between these two writes, the value would end up there, so callers that run alongside a
    // handler turn interrupts off.
    pc::outb(ports.register_select, reg);
    pc::outb(ports.data_high, value);
}

void GusWrite16(uint8_t reg, uint16_t value) {
    const GusPortSet& ports = GusPorts();
    pc::outb(ports.register_select, reg);
    // 16-bit registers are written as one word from the low data port on, while 8-bit registers
    // use the high port alone.
    pc::outw(ports.data_low, value);
}

uint8_t GusRead8(uint8_t reg) {
    const GusPortSet& ports = GusPorts();
    pc::outb(ports.register_select, reg);
    return pc::inb(ports.data_high);
}

uint16_t GusRead16(uint8_t reg) {
    const GusPortSet& ports = GusPorts();
    pc::outb(ports.register_select, reg);
    return pc::inw(ports.data_low);
}

void GusDelay() {
    // The values read do not matter, only the time the bus takes for each read.
    for (int i = 0; i < kDelayReads; ++i) pc::inb(kDelayPort);
}

uint8_t GusPeek(int32_t address) {
    // Peek and poke handle the raw stored byte, without the sign flip of the block transfers, and
    // do not turn interrupts off themselves.
    SetDramAddress(address);
    return pc::inb(GusPorts().dram_data);
}

void GusPoke(int32_t address, uint8_t value) {
    SetDramAddress(address);
    pc::outb(GusPorts().dram_data, value);
}

bool GusProbe() {
    GusWrite8(gus_reg::kReset, gus_reg::kResetHold);
    GusDelay();
    GusDelay();
    GusWrite8(gus_reg::kReset, gus_reg::kResetRun);
    GusPoke(0x00000, 0xAA);
    // A different value at a second address keeps a byte merely left on the bus from passing for
    // memory. Address 0x100 lies within the sample area, so probing overwrites sample data.
    GusPoke(0x00100, 0x55);
    const uint8_t value = GusPeek(0x00000);
    GusWrite8(gus_reg::kReset, gus_reg::kResetRun);
    return value == 0xAA;
}

void GusSizeMemory() {
    // Entry 0 stands for no working memory. The last size is listed twice, so the fifth round
    // repeats the fourth and both counts give 1 MB.
    static constexpr std::array<int32_t, 6> kSizes = {0, 262144, 524288, 786432, 1048576, 1048576};
    constexpr int32_t kTestOffset = 1000;
    constexpr uint8_t kTestByte = 0xAA;
    int n = 0;
    for (int k = 1; k <= 5; ++k) {
        // On a 256 KB card the byte at 261144 reads back, the one at 523288 does not, so n stays 1
        // and the size is 262144. The test bytes overwrite card memory, so sizing belongs before
        // any sample is loaded.
        const int32_t address = kSizes[static_cast<size_t>(k)] - kTestOffset;
        GusPoke(address, kTestByte);
        // Gives the DRAM time to settle on the real card.
        [[maybe_unused]] volatile int settle = 0;
        // The volatile variable keeps the compiler from removing the loop.
        for (int round = 0; round < 65535; ++round) settle = round;
        if (GusPeek(address) != kTestByte) break;
        ++n;
    }
    CardMemorySize() = kSizes[static_cast<size_t>(n)];
}

void SavePicMasks() {
    // Has to run before GusStartTimer, which overwrites both masks.
    GusParts& parts = InstalledParts<GusParts>::Get();
    pc::InterruptsOff off;
    parts.saved_master_mask = pc::inb(Pic::kMasterMask);
    parts.saved_slave_mask = pc::inb(Pic::kSlaveMask);
}

void RestorePicMasks() {
    const GusParts& parts = InstalledParts<GusParts>::Get();
    pc::InterruptsOff off;
    pc::outb(Pic::kMasterMask, parts.saved_master_mask);
    pc::outb(Pic::kSlaveMask, parts.saved_slave_mask);
}

void GusReset() {
    // Interrupts stay off for the whole sequence, since handlers must not see the card half set up
    // or change the selected voice or register.
    pc::InterruptsOff off;
    pc::outb(GusPorts().mix_control, gus_reg::kMixLatchesLineOff);
    GusWrite8(gus_reg::kReset, gus_reg::kResetHold);
    GusDelay();
    GusDelay();
    GusWrite8(gus_reg::kReset, gus_reg::kResetRun);
    GusDelay();
    GusDelay();
    ClearGlobalControls();
    GusWrite8(gus_reg::kActiveVoices, gus_reg::kFourteenVoices);
    pc::inb(GusPorts().irq_status);
    ReadAcknowledgeRegisters();
    for (uint8_t voice = 0; voice < kResetVoices; ++voice) {
        GusSelectVoice(voice);
        GusWrite8(gus_reg::kVoiceControl, gus_reg::kVoiceStopped);
        GusWrite8(gus_reg::kVolumeControl, gus_reg::kRampStopped);
        GusWrite8(gus_reg::kPan, voice % 2 == 0 ? kPanEven : kPanOdd);
    }
    // Repeated after the voices are stopped, so that nothing they raised until then stays pending.
    ReadAcknowledgeRegisters();
    GusWrite8(gus_reg::kReset, gus_reg::kResetRunDacIrq);
    GusWrite8(gus_reg::kReset, gus_reg::kResetRunDacIrq);
    // The mix control decides which latch the next write reaches, so it must come right before the
    // IRQ code; for IRQ 5 that code is 2. The mask keeps the index within the 16 entries.
    pc::outb(GusPorts().mix_control, gus_reg::kMixToIrqLatch);
    pc::outb(GusPorts().irq_dma_control, IrqLatchTable[GusPorts().irq & kIrqLineMask]);
    pc::outb(GusPorts().mix_control, gus_reg::kMixLatchesLineOff);
    ClearGlobalControls();
    pc::outb(GusPorts().timer_data, gus_reg::kClearTimerFlags);
    pc::outb(GusPorts().timer_data, kTimerDataClear);
    pc::outb(GusPorts().mix_control, gus_reg::kMixLatchesLineOff);
}

void InstallTimerStartListener(TimerStartListener* listener) {
    g_timer_start_listener = listener;
}

TimerStartListener* InstalledTimerStartListener() {
    return g_timer_start_listener;
}

void GusStartTimer() {
    {
        pc::InterruptsOff off;
        // The timers are off while the controllers and the count are set; timer 2 starts only
        // after its count and interrupt are in place.
        GusWrite8(gus_reg::kTimerControl, gus_reg::kTimersOffPreset);
        pc::outb(Pic::kMasterMask, kAllLinesOpen);
        pc::outb(Pic::kSlaveMask, kAllLinesOpen);
        // Ends an interrupt still in service on either controller, which would otherwise hold back
        // later ones.
        pc::outb(Pic::kMasterCommand, Pic::kNonSpecificEoi);
        pc::outb(Pic::kSlaveCommand, Pic::kNonSpecificEoi);
        GusWrite8(gus_reg::kTimer2Count, gus_reg::kTimer2Period);
        GusWrite8(gus_reg::kTimerControl, gus_reg::kTimer2IrqOn);
        pc::outb(GusPorts().timer_control, gus_reg::kSelectTimerControl);
        pc::outb(GusPorts().timer_data, gus_reg::kStartTimer2);
        pc::outb(GusPorts().mix_control, gus_reg::kMixOutputOn);
    }
    // Called outside the block above, so the listener does not run inside the interrupts-off
    // section.
    if (TimerStartListener* listener = InstalledTimerStartListener()) listener->TimerStarted();
}

void GusUpload(const uint8_t* source, int32_t card_address, uint16_t count) {
    // Interrupts stay off for all count bytes, so long transfers are split by the caller. The
    // card's size is not checked here either; UploadFromFile cuts the count before calling.
    pc::InterruptsOff off;
    for (uint16_t i = 0; i < count; ++i) {
        // The address is set anew for each byte, so crossing a 64 KB boundary needs no special
        // case.
        SetDramAddressHighFirst(card_address + i);
        pc::outb(GusPorts().dram_data, static_cast<uint8_t>(source[i] ^ kSignFlip));
    }
}

void GusDownload(int32_t card_address, uint8_t* destination, uint16_t count) {
    pc::InterruptsOff off;
    for (uint16_t i = 0; i < count; ++i) {
        SetDramAddressHighFirst(card_address + i);
        // The same XOR undoes the upload's: 0x01 is stored as 0x81 and comes back as 0x01.
        destination[i] = static_cast<uint8_t>(pc::inb(GusPorts().dram_data) ^ kSignFlip);
    }
}

void GusStopVoice(uint8_t voice) {
    pc::InterruptsOff off;
    // Selecting and writing belong together; a handler selecting another voice in between would
    // get that one stopped instead.
    GusSelectVoice(voice);
    GusWrite8(gus_reg::kVoiceControl, gus_reg::kVoiceStopped);
}

uint8_t GusReadPan(uint8_t voice) {
    pc::InterruptsOff off;
    GusSelectVoice(voice);
    // The register number is combined with its read form, and the mask drops bits that are not
    // part of the pan position.
    return GusRead8(gus_reg::kReadForm | gus_reg::kPan) & gus_reg::kPanMask;
}
