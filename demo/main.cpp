// demo: the ORVO 669 EGA text-mode show, on a virtual PC shown in a window or the terminal.
//
// Host setting (not a program argument): DEMO_SNAPSHOT=TICK:FILE.png writes the picture after
// timer tick TICK to FILE.png and ends the show there, as a key press would.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "demo/host/realtime_host.h"
#include "demo/pc/machine.h"
#include "demo/present/sdl_presenter.h"
#include "demo/present/terminal_presenter.h"
#include "demo/show/demo_program.h"

namespace {

std::unique_ptr<demo::present::Presenter> OpenPresenter() {
    if (auto window = demo::present::SdlPresenter::Open()) return window;
    if (auto terminal = demo::present::TerminalPresenter::Open()) return terminal;
    return nullptr;
}

// "TICK:PATH" with TICK a positive decimal number.
bool ParseSnapshot(const char* text, uint64_t& tick, std::string& path) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (value == 0 || *end != ':' || end[1] == '\0') return false;
    tick = value;
    path = end + 1;
    return true;
}

extern "C" void OnSignal(int) {
    demo::host::RealTimeHost::RequestQuit();
}

}  // namespace

int main() {
    std::unique_ptr<demo::present::Presenter> presenter = OpenPresenter();
    demo::host::RealTimeHost host(presenter.get());
    if (const char* snapshot = std::getenv("DEMO_SNAPSHOT")) {
        uint64_t tick = 0;
        std::string path;
        if (!ParseSnapshot(snapshot, tick, path)) {
            std::fprintf(stderr, "demo: DEMO_SNAPSHOT is TICK:FILE.png\n");
        } else {
            host.SetSnapshot(tick, path);
        }
    }
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, OnSignal);

    // Console lines wait until the screen is the shell's again.
    std::string console;
    demo::pc::MachineConfig config;
    config.video.ega_present = presenter != nullptr;
    config.console = [&console](std::string_view text) { console += text; };
    demo::pc::Machine pc(config, host);
    pc.SetTickObserver(&host);
    demo::show::Demo show(pc, demo::show::BuiltInData());
    const int exit_code = show.Run();

    presenter.reset();
    std::fwrite(console.data(), 1, console.size(), stdout);
    if (host.SnapshotFailed()) std::fprintf(stderr, "demo: the snapshot could not be written\n");
    return exit_code;
}
