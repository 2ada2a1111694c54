#pragma once
// The card session both the composer and the offline renderer run: the card start-up steps
// after the settings are known, done by the constructor, and the shutdown steps, done in reverse
// order by the destructor. In between the card's timer interrupt goes to the given handler.
// Everything goes through the current virtual PC and the composer session that lives.
#include <cstdint>
#include <functional>

#include "base/notices.h"
#include "platform/pc/machine.h"
#include "platform/pc/vector_table.h"
#include "player/player.h"

// The card's clock, which runs from just before the card is taken over until just after it has
// been handed back (a host that steps card time itself does nothing here).
class CardClockControl {
  public:
    virtual ~CardClockControl() = default;
    virtual void StartClock() = 0;
    virtual void StopClock() = 0;
};

// The clock of a host that steps card time itself (the renderer, the tests).
class SteppedCardClock final : public CardClockControl {
  public:
    void StartClock() override {}
    void StopClock() override {}
};

class CardSession {
  public:
    // Computes the card's ports, sets the start-up and player defaults and probes the card.
    // When it answers: sizes its memory, starts the clock and takes the card over with
    // `handler`, the Player's channel effects reset installed as the timer start listener. When it
    // does not, nothing is hooked or started (HasCard() is false).
    CardSession(uint16_t base_port, uint8_t irq, pc::InterruptVector handler,
                CardClockControl& clock);
    // With a card: the card handed back, the timer start listener removed, the clock stopped.
    ~CardSession();
    CardSession(const CardSession&) = delete;
    CardSession& operator=(const CardSession&) = delete;

    bool HasCard() const { return has_card_; }

  private:
    CardClockControl& clock_;
    ChannelEffectsReset effects_reset_;
    bool has_card_ = false;
    pc::InterruptVector previous_{};
};

// Runs `body` with `machine` as the current virtual PC, `notices` installed and a card session
// open; when the card does not answer, shows "The card does not answer." instead. Both are
// uninstalled again afterwards.
void RunOnCard(pc::Machine& machine, Notices& notices, uint16_t base_port, uint8_t irq,
               pc::InterruptVector handler, CardClockControl& clock,
               const std::function<void()>& body);
