#include "player/card_session.h"

#include "base/settings.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "gus/gus_session.h"
#include "player/player.h"
#include "player/player_state.h"
#include "song/song.h"

CardSessionResult RunCardSession(uint16_t base_port, uint8_t irq, pc::InterruptVector handler,
                                 CardSessionHost& host) {
    ComputeGusPorts(base_port, irq);
    SetStartupDefaults();
    SetPlayerDefaults();
    if (!GusProbe()) return CardSessionResult::kNoCard;
    GusSizeMemory();
    AllocatePatterns();
    AllocateTransferBuffer();
    host.StartClock();
    ChannelEffectsReset effects_reset;
    InstallTimerStartListener(&effects_reset);
    const pc::InterruptVector previous = GusTakeOver(handler);

    host.Run();

    GusHandBack(previous);
    InstallTimerStartListener(nullptr);
    host.StopClock();
    FreeTransferBuffer();
    FreePatterns();
    return CardSessionResult::kRan;
}
