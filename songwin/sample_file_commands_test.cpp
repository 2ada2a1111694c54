/*
 * Drives the song window's sample commands by clicks, keys and direct calls, then checks the
 * sample table, the card memory in use, the files on disk, the screen and the recorded notices.
 * Each Run list is a chain of steps: one step gives input and the next looks at its effect. A
 * command that opens a dialog returns only once the dialog closes, so the steps after it run while
 * the dialog is still up. Loads read from one scratch folder and saves go to another, which keeps
 * a saved file apart from its source.
 */
#include "songwin/sample_file_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_faults_testing.h"
#include "base/settings.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "platform/tv/keys.h"
#include "song/song.h"
#include "songwin/testing/song_window_fixture.h"
#include "ui/framework_notices.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SampleFileCommandsTest : public SongWindowFixture {
  protected:
    // Both paths end in a slash because the commands append the wildcard or the entry name to them
    // directly.
    SampleFileCommandsTest() {
        Settings().sample_path = samples_.Path() + "/";
        Settings().song_path = songs_.Path() + "/";
    }

    // Replaces an existing file and returns the path, so that a call can stand as the argument of
    // LoadSampleFile.
    static std::string WriteFile(const std::string& path, const Bytes& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }
    // A missing file reads as empty, so a save that never happened fails the comparison of bytes.
    static Bytes ReadFile(const std::string& path) {
        Bytes bytes;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return bytes;
        // The int keeps a 0xFF byte distinct from EOF.
        for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
        return bytes;
    }

    // The window row of the sample list that shows text; -1 when none does.
    int SampleRowShowing(const std::string& text) const {
        // Row 2 is the first list row, so entry 0 shows there while the list is not scrolled.
        for (int y = 2; y < 10; ++y) {
            if (Text(1, y, 17).find(text) != std::string::npos) return y;
        }
        return -1;
    }
    // True when some line of the screen shows text.
    bool ScreenShows(const std::string& text) const {
        // Lines are searched one at a time: text broken over two lines is not found.
        for (int y = 0; y < Screen().Size().y; ++y) {
            if (Screen().Text(0, y, Screen().Size().x).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    ScratchFolder samples_;
    ScratchFolder songs_;
};

// The step 5 is odd, so the values repeat only after 256 bytes: 1, 6, 11, and at index 51 the sum
// 256 wraps to 0. A shifted or shortened copy therefore compares unequal.
Bytes Ramp(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 5 + 1);
    return bytes;
}

TEST_F(SampleFileCommandsTest, AddOpensTheSamplePathOnSndAndAudioFilesAndLoadsTheChosenOne) {
    WriteFile(samples_.File("PIANO.SND"), Ramp(300));
    WriteFile(samples_.File("notes.txt"), Ramp(300));
    for (const char* name : {"kick.wav", "pad.AIFF", "hat.aif", "bell.flac", "raw.raw"}) {
        WriteFile(samples_.File(name), Ramp(10));
    }
    Open();
    Run({[&] { Click(21, 2); },  // "~A~dd"
         [&] {
             // The field still holds the wildcard here, since the chosen name is stored only after
             // the dialog ends with OK.
             const std::string wildcard = window->SampleFileName();
             // rfind from position 0 tests for a prefix; the closing semicolon demands at least
             // one audio pattern after the raw one.
             EXPECT_EQ(wildcard.rfind(Settings().sample_path + "*.SND;", 0), 0u) << wildcard;
             EXPECT_TRUE(ScreenShows("Load Sample (In 8 Bit Raw Unsigned)")) << Screen().Dump();
             // The patterns are upper case, so the lower-case names also show that matching
             // ignores case.
             for (const char* name :
                  {"PIANO.SND", "kick.wav", "pad.AIFF", "hat.aif", "bell.flac"}) {
                 EXPECT_TRUE(ScreenShows(name)) << name << "\n" << Screen().Dump();
             }
             EXPECT_FALSE(ScreenShows("notes.txt")) << "no sample file";
             EXPECT_FALSE(ScreenShows("raw.raw")) << "header-less audio is no audio file";
             Screen().PushText("PIANO.SND");
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_TRUE(Song().samples[0].HoldsSample());
             // 160 bytes are in use with no sample loaded; the 300 of the file come on top.
             EXPECT_EQ(UsedBytes(), 160 + 300);
             EXPECT_EQ(window->SampleFileName(), samples_.File("PIANO.SND"));
             EXPECT_NE(SampleRowShowing("PIANO.SND"), -1) << Screen().Dump();
             EXPECT_FALSE(ScreenShows("Load Sample")) << "the dialog is gone";
             EXPECT_TRUE(notices.Boxes().empty());
         }});
}

TEST_F(SampleFileCommandsTest, CancellingTheDialogChangesNothing) {
    WriteFile(samples_.File("PIANO.SND"), Ramp(300));
    Open();
    Run({[&] { LoadSampleCommand(*window); }, [&] { Screen().PushKey(tv::kbEsc); },
         [&] {
             EXPECT_FALSE(Song().samples[0].HoldsSample());
             EXPECT_EQ(UsedBytes(), 160);
             EXPECT_FALSE(SongModified());
         }});
}

TEST_F(SampleFileCommandsTest, FlogProposesTheSongPathAndTheEntryNameAndWritesTheSample) {
    Open();
    // The load names the entry after its file, and the proposed save name is built from that.
    ASSERT_TRUE(LoadSampleFile(0, WriteFile(samples_.File("PIANO.SND"), Ramp(300))));
    Run({[&] { Click(68, 4); },  // "~F~log Sample"
         [&] {
             EXPECT_EQ(window->SampleFileName(), songs_.File("PIANO.SND"));
             EXPECT_TRUE(ScreenShows("Save sample as...")) << Screen().Dump();
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_EQ(ReadFile(songs_.File("PIANO.SND")), Ramp(300));
             EXPECT_TRUE(notices.Boxes().empty());
         }});
}

// The proposed name may be the sample's own source file: replacing a file asks first.
TEST_F(SampleFileCommandsTest, FlogAsksBeforeItReplacesAFile) {
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "Yes" : "No");
        NewApp();
        Open();
        // The file holds bare ramp bytes under a WAV name; they load as they stand, as the
        // comparison with Ramp(300) after a Yes shows.
        ASSERT_TRUE(LoadSampleFile(0, WriteFile(samples_.File("TONE.WAV"), Ramp(300))));
        const Bytes original = {'R', 'I', 'F', 'F'};
        // Written anew each round because the folder outlives the round.
        WriteFile(songs_.File("TONE.WAV"), original);
        // Drops earlier notices, so that the list compared below holds just this round's question.
        notices.log.clear();
        notices.confirm_answer = answer;
        Run({[&] { SaveSampleCommand(*window); },
             [&] {
                 EXPECT_EQ(window->SampleFileName(), songs_.File("TONE.WAV"));
                 Screen().PushKey(tv::kbEnter);
             },
             [&] {
                 EXPECT_EQ(notices.Boxes(),
                           (std::vector<Notice>{
                               {NoticeKind::kConfirm, "TONE.WAV already exists. Replace it?"}}));
                 EXPECT_EQ(ReadFile(songs_.File("TONE.WAV")), answer ? Ramp(300) : original);
             }});
        DeleteSample(0);
    }
}

