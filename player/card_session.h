#pragma once
// The card session both the composer and the offline renderer run: the card start-up steps
// after the settings are known, a run with the card's timer interrupt going to a handler, and
// the shutdown steps. Everything goes through the current virtual PC.
#include <cstdint>

#include "platform/pc/vector_table.h"

// What a session needs from the program around it.
class CardSessionHost {
  public:
    virtual ~CardSessionHost() = default;
    // The card's clock runs from just before the card is taken over until just after it has
    // been handed back (a host that steps card time itself does nothing here).
    virtual void StartClock() = 0;
    virtual void StopClock() = 0;
    // The run, with the card's timer interrupt going to the session's handler.
    virtual void Run() = 0;
};

enum class CardSessionResult { kRan, kNoCard };

// Computes the card's ports, sets the start-up and player defaults, probes the card (kNoCard
// when it does not answer: nothing is allocated, hooked or started), sizes its memory,
// allocates the pattern store and the transfer buffer, starts the clock, takes the card over
// with `handler` and runs the host. Afterwards: the card handed back, the timer start listener
// removed, the clock stopped, the buffers freed.
CardSessionResult RunCardSession(uint16_t base_port, uint8_t irq, pc::InterruptVector handler,
                                 CardSessionHost& host);
