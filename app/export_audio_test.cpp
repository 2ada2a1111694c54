/*
 * Drives the export command through a running application and the real renderer of the build tree.
 * RunSteps feeds the event loop one step at a time and holds a step back while the progress box is
 * up, so a test can look at the screen, the recorded boxes and the files after each stage. The
 * fixture points TMPDIR at a scratch folder of its own, which lets the tests show that no
 * temporary folder stays behind. The reference for a good export is the same renderer run on a
 * saved copy of the Song.
 */
#include "app/export_audio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/composer_app_fixture.h"
#include "base/settings.h"
#include "gus/gus_ports.h"
#include "gus/sample_commands.h"
#include "platform/tv/keys.h"
#include "player/player_state.h"
#include "song/song.h"
#include "songfile/song_file.h"
#include "songwin/song_window.h"
#include "ui/commands.h"

namespace {

namespace fs = std::filesystem;

// The file's bytes, unchanged. A file that cannot be opened gives an empty string, so comparing
// two results proves something only if one is known not to be empty.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The bare names in a folder, in no particular order. A folder that cannot be opened gives an
// empty list instead of an exception.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Sets the program path and TMPDIR, the two places an export depends on outside the Song. A test
// may change both, as the failure cases do.
class ExportAudioTest : public ComposerAppFixture {
  protected:
    ExportAudioTest() {
        // The renderer of the build tree is beside this "program".
        card.dos.program = fs::path(ORVO669_RENDER).parent_path().string() + "/orvo669";
        EXPECT_EQ(mkdir(Scratch("tmp").c_str(), 0700), 0);
        // The old value is copied, since the pointer from getenv may not outlast the setenv below.
        if (const char* tmp = std::getenv("TMPDIR")) previous_tmp_ = tmp;
        setenv("TMPDIR", Scratch("tmp").c_str(), 1);
    }
    ~ExportAudioTest() override {
        // TMPDIR belongs to the whole process and must not leak into later tests. An unset and an
        // empty variable look the same here, and both end up unset.
        if (previous_tmp_.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", previous_tmp_.c_str(), 1);
        }
    }

    // A step: it acts once `ready` holds (by default: no render is under way), waiting in short
    // sleeps for at most a minute.
    struct Step {
        std::function<void()> act;
        // Null stands for the default condition.
        std::function<bool()> ready = nullptr;
    };
    // The box has two captions, and a render that is being cancelled still counts as under way
    // until the box is gone.
    bool Rendering() const { return Shows("Rendering") || Shows("Cancelling"); }
    // Runs the application with the steps as its input. The screen calls the handler whenever its
    // queue is empty, and each call either waits, runs one step or, after the last step, adds
    // nothing, which lets the loop end. The one-minute deadline is set once and shared by all
    // steps of the run.
    void RunSteps(std::vector<Step> steps) {
        size_t next = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        Screen().OnQueueEmpty([&] {
            if (next == steps.size()) return;
            const Step& step = steps[next];
            const bool ready = step.ready ? step.ready() : !Rendering();
            // Past the deadline the step acts although it is not ready, so its own checks fail
            // with a message instead of the test hanging.
            if (!ready && std::chrono::steady_clock::now() < deadline) {
                usleep(2000);
                // The idle event keeps the input from running dry and gives the event loop a turn,
                // in which the progress box can follow the renderer.
                Screen().PushIdle();
                return;
            }
            ++next;
            step.act();
            // A step may have pushed nothing, and the loop would then end before the next one.
            if (next < steps.size()) Screen().PushIdle();
        });
        App().Run();
        // The handler refers to local variables of this method, so it must be gone before they
        // are.
        Screen().OnQueueEmpty(nullptr);
        EXPECT_EQ(next, steps.size()) << "the application ended before every step ran";
    }