// Here the question is a real box on the screen, so it takes a step and a key of its own, where
// the test above has the answer preset.
TEST_F(SampleFileCommandsTest, EnterAtTheReplaceQuestionKeepsTheOldFile) {
    struct Case {
        uint16_t key;
        bool replaced;
    };
    for (const Case c : {Case{tv::kbEnter, false}, Case{tv::kbAltY, true}}) {
        NewApp();
        // Made after NewApp because it takes the current App, and gone at the end of the round,
        // before the next one is created.
        const ScopedFrameworkNotices boxes(App());
        Open();
        ASSERT_TRUE(LoadSampleFile(0, WriteFile(samples_.File("TONE.WAV"), Ramp(300))));
        const Bytes original = {'R', 'I', 'F', 'F'};
        WriteFile(songs_.File("TONE.WAV"), original);
        // This Enter accepts the proposed name in the file dialog; the key under test goes to the
        // question that follows.
        Run({[&] { SaveSampleCommand(*window); }, [&] { Screen().PushKey(tv::kbEnter); },
             [&] {
                 ASSERT_TRUE(ScreenShows("TONE.WAV already exists. Replace it?"))
                     << Screen().Dump();
                 Screen().PushKey(c.key);
             },
             [&] {
                 EXPECT_FALSE(ScreenShows("Replace it?")) << c.key;
                 EXPECT_EQ(ReadFile(songs_.File("TONE.WAV")), c.replaced ? Ramp(300) : original)
                     << c.key;
             }});
        DeleteSample(0);
    }
}

TEST_F(SampleFileCommandsTest, FlogOfAnEmptyEntryOpensNoDialog) {
    Open();
    // SampleToSave turns the entry down before a name is proposed, so the notice is the sole
    // result.
    Run({[&] { SaveSampleCommand(*window); },
         [&] {
             EXPECT_FALSE(ScreenShows("Save sample as..."));
             EXPECT_EQ(notices.Boxes(),
                       (std::vector<Notice>{
                           {NoticeKind::kError, "There is nothing to save in this entry."}}));
         }});
}

TEST_F(SampleFileCommandsTest, DeleteAndInsertRedrawTheSampleList) {
    Open();
    ASSERT_TRUE(LoadSampleFile(0, WriteFile(samples_.File("PIANO.SND"), Ramp(300))));
    // The sample was loaded without the command, so the list needs this redraw; the later row
    // changes rest on the commands' own redrawing.
    Run({[&] { window->RedrawSampleRows(); },
         [&] {
             EXPECT_EQ(SampleRowShowing("PIANO.SND"), 2) << Screen().Dump();
             Click(27, 2);  // "~I~"
         },
         [&] {
             EXPECT_EQ(SampleRowShowing("PIANO.SND"), 3) << "moved down one row";
             Click(24, 4);  // "Dele~t~e"
         },
         [&] {
             EXPECT_EQ(SampleRowShowing("PIANO.SND"), 2) << "back up one row";
             // The first delete removed the empty entry 0 and brought the sample back to it, so
             // this one removes the sample itself.
             DeleteSampleCommand(*window);
         },
         [&] {
             EXPECT_EQ(SampleRowShowing("PIANO.SND"), -1);
             EXPECT_EQ(UsedBytes(), 160);
         }});
}

TEST_F(SampleFileCommandsTest, TheProposedNameEndsAtTheFirstZeroByte) {
    // The literal has 12 characters, the embedded zero among them, and its terminator makes the 13
    // bytes copied. The second literal fills all 13 with letters, so the length limit alone ends
    // the name.
    std::memcpy(Song().samples[4].name.data(), "AB\0CDEFGHIJK", 13);
    EXPECT_EQ(ProposedSampleFileName(4), songs_.File("AB"));
    std::memcpy(Song().samples[4].name.data(), "ABCDEFGHIJKLM", 13);
    EXPECT_EQ(ProposedSampleFileName(4), songs_.File("ABCDEFGHIJKLM")) << "all 13 without a zero";
}

}  // namespace
