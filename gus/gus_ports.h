#pragma once
// The card's port layer: port addresses, register access and the operations that put the card
// into the states the composer needs. Talks to the card only through the current virtual PC's
// ports and interrupt flag.
#include <array>
#include <cstdint>

struct GusPortSet {
    uint16_t base = 0;
    uint16_t mix_control = 0;
    uint16_t irq_status = 0;
    uint16_t timer_control = 0;
    uint16_t timer_data = 0;
    uint16_t irq_dma_control = 0;
    uint16_t voice_select = 0;
    uint16_t register_select = 0;
    uint16_t data_low = 0;
    uint16_t data_high = 0;
    uint16_t dram_data = 0;
    uint8_t irq = 0;
};

GusPortSet& GusPorts();
int32_t& CardMemorySize();

// Indexed by IRQ line; 0 where the card cannot use the line.
extern const std::array<uint8_t, 16> IrqVectorTable;
extern const std::array<uint8_t, 16> IrqLatchTable;
bool IrqSupported(uint8_t irq);

void ComputeGusPorts(uint16_t base_port, uint8_t irq);

// Register access; the caller keeps the select-then-access pair from being split (interrupts off
// or inside the interrupt handler).
void GusSelectVoice(uint8_t voice);
void GusWrite8(uint8_t reg, uint8_t value);
void GusWrite16(uint8_t reg, uint16_t value);
uint8_t GusRead8(uint8_t reg);
uint16_t GusRead16(uint8_t reg);

void GusDelay();
uint8_t GusPeek(int32_t address);
void GusPoke(int32_t address, uint8_t value);
[[nodiscard]] bool GusProbe();
void GusSizeMemory();
void SavePicMasks();
void RestorePicMasks();
// Runs with interrupts disabled for its whole length.
void GusReset();
void GusStartTimer();

// What runs after every timer start: the Player installs its reset of the channels' effects
// (player/player.h) for the card session.
class TimerStartListener {
  public:
    virtual ~TimerStartListener() = default;
    virtual void TimerStarted() = 0;
};

// nullptr removes the listener. The caller keeps the object alive while it is installed.
void InstallTimerStartListener(TimerStartListener* listener);
TimerStartListener* InstalledTimerStartListener();

void GusUpload(const uint8_t* source, int32_t card_address, uint16_t count);
void GusDownload(int32_t card_address, uint8_t* destination, uint16_t count);
void GusStopVoice(uint8_t voice);
uint8_t GusReadPan(uint8_t voice);
