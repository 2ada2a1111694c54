/*
 * Checks the parser with a table of argument lists, then the wording of the errors, the usage and
 * version texts, and the exit codes. The exit code test really prints to standard output and
 * standard error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string file;
};

TEST(CommandLine, ArgumentsGiveTheActionAndTheModule) {
    // In the last row the first "--" ends the options, the second becomes the module's name and
    // "x" is then one module too many. A module named before --help is kept, though the action is
    // no longer a run.
    const Case cases[] = {
        {{}, Action::kRun, ""},
        {{"song.669"}, Action::kRun, "song.669"},
        {{"-"}, Action::kRun, "-"},
        {{"--", "-odd.669"}, Action::kRun, "-odd.669"},
        {{"--help"}, Action::kHelp, ""},
        {{"--version"}, Action::kVersion, ""},
        {{"song.669", "--help"}, Action::kHelp, "song.669"},
        {{"--version", "--help"}, Action::kVersion, ""},
        {{"--bogus"}, Action::kBadUsage, ""},
        {{"-h"}, Action::kBadUsage, ""},
        {{"--help", "--bogus"}, Action::kBadUsage, ""},
        {{"a.669", "b.669"}, Action::kBadUsage, "a.669"},
        {{"--", "--", "x"}, Action::kBadUsage, "--"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        std::string joined;
        // The joined arguments tell which row failed, as all rows share the same three checks.
        for (const std::string& a : c.arguments) joined += a + " ";
        EXPECT_EQ(line.action, c.action) << joined;
        EXPECT_EQ(line.file, c.file) << joined;
        // An error text must be there for bad usage and absent for the other actions.
        EXPECT_EQ(line.error.empty(), c.action != Action::kBadUsage) << joined;
    }
}

TEST(CommandLine, BadUsageSaysWhatWasWrong) {
    EXPECT_EQ(ParseCommandLine({"--bogus"}).error, "unknown option '--bogus'");
    EXPECT_EQ(ParseCommandLine({"a.669", "b.669"}).error, "only one module can be opened");
}

TEST(CommandLine, UsageNamesTheArgumentSettingsAndFiles) {
    const std::string usage = UsageText();
    for (const char* word :
         {"orvo669 [FILE.669]", "--help", "--version", "ULTRASND", "ORVO_GUS", "ORVO_AUDIO",
          "ORVOHELP.HLP", "ORVO669.CFG", "current folder", "program's", "../share/orvo669/",
          "$XDG_CONFIG_HOME/orvo669/ORVO669.CFG", "~/.config/orvo669/"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

TEST(CommandLine, VersionNamesTheProgramThenTheBuild) {
    const std::string version = VersionText();
    const std::string first = "ORVO 669 Composer 1.10\nbuild ";
    ASSERT_EQ(version.compare(0, first.size(), first), 0) << version;
    // One character beyond the prefix is the final newline, so a greater length proves that the
    // build's version is not empty.
    EXPECT_GT(version.size(), first.size() + 1);
    EXPECT_EQ(version.back(), '\n');
}

TEST(CommandLine, ExitCodes) {
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"x.669"})), -1);
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"--help"})), 0);
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"--version"})), 0);
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine({"--nope"})), 2);
}

}  // namespace
