#include "platform/tv/dialog.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

// Answers the default broadcast as a default button does: it gives its command.
class DefaultAnswer : public View {
  public:
    DefaultAnswer(const Rect& r, uint16_t command) : View(r), command_(command) {}
    void HandleEvent(Event& event) override {
        if (event.what == evBroadcast && event.message.command == cmDefault) {
            ClearEvent(event);
            PutEvent(Event::Command(command_));
        }
    }

  private:
    uint16_t command_;
};

struct DialogCase {
    const char* name;
    void (*script)(HeadlessScreen&);
    uint16_t expected;
};

TEST(DialogTest, ModalDialogEndsWithItsCommand) {
    const DialogCase cases[] = {
        {"Esc", [](HeadlessScreen& s) { s.PushKey(kbEsc); }, cmCancel},
        {"Enter presses the default", [](HeadlessScreen& s) { s.PushKey(kbEnter); }, cmYes},
        {"OK command", [](HeadlessScreen& s) { s.PushCommand(cmOK); }, cmOK},
        {"No command", [](HeadlessScreen& s) { s.PushCommand(cmNo); }, cmNo},
        {"close icon",
         [](HeadlessScreen& s) {
             s.PushClick({23, 6});
         },
         cmCancel},
        {"input ends", [](HeadlessScreen&) {}, cmCancel},
    };
    for (const DialogCase& c : cases) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        Dialog dialog(Rect(20, 5, 60, 15), "Question");
        dialog.Insert(std::make_unique<DefaultAnswer>(Rect(1, 1, 2, 2), cmYes));
        c.script(screen);
        EXPECT_EQ(app.ExecuteDialog(dialog), c.expected) << c.name;
        EXPECT_EQ(dialog.Owner(), nullptr) << c.name;
    }
}

TEST(DialogTest, DrawsTitleInGreyDialogPalette) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(20, 5, 60, 15), "Question");
    dialog.SetOptions(ofCentered, true);
    screen.OnQueueEmpty([&] {
        std::string top = screen.Line(1 + 6);  // centred: desktop line 6
        EXPECT_NE(top.find(" Question "), std::string::npos) << screen.Dump();
        // Grey dialog, active frame: entry 33 of the colour application palette.
        EXPECT_EQ(screen.AttrAt(20, 7), StandardAppPalette(apColor)[33]) << screen.Dump();
        screen.OnQueueEmpty(nullptr);
    });
    app.ExecuteDialog(dialog);
}

// Every entry of the window (8) and dialog (32) palettes reaches its slice of the 127-entry
// application palette, in each of the three application palettes.
TEST(DialogTest, WindowAndDialogPalettesMapOntoTheirApplicationSlices) {
    struct Case {
        bool dialog;
        int palette;
        int entries;
        int first_app_index;
    };
    const Case cases[] = {
        {false, wpBlueWindow, 8, 8},  {false, wpCyanWindow, 8, 16}, {false, wpGrayWindow, 8, 24},
        {true, dpGrayDialog, 32, 32}, {true, dpBlueDialog, 32, 64}, {true, dpCyanDialog, 32, 96},
    };
    for (uint16_t mode : {smCO80, smBW80, smMono}) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        app.SetScreenMode(mode);
        const Palette& app_palette = app.GetPalette();
        ASSERT_EQ(app_palette.Size(), 127) << mode;
        for (const Case& c : cases) {
            std::unique_ptr<Window> w =
                c.dialog ? std::make_unique<Dialog>(Rect(0, 0, 20, 6), "P")
                         : std::make_unique<Window>(Rect(0, 0, 20, 6), "P", wnNoNumber);
            w->SetPalette(c.palette);
            auto* inner = w->Insert(std::make_unique<View>(Rect(1, 1, 5, 2)));
            ASSERT_NE(app.InsertWindow(std::move(w)), nullptr);
            for (int k = 1; k <= c.entries; ++k) {
                uint8_t expected = app_palette[c.first_app_index + k - 1];
                // Reserved entries hold 0, which shows as the error colour.
                EXPECT_EQ(inner->MapColor(static_cast<uint8_t>(k)),
                          expected != 0 ? expected : kErrorAttr)
                    << "mode " << mode << " palette " << c.palette << " entry " << k;
            }
            Destroy(inner->Owner());
            FlushDestroyed();
        }
    }
}

