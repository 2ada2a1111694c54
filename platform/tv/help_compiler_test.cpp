/*
 * Tests the help compiler together with the help file format it feeds. One test reads a fixture
 * that was compiled before the test ran; the others call CompileHelp on short sources and look at
 * the topics or at the exact error text. The last test also encodes topics, decodes them again,
 * and writes damaged copies to a temporary file to see how HelpFile reports them.
 */
#include "platform/tv/help_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/tv/help_file.h"

namespace tv {
namespace {

TEST(HelpCompilerTest, TheBuildCompiledTheFixture) {
    HelpFile file(TV_HELP_FIXTURE);
    ASSERT_FALSE(file.StreamError());
    ASSERT_EQ(file.Topics().size(), 3u);
    const HelpTopic* contents = file.Topic(0);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->title, "Contents");
    EXPECT_EQ(contents->lines[0], "Welcome to the help.");
    EXPECT_EQ(contents->lines[2], "  Playing        start and stop playback");
    ASSERT_EQ(contents->refs.size(), 2u);
    EXPECT_EQ(contents->refs[0].line, 2);
    // The source line is indented by two spaces, so the reference "Playing" starts at column 2 and
    // is 7 cells long.
    EXPECT_EQ(contents->refs[0].column, 2);
    EXPECT_EQ(contents->refs[0].length, 7);
    EXPECT_EQ(contents->refs[0].target, 10);
    EXPECT_EQ(contents->refs[1].target, 20);
    EXPECT_EQ(contents->lines.back(), "Press Esc to leave.");  // blank tail dropped
    EXPECT_EQ(file.Topic(20)->lines[0], "Braces are written {like this}.");
    EXPECT_EQ(file.Topic(7), nullptr);
}

TEST(HelpCompilerTest, FaultsInTheSourceAreReportedWithTheirLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"text first\n.topic 0 A\n", "line 1: text before the first .topic"},
        {".topic x A\n", "line 1: bad topic number"},
        {".topic 70000 A\n", "line 1: bad topic number"},
        {".topic 0 A\n.topic 0 B\n", "line 2: topic 0 repeated"},
        {".topic 0 A\nsee {this}\n", "line 2: cross-reference needs {text:topic}"},
        {".topic 0 A\nsee {this:1\n", "line 2: cross-reference needs {text:topic}"},
        {".topic 0 A\nstray }\n", "line 2: '}' without '{'"},
        {".topic 0 A\n\nsee {B:5}\n", "line 3: reference to missing topic 5"},
        {"# only a comment\n", "no topics"},
        {".topic 0 A\nbad \xff byte\n", "line 2: not UTF-8 text of CP437 characters"},
        {".topic 0 A\ncut \xe2\x95\n", "line 2: not UTF-8 text of CP437 characters"},
        {".topic 0 A\n\ttab\n", "line 2: not UTF-8 text of CP437 characters"},
        {".topic 0 \xe2\x82\xac\n", "line 1: not UTF-8 text of CP437 characters"},  // euro sign
    };
    for (const Case& c : cases) {
        std::vector<HelpTopic> topics;
        std::string error;
        EXPECT_FALSE(CompileHelp(c.source, topics, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
    std::vector<HelpTopic> topics;
    std::string error;
    // One cell over the limit: 77 characters where 76 are allowed.
    EXPECT_FALSE(
        CompileHelp(".topic 0 A\n" + std::string(kMaxHelpLine + 1, 'x') + "\n", topics, error));
    EXPECT_EQ(error, "line 2: line longer than 76");
}

TEST(HelpCompilerTest, Utf8SourceBecomesCp437CountedInCells) {
    std::vector<HelpTopic> topics;
    std::string error;
    // "≡ Menu" titled; "½─" before a reference; a line of 76 box-drawing cells (228 bytes).
    std::string rule;
    // Each of these characters takes three bytes in UTF-8 but one cell, so the line is accepted
    // only if the limit counts cells.
    for (int i = 0; i < kMaxHelpLine; ++i) rule += "\xe2\x94\x80";
    ASSERT_TRUE(CompileHelp(
        ".topic 0 \xe2\x89\xa1 Menu\n\xc2\xbd\xe2\x94\x80 {Caf\xc3\xa9:0}\n" + rule + "\n", topics,
        error))
        << error;
    EXPECT_EQ(topics[0].title, "\xF0 Menu");
    EXPECT_EQ(topics[0].lines[0], "\xAB\xC4 Caf\x82");
    ASSERT_EQ(topics[0].refs.size(), 1u);
    // Two characters and a space come before the reference, hence column 3; counted in UTF-8 bytes
    // it would be 6. The shown word is 4 cells long, though its last letter takes two bytes.
    EXPECT_EQ(topics[0].refs[0].column, 3);
    EXPECT_EQ(topics[0].refs[0].length, 4);
    EXPECT_EQ(topics[0].lines[1], std::string(kMaxHelpLine, '\xC4'));
}

TEST(HelpCompilerTest, MissingOrBadFilesAreStreamErrors) {
    EXPECT_EQ(HelpFile("/nonexistent/ORVOHELP.HLP").GetStatus().kind, FileError::kCannotOpen);
    std::vector<HelpTopic> topics;
    std::string error;
    // Topic 0 refers to topic 1 before that one is defined, which is allowed.
    ASSERT_TRUE(CompileHelp(".topic 0 A\nline {to B:1}\n.topic 1 B\nback\n", topics, error));
    std::string good = EncodeHelp(topics);
    std::vector<HelpTopic> decoded;
    ASSERT_TRUE(DecodeHelp(good, decoded));
    EXPECT_EQ(decoded[0].lines, topics[0].lines);
    EXPECT_EQ(decoded[1].title, "B");

    auto path = std::filesystem::temp_directory_path() / "tv_help_bad.hlp";
    // The cuts fall inside the magic, inside the index (two topics, so it spans bytes 8 to 19) and
    // one byte before the end, where the last topic's reference count loses its second byte.
    for (size_t cut : {size_t{3}, size_t{10}, good.size() - 1}) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before HelpFile opens it.
        std::ofstream(path, std::ios::binary) << good.substr(0, cut);
        EXPECT_EQ(HelpFile(path.string()).GetStatus().kind, FileError::kBadFormat) << cut;
    }
    std::string wrong = good;
    wrong[0] = 'X';
    std::ofstream(path, std::ios::binary) << wrong;
    EXPECT_TRUE(HelpFile(path.string()).StreamError());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tv
