/*
 * Ties the card's start-up and shutdown to the lifetime of a scoped object and runs a caller's
 * body inside it, keeping the interrupt vector returned by the takeover so that it can be handed
 * back.
 */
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
    // has_card_ stays false here, which makes the destructor skip its shutdown steps.
    if (!GusProbe()) return;
    has_card_ = true;
    GusSizeMemory();
    clock_.StartClock();
    InstallTimerStartListener(&effects_reset_);
    previous_ = GusTakeOver(handler);
}

CardSession::~CardSession() {
    if (!has_card_) return;
    GusHandBack(previous_);
    InstallTimerStartListener(nullptr);
    clock_.StopClock();
}

void RunOnCard(pc::Machine& machine, Notices& notices, uint16_t base_port, uint8_t irq,
               pc::InterruptVector handler, CardClockControl& clock,
               const std::function<void()>& body) {
    pc::UseMachine(&machine);
    InstallNotices(&notices);
    {
        // The inner block destroys the session, whose shutdown needs the machine, before the two
        // uninstalls below.
        const CardSession card(base_port, irq, handler, clock);
        if (card.HasCard()) {
            body();
        } else {
            ErrorBox("The card does not answer.");
        }
    }
    InstallNotices(nullptr);
    pc::UseMachine(nullptr);
}