    // A new Song: sample 0 a sine of `periods` 64-byte periods, patterns of C-3 notes in the
    // sequence 0, 1, ... (`entries` of them) at `tempo`, each `rows` long.
    void MakeSong(int entries, uint8_t tempo, uint8_t rows, int periods = 40) {
        std::string bytes;
        for (int i = 0; i < 64 * periods; ++i) {
            // Unsigned 8-bit samples around the middle value 128, from 28 to 228, so the sine is
            // never clipped.
            bytes += static_cast<char>(128 + std::lround(100 * std::sin(i * 2 * M_PI / 64)));
        }
        std::ofstream(Scratch("sine.snd"), std::ios::binary) << bytes;
        ASSERT_TRUE(LoadSampleFile(0, Scratch("sine.snd")));
        Song().samples[0].SetName("sine");
        // Entry e plays pattern e, and each pattern has a single note in its first row and channel
        // slot.
        for (int e = 0; e < entries; ++e) {
            Song().sequence[static_cast<size_t>(e)] = static_cast<uint8_t>(e);
            SetSlotNote(Song().patterns[e]->At(0, 0), 24, 0, 15);
            Song().tempo[static_cast<size_t>(e)] = tempo;
            // The break row is the last row played, counted from 0: 16 rows give 15. `rows` must
            // be at least 1, as 0 would wrap to 255.
            Song().break_row[static_cast<size_t>(e)] = static_cast<uint8_t>(rows - 1);
        }
    }

    // The file dialog's name (the Song's with .wav) replaced by `name`.
    void TypeName(const std::string& name) {
        EXPECT_TRUE(Shows("Export Audio")) << Screen().Dump();
        EXPECT_TRUE(Shows("NEW_RIP.wav")) << "the Song's name is proposed";
        Screen().PushKey(tv::kbEnd);
        for (int i = 0; i < 11; ++i) Screen().PushKey(tv::kbBack);
        Screen().PushText(name);
        Screen().PushKey(tv::kbEnter);
    }

    // What orvo669-render writes from the module a save writes.
    std::string RenderOfSavedSong(const std::string& extension) {
        EXPECT_TRUE(SaveSong(Scratch("saved.669")));
        const std::string reference = Scratch("reference" + extension);
        const std::string command = std::string(ORVO669_RENDER) + " --memory " +
                                    std::to_string(CardMemorySize() / 1024) + " " +
                                    Scratch("saved.669") + " " + reference + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return Contents(reference);
    }

