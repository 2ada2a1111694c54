/*
 * Turns the program's arguments into an action, a module name and an error text, then answers the
 * actions that need no composer. ParseCommandLine prints nothing, which leaves all output and the
 * choice of exit code to AnswerCommandLine. Compilation stops unless the build defines the version
 * text.
 */
#include "app/command_line.h"

#include <cstdio>

#ifndef ORVO_BUILD_VERSION
#error "ORVO_BUILD_VERSION is set by the build"
#endif

namespace {

// Both differ from the -1 that means "run", so a caller can pass them on as the process's exit
// code.
constexpr int kExitOk = 0;
constexpr int kExitBadUsage = 2;

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool options_ended = false;
    for (const std::string& argument : arguments) {
        // A lone "-" is too short to be an option and is taken as a module name, as is everything
        // after "--".
        const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
        if (is_option && argument == "--") {
            options_ended = true;
        } else if (is_option && argument == "--help") {
            // The first of --help and --version wins: "--version --help" stays kVersion. Parsing
            // goes on all the same, so a bad argument further along still turns the result into
            // bad usage.
            if (result.action == CommandLine::Action::kRun)
                result.action = CommandLine::Action::kHelp;
        } else if (is_option && argument == "--version") {
            if (result.action == CommandLine::Action::kRun) {
                result.action = CommandLine::Action::kVersion;
            }
        } else if (is_option) {
            result.action = CommandLine::Action::kBadUsage;
            result.error = "unknown option '" + argument + "'";
            return result;
        } else if (!result.file.empty()) {
            // A module named earlier stays in the result: "a.669 b.669" gives bad usage with file
            // "a.669".
            result.action = CommandLine::Action::kBadUsage;
            result.error = "only one module can be opened";
            return result;
        } else {
            result.file = argument;
        }
    }
    return result;
}

std::string UsageText() {
    // Serves both --help and bad usage. The last line carries its own newline because fputs adds
    // none.
    return "Usage: orvo669 [FILE.669]\n"
           "       orvo669 --help | --version\n"
           "\n"
           "Starts ORVO 669 Composer in the terminal; FILE.669 is opened after the notice box.\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Settings (environment):\n"
           "  ULTRASND    the card's setting as DOS programs read it: PORT,DMA1,DMA2,IRQ1,IRQ2\n"
           "              (the port in hexadecimal, IRQ1 the card's line: 2, 3, 5, 7, 11, 12\n"
           "              or 15); the composer refuses to start without it\n"
           "  ORVO_GUS    the virtual card: PORT,KB, the base port in hexadecimal and the card\n"
           "              memory in KB (256, 512, 768 or 1024); default 220,1024\n"
           "  ORVO_AUDIO  pulse (the sound server), sdl (the host's audio device) or none "
           "(silent);\n"
           "              unset: the sound server if one answers, else the audio device\n"
           "\n"
           "Files:\n"
           "  ORVOHELP.HLP  the help, looked for in the current folder, then in the program's\n"
           "                folder, then in ../share/orvo669/ beside the program\n"
           "  ORVO669.CFG   the configuration (Options, Save Options): the current folder's,\n"
           "                else $XDG_CONFIG_HOME/orvo669/ORVO669.CFG (by default\n"
           "                ~/.config/orvo669/ORVO669.CFG); Save Options writes back to the\n"
           "                file read, or to the latter when there was none\n";
}

std::string VersionText() {
    // The std::string comes first because two string literals cannot be joined with +.
    return std::string("ORVO 669 Composer 1.10\n") + "build " + ORVO_BUILD_VERSION + "\n";
}

int AnswerCommandLine(const CommandLine& command_line) {
    switch (command_line.action) {
        case CommandLine::Action::kRun:
            return -1;
        case CommandLine::Action::kHelp:
            std::fputs(UsageText().c_str(), stdout);
            return kExitOk;
        case CommandLine::Action::kVersion:
            std::fputs(VersionText().c_str(), stdout);
            return kExitOk;
        case CommandLine::Action::kBadUsage:
            // The argument quoted in the error goes through %s, so a percent sign in it is printed
            // as it stands.
            std::fprintf(stderr, "orvo669: %s\n", command_line.error.c_str());
            std::fputs(UsageText().c_str(), stderr);
            return kExitBadUsage;
    }
    // Reached only by a value outside the enumeration; each named action returns above.
    return kExitBadUsage;
}
