#include "platform/tv/help_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tv {
namespace {

void U16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

// A help file written field by field: the header for `offsets.size()` topics numbered 0, 1, ...
// at those offsets, then `body`.
std::string HandMade(const std::vector<uint32_t>& offsets, const std::string& body) {
    std::string out = "OHLP";
    U16(out, 1);
    U16(out, static_cast<uint32_t>(offsets.size()));
    for (size_t i = 0; i < offsets.size(); ++i) {
        U16(out, static_cast<uint32_t>(i));
        U16(out, offsets[i] & 0xFFFF);
        U16(out, offsets[i] >> 16);
    }
    return out + body;
}

// A topic titled "T" with `lines` lines of "ab" and no references.
std::string Topic(uint32_t lines) {
    std::string t;
    U16(t, 1);
    t += "T";
    U16(t, lines);
    for (uint32_t i = 0; i < lines; ++i) {
        U16(t, 2);
        t += "ab";
    }
    U16(t, 0);
    return t;
}

TEST(HelpFileTest, TopicsMayNotShareBytesNorClaimMoreThanTheFileHolds) {
    const std::string one = Topic(3);  // 2 + 1 + 2 + 3 * 4 + 2 = 19 bytes
    struct Case {
        const char* name;
        std::string bytes;
        bool good;
    };
    const Case cases[] = {
        {"two topics one after the other", HandMade({20, 39}, one + one), true},
        {"the index in another order", HandMade({39, 20}, one + one), true},
        {"a gap between topics", HandMade({20, 40}, one + "x" + one), true},
        {"two entries at one topic", HandMade({20, 20}, one), false},
        {"a topic inside the one before", HandMade({20, 22}, one + one), false},
        {"more lines than the bytes hold", HandMade({14}, Topic(3).replace(3, 2, "\xFF\xFF")),
         false},
    };
    for (const Case& c : cases) {
        std::vector<HelpTopic> topics;
        EXPECT_EQ(DecodeHelp(c.bytes, topics), c.good) << c.name;
        if (c.good) {
            ASSERT_EQ(topics.size(), 2u) << c.name;
            EXPECT_EQ(topics[1].lines, (std::vector<std::string>{"ab", "ab", "ab"})) << c.name;
        } else {
            EXPECT_TRUE(topics.empty()) << c.name;
        }
    }
}

TEST(HelpFileTest, AnIndexOfOneBodyRepeatedIsRefused) {
    // 65,535 entries at one topic of 65,535 empty lines: about 524 KB that would decode into
    // 65,535 x 65,535 lines.
    std::string body;
    U16(body, 0);
    U16(body, 0xFFFF);
    for (int i = 0; i < 0xFFFF; ++i) U16(body, 0);
    U16(body, 0);
    const std::string bytes = HandMade(std::vector<uint32_t>(0xFFFF, 8 + 6 * 0xFFFF), body);
    EXPECT_EQ(bytes.size(), 524'294u);
    std::vector<HelpTopic> topics;
    EXPECT_FALSE(DecodeHelp(bytes, topics));

    const auto path = std::filesystem::path(::testing::TempDir()) / "amplified.hlp";
    std::ofstream(path, std::ios::binary) << bytes;
    HelpFile file(path.string());
    EXPECT_EQ(file.GetStatus().kind, FileError::kBadFormat);
    EXPECT_TRUE(file.Topics().empty());
    std::filesystem::remove(path);
}

TEST(HelpFileTest, OnlyARegularFileIsRead) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "help_special";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "ORVOHELP.HLP");
    EXPECT_EQ(HelpFile((folder / "ORVOHELP.HLP").string()).GetStatus(),
              Failure(FileError::kCannotOpen, EISDIR));
    // A FIFO with no writer: opening it for reading would wait for one.
    const auto fifo = folder / "fifo.hlp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(HelpFile(fifo.string()).GetStatus().kind, FileError::kCannotOpen);
    std::filesystem::remove_all(folder);
}

// Every file of the fuzz corpus decodes as stated for it, and only a good one gives topics.
TEST(HelpFileTest, EveryFuzzCorpusFileDecodesAsListed) {
    // The topic count of a good file, 0 for one refused. A new corpus file needs its line here.
    const std::map<std::string, size_t> expected = {
        {"fixture.hlp", 3},      {"overlap.hlp", 0},       {"ref_past_line.hlp", 0},
        {"shared_topic.hlp", 0}, {"text.hlp", 0},          {"truncated.hlp", 0},
        {"two_topics.hlp", 2},   {"wrong_version.hlp", 0}, {"zero_bytes.hlp", 0},
    };
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TV_HELP_FUZZ_CORPUS)) {
        const std::string name = entry.path().filename().string();
        ++files;
        const auto listed = expected.find(name);
        ASSERT_NE(listed, expected.end()) << name << " has no expected result";
        const HelpFile file(entry.path().string());
        EXPECT_EQ(file.StreamError(), listed->second == 0) << name;
        EXPECT_EQ(file.Topics().size(), listed->second) << name;
    }
    EXPECT_EQ(files, expected.size()) << "a listed file is missing";
}

}  // namespace
}  // namespace tv
