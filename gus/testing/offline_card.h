#pragma once
// Test fixture: a virtual PC with a card on it, made current, stepped offline. Rendered frames
// are collected (or dropped) so that the card's output FIFO never fills.
#include <vector>

#include "gus/gus_ports.h"
#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card.h"
#include "platform/gf1/card_clock.h"
#include "platform/pc/machine.h"

struct OfflineCard {
    explicit OfflineCard(gf1::CardSetting setting = {}, uint8_t irq = gf1::kDefaultIrq)
        : machine(dos), card(machine, setting, fifo), clock(machine, card) {
        pc::UseMachine(&machine);
        ComputeGusPorts(setting.base_port, irq);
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

    pc::TestDos dos;
    pc::Machine machine;
    audio::FrameFifo fifo{gf1::kOutputFifoFrames};
    gf1::Card card;
    gf1::CardClock clock;
    bool keep_output = false;
    std::vector<audio::Frame> output;
};