  private:
    std::string previous_tmp_;
};

// The sample of 5000 periods has 5000 * 64 = 320000 bytes, about 312 KB, and so passes the 256 KB
// mark. The capital letters in ".FLAC" also check that the extension is accepted in either case.
TEST_F(ExportAudioTest, TheFileEqualsTheRenderOfTheSavedModuleAndTheSongStaysAsItWas) {
    // The second Song needs more than 256 KB of card memory: the render gets the card's size.
    for (const auto& [extension, periods] :
         std::vector<std::pair<std::string, int>>{{".wav", 40}, {".FLAC", 5000}}) {
        // Each run of steps ends its application, so every case starts a new one.
        NewApp();
        const std::string output = Scratch("out" + extension);
        RunSteps({{[&] { Screen().PushCommand(tv::cmNew); }},
                  {[&] {
                      MakeSong(2, 4, 16, periods);
                      // Sets the flag on purpose, so that the later check can tell whether the
                      // export cleared it.
                      MarkSongModified();
                      Screen().PushCommand(cmExportAudio);
                  }},
                  {[&] { TypeName("out" + extension); }},
                  {[&] {
                      EXPECT_TRUE(Shows("Exported out" + extension + ".")) << Screen().Dump();
                      EXPECT_TRUE(Names(Scratch("tmp")).empty()) << "the temporary 669 is gone";
                      Screen().PushKey(tv::kbEnter);
                  }},
                  {[&] {
                      EXPECT_TRUE(Notices()->Boxes().empty())
                          << ::testing::PrintToString(Notices()->Boxes());
                      EXPECT_TRUE(SongModified()) << "an export is no save";
                      ASSERT_NE(CurrentSongWindow(), nullptr);
                      EXPECT_EQ(CurrentSongWindow()->FileName(), "NEW_RIP.669");
                      const std::string exported = Contents(output);
                      // Rules out that two empty or missing files pass as equal below.
                      EXPECT_GT(exported.size(), 1000u) << extension;
                      // Compared inside EXPECT_TRUE so that a failure does not print the audio
                      // bytes.
                      EXPECT_TRUE(exported == RenderOfSavedSong(extension)) << extension;
                      Screen().PushCommand(cmCloseSong);
                      Screen().PushText("n");
                  }}});
    }
}

// The existing file must survive the cancelled render even though its replacement was confirmed.
// That works only if the renderer puts its output under another name until it is complete.
TEST_F(ExportAudioTest, ACancelledExportLeavesNeitherFileNorTemporaryFolder) {
    std::ofstream(Scratch("out.wav")) << "kept";
    Notices()->confirm_answer = true;  // replace it
    RunSteps({{[&] { Screen().PushCommand(tv::cmNew); }},
              {[&] {
                  MakeSong(16, 15, 64);  // over eight minutes of audio
                  Screen().PushCommand(cmExportAudio);
              }},
              {[&] { TypeName("out.wav"); }},
              // Once the renderer writes its file, Esc.
              {[&] { Screen().PushKey(tv::kbEsc); },
               [&] {
                   for (const std::string& name : Names(Scratch(""))) {
                       if (name.starts_with(".orvo-")) return true;
                   }
                   return false;
               }},
              {[&] {
                  EXPECT_FALSE(Rendering()) << Screen().Dump();
                  EXPECT_EQ(Contents(Scratch("out.wav")), "kept");
                  for (const std::string& name : Names(Scratch(""))) {
                      EXPECT_FALSE(name.starts_with(".orvo-")) << name;
                  }
                  EXPECT_TRUE(Names(Scratch("tmp")).empty()) << "the temporary 669 is gone";
                  const std::vector<Notice> boxes = Notices()->Boxes();
                  // Only the question about replacing the file was asked: a cancelled export
                  // reports neither success nor failure.
                  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
                  EXPECT_EQ(boxes[0].text, "out.wav already exists. Replace it?");
                  Screen().PushCommand(cmCloseSong);
                  Screen().PushText("n");
              }}});
}

TEST_F(ExportAudioTest, RefusedWithABoxWhilePlayingAndWithoutASongNothingHappens) {
    RunSteps({{[&] { Screen().PushCommand(cmExportAudio); }},
              {[&] {
                  EXPECT_TRUE(Notices()->Boxes().empty());
                  EXPECT_FALSE(Shows("Export Audio")) << Screen().Dump();
                  Screen().PushCommand(tv::cmNew);
              }},
              {[&] {
                  MakeSong(1, 4, 16);
                  // Clearing this flag is enough to make the Player count as playing; no music is
                  // started.
                  Player().stopped = 0;
                  Screen().PushCommand(cmExportAudio);
              }},
              {[&] {
                  // Set back first, so that the Player counts as stopped for the rest of the run.
                  Player().stopped = 1;
                  EXPECT_FALSE(Shows("Export Audio")) << Screen().Dump();
                  EXPECT_EQ(Notices()->Boxes(),
                            (std::vector<Notice>{
                                {NoticeKind::kError,
                                 "Can`t export while the Rippp plays. Stop it first (F8)."}}));
              }}});
}

// What goes wrong is said in a box, and nothing is called exported.
TEST_F(ExportAudioTest, FailuresAreShownInABox) {
    // A pipe exists but is no regular file, so the export asks nothing about replacing it and the
    // refusal comes from the renderer.
    ASSERT_EQ(mkfifo(Scratch("pipe.wav").c_str(), 0600), 0);
    std::ofstream(Scratch("old.wav")) << "kept";
    struct Case {
        std::string typed;
        std::function<void()> before;
        // Only the start is compared, as the pipe's message goes on with a reason after the colon.
        std::string box;  // its start
    };
    const std::vector<Case> cases = {
        {"song.mp3", [] {}, "Can`t export to song.mp3: the name must end in .wav or .flac."},
        {".wav", [] {}, "Can`t export to .wav: the name must end in .wav or .flac."},
        {"old.wav", [&] { Notices()->confirm_answer = false; },
         "old.wav already exists. Replace it?"},
        {"a.wav", [&] { card.dos.program = Scratch("bin/orvo669"); },
         "Can`t export: orvo669-render is missing from " + Scratch("bin") + "."},
        {"a.wav", [&] { setenv("TMPDIR", Scratch("none").c_str(), 1); },
         "Can`t export: no temporary folder in " + Scratch("none") +
             " (No such file or directory)."},
        {"pipe.wav", [] {}, "Export failed.\nCannot write " + Scratch("pipe.wav") + ": "},
    };
    for (const Case& c : cases) {
        NewApp();
        // The previous case may have changed the program path or TMPDIR, so both are set again.
        card.dos.program = fs::path(ORVO669_RENDER).parent_path().string() + "/orvo669";
        setenv("TMPDIR", Scratch("tmp").c_str(), 1);
        RunSteps({{[&] { Screen().PushCommand(tv::cmNew); }},
                  {[&] {
                      MakeSong(1, 4, 16);
                      // Runs after the Song is made and just before the command, so that only the
                      // export meets the changed conditions.
                      c.before();
                      Screen().PushCommand(cmExportAudio);
                  }},
                  {[&] { TypeName(c.typed); }},
                  {[&] {
                      EXPECT_FALSE(Shows("Exported")) << c.typed;
                      const std::vector<Notice> boxes = Notices()->Boxes();
                      ASSERT_EQ(boxes.size(), 1u) << c.typed << ::testing::PrintToString(boxes);
                      EXPECT_EQ(boxes[0].text.substr(0, c.box.size()), c.box) << c.typed;
                      Screen().PushCommand(cmCloseSong);
                      Screen().PushText("n");
                  }}});
        // Whatever the case, the old file is untouched and neither a temporary folder, a partial
        // output nor the "a.wav" of the failed cases is left.
        EXPECT_EQ(Contents(Scratch("old.wav")), "kept");
        EXPECT_TRUE(Names(Scratch("tmp")).empty()) << c.typed;
        for (const std::string& name : Names(Scratch(""))) {
            EXPECT_FALSE(name.starts_with(".orvo-") || name == "a.wav") << name;
        }
    }
}

TEST_F(ExportAudioTest, TheFileMenuOffersExportAfterSaveAs) {
    RunSteps({{[&] { Screen().PushKey(tv::kbAltF); }},
              {[&] {
                  int save_as = -1;
                  for (int y = 0; y < 25; ++y) {
                      // The menu's row is searched for, so the test depends on the order of the
                      // items and not on where the menu is drawn.
                      if (Screen().Line(y).find("save As...") != std::string::npos) save_as = y;
                  }
                  ASSERT_GE(save_as, 0) << Screen().Dump();
                  EXPECT_NE(Screen().Line(save_as + 1).find("Export Audio..."), std::string::npos)
                      << Screen().Dump();
                  // The marked letter of "E~x~port Audio..." is x, while Exit has its E marked, so
                  // this key chooses the export.
                  Screen().PushText("x");
              }},
              {[&] {
                  EXPECT_FALSE(Shows("Export Audio")) << "nothing without a Song";
                  Screen().PushCommand(tv::cmNew);
              }},
              {[&] {
                  MakeSong(1, 4, 16);
                  Screen().PushKey(tv::kbAltF);
                  Screen().PushText("x");
              }},
              {[&] {
                  EXPECT_TRUE(Shows("Export Audio")) << Screen().Dump();
                  EXPECT_TRUE(Shows("NEW_RIP.wav")) << Screen().Dump();
                  Screen().PushKey(tv::kbEsc);
              }}});
}

// The folder is dropped before the last dot is sought, so the dot in "/a.b/tune" is not taken for
// an extension. A dot in first place belongs to the name, which keeps ".hidden" whole. The song
// path is put in front as it is, so it has to end in a slash, and an empty one leaves the bare
// name.
TEST_F(ExportAudioTest, TheDialogStartsInTheSongPathWithTheSongsNameAndWav) {
    Settings().song_path = "/mods/";
    EXPECT_EQ(ExportStartName("/elsewhere/tune.669"), "/mods/tune.wav");
    EXPECT_EQ(ExportStartName("NEW_RIP.669"), "/mods/NEW_RIP.wav");
    EXPECT_EQ(ExportStartName("/a.b/tune"), "/mods/tune.wav");
    EXPECT_EQ(ExportStartName("/a/.hidden"), "/mods/.hidden.wav");
    Settings().song_path.clear();
    EXPECT_EQ(ExportStartName("/elsewhere/tune.669"), "tune.wav");
}

}  // namespace
