#include "player/card_session.h"

#include "base/settings.h"
#include "gus/gus_ports.h"
#include "gus/gus_session.h"
#include "player/player.h"
#include "player/player_state.h"

CardSession::CardSession(uint16_t base_port, uint8_t irq, pc::InterruptVector handler,
                         CardClockControl& clock)
    : clock_(clock) {
    ComputeGusPorts(base_port, irq);
    SetStartupDefaults();
    SetPlayerDefaults();
    if (!GusProbe()) return;
    has_card_ = true;
    GusSizeMemory();
    clock_.StartClock();
    InstallPlayerTimerStartHook();
    previous_ = GusTakeOver(handler);
}

CardSession::~CardSession() {
    if (!has_card_) return;
    GusHandBack(previous_);
    SetGusTimerStartHook(nullptr);
    clock_.StopClock();
}
