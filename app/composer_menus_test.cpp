/*
 * Checks the menu tree and the status line as data, then the menu bar as it appears on the screen.
 * The table tests build both definitions under a bare session and compare them field by field. The
 * menu bar tests need a whole application: they set the memory figures or push keys, update the
 * screen and read the text back from it. The memory figures are shared state, so the readout tests
 * put the used bytes back to their empty value as they end.
 */
#include "app/composer_menus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/composer_menu_bar.h"
#include "app/composer_session.h"
#include "app/testing/composer_app_fixture.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "platform/tv/keys.h"
#include "platform/tv/menu_bar.h"
#include "song/song.h"
#include "ui/used_readout.h"

namespace {

// One expected menu item. An empty text stands for a separator, and ExpectItems then ignores the
// other fields.
struct ItemRow {
    std::string text;
    std::string key_text;
    uint16_t key_code;
    uint16_t command;
    uint16_t help_ctx;
};

// A separator.
const ItemRow kRule{"", "", 0, 0, 0};

// Compares one submenu with its rows, in order. The fatal checks come before the loop because it
// follows submenu.submenu and indexes items by row number. A fatal failure leaves only this
// helper, so the calling test still goes on to the next submenu.
void ExpectItems(const tv::MenuItem& submenu, const std::string& title,
                 const std::vector<ItemRow>& rows) {
    EXPECT_EQ(submenu.text, title);
    EXPECT_EQ(submenu.help_ctx, 0) << title;
    ASSERT_TRUE(submenu.submenu) << title;
    const std::vector<tv::MenuItem>& items = submenu.submenu->items;
    ASSERT_EQ(items.size(), rows.size()) << title;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ItemRow& row = rows[i];
        const tv::MenuItem& item = items[i];
        const std::string where = title + " item " + std::to_string(i) + " " + row.text;
        if (row.text.empty()) {
            EXPECT_TRUE(item.IsSeparator()) << where;
            continue;
        }
        EXPECT_EQ(item.text, row.text) << where;
        EXPECT_EQ(item.key_text, row.key_text) << where;
        EXPECT_EQ(item.key_code, row.key_code) << where;
        EXPECT_EQ(item.command, row.command) << where;
        EXPECT_EQ(item.help_ctx, row.help_ctx) << where;
    }
}

// The menus read the settings for their ticks.
using ComposerMenusTest = SessionTest<ComposerSession>;

