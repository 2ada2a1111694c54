// orvo669: the composer. Builds the composer session and the virtual PC with the card the host
// setting describes, then runs start-up, the application and shutdown on them.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/composer_run.h"
#include "app/composer_session.h"
#include "app/startup.h"
#include "platform/audio/frame_fifo.h"
#include "platform/audio/open_output.h"
#include "platform/audio/silent_sink.h"
#include "platform/gf1/card.h"
#include "platform/gf1/card_clock.h"
#include "platform/pc/machine.h"
#include "platform/tv/screen_terminal.h"
#include "player/player.h"

namespace {

// Keeps an unset variable (nullopt) apart from one set to an empty string. The value is copied, so
// it does not depend on the environment's own storage.
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Gives start-up and shutdown their hold on the real audio device and terminal. StartClock fills
// sink_, RunApplication passes it on and StopClock empties it, so without StartClock the
// application gets a null sink.
class HostRun : public StartupHost {
  public:
    HostRun(pc::Machine& machine, gf1::Card& card, std::string module)
        : machine_(machine), clock_(machine, card), module_(std::move(module)) {
        clock_.set_handler_idle(PlayerInterruptIdle);
    }

    void StartClock() override {
        std::string line;
        const std::optional<std::string> setting = Environment("ORVO_AUDIO");
        // A null setting tells OpenOutput that the variable is not set. Any line it hands back is
        // printed for the user.
        sink_ = audio::OpenOutput(setting ? setting->c_str() : nullptr, &line);
        if (!line.empty()) machine_.dos().print_line(line);
        if (clock_.start(*sink_)) return;
        // A device that opened but will not run: play silently instead.
        machine_.dos().print_line("The audio device did not start: playback is silent.");
        // The sink that failed is destroyed here, and the clock is started again on its
        // replacement.
        sink_ = std::make_unique<audio::SilentSink>();
        clock_.start(*sink_);
    }

    void StopClock() override {
        // The clock runs on *sink_, so it has to stop before the sink is destroyed.
        clock_.stop();
        sink_.reset();
    }

    bool RunApplication() override {
        tv::TerminalScreen screen;
        // Nothing has been run at this point, so the reason can be printed and false returned
        // without stopping the screen.
        if (!screen.Start()) {
            machine_.dos().print_line(
                "ORVO 669 Composer cannot run here: " + screen.WhyNotStarted() + ".");
            return false;
        }
        RunComposerApplication(screen, screen, sink_.get(), module_);
        screen.Stop();
        return true;
    }

  private:
    pc::Machine& machine_;
    gf1::CardClock clock_;
    std::unique_ptr<audio::Sink> sink_;
    std::string module_;
};

}  // namespace

int main(int argc, char** argv) {
    const CommandLine command_line = ParseCommandLine({argv + 1, argv + argc});
    // Zero or more is the exit code of an option answered on the spot. A negative answer means the
    // composer should start.
    if (const int answer = AnswerCommandLine(command_line); answer >= 0) return answer;
    gf1::CardSetting setting;
    // A card setting that cannot be parsed ends the program with code 1 before any of the machine
    // is built.
    if (const FileResult parsed = gf1::ParseCardSetting(Environment("ORVO_GUS"), &setting);
        !parsed) {
        std::printf("%s\n", parsed.message.c_str());
        return 1;
    }
    // The order matters: the machine refers to dos, the card to the machine and the fifo, and the
    // host to the machine and the card. Being locals, they are destroyed in reverse, so none goes
    // before those built on it.
    pc::HostDos dos;
    pc::Machine machine(dos);
    pc::UseMachine(&machine);
    audio::FrameFifo fifo(gf1::kLiveFifoFrames);
    gf1::Card card(machine, setting, fifo);
    HostRun host(machine, card, command_line.file);
    // Not passed to anything, but it has to exist for the whole of RunComposer.
    const ComposerSession session;
    return RunComposer(host);
}
