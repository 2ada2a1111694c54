#pragma once
// The composer's command line: `orvo669 [FILE.669]`, `--help` and `--version`.
#include <string>
#include <vector>

struct CommandLine {
    enum class Action { kRun, kHelp, kVersion, kBadUsage };
    Action action = Action::kRun;
    std::string file;   // the module to open after the notice box; empty for none
    std::string error;  // why the usage was bad
};

// The arguments after the program's name. "--" ends the options, so a module whose name starts
// with "-" can be named after it. More than one module is bad usage.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The lines `--help` prints: the argument, the settings, where the help file and the
// configuration are looked for.
std::string UsageText();
// "ORVO 669 Composer 1.10" and, on a second line, the build's own version.
std::string VersionText();

// Prints what the command line asks for when it is not a run: help and version to standard
// output (exit code 0), bad usage with the usage to standard error (exit code 2). Returns -1
// when the composer should run.
int AnswerCommandLine(const CommandLine& command_line);