// A key code has the scan code in its high byte and the character in its low byte. Ctrl+Z (0x2C1A)
// and Alt+Z (0x2C00) are thus the same key, told apart by the low byte alone. Items without a key
// have an empty key text and code 0. Ticks are not compared here.
TEST_F(ComposerMenusTest, EveryMenuWithItsItemsKeysCommandsAndHelpContexts) {
    const tv::Menu bar = ComposerMenu();
    // The submenus are indexed 0 to 4 below, so a shorter bar has to end the test here.
    ASSERT_EQ(bar.items.size(), 5u);
    ExpectItems(bar.items[0], "~\xF0~",
                {{"~P~lay All", "F5", 0x3F00, 295, 0},
                 {"Play ~A~ll      (Track)", "Alt+F5", 0x6C00, 294, 0},
                 {"Play From ~O~rder", "F7", 0x4100, 283, 0},
                 {"Play From Order (Trac~k~)", "Alt+F7", 0x6E00, 260, 0},
                 {"~S~top Play", "F8", 0x4200, 280, 0},
                 kRule,
                 {"Clear All Samples", "", 0, 264, 0},
                 {"Clear All Sequences", "", 0, 265, 0},
                 {"Clear All Patterns", "", 0, 266, 0},
                 kRule,
                 {"~U~ndo", "Ctrl+Z", 0x2C1A, 302, 0},
                 {"~R~edo", "Ctrl+Y", 0x1519, 303, 0}});
    ExpectItems(bar.items[1], "~F~ile",
                {{"~N~ew", "", 0, 30, 0xFF01},
                 {"~O~pen", "F3", 0x3D00, 31, 0xFF02},
                 {"~S~ave", "F4", 0x3E00, 32, 0xFF03},
                 {"save ~A~s...", "", 0, 33, 0xFF04},
                 {"E~x~port Audio...", "", 0, 311, 0},
                 {"~I~mport Module...", "", 0, 310, 0},
                 {"~C~lose", "F2", 0x3C00, 272, 0},
                 kRule,
                 {"~E~xit", "Alt-X", 0x2D00, 1, 0xFF08}});
    ExpectItems(bar.items[2], "~P~atternEditor",
                {{"Slot ~C~opy", "Alt+C", 0x2E00, 21, 0xFF12},
                 {"Slot ~P~aste", "Alt+O", 0x1800, 22, 0xFF13},
                 {"Slot Clea~r~", "Alt+Z", 0x2C00, 24, 0xFF14},
                 kRule,
                 {"Slot Select Begining", "Alt+B", 0x3000, 296, 0xFF12},
                 {"Slot Select End", "Alt+E", 0x1200, 297, 0xFF12},
                 kRule,
                 {"Select Current Pattern", "Alt+M", 0x3200, 273, 0},
                 {"Clear Current Pattern", "", 0, 267, 0},
                 kRule,
                 {"Group ~V~ol/Com/Sam Set", "Alt+S", 0x1F00, 299, 0},
                 {"Group Oct Incre~m~ent", "Alt+W", 0x1100, 300, 0},
                 {"Group Oct ~D~ecrement", "Alt+Q", 0x1000, 301, 0},
                 kRule,
                 {"Pol~y~molphic Paste...", "", 0, 269, 0},
                 {"C~o~mponent Paste...", "", 0, 279, 0},
                 {"~I~nvert Paste", "", 0, 278, 0},
                 kRule,
                 {"Track from C~u~rsor", "F9", 0x4300, 288, 0},
                 {"Play Patter~n~", "F6", 0x4000, 284, 0},
                 {"Play Pattern (~T~rack)", "Alt+F6", 0x6D00, 261, 0}});
    // The trailing blanks of the five flag items matter: they pad each name to 19 characters, so
    // that the ticks line up in one column. "Loop Rippp" has 10 characters and 9 blanks, "Dynamic
    // Adjustment" has 18 and 1.
    ExpectItems(bar.items[3], "Op~t~ions",
                {{"~C~hange Video", "", 0, 274, 0},
                 {"~L~oop Rippp         ", "", 0, 270, 0},
                 {"~S~anity Checking    ", "", 0, 281, 0},
                 {"~D~ynamic Adjustment ", "", 0, 285, 0},
                 {"~H~ex Display        ", "", 0, 292, 0},
                 {"~E~xtended Commands  ", "", 0, 293, 0},
                 {"Set Pat~h~s...", "", 0, 298, 0},
                 kRule,
                 {"S~a~ve Options ", "", 0, 291, 0}});
    ExpectItems(bar.items[4], "~H~elp",
                {{"~H~elp", "F1", 0x3B00, 9, 0}, kRule, {"~A~bout...", "", 0, 271, 0}});
}

TEST_F(ComposerMenusTest, OneStatusDefinitionForEveryContext) {
    const std::vector<tv::StatusDef> defs = ComposerStatusDefs();
    ASSERT_EQ(defs.size(), 1u);
    // 0 to 0xFFFF is the whole range of a 16-bit help context, so none falls outside this
    // definition.
    EXPECT_EQ(defs[0].min, 0);
    EXPECT_EQ(defs[0].max, 0xFFFF);
    // Each key code and command pair is the same as in the menus, for example F3 with 0x3D00 and
    // 31 for Open.
    const std::vector<std::tuple<std::string, uint16_t, uint16_t>> expected = {
        {"~F1~ Help", 0x3B00, 9},
        {"~F3~ Open", 0x3D00, 31},
        {"~F4~ Save", 0x3E00, 32},
        {"~F2~ Close", 0x3C00, 272},
        {"~Alt-X~ Exit", 0x2D00, 1}};
    ASSERT_EQ(defs[0].items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(defs[0].items[i].text, std::get<0>(expected[i]));
        EXPECT_EQ(defs[0].items[i].key_code, std::get<1>(expected[i]));
        EXPECT_EQ(defs[0].items[i].command, std::get<2>(expected[i]));
    }
}

