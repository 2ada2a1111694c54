#pragma once
// Start-up and shutdown of the composer: the console phase before the text screen exists and
// after it is gone. Everything goes through the current virtual PC (pc::CurrentMachine()).
#include <cstdint>

#include "player/card_session.h"

// Reads ULTRASND, prints what it found; true when it is present and not empty.
bool CheckEnvironment(uint16_t* base_port, uint8_t* irq);

// What start-up needs from its host besides the virtual PC and the composer session: the
// card's clock, which must run from the timer start until the card is reset at shutdown, and
// the application phase.
class StartupHost : public CardClockControl {
  public:
    // Creates and runs the application object until the user quits; false (after its console
    // line) when the application cannot run here.
    virtual bool RunApplication() = 0;
};

// The whole run: start-up, the application phase, shutdown, in the composer session that
// lives. Returns the exit code: 0 after a run, 1 when start-up or the application refused to
// run.
int RunComposer(StartupHost& host);
