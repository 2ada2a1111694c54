// orvo669-import: makes a 669 module of a module in any format libxmp reads, through the
// composer's card and 669 writer, and prints what the import kept, mapped and left out.
// Exit codes: 0 written, 1 the module could not be imported or written, 2 bad usage.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "base/stderr_notices.h"
#include "import/module_import.h"
#include "platform/audio/frame_fifo.h"
#include "platform/gf1/card.h"
#include "platform/pc/dos.h"
#include "platform/pc/machine.h"
#include "player/card_session.h"
#include "player/player.h"
#include "player/player_parts.h"
#include "songfile/song_file.h"

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadUsage = 2;
// card_ is set up at this port and RunOnCard is told the same one, so both take it from here.
constexpr uint16_t kBasePort = 0x220;
constexpr uint8_t kIrq = 11;

const char* const kUsage =
    "usage: orvo669-import [--memory KB] IN OUT.669\n"
    "  IN           a module in any format libxmp reads (MOD, S3M, XM, IT, ...)\n"
    "  --memory KB  card memory: 256, 512, 768 or 1024 (default 1024)\n";

struct Options {
    unsigned memory_kb = 1024;
    std::string input;
    std::string output;
};

// Shorter names are turned away first, since size() - 4 is unsigned and would wrap round.
// "SONG.669" passes, "song.mod" does not.
bool Ends669(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // tolower is undefined for negative values, which a plain char can hold, so the bytes go in as
    // unsigned char.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".669";
}

// An empty error: parsed; "help": --help.
std::string Parse(const std::vector<std::string>& arguments, Options& options) {
    std::vector<std::string> files;
    // Set by "--": from then on a name that begins with a dash is taken as a file.
    bool options_ended = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (options_ended || a.empty() || a[0] != '-') {
            files.push_back(a);
        } else if (a == "--") {
            options_ended = true;
        } else if (a == "--help") {
            return "help";
        } else if (a == "--memory" && i + 1 < arguments.size()) {
            // Moving i on keeps the loop from taking the value for a file name. A --memory in last
            // place has no value, fails the test above and ends as an unknown option.
            const std::string& text = arguments[++i];
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), options.memory_kb);
            // from_chars stops at the first character that is no digit, so "512K" is refused by
            // the test on end. Zero needs its own test because 0 % 256 is 0.
            if (error != std::errc() || end != text.data() + text.size() ||
                options.memory_kb == 0 || options.memory_kb % 256 != 0 ||
                options.memory_kb > 1024) {
                return "--memory takes 256, 512, 768 or 1024";
            }
        } else {
            return "unknown option " + a;
        }
    }
    if (files.size() != 2) return "give one module to read and one 669 file to write";
    if (!Ends669(files[1])) return "the file to write must end in .669";
    options.input = files[0];
    options.output = files[1];
    return {};
}

class Import {
  public:
    explicit Import(const Options& options) : options_(options) {}

    // status_ carries the result out of the callback: it stays at kExitFailed unless Run gets as
    // far as a saved file.
    int Execute() {
        RunOnCard(machine_, notices_, kBasePort, kIrq, {&PlayerInterrupt, nullptr}, clock_,
                  [this] { Run(); });
        return status_;
    }

  private:
    void Run() {
        const ImportReport report = ImportModule(options_.input);
        std::fputs(report.Text().c_str(), report.Imported() ? stdout : stderr);
        // After a failed import SaveSong is not called, so the output file is left as it was.
        if (report.Imported() && SaveSong(options_.output)) status_ = kExitWritten;
    }

    // A reference, so the Options must outlive the Import. It also has to stay before card_, whose
    // initializer reads the memory size through it.
    const Options& options_;
    // The import's own session; no card time passes, nothing plays.
    PlayerLayers session_;
    SteppedCardClock clock_;
    // Members are built in the order they are declared: machine_ takes dos_, and card_ takes
    // machine_ and fifo_.
    pc::HostDos dos_;
    pc::Machine machine_{dos_};
    audio::FrameFifo fifo_{gf1::kOutputFifoFrames};
    gf1::Card card_{machine_, gf1::CardSetting{kBasePort, options_.memory_kb}, fifo_};
    StderrNotices notices_;
    int status_ = kExitFailed;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::string error = Parse(std::vector<std::string>(argv + 1, argv + argc), options);
    // "help" shares the string with real errors but counts as success: the usage goes to stdout
    // and the exit code is 0.
    if (error == "help") {
        std::fputs(kUsage, stdout);
        return kExitWritten;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "orvo669-import: %s\n%s", error.c_str(), kUsage);
        return kExitBadUsage;
    }
    return Import(options).Execute();
}
