/*
 * Checks the scope window against a real song, player position and emulated card registers, then
 * checks that user input leaves it alone. The tests write slots and pans directly, draw the view
 * and read the cells back from the headless screen. A draw made in one step is checked in the
 * next, once the screen has been updated.
 */
#include "songwin/vox_scope_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gus/gus_ports.h"
#include "gus/gus_registers.h"
#include "platform/pc/machine.h"
#include "platform/tv/scroll_bar.h"
#include "player/player_state.h"
#include "song/song.h"
#include "songwin/testing/song_window_fixture.h"

namespace {

using VoxScopeTest = SongWindowFixture;

// Selecting the voice and writing its register are two accesses that belong together, so
// interrupts stay off for both.
void SetPan(uint8_t voice, uint8_t pan) {
    pc::InterruptsOff off;
    GusSelectVoice(voice);
    GusWrite8(gus_reg::kPan, pan);
}

// Picks the sliders out of the window's children by type, skipping labels and the view; the
// expected lists rely on them coming in channel order.
std::vector<int> Pans(const VoxScopeWindow& vox) {
    std::vector<int> pans;
    for (tv::View* v : vox.Children()) {
        if (auto* bar = dynamic_cast<tv::ScrollBar*>(v)) pans.push_back(bar->Value());
    }
    return pans;
}

TEST_F(VoxScopeTest, ShowsTheSampleLastStartedOnEachChannelAndItsPan) {
    Open();
    std::memcpy(Song().samples[3].name.data(), "SNARE", 5);
    std::memcpy(Song().samples[9].name.data(), "BASS LINE 01", 12);
    Song().sequence[0] = 4;
    Song().sequence[1] = 5;
    SetSlotNote(Song().patterns[4]->At(6, 2), 24, 3, 15);
    SetSlotNote(Song().patterns[4]->At(6, 7), 30, 9, 15);
    // A slot with a volume but no note: channel 5 must still show a blank name below.
    Song().patterns[4]->At(6, 5).byte0 = kVolumeOnlySlot;
    SetSlotNote(Song().patterns[5]->At(0, 7), 30, 3, 15);
    SetPan(2, 9);
    SetPan(7, 15);
    VoxScopeWindow* vox = App().InsertWindow(std::make_unique<VoxScopeWindow>());
    ASSERT_NE(vox, nullptr);
    EXPECT_EQ(vox->GetBounds(), tv::Rect(0, 0, 35, 10));
    EXPECT_EQ(vox->Title(), "VoxScope");
    // Order 0 leads to pattern 4, whose row 6 starts sample 3 on channel 2 and sample 9 on channel
    // 7.
    Player().order.store(0);
    Player().row.store(6);
    Run({[&] { vox->Scope().DrawView(); },
         [&] {
             EXPECT_EQ(Text(1, 3, 15), "3 SNARE        ") << Screen().Dump();
             EXPECT_EQ(Text(3, 8, 13), "BASS LINE 01 ");
             for (int i : {0, 1, 3, 4, 5, 6}) {
                 EXPECT_EQ(Text(1, 1 + i, 15), std::to_string(i + 1) + "              ")
                     << Screen().Dump();
             }
             EXPECT_EQ(AttrAt(3, 3), vox->MapColor(3));
             // Order 1 leads to pattern 5, whose row 0 has a note on channel 7 only.
             Player().order.store(1);
             Player().row.store(0);
             SetPan(2, 4);
             vox->Scope().DrawView();
         },
         [&] {
             // Channel 2 keeps its sample until its next note; channel 7 changed.
             EXPECT_EQ(Text(3, 3, 13), "SNARE        ") << Screen().Dump();
             EXPECT_EQ(Text(3, 8, 13), "SNARE        ");
         }});
    // The pan sliders follow the voices; the others stay at the power-on middle.
    EXPECT_EQ(Pans(*vox), (std::vector<int>{7, 7, 4, 7, 7, 7, 7, 15}));
}

TEST_F(VoxScopeTest, IgnoresTheUser) {
    VoxScopeWindow* vox = App().InsertWindow(std::make_unique<VoxScopeWindow>());
    // Taken before any input, so the comparison at the end shows that the click on the arrow moved
    // nothing.
    const std::vector<int> pans = Pans(*vox);
    Run({[&] {
        Screen().PushCommand(tv::cmClose);
        Click(33, 1);  // channel 1's pan slider, right arrow
        Click(2, 0);   // the close icon
        Screen().PushDrag(At(10, 0), At(20, 5));
    }});
    // The window is still current, so neither the command nor the click closed it; the bounds
    // below cover the drag.
    ASSERT_EQ(App().GetDesktop()->Current(), vox);
    EXPECT_EQ(vox->GetBounds(), tv::Rect(0, 0, 35, 10));
    EXPECT_EQ(Pans(*vox), pans);
    // No close or zoom icon promises otherwise.
    EXPECT_EQ(Text(0, 0, 35).find("[\xFE]"), std::string::npos) << Screen().Dump();
    EXPECT_EQ(Text(0, 0, 35).find("[\x18]"), std::string::npos) << Screen().Dump();
}

}  // namespace
