// The demo binary in a terminal (tmux): the screen in cells with 24-bit colour, a key ends the
// show, and that key is still there for the shell afterwards.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "demo/present/e2e_support.h"

namespace demo::present {
namespace {

using namespace std::chrono_literals;

class Tmux {
  public:
    Tmux() : socket_("demo-test-" + std::to_string(getpid())) {}
    ~Tmux() { Run("kill-server 2>/dev/null"); }

    std::string Run(const std::string& arguments) const {
        return e2e::Output("tmux -L " + socket_ + " " + arguments);
    }
    std::vector<std::string> Screen() const {
        std::vector<std::string> lines;
        std::istringstream in(Run("capture-pane -p -t demo"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool ScreenHas(const std::string& text) const {
        return Run("capture-pane -p -t demo").find(text) != std::string::npos;
    }

  private:
    std::string socket_;
};

TEST(DemoTerminalPresenter, TmuxRunDrawsCellsAndLeavesTheKeyForTheShell) {
    if (!e2e::FindProgram("tmux")) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux;
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DEMO_BINARY +
                                "; echo rc=$?; read -r line; echo got:$line; sleep 30";
    tmux.Run("new-session -d -s demo -x 80 -y 25 '" + command + "'");

    // The title frame's top left corner (column 12, row 4) and its top edge.
    ASSERT_TRUE(e2e::WaitFor(
        [&] {
            const auto lines = tmux.Screen();
            return lines.size() > 4 && lines[4].find("╔═════") == 12;
        },
        20s))
        << tmux.Run("capture-pane -p -t demo");
    const std::string coloured = tmux.Run("capture-pane -e -p -t demo");
    EXPECT_NE(coloured.find("38;2;85;255;255"), std::string::npos);  // palette 3Bh, light cyan
    EXPECT_TRUE(e2e::WaitFor(
        [&] {
            const auto lines = tmux.Screen();
            return lines.size() > 1 && lines[1].find("ORVO 669") != std::string::npos;
        },
        30s));

    tmux.Run("send-keys -t demo q");
    ASSERT_TRUE(e2e::WaitFor([&] { return tmux.ScreenHas("rc=0"); }, 10s))
        << tmux.Run("capture-pane -p -t demo");
    EXPECT_TRUE(tmux.ScreenHas("ORVO 669 Composer demo: an EGA text-mode show"));
    EXPECT_FALSE(tmux.ScreenHas("╔"));  // the show's screen is gone
    tmux.Run("send-keys -t demo Enter");
    EXPECT_TRUE(e2e::WaitFor([&] { return tmux.ScreenHas("got:q"); }, 10s))
        << tmux.Run("capture-pane -p -t demo");
}

}  // namespace
}  // namespace demo::present
