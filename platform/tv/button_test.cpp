/*
 * Runs buttons inside real modal dialogs on a headless screen and checks both the command that
 * ends the dialog and the painted cells. Scripts queue their input first; ExecuteDialog then
 * consumes it and returns the command that closed the dialog. ButtonDialog turns a button's
 * command event into that result, so a wrong or absent press shows up as a different return value.
 */
#include "platform/tv/button.h"

#include <gtest/gtest.h>

#include "platform/tv/dialog.h"
#include "platform/tv/input_line.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

// Both values lie above 255, outside the range reserved for the framework.
constexpr uint16_t cmFirst = 300;
constexpr uint16_t cmSecond = 301;

struct ButtonCase {
    const char* name;
    void (*script)(HeadlessScreen&);
    uint16_t expected;
};

// A dialog at (10, 5) of the desktop: an input line, "~F~irst" (default) and "~S~econd".
// Each button ends the dialog by its command.
class ButtonDialog : public Dialog {
  public:
    ButtonDialog() : Dialog(Rect(10, 5, 50, 15), "Buttons") {
        Insert(std::make_unique<InputLine>(Rect(2, 2, 20, 3), 10));
        Insert(std::make_unique<Button>(Rect(2, 5, 14, 7), "~F~irst", cmFirst, bfDefault));
        Insert(std::make_unique<Button>(Rect(16, 5, 28, 7), "~S~econd", cmSecond, bfNormal));
    }
    void HandleEvent(Event& event) override {
        // The base class goes first, so only commands it leaves unhandled reach the test below.
        Dialog::HandleEvent(event);
        if (event.what == evCommand &&
            (event.message.command == cmFirst || event.message.command == cmSecond)) {
            EndModal(event.message.command);
            ClearEvent(event);
        }
    }
};

TEST(ButtonTest, PressedByHotKeyEnterAndMouse) {
    const ButtonCase cases[] = {
        {"Enter presses the default button", [](HeadlessScreen& s) { s.PushKey(kbEnter); },
         cmFirst},
        {"Alt+S from the input line", [](HeadlessScreen& s) { s.PushKey(kbAltS, kbAltShift); },
         cmSecond},
        {"a plain letter goes into the input line, not to the button",
         [](HeadlessScreen& s) {
             // The letter does not close the dialog, so Esc is queued to end it; cmCancel then
             // proves that Second was not pressed.
             s.PushText("s");
             s.PushKey(kbEsc);
         },
         cmCancel},
        {"a plain letter presses when the focus is on a button",
         [](HeadlessScreen& s) {
             // One Tab moves the focus from the input line to First, where an unmodified letter
             // can act as the hot key of Second.
             s.PushKey(kbTab);
             s.PushText("s");
         },
         cmSecond},
        {"Space on the focused button",
         [](HeadlessScreen& s) {
             // Two Tabs pass First and reach Second, so Space must give cmSecond and not the
             // default command.
             s.PushKey(kbTab);
             s.PushKey(kbTab);
             s.PushKey(kbSpace);
         },
         cmSecond},
        {"Enter on a focused non-default button presses it",
         [](HeadlessScreen& s) {
             s.PushKey(kbTab);
             s.PushKey(kbTab);
             s.PushKey(kbEnter);
         },
         cmSecond},
        // Second sits at desktop (26, 10)-(38, 12): screen line 11.
        {"click",
         [](HeadlessScreen& s) {
             s.PushClick({30, 11});
         },
         cmSecond},
        {"press on it, release outside",
         [](HeadlessScreen& s) {
             // The release at (45, 14) is outside the button, so nothing is pressed and the dialog
             // stays open until Esc.
             s.PushMouse(evMouseDown, {30, 11});
             s.PushMouse(evMouseMove, {45, 14});
             s.PushMouse(evMouseUp, {45, 14});
             s.PushKey(kbEsc);
         },
         cmCancel},
    };
    for (const ButtonCase& c : cases) {
        // Each case gets a new screen, application and dialog, so no queued input or focus carries
        // over.
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        ButtonDialog dialog;
        c.script(screen);
        EXPECT_EQ(app.ExecuteDialog(dialog), c.expected) << c.name << "\n" << screen.Dump();
    }
}

// The Ok button is inserted last and takes the default broadcast first; it clears the event, so
// Cancel does not answer it too.
TEST(ButtonTest, WithTwoDefaultButtonsEnterPressesTheNewer) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    Dialog dialog(Rect(20, 4, 50, 17), "=Polymorphic Paste=");
    dialog.Insert(std::make_unique<InputLine>(Rect(16, 2, 20, 3), 1));
    dialog.Insert(std::make_unique<Button>(Rect(2, 10, 12, 12), "~C~ancel", cmCancel, bfDefault));
    dialog.Insert(std::make_unique<Button>(Rect(18, 10, 28, 12), "~O~k", cmOK, bfDefault));
    screen.PushKey(kbEnter);
    EXPECT_EQ(app.ExecuteDialog(dialog), cmOK);
}

TEST(ButtonTest, DrawsTitleCentredWithShadow) {
    HeadlessScreen screen;
    testing::RecordingApp app(screen);
    ButtonDialog dialog;
    // The checks run once the queue is empty, while the dialog is still on the screen.
    screen.OnQueueEmpty([&] {
        // First at desktop (12, 10)-(24, 12): face on screen line 11, shadow below.
        EXPECT_EQ(screen.Text(12, 11, 12), "   First   \xDC") << screen.Dump();
        EXPECT_EQ(screen.Text(12, 12, 12), " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
        // The hot key letter in the shortcut colour of a default button (dialog entry 14).
        EXPECT_EQ(screen.AttrAt(15, 11), StandardAppPalette(apColor)[32 + 13]);
        // A default button's text index 2 maps to dialog entry 11, which is offset 10 counted from
        // zero.
        EXPECT_EQ(screen.AttrAt(16, 11), StandardAppPalette(apColor)[32 + 10]);
        screen.OnQueueEmpty(nullptr);
    });
    app.ExecuteDialog(dialog);
}

}  // namespace
}  // namespace tv
