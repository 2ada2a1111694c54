/*
 * Redraws the menu bar, then writes the memory readout over it and refreshes the menu's option
 * ticks.
 */
#include "app/composer_menu_bar.h"

#include "app/option_ticks.h"
#include "gus/gus_ports.h"
#include "song/song.h"
#include "ui/used_readout.h"

namespace {

constexpr int kReadoutColumn = 65;

}  // namespace

void ComposerMenuBar::Draw() {
    MenuBar::Draw();
    WriteStr(kReadoutColumn, 0, UsedReadout(UsedBytes(), CardMemorySize()), 1);
    UpdateOptionTicks(GetMenu());
}
