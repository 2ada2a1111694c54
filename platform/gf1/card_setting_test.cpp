/*
 * Checks the parser of the card setting from both sides: accepted texts must give the exact port
 * and memory size with no message, and rejected ones must give kBadFormat with a message that
 * names the value, the faulty part and the accepted choices.
 */
#include "platform/gf1/card_setting.h"

#include <gtest/gtest.h>

namespace gf1 {
namespace {

TEST(ParseCardSetting, AcceptedValues) {
    struct Case {
        std::optional<std::string> text;
        uint16_t port;
        uint32_t kb;
    };
    for (const Case& c :
         {Case{std::nullopt, 0x220, 1024}, Case{"", 0x220, 1024}, Case{"240,512", 0x240, 512},
          Case{"210,256", 0x210, 256}, Case{"0x260,768", 0x260, 768}}) {
        // Neither number is a default or an accepted value, so a parse that succeeded without
        // writing the setting would fail the comparisons below.
        CardSetting setting{0x999, 1};
        const FileResult parsed = ParseCardSetting(c.text, &setting);
        EXPECT_TRUE(parsed) << c.text.value_or("(unset)");
        EXPECT_EQ(setting.base_port, c.port) << c.text.value_or("(unset)");
        EXPECT_EQ(setting.memory_kb, c.kb) << c.text.value_or("(unset)");
        EXPECT_EQ(parsed.message, "");
    }
}

TEST(ParseCardSetting, RejectedValuesSayWhatIsWrongAndWhatIsAccepted) {
    struct Case {
        const char* text;
        const char* complaint;
    };
    // A number outside the table (2A0) and text that is no number (xyz) get the same complaint.
    // The case with a leading space pins that blanks are not trimmed, and those with an empty half
    // that no default steps in for it.
    for (const Case& c : {Case{"240", "the memory size is missing"},
                          Case{"2A0,512", "\"2A0\" is not a base port of the card"},
                          Case{"xyz,512", "\"xyz\" is not a base port of the card"},
                          Case{",512", "\"\" is not a base port of the card"},
                          Case{"240,500", "\"500\" is not a memory size of the card"},
                          Case{"240,", "\"\" is not a memory size of the card"},
                          Case{"240,512,1", "\"512,1\" is not a memory size of the card"},
                          Case{" 240,512", "\" 240\" is not a base port of the card"},
                          Case{"240,1024k", "\"1024k\" is not a memory size of the card"}}) {
        CardSetting setting;
        const FileResult parsed = ParseCardSetting(std::string(c.text), &setting);
        EXPECT_EQ(parsed.kind, FileError::kBadFormat) << c.text;
        const std::string& error = parsed.message;
        // The whole value must be quoted as well as the faulty part: "240,500" appears in full,
        // then "500" before its complaint.
        EXPECT_NE(error.find(std::string("ORVO_GUS=\"") + c.text + "\""), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
        EXPECT_NE(error.find("210, 220, 230, 240, 250 or 260"), std::string::npos) << error;
        EXPECT_NE(error.find("256, 512, 768 or 1024"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace gf1
