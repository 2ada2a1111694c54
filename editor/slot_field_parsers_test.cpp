/*
 * Checks the field parsers with tables of typed texts and expected results. The first three tests
 * compare return values, and the sample test also switches Hex Display for each row. The
 * validation test follows the text as it is rewritten in place and the message boxes raised on the
 * way. Settings are global to the session, so each test sets the ones its rows depend on.
 */
#include "editor/slot_field_parsers.h"

#include <gtest/gtest.h>

#include "base/recording_notices.h"
#include "base/settings.h"
#include "base/testing/session_test.h"
#include "editor/editor_parts.h"

namespace {

class SlotFieldParsersTest : public SessionTest<EditorLayers> {
  protected:
    // Collects the notices raised during a test, so boxes can be counted and their wording
    // compared.
    RecordingNotices notices;
};

TEST_F(SlotFieldParsersTest, SampleTextFollowsHexDisplayAndStopsAt63) {
    struct Case {
        uint8_t hex;
        const char* text;
        uint8_t sample;
    };
    // The limit and the byte cut meet here: hex "40" is 64 and stops at 63, while decimal "300" is
    // first cut to 300 - 256 = 44. Decimal "1a" ends at the letter and gives 1.
    for (const Case& c : {Case{0, "12", 12}, Case{0, "7", 7}, Case{0, "64", 63}, Case{0, "1a", 1},
                          Case{1, "3f", 63}, Case{1, "40", 63}, Case{1, "0A", 10}, Case{1, "g", 15},
                          Case{0, "300", 44}}) {
        Settings().hex_display = c.hex;
        EXPECT_EQ(ParseSampleText(c.text), c.sample) << c.text << " hex " << int(c.hex);
    }
}

TEST_F(SlotFieldParsersTest, VolumeTextIsOneHexDigit) {
    struct Case {
        const char* text;
        uint8_t volume;
    };
    for (const Case& c :
         {Case{"0", 0}, Case{"9", 9}, Case{"a", 10}, Case{"F", 15}, Case{"x", 15}, Case{"", 15}}) {
        EXPECT_EQ(ParseVolumeText(c.text), c.volume) << c.text;
    }
}

TEST_F(SlotFieldParsersTest, CommandTextToSlotByte) {
    struct Case {
        const char* text;
        uint8_t byte;
    };
    // The letter's distance from A fills the high four bits: "hf" is 7 << 4 | 15 = 0x7F. A lone
    // "b" takes parameter 0 and gives 0x10.
    for (const Case& c : {Case{"F1", 0x51}, Case{"c0", 0x20}, Case{"a9", 0x09}, Case{"dA", 0x3A},
                          Case{"hf", 0x7F}, Case{"b", 0x10}}) {
        EXPECT_EQ(ParseCommandText(c.text), c.byte) << c.text;
    }
}

TEST_F(SlotFieldParsersTest, ValidateCommandText) {
    // The first byte tells the kinds apart: 0xFF marks a null slot and 0xFE a volume-only one.
    const Slot note{0x31, 0x4F, 0xFF};
    const Slot null{0xFF, 0xFF, 0xFF};
    const Slot volume_only{0xFE, 0x05, 0xFF};
    struct Case {
        const char* text;
        const Slot* slot;
        uint8_t extended;
        bool valid;
        const char* after;  // the text after checking
        int boxes;
    };
    // A refused text must come back as typed. The row "f" passes through two rewrites: it is
    // completed to "f0", which then warns and becomes "F1", with one box for both.
    const Case cases[] = {
        {"a0", &note, 0, true, "a0", 0},        {"F9", &note, 0, true, "F9", 0},
        {"g3", &note, 0, false, "g3", 0},       {"g3", &note, 1, true, "g3", 0},
        {"h2", &note, 1, true, "h2", 0},        {"i2", &note, 1, false, "i2", 0},
        {"ag", &note, 0, false, "ag", 0},       {"a", &note, 0, true, "a0", 0},
        {"f", &note, 0, true, "F1", 1},         {"F0", &note, 0, true, "F1", 1},
        {"f0", &note, 1, true, "f0", 0},        {"F0", &null, 0, true, "F1", 1},
        {"c5", &null, 0, false, "c5", 1},       {"C5", &volume_only, 0, false, "C5", 1},
        {"h1", &null, 1, false, "h1", 1},       {"b4", &null, 0, true, "b4", 0},
        {"e1", &volume_only, 0, true, "e1", 0},
    };
    for (const Case& c : cases) {
        // Without this the box count of a row would include those of the rows before it.
        notices.log.clear();
        Settings().extended_commands = c.extended;
        std::string text = c.text;
        EXPECT_EQ(ValidateCommandText(text, *c.slot), c.valid) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
        EXPECT_EQ(static_cast<int>(notices.Boxes().size()), c.boxes) << c.text;
    }
    Settings().extended_commands = 0;
    // A key without a character (an arrow) leaves a zero byte in the text.
    std::string arrow("a\0", 2);
    // The explicit length of 2 keeps the zero byte in the string. The letter a passes, then the
    // zero byte is not found among the hex digits and the text is refused.
    EXPECT_FALSE(ValidateCommandText(arrow, note));

    notices.log.clear();
    std::string f0 = "F0";
    ValidateCommandText(f0, note);
    EXPECT_EQ(notices.Boxes(),
              (std::vector<Notice>{{NoticeKind::kWarning,
                                    "This is an extended tempo setting. I can`t let you use it "
                                    "unless you have \"Extended commands\" set to ON."}}));
    notices.log.clear();
    std::string c5 = "c5";
    ValidateCommandText(c5, null);
    EXPECT_EQ(notices.Boxes(), (std::vector<Notice>{{NoticeKind::kError,
                                                     "Command is illegal for NULL or VOLUME ONLY "
                                                     "slots."}}));
}

}  // namespace