// A blue dialog's lists draw their rows in colour 8 and the cursor row in colour 4; entry fields
// opened over the cursor row use colour 3. The cursor row has a background of its own and the
// field differs from both, in every mode.
TEST(DialogTest, BlueDialogCursorRowAndEntryFieldStandOut) {
    class Rows : public View {
      public:
        using View::View;
        void Draw() override {
            WriteStr(0, 0, "row", 8);
            WriteStr(0, 1, "cursor", 4);
            WriteStr(0, 2, "field", 3);
        }
    };
    for (uint16_t mode : {smCO80, smBW80, smMono}) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        app.SetScreenMode(mode);
        auto dialog = std::make_unique<Dialog>(Rect(0, 0, 30, 8), "Song");
        dialog->SetPalette(dpBlueDialog);
        dialog->Insert(std::make_unique<Rows>(Rect(1, 1, 20, 4)));
        app.InsertWindow(std::move(dialog));
        app.UpdateScreen();
        // The dialog sits at the desktop's top left: its rows are screen lines 2, 3 and 4.
        uint8_t row = screen.AttrAt(1, 2);
        uint8_t cursor = screen.AttrAt(1, 3);
        uint8_t field = screen.AttrAt(1, 4);
        EXPECT_NE(row >> 4, cursor >> 4) << "mode " << mode << ": rows and cursor row";
        EXPECT_NE(field, cursor) << "mode " << mode << ": field and cursor row";
        if (mode == smCO80) {
            EXPECT_NE(field, row) << "field and rows";
        }
    }
}

// The list viewer's focused item (dialog entry 27) has another background than its other items
// (entry 26) in every dialog palette and mode.
TEST(DialogTest, ListFocusStandsOutInEveryDialogPalette) {
    for (uint16_t mode : {smCO80, smBW80, smMono}) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        app.SetScreenMode(mode);
        for (int palette : {dpGrayDialog, dpBlueDialog, dpCyanDialog}) {
            auto dialog = std::make_unique<Dialog>(Rect(0, 0, 20, 6), "P");
            dialog->SetPalette(palette);
            auto* inner = dialog->Insert(std::make_unique<View>(Rect(1, 1, 5, 2)));
            ASSERT_NE(app.InsertWindow(std::move(dialog)), nullptr);
            EXPECT_NE(inner->MapColor(26) >> 4, inner->MapColor(27) >> 4)
                << "mode " << mode << " palette " << palette;
            Destroy(inner->Owner());
            FlushDestroyed();
        }
    }
}

// Every selection looks different from what it is selected from, in every mode: menu items
// (normal 2, disabled 3, shortcut 4 against 5, 6, 7), and in each dialog labels (7, 8), buttons
// (10, 12), clusters (16, 17), input text (19, 20) and list items (26, 27).
TEST(DialogTest, SelectionsDifferFromWhatTheyAreSelectedFromInEveryMode) {
    std::vector<std::pair<int, int>> pairs = {{2, 5}, {3, 6}, {4, 7}};
    for (int first : {32, 64, 96}) {
        for (auto [normal, selected] : {std::pair{7, 8}, {10, 12}, {16, 17}, {19, 20}, {26, 27}}) {
            pairs.emplace_back(first + normal - 1, first + selected - 1);
        }
    }
    for (PaletteChoice choice : {apColor, apBlackWhite, apMonochrome}) {
        const Palette& palette = StandardAppPalette(choice);
        for (auto [normal, selected] : pairs) {
            EXPECT_NE(palette[normal], palette[selected])
                << "palette " << int{choice} << " entries " << normal << " and " << selected;
        }
    }
}

}  // namespace
}  // namespace tv
