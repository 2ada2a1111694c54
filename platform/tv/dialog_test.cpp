#include "platform/tv/dialog.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tv
