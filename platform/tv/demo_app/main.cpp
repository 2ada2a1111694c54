// A tiny program on the terminal screen for the end-to-end test: a menu, a status line and
// numbered windows.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/tv/application.h"
#include "platform/tv/desktop.h"
#include "platform/tv/dialog.h"
#include "platform/tv/keys.h"
#include "platform/tv/menu_bar.h"
#include "platform/tv/message_box.h"
#include "platform/tv/screen_terminal.h"
#include "platform/tv/status_line.h"
#include "platform/tv/window.h"

namespace {

// 256 is the first number left to programs by the framework's command range.
constexpr uint16_t kAsk = 256;
constexpr uint16_t kKeys = 257;

// Shows the key code and shift state of every key pressed; Esc ends.
class KeyEcho : public tv::View {
  public:
    // The view must be selectable to take the focus and so receive the keys.
    explicit KeyEcho(const tv::Rect& r) : View(r) { SetOptions(tv::ofSelectable, true); }
    void Draw() override {
        View::Draw();
        WriteStr(0, 0, text_, 6);
    }
    void HandleEvent(tv::Event& event) override {
        View::HandleEvent(event);
        // Esc is left uncleared so that the dialog can still close on it; every other key is
        // consumed here.
        if (event.what != tv::evKeyDown || event.key_down.key_code == tv::kbEsc) return;
        char line[48];
        std::snprintf(line, sizeof line, "key %04X shift %02X", event.key_down.key_code,
                      event.key_down.shift);
        text_ = line;
        DrawView();
        ClearEvent(event);
    }

  private:
    std::string text_ = "Press a key (Esc ends)";
};

// Builds the menu and status line, and answers the commands they send that the base application
// leaves unhandled.
class DemoApp : public tv::Application {
  public:
    // Initialise runs here because virtual calls made in the base constructor would not reach the
    // overrides of this class. The same screen object serves as both constructor arguments.
    explicit DemoApp(tv::TerminalScreen& screen) : Application(screen, screen) { Initialise(); }

    std::unique_ptr<tv::MenuBar> InitMenuBar(const tv::Rect& r) override {
        // The submenus are filled first because each is then moved into the bar.
        tv::Menu file;
        file.Add(tv::MenuItem::Command("~N~ew window", "F3", tv::kbF3, tv::cmNew))
            .Add(tv::MenuItem::Command("~A~sk...", "F4", tv::kbF4, kAsk))
            .Add(tv::MenuItem::Separator())
            .Add(tv::MenuItem::Command("E~x~it", "Alt-X", tv::kbAltX, tv::cmQuit));
        tv::Menu window;
        window.Add(tv::MenuItem::Command("~N~ext", "F6", tv::kbF6, tv::cmNext))
            .Add(tv::MenuItem::Command("~Z~oom", "F5", tv::kbF5, tv::cmZoom))
            .Add(tv::MenuItem::Command("~C~lose", "Alt-F3", tv::kbAltF3, tv::cmClose));
        tv::Menu system;
        system.Add(tv::MenuItem::Command("~K~eys...", "", 0, kKeys));
        tv::Menu bar;
        bar.Add(tv::MenuItem::Sub("~\xF0~", 0, std::move(system)))
            .Add(tv::MenuItem::Sub("~F~ile", 0, std::move(file)))
            .Add(tv::MenuItem::Sub("~W~indow", 0, std::move(window)));
        return std::make_unique<tv::MenuBar>(r, std::move(bar));
    }

    std::unique_ptr<tv::StatusLine> InitStatusLine(const tv::Rect& r) override {
        std::vector<tv::StatusDef> defs;
        // The range 0 to 0xFFFF covers every 16-bit help context, so one definition serves them
        // all.
        defs.push_back({0,
                        0xFFFF,
                        {{"~Alt-X~ Exit", tv::kbAltX, tv::cmQuit},
                         {"~F3~ New", tv::kbF3, tv::cmNew},
                         {"~F10~ Menu", tv::kbF10, tv::cmMenu}}});
        return std::make_unique<tv::StatusLine>(r, std::move(defs));
    }

    void HandleEvent(tv::Event& event) override {
        Application::HandleEvent(event);
        if (event.what == tv::evCommand && event.message.command == tv::cmNew) {
            ++windows_;
            // Windows cascade in steps of 3 columns and 1 row, and the ninth returns to the first
            // place. The second has offset 1 and gets the rectangle (5, 2, 45, 12).
            int offset = (windows_ - 1) % 8;
            tv::Rect r(2 + offset * 3, 1 + offset, 42 + offset * 3, 11 + offset);
            // Only the first nine windows carry a number; later ones pass 0 but keep their count
            // in the title.
            InsertWindow(std::make_unique<tv::Window>(r, "Window " + std::to_string(windows_),
                                                      windows_ < 10 ? windows_ : 0));
            ClearEvent(event);
        } else if (event.what == tv::evCommand && event.message.command == kKeys) {
            // Cleared before the modal run, so the command is already used up while the dialog
            // handles its own events.
            ClearEvent(event);
            tv::Dialog dialog(tv::Rect(20, 8, 60, 13), "Keys");
            dialog.Insert(std::make_unique<KeyEcho>(tv::Rect(2, 2, 38, 3)));
            ExecuteDialog(dialog);
        } else if (event.what == tv::evCommand && event.message.command == kAsk) {
            ClearEvent(event);
            std::string name;
            // The greeting appears only after OK; on any other result the name is dropped.
            if (tv::InputBox("Ask", "~Y~our name:", name, 20) == tv::cmOK) {
                tv::MessageBox("Hello, " + name + "!", tv::mfInformation | tv::mfOKButton);
            }
        }
    }

  private:
    int windows_ = 0;
};

}  // namespace

int main() {
    tv::TerminalScreen screen;
    // The reason goes to stderr and the exit status is 1, so a script can tell this from a normal
    // run.
    if (!screen.Start()) {
        std::fprintf(stderr, "tv_demo_app: cannot run here: %s.\n", screen.WhyNotStarted().c_str());
        return 1;
    }
    {
        // The inner block destroys the application, which was built on the screen, before the
        // screen is stopped.
        DemoApp app(screen);
        app.Run();
    }
    screen.Stop();
    // Printed after Stop, so the line goes to the ordinary terminal and the end-to-end test can
    // look for it.
    std::puts("tv_demo_app: done");
    return 0;
}