TEST(UsedReadoutTest, KilobytesAndPercentOfTheCard) {
    struct Case {
        int32_t used;
        int32_t card;
        const char* expected;
    };
    // Both figures are cut, not rounded: 97 KB of 1024 KB is 9.47 %, shown as 009, and 5000 bytes
    // are 4.88 KB, shown as 4k. For 1536 KB of 512 KB the 300 % becomes 300 - 256 = 44. A card
    // size of 0 has to give 000 instead of a division by zero.
    const Case cases[] = {
        {160, 1024 * 1024, "Used:   0k/000%"},            // no samples
        {97 * 1024, 1024 * 1024, "Used:  97k/009%"},      // 97 KB of 1024
        {768 * 1024, 512 * 1024, "Used: 768k/150%"},      // more than the card holds
        {3 * 512 * 1024, 512 * 1024, "Used:1536k/044%"},  // 300 % keeps its low 8 bits
        {5000, 0, "Used:   4k/000%"},                     // a card without memory
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsedReadout(c.used, c.card), c.expected) << c.used << " of " << c.card;
    }
}

class ComposerMenuBarTest : public ComposerAppFixture {};

// The readout is 15 characters long, so from column 65 it ends in column 79, the last of an
// 80-column screen. The colour is checked at both ends.
TEST_F(ComposerMenuBarTest, TheReadoutStandsAtColumn65InTheBarsNormalColour) {
    UsedBytes() = 97 * 1024;
    CardMemorySize() = 1024 * 1024;
    // Setting the figures draws nothing by itself, so the bar is drawn explicitly before the
    // screen is updated.
    App().GetMenuBar()->DrawView();
    App().UpdateScreen();
    EXPECT_EQ(Screen().Text(65, 0, 15), "Used:  97k/009%") << Screen().Dump();
    EXPECT_EQ(Screen().AttrAt(65, 0), App().GetMenuBar()->MapColor(1));
    EXPECT_EQ(Screen().AttrAt(79, 0), App().GetMenuBar()->MapColor(1));
    UsedBytes() = kEmptyUsedBytes;
}

// Changes the count behind the menu bar's back, shows that the old text stays, and then expects an
// upload alone to bring the new figure. No DrawView call follows the upload, so the redraw must
// come from the upload itself.
TEST_F(ComposerMenuBarTest, TheReadoutIsRedrawnAfterEveryUploadToCardMemory) {
    UsedBytes() = kEmptyUsedBytes;
    CardMemorySize() = 1024 * 1024;
    App().GetMenuBar()->DrawView();
    UsedBytes() = 97 * 1024;
    App().UpdateScreen();
    EXPECT_EQ(Screen().Text(65, 0, 15), "Used:   0k/000%") << "not redrawn yet";
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("sample bytes", file);
    // Writing left the file position at the end; without the rewind the upload would find no bytes
    // to read.
    std::rewind(file);
    // 12 is the length of "sample bytes". So small an upload cannot change the expected figure of
    // 97k.
    UploadFromFile(file, 12, kSampleAreaStart);
    std::fclose(file);
    App().UpdateScreen();
    EXPECT_EQ(Screen().Text(65, 0, 15), "Used:  97k/009%") << Screen().Dump();
    UsedBytes() = kEmptyUsedBytes;
}

TEST_F(ComposerMenuBarTest, AnOpenedOptionsMenuShowsTheTicksOfTheFlags) {
    // Loop Rippp and Sanity Checking are on at start.
    const std::string loop_ticked = "Loop Rippp         \xFB";
    const std::string dynamic_ticked = "Dynamic Adjustment \xFB";
    // Each step looks at the screen that the keys of the step before it produced, so a check
    // always stands one step after its key.
    Run({[&] { Screen().PushKey(tv::kbAltT); },
         [&] {
             EXPECT_TRUE(Shows(loop_ticked)) << Screen().Dump();
             EXPECT_TRUE(Shows("Sanity Checking    \xFB"));
             // The name must be there while the ticked name is not. This tells an item without a
             // tick from a menu that did not open.
             EXPECT_TRUE(Shows("Dynamic Adjustment "));
             EXPECT_FALSE(Shows(dynamic_ticked));
             EXPECT_FALSE(Shows("Hex Display        \xFB"));
             EXPECT_FALSE(Shows("Extended Commands  \xFB"));
             // Choose Loop Rippp by its hot key, then open the menu again.
             Screen().PushText("l");
             Screen().PushKey(tv::kbAltT);
         },
         [&] {
             EXPECT_EQ(Settings().loop_rippp, 0);
             EXPECT_TRUE(Shows("Loop Rippp")) << Screen().Dump();
             EXPECT_FALSE(Shows(loop_ticked));
             Screen().PushText("d");
             Screen().PushKey(tv::kbAltT);
         },
         [&] {
             EXPECT_EQ(Settings().dynamic_adjustment, 1);
             EXPECT_TRUE(Shows(dynamic_ticked)) << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
         }});
}

}  // namespace
