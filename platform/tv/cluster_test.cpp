/*
 * Drives check boxes and radio buttons in a modal dialog with scripted keys and clicks, then
 * compares both values and the list of presses. The counting subclass shows that input reaches an
 * overridden Press, not just that the bits change. A separate test reads the painted text to check
 * marks and the column layout.
 */
#include "platform/tv/cluster.h"

#include <gtest/gtest.h>

#include "platform/tv/dialog.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

// Check boxes whose press also counts, like a program's channel switches.
class CountingBoxes : public CheckBoxes {
  public:
    // The log is held by reference and must outlive the view; the test declares it before the
    // dialog for that reason.
    CountingBoxes(const Rect& r, std::vector<std::string> items, std::vector<int>& log)
        : CheckBoxes(r, std::move(items)), log_(log) {}
    void Press(int item) override {
        // The base call toggles the bit; without it the log would grow but the value would stay
        // the same.
        CheckBoxes::Press(item);
        log_.push_back(item);
    }

  private:
    std::vector<int>& log_;
};

struct ClusterCase {
    const char* name;
    void (*script)(HeadlessScreen&);
    uint32_t boxes;
    uint32_t radio;
    std::vector<int> presses;
};

// Dialog at desktop (0, 0): boxes at (2, 1)-(20, 4) (screen lines 2..4), radio buttons at
// (2, 5)-(20, 8) (screen lines 6..8).
TEST(ClusterTest, CheckBoxesAndRadioButtonsByKeyboardAndMouse) {
    const ClusterCase cases[] = {
        {"Space presses the selected box",
         [](HeadlessScreen& s) { s.PushKey(kbSpace); },
         0b110,
         0,
         {0}},
        {"Down then Space",
         [](HeadlessScreen& s) {
             s.PushKey(kbDown);
             s.PushKey(kbSpace);
         },
         0b101,
         0,
         {1}},
        {"hot key Alt+T from anywhere",
         [](HeadlessScreen& s) { s.PushKey(kbAltT, kbAltShift); },
         0b011,
         0,
         {2}},
        {"click on the second box",
         [](HeadlessScreen& s) {
             s.PushClick({5, 3});
         },
         0b101,
         0,
         {1}},
        {"Tab to the radio buttons, Down selects",
         [](HeadlessScreen& s) {
             // Tab leaves the boxes, and two Downs move the radio selection from 0 to 2. The log
             // stays empty because only the boxes count presses.
             s.PushKey(kbTab);
             s.PushKey(kbDown);
             s.PushKey(kbDown);
         },
         0b111,
         2,
         {}},
        {"click on a radio button",
         [](HeadlessScreen& s) {
             s.PushClick({8, 7});
         },
         0b111,
         1,
         {}},
        {"radio hot key as a plain letter once focused",
         [](HeadlessScreen& s) {
             s.PushKey(kbTab);
             s.PushText("c");
         },
         0b111,
         2,
         {}},
    };
    for (const ClusterCase& c : cases) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        std::vector<int> log;
        Dialog dialog(Rect(0, 0, 40, 12), "Clusters");
        // The dialog owns the inserted view; the returned pointer stays usable after the run
        // because the dialog is still in scope.
        auto* boxes = dialog.Insert(std::make_unique<CountingBoxes>(
            Rect(2, 1, 20, 4), std::vector<std::string>{"~O~ne", "T~w~o", "~T~hree"}, log));
        // Starting with all three bits set makes each press clear a bit, and SetValue adds nothing
        // to the log.
        boxes->SetValue(0b111);
        auto* radio = dialog.Insert(std::make_unique<RadioButtons>(
            Rect(2, 5, 20, 8), std::vector<std::string>{"~A~lpha", "~B~eta", "~C~harlie"}));
        c.script(screen);
        // No script closes the dialog itself, so this Esc ends every case.
        screen.PushKey(kbEsc);
        app.ExecuteDialog(dialog);
        EXPECT_EQ(boxes->Value(), c.boxes) << c.name;
        EXPECT_EQ(radio->Value(), c.radio) << c.name;
        EXPECT_EQ(log, c.presses) << c.name;
    }
}

TEST(ClusterTest, DrawsMarksAndMoreColumnsWhenItemsExceedTheHeight) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(0, 0, 40, 8), "Switches");
    auto* boxes = dialog.Insert(std::make_unique<CheckBoxes>(
        Rect(2, 1, 30, 3), std::vector<std::string>{"~1~", "~2~", "~3~", "~4~"}));
    // Bits 0 and 2 mark the first item of each column, since a height of 2 puts items 2 and 3 in
    // the second column.
    boxes->SetValue(0b0101);
    screen.OnQueueEmpty([&] {
        EXPECT_EQ(screen.Text(2, 2, 14), " [X] 1  [X] 3 ") << screen.Dump();
        EXPECT_EQ(screen.Text(2, 3, 14), " [ ] 2  [ ] 4 ") << screen.Dump();
        screen.OnQueueEmpty(nullptr);
    });
    app.ExecuteDialog(dialog);
}

}  // namespace
}  // namespace tv
