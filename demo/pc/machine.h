#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "demo/pc/cpu.h"
#include "demo/pc/ega.h"
#include "demo/pc/interrupt_controller.h"
#include "demo/pc/keyboard.h"
#include "demo/pc/video_bios.h"

namespace demo::pc {

// Time on the virtual PC is counted in cycles of the timer chip's 1193182 Hz input clock.
inline constexpr uint64_t kPitHz = 1193182;
// Counter 0 runs with count 0 (65536): interrupt 08h about 18.2 times a second.
inline constexpr uint64_t kTimerPeriodCycles = 65536;
inline constexpr uint64_t CyclesFromMs(uint64_t ms) {
    return ms * kPitHz / 1000;
}

inline constexpr uint8_t kTimerVector = 0x08;
inline constexpr int kTimerLine = 0;

// A far pointer to an interrupt routine: the routine and the data it runs with.
struct InterruptVector {
    void (*routine)(void* context) = nullptr;
    void* context = nullptr;
    bool operator==(const InterruptVector&) const = default;
};

class Machine;

// What lets time pass on the virtual PC: the program runs instantly between the points where it
// waits or polls. The real-time driver follows the wall clock and the presenter; a test drives
// time itself.
class Host {
  public:
    virtual ~Host() = default;
    // The processor spins in a wait loop until `deadline` (in cycles) at most. Let some time
    // pass (Machine::AdvanceTo), at least up to the next interrupt or outside event.
    virtual void PassTime(Machine& pc, uint64_t deadline) = 0;
    // The program looks at the keyboard: a chance to bring outside input and time up to date.
    virtual void Poll(Machine& pc) = 0;
};

// Sees every timer interrupt as it is delivered: before the handler runs and after it returns.
class TickObserver {
  public:
    virtual ~TickObserver() = default;
    virtual void BeforeTick(Machine& pc, uint64_t tick) = 0;
    virtual void AfterTick(Machine& pc, uint64_t tick) = 0;
};

struct MachineConfig {
    CpuClass cpu = CpuClass::k80286;
    VideoConfig video;
    // DOS console output (standard output).
    std::function<void(std::string_view)> console;
};

// One IBM PC AT compatible with an EGA, as far as the show uses it. Single-threaded: interrupts
// are delivered while the program waits or polls, never in between.
class Machine {
  public:
    Machine(MachineConfig config, Host& host);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Cpu& GetCpu() { return cpu_; }
    Ega& GetEga() { return ega_; }
    const Ega& GetEga() const { return ega_; }
    VideoBios& GetBios() { return bios_; }
    Keyboard& GetKeyboard() { return keyboard_; }
    InterruptController& GetPic() { return pic_; }

    void Out(uint16_t port, uint8_t value);
    uint8_t In(uint16_t port);

    InterruptVector Vector(uint8_t number) const { return vectors_[number]; }
    void SetVector(uint8_t number, InterruptVector vector) { vectors_[number] = vector; }

    // DOS services (INT 21h).
    void DosSetBreakCheck(bool on) { break_check_ = on; }                           // AX=3301h DL
    bool DosBreakCheck() const { return break_check_; }                             // AX=3300h
    InterruptVector DosGetVector(uint8_t number) const { return Vector(number); }   // AH=35h
    void DosSetVector(uint8_t number, InterruptVector v) { SetVector(number, v); }  // AH=25h
    void DosWrite(std::string_view text);                                           // AH=40h

    // The program's waits: one round of a busy-wait loop, a key check (INT 16h AH=01h) and a
    // millisecond delay.
    void Idle();
    bool KeyWaiting();
    void DelayMs(uint32_t ms);

    uint64_t Now() const { return now_; }
    uint64_t NextTimerDue() const { return next_timer_; }
    // Timer interrupts raised since power-on.
    uint64_t TimerTicks() const { return timer_ticks_; }
    // The BIOS clock (0040:006C), counted by the BIOS's own timer handler.
    uint32_t BiosTickCount() const { return bios_tick_count_; }
    // Time passes up to `cycles`: every timer interrupt due on the way is raised and delivered.
    void AdvanceTo(uint64_t cycles);
    void SetTickObserver(TickObserver* observer) { observer_ = observer; }

  private:
    static void BiosTimerHandler(void* context);
    void DeliverInterrupts();

    Cpu cpu_;
    Ega ega_;
    VideoBios bios_;
    Keyboard keyboard_;
    InterruptController pic_;
    std::array<InterruptVector, 256> vectors_{};
    std::function<void(std::string_view)> console_;
    Host& host_;
    TickObserver* observer_ = nullptr;
    bool break_check_ = false;  // DOS starts with BREAK=OFF
    bool delivering_ = false;
    uint64_t now_ = 0;
    uint64_t next_timer_ = kTimerPeriodCycles;
    uint64_t timer_ticks_ = 0;
    uint32_t bios_tick_count_ = 0;
};

}  // namespace demo::pc
