#pragma once
// Test fixture: a virtual PC with a card on it, made current, stepped offline. The card's ports
// are computed into the session that lives. Rendered frames
// are collected (or dropped) so that the card's output FIFO never fills.
#include <vector>

#include "gus/gus_ports.h"
#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card.h"
#include "platform/gf1/card_clock.h"
#include "platform/pc/machine.h"

struct OfflineCard {
    explicit OfflineCard(gf1::CardSetting setting = {}, uint8_t irq_line = gf1::kDefaultIrq)
        : base_port(setting.base_port),
          irq(irq_line),
          machine(dos),
          card(machine, setting, fifo),
          clock(machine, card) {
        pc::UseMachine(&machine);
        ComputeGusPorts(setting.base_port, irq_line);
    }
    ~OfflineCard() { pc::UseMachine(nullptr); }

    // Advances card time by `frames`, delivering interrupts on this thread.
    void Step(uint64_t frames) {
        constexpr uint64_t kSlice = 1024;
        while (frames > 0) {
            const uint64_t n = frames < kSlice ? frames : kSlice;
            clock.step(n);
            Drain();
            frames -= n;
        }
    }

    void Drain() {
        audio::Frame buffer[1024];
        while (size_t n = fifo.pop(buffer, 1024)) {
            if (keep_output) output.insert(output.end(), buffer, buffer + n);
        }
    }

    const uint16_t base_port;
    const uint8_t irq;
    pc::TestDos dos;
    pc::Machine machine;
    audio::FrameFifo fifo{gf1::kOutputFifoFrames};
    gf1::Card card;
    gf1::CardClock clock;
    bool keep_output = false;
    std::vector<audio::Frame> output;
};
