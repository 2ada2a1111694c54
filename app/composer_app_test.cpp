/*
 * Drives the whole application through a headless screen and checks what it shows, which files it
 * writes and which notices it raises. Nearly every test is a list of steps: one step queues
 * commands, keys or mouse events, and the next step looks at their effect, because the program
 * handles the queue between the two. The Song, the settings and the player state are reached
 * through accessor functions, so a step can prepare or inspect them without going through the
 * screen. Questions are either answered from `confirm_answer` and logged, or, after
 * `NewApp(false)`, shown as real boxes that a step must answer. The last two tests run the
 * complete start sequence instead, with a step counter of their own.
 */
#include "app/composer_app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "app/composer_run.h"
#include "app/composer_session.h"
#include "app/testing/composer_app_fixture.h"
#include "base/settings.h"
#include "gus/sample_commands.h"
#include "platform/tv/keys.h"
#include "platform/tv/menu_bar.h"
#include "platform/tv/test_support.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"
#include "songwin/song_window.h"
#include "ui/commands.h"

namespace {

// True for whatever stat can reach, a folder as well as a file; a failing stat counts as absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Compared character by character with the notice, so the backtick in place of an apostrophe is
// part of the expected text.
constexpr const char* kOneSongOnly =
    "Sorry, but ORVO 669 can`t edit more than one fully allocated 669.";
constexpr const char* kExitQuestion = "Exiting?, do you want to save your 669 before you leave.";

class ComposerAppTest : public ComposerAppFixture {
  protected:
    // Returned by value: the caller compares a snapshot that later notices do not change.
    std::vector<Notice> Boxes() const { return Notices()->Boxes(); }
};

// A play is simulated by clearing the `stopped` flag; no Song is playing. DeleteSample is called
// directly, without a menu command, so the flag going back to 1 is the work of the sample command
// itself.
TEST_F(ComposerAppTest, TheSampleCommandsStopPlayBeforeCardMemoryMoves) {
    Player().stopped = 0;
    DeleteSample(0);
    EXPECT_EQ(Player().stopped.load(), 1);
}

TEST_F(ComposerAppTest, WhileStoppedTheOptionAndSongCommandsAct) {
    Run({[&] {
             // The order matters: Save Options comes after the option commands, and New comes last
             // because opening the song window resets Extended Commands, which an earlier command
             // in this list has just changed.
             for (uint16_t c : {cmLoopRippp, cmSanityChecking, cmDynamicAdjustment,
                                cmExtendedCommands, cmSaveOptions, tv::cmNew}) {
                 Screen().PushCommand(c);
             }
         },
         [&] {
             EXPECT_EQ(Settings().loop_rippp, 0);
             EXPECT_EQ(Settings().sanity_checking, 0);
             EXPECT_EQ(Settings().dynamic_adjustment, 1);
             // No file in the current folder: saved as the XDG configuration.
             EXPECT_TRUE(Exists(Scratch("config/orvo669/ORVO669.CFG")));
             // An ASSERT in a step returns from that step's lambda, so it protects the dereference
             // two lines down, but the later steps still run.
             ASSERT_NE(CurrentSongWindow(), nullptr);
             EXPECT_EQ(SongOpen(), 1);
             EXPECT_EQ(CurrentSongWindow()->FileName(), kNewSongName);
             // Building the song window sets Extended Commands off.
             EXPECT_EQ(Settings().extended_commands, 0);
             // Two orders, a byte count and one slot are given values that differ from the cleared
             // state, so that each of the three clear commands below has something visible to
             // remove.
             Song().sequence[0] = 3;
             Song().sequence[1] = 4;
             // 97 * 1024 = 99328 bytes, which the readout gives as 97k. Of a 1024k memory that is
             // 9.47 percent, shown without its fraction as 009%.
             UsedBytes() = 97 * 1024;
             // The readout is computed when the menu bar draws itself. The count was changed
             // behind the program's back, so the bar has to be redrawn and the screen updated
             // before the text can be read.
             App().GetMenuBar()->DrawView();
             App().UpdateScreen();
             EXPECT_EQ(Screen().Text(65, 0, 15), "Used:  97k/009%") << Screen().Dump();
             Song().patterns[2]->At(5, 1).byte0 = 0x10;
             Screen().PushCommand(cmClearSequence);
             Screen().PushCommand(cmClearSamples);
             Screen().PushCommand(cmClearPatterns);
         },
         [&] {
             EXPECT_EQ(Song().sequence[0], kEndOfSequence);
             EXPECT_EQ(Song().sequence[1], kEndOfSequence);
             // Clearing the samples does not bring the count to zero: 160 bytes stay in use, and
             // since 160 is less than 1024 the readout still says 0k.
             EXPECT_EQ(UsedBytes(), 160);
             EXPECT_EQ(Screen().Text(65, 0, 15), "Used:   0k/000%") << Screen().Dump();
             EXPECT_EQ(Song().patterns[2]->At(5, 1).byte0, kNullSlot);
             EXPECT_TRUE(Boxes().empty()) << "the clear commands ask nothing";
             // The sequence has just been cleared, and a Song with an empty sequence is refused by
             // the save; it must be made complete again before Save is sent.
             MakeSaveable();
             Screen().PushCommand(tv::cmSave);
         },
         [&] {
             EXPECT_TRUE(Exists(Scratch(kNewSongName)));
             EXPECT_FALSE(SongModified());
             // The save has left the Song unmodified, so Close goes through without a question and
             // the next step already finds the window gone.
             Screen().PushCommand(cmCloseSong);
         },
         [&] {
             EXPECT_EQ(CurrentSongWindow(), nullptr);
             EXPECT_EQ(SongOpen(), 0);
             Screen().PushCommand(cmAbout);
         },
         [&] {
             EXPECT_TRUE(Shows("=About ORVO669=")) << Screen().Dump();
             EXPECT_TRUE(Shows("ORVO 669 Composer 1.10"));
             EXPECT_TRUE(Shows("2026 the ORVO 669 team"));
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             EXPECT_FALSE(Shows("=About ORVO669="));
             Screen().PushCommand(cmSetPaths);
         },
         [&] {
             EXPECT_TRUE(Shows("Set Paths")) << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
         }});
}

TEST_F(ComposerAppTest, WithoutASongSaveSaveAsCloseClearAndPlayDoNothing) {
    // Marker values: had a clear command acted without a Song, the 2 would be an end mark and the
    // 5000 another count.
    Song().sequence[0] = 2;
    UsedBytes() = 5000;
    Run({[&] {
             for (uint16_t c : {tv::cmSave, tv::cmSaveAs, cmCloseSong, cmClearSamples,
                                cmClearSequence, cmClearPatterns, cmPlayAll, cmPlayFromOrder,
                                cmPlayAllTrack, cmPlayFromOrderTrack}) {
                 Screen().PushCommand(c);
             }
         },
         [&] {
             // The whole log is checked here, so a notice of whichever kind would fail the test,
             // not just a question.
             EXPECT_TRUE(Notices()->log.empty());
             EXPECT_EQ(Song().sequence[0], 2);
             EXPECT_EQ(UsedBytes(), 5000);
             EXPECT_EQ(Player().stopped.load(), 1);
             EXPECT_FALSE(Shows("Save Rippp as...")) << Screen().Dump();
             EXPECT_FALSE(Exists(Scratch(kNewSongName)));
         }});
    // The count was set by hand with no sample behind it, so it is put back by hand as well.
    UsedBytes() = kEmptyUsedBytes;
}

// The same option and song commands that act in the stopped state are sent during a play and must
// leave no trace. Then F8 stops the play, a second play is started, and Exit is tried during that
// one.
TEST_F(ComposerAppTest, WhilePlayingOnlyExitAndStopPlayAct) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             MakeSaveable();
             Screen().PushKey(tv::kbF5);
         },
         [&] {
             // Without a running play the checks in the next step would prove nothing, so the test
             // insists on it and prints the notices that may explain why it did not start.
             ASSERT_EQ(Player().stopped.load(), 0) << ::testing::PrintToString(Boxes());
             for (uint16_t c : {cmLoopRippp, cmHexDisplay, cmExtendedCommands, cmSaveOptions,
                                tv::cmNew, tv::cmOpen, tv::cmSave, tv::cmSaveAs, cmClearSequence,
                                cmImportModule, cmCloseSong, cmAbout, cmSetPaths, cmChangeVideo}) {
                 Screen().PushCommand(c);
             }
         },
         [&] {
             // Still the initial 1; the same command turns it to 0 when the player is stopped.
             EXPECT_EQ(Settings().loop_rippp, 1);
             EXPECT_EQ(Settings().hex_display, 0);
             EXPECT_EQ(Settings().extended_commands, 0);
             EXPECT_FALSE(Exists(Scratch("ORVO669.CFG")));
             EXPECT_FALSE(Exists(Scratch(kNewSongName)));
             // Order 0 still holds pattern 0 from MakeSaveable; Clear Sequence would have put the
             // end mark there.
             EXPECT_EQ(Song().sequence[0], 0);
             EXPECT_NE(CurrentSongWindow(), nullptr);
             EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
             // Change Video would show here as a different number of rows.
             EXPECT_EQ(App().Size().y, 25);
             EXPECT_EQ(Player().stopped.load(), 0);
             Screen().PushKey(tv::kbF8);
         },
         [&] {
             EXPECT_EQ(Player().stopped.load(), 1);
             Screen().PushKey(tv::kbF5);
         },
         [&] {
             ASSERT_EQ(Player().stopped.load(), 0);
             // With the Song modified, Exit has a reason to ask; the answer No lets the program
             // end without a save.
             MarkSongModified();
             Notices()->confirm_answer = false;
             Screen().PushKey(tv::kbAltX);
         }});
    // Exit stopped the play first and asked about the modified Song.
    EXPECT_EQ(Player().stopped.load(), 1);
    EXPECT_EQ(Boxes(), (std::vector<Notice>{{NoticeKind::kConfirm, kExitQuestion}}));
}

// A sound output that has lost its device as many times as it is told to.
class LosingOutput final : public audio::Sink {
  public:
    bool start(audio::FrameFifo&, int) override { return true; }
    void stop() override {}
    uint64_t underruns() const override { return 0; }
    size_t period_frames() const override { return 0; }
    const char* name() const override { return "losing"; }
    // Each true return uses up one loss. With `losses` at 1 the first call returns true and leaves
    // 0, and the next returns false. At 0 the left side of the && already fails, so the counter is
    // not decremented below zero.
    bool take_lost_report() override { return losses > 0 && losses-- > 0; }
    // Set by the test to the number of losses still to be reported.
    int losses = 0;
};

TEST_F(ComposerAppTest, IdleTimeReportsEachLossOfTheSoundOutputOnce) {
    LosingOutput output;
    App().WatchOutput(&output);
    const std::vector<Notice> one_loss{
        {NoticeKind::kWarning, "Sound output lost: playing silently"}};
    Run({[&] {
             // One loss but two idle events: the second finds the report already taken, so the
             // next step expects a single notice.
             output.losses = 1;
             Screen().PushIdle();
             Screen().PushIdle();
         },
         [&] {
             EXPECT_EQ(Boxes(), one_loss);
             // A second loss after the first was reported must raise the notice again, bringing
             // the log to two.
             output.losses = 1;
             Screen().PushIdle();
         },
         [&] { EXPECT_EQ(Boxes().size(), 2u); }});
}

// The player and the program learn of the end of a play at different times. The card's ticks set
// `stopped`, while the tracking is ended by the program in its idle time, so for a moment the
// player is stopped and an editor is still tracked.
TEST_F(ComposerAppTest, IdleTimeFollowsATrackedPlayAndEndsItWhenThePlayerStops) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             MakeSaveable();
             Song().break_row[0] = 0;  // one row: the play ends after a few ticks
             // With looping on the Song would start over and the play would not end by itself.
             Settings().loop_rippp = 0;
             Screen().PushKey(tv::kbAltF5);
         },
         [&] {
             ASSERT_EQ(Player().stopped.load(), 0) << ::testing::PrintToString(Boxes());
             EXPECT_NE(Tracking().tracked_editor, kNoTracking);
             // The play moves on as the card is stepped, so this one call carries it past its
             // single row. No event is handled meanwhile, which is why the tracking below is still
             // on.
             card.Step(44100);
             EXPECT_EQ(Player().stopped.load(), 1) << "the play ended by itself";
             EXPECT_NE(Tracking().tracked_editor, kNoTracking);
             // This idle event lets the program notice the stopped player; the last step then
             // finds no editor tracked.
             Screen().PushIdle();
         },
         [&] { EXPECT_EQ(Tracking().tracked_editor, kNoTracking); }});
}

// Four runs, each ended by Alt+X and each on a new application. A new application also begins with
// an empty notice log and the answer Yes: the last run sets no answer and still expects a save and
// exactly one question.
TEST_F(ComposerAppTest, ExitAsksOnlyAboutAModifiedSong) {
    // No Song: nothing is asked and the run ends.
    Run({[&] { Screen().PushKey(tv::kbAltX); }});
    EXPECT_TRUE(Boxes().empty());

    // An unmodified Song.
    NewApp();
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             // Checked before the exit, since a Song that New had already marked as modified would
             // make the missing question a different failure.
             ASSERT_FALSE(SongModified());
             Screen().PushKey(tv::kbAltX);
         }});
    EXPECT_TRUE(Boxes().empty());

    // Modified, answered No: nothing is saved.
    NewApp();
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             MakeSaveable();
             MarkSongModified();
             // Has to be set before the key is handled, because the question is answered from this
             // field as soon as it is asked.
             Notices()->confirm_answer = false;
             Screen().PushKey(tv::kbAltX);
         }});
    EXPECT_EQ(Boxes(), (std::vector<Notice>{{NoticeKind::kConfirm, kExitQuestion}}));
    EXPECT_FALSE(Exists(Scratch(kNewSongName)));

    // Modified, answered Yes: saved under the window's name, then the run ends.
    NewApp();
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             MakeSaveable();
             MarkSongModified();
             Screen().PushKey(tv::kbAltX);
         }});
    EXPECT_EQ(Boxes(), (std::vector<Notice>{{NoticeKind::kConfirm, kExitQuestion}}));
    EXPECT_TRUE(Exists(Scratch(kNewSongName)));
}

// The answer Yes at Exit's question leads to a save, the save is refused because the sequence is
// empty, and the refusal cancels the exit. That the second step list entry is followed by another
// one that runs is part of the proof.
TEST_F(ComposerAppTest, ASaveOnExitThatFailsKeepsTheProgramRunning) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             // An empty sequence: the save refuses.
             MarkSongModified();
             Screen().PushKey(tv::kbAltX);
         },
         [&] {
             // The question must come first and the refusal last; reversed, the save would have
             // been tried before the user agreed to it.
             EXPECT_EQ(Boxes().front(), (Notice{NoticeKind::kConfirm, kExitQuestion}));
             EXPECT_EQ(Boxes().back(),
                       (Notice{NoticeKind::kError, "Can`t save. 669 is incomplete."}));
             EXPECT_NE(CurrentSongWindow(), nullptr);
             // Answering Yes again would fail in the same way and keep the program running; No
             // gives up the Song and lets the run end.
             Notices()->confirm_answer = false;
             Screen().PushKey(tv::kbAltX);
         }});
}

// The close icon of the box on the screen whose frame holds `title`.
tv::Point CloseIconOf(const tv::HeadlessScreen& screen, const std::string& title) {
    // Rows are searched from the top. A row with the title but no icon, such as plain text
    // containing the same words, does not end the search.
    for (int y = 0; y < screen.Size().y; ++y) {
        const std::string line = screen.Line(y);
        if (line.find(title) == std::string::npos) continue;
        // The icon is three cells wide. If it begins at column 12, the returned point is column
        // 13, the middle cell between the brackets. The byte offset in the line serves as the
        // column.
        const size_t icon = line.find("[\xFE]");
        if (icon != std::string::npos) return {static_cast<int>(icon) + 1, y};
    }
    // A column below zero means not found; callers must check it before clicking.
    return {-1, -1};
}

// How the user answers a save question on the screen: a key, or a click on its close icon.
struct SaveAnswer {
    // Printed with each failed check, to tell which answer of the loop went wrong.
    const char* name;
    uint16_t key;  // 0: the close icon
    bool leaves;   // the program ends (Exit) or the window closes (Close)
    bool saves;
};

// Esc and the close icon must behave alike: stay and save nothing. No leaves without a save, Yes
// saves and leaves. Yes stands last, so no row that expects the file to be absent comes after the
// one that writes it.
constexpr SaveAnswer kSaveAnswers[] = {
    {"Esc", tv::kbEsc, false, false},
    {"close icon", 0, false, false},
    {"No", tv::kbAltN, true, false},
    {"Yes", tv::kbAltY, true, true},
};

// Queues the answer without waiting for its effect, which is visible in the following step. The
// ASSERT inside returns from this function alone, so the calling step goes on even when the icon
// was not found.
void Reply(tv::HeadlessScreen& screen, const SaveAnswer& answer) {
    if (answer.key != 0) {
        screen.PushKey(answer.key);
        return;
    }
    // The title is searched with its surrounding blanks, as it stands in the frame, so that a
    // longer word in the box's text does not match.
    const tv::Point icon = CloseIconOf(screen, " Confirm ");
    ASSERT_GE(icon.x, 0) << screen.Dump();
    screen.PushClick(icon);
}

TEST_F(ComposerAppTest, EscOrTheCloseIconAtExitsQuestionKeepsTheProgramAndTheSong) {
    for (const SaveAnswer& answer : kSaveAnswers) {
        // The question has to appear as a real box, since Esc and the close icon are ways to
        // answer that a recorded yes or no cannot express.
        NewApp(false);
        // RunSteps is called directly for its result: a program that ends early leaves the
        // remaining steps unrun. For No and Yes the last step is therefore skipped, and its checks
        // apply to Esc and the close icon.
        const bool all_steps_ran =
            tv::testing::RunSteps(App(), Screen(),
                                  {[&] { Screen().PushCommand(tv::cmNew); },
                                   [&] {
                                       MakeSaveable();
                                       MarkSongModified();
                                       Screen().PushKey(tv::kbAltX);
                                   },
                                   [&] {
                                       ASSERT_TRUE(Shows(kExitQuestion)) << Screen().Dump();
                                       Reply(Screen(), answer);
                                   },
                                   [&] {
                                       EXPECT_FALSE(Shows(kExitQuestion)) << answer.name;
                                       EXPECT_NE(CurrentSongWindow(), nullptr) << answer.name;
                                       EXPECT_TRUE(SongModified()) << answer.name;
                                   }});
        // For Esc `leaves` is false, so all the steps must have run; for Yes it is true, and the
        // last step must not have been reached.
        EXPECT_EQ(all_steps_ran, !answer.leaves) << answer.name;
        EXPECT_EQ(Exists(Scratch(kNewSongName)), answer.saves) << answer.name;
    }
}

// The counterpart for Close. Here the program goes on whatever the answer is, so the last step
// runs for all four rows and compares the window, the open flag and the file with the table.
TEST_F(ComposerAppTest, EscOrTheCloseIconAtCloseQuestionKeepsTheWindowAndTheSong) {
    constexpr const char* kCloseQuestion = "Do you want to save your 669 first before you close?.";
    for (const SaveAnswer& answer : kSaveAnswers) {
        NewApp(false);
        Run({[&] { Screen().PushCommand(tv::cmNew); },
             [&] {
                 MakeSaveable();
                 MarkSongModified();
                 Screen().PushKey(tv::kbF2);
             },
             [&] {
                 ASSERT_TRUE(Shows(kCloseQuestion)) << Screen().Dump();
                 Reply(Screen(), answer);
             },
             [&] {
                 EXPECT_FALSE(Shows(kCloseQuestion)) << answer.name;
                 EXPECT_EQ(CurrentSongWindow() == nullptr, answer.leaves) << answer.name;
                 // The open flag and the window must agree: both gone after No or Yes, both kept
                 // after Esc or the close icon.
                 EXPECT_EQ(SongOpen(), answer.leaves ? 0 : 1) << answer.name;
                 EXPECT_EQ(Exists(Scratch(kNewSongName)), answer.saves) << answer.name;
                 // After Esc or the close icon the modified Song is still open; marking it saved
                 // leaves nothing to ask about when the run ends.
                 MarkSongSaved();
             }});
    }
}

// A module under the name a Song is saved to is replaced without a question only when it is the
// Song's own file, the one it was opened from or last saved to; a new Song has none.
TEST_F(ComposerAppTest, SavingOverAModuleThatIsNotTheSongsOwnFileAsksFirst) {
    struct Case {
        // Added to the trace of each failure, as the checks themselves are the same for all the
        // cases.
        const char* label;
        const char* file;   // the Song's name, a module there unless null
        bool opened;        // opened from that module; otherwise New
        uint16_t command;   // Save, or Save As taking the proposed name
        bool first_answer;  // Yes or No at the first save's question
        bool asks_first;
        bool saves_first;
        bool asks_second;  // the second save is answered Yes
    };
    // The second save shows what the first one changed. After Yes, NEW_RIP.669 has become the
    // Song's own file and the second save is silent. After No it is still a stranger's module, so
    // the same question comes again. An opened module is the Song's own from the beginning, for
    // Save and Save As alike.
    const Case cases[] = {
        {"new over a module", "NEW_RIP.669", false, tv::cmSave, true, true, true, false},
        {"new over a module, No", "NEW_RIP.669", false, tv::cmSave, false, true, false, true},
        {"new over a module, Save As", "NEW_RIP.669", false, tv::cmSaveAs, true, true, true, false},
        {"new, no file there", nullptr, false, tv::cmSave, true, false, true, false},
        {"opened", "tune.669", true, tv::cmSave, true, false, true, false},
        {"opened, Save As", "tune.669", true, tv::cmSaveAs, true, false, true, false},
    };
    // One fixed text is enough, because the cases that expect a question all save to NEW_RIP.669.
    const std::vector<Notice> question = {
        {NoticeKind::kConfirm, "NEW_RIP.669 already exists. Replace it?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NewApp();
        const std::string file = Scratch(c.file != nullptr ? c.file : "NEW_RIP.669");
        if (c.file != nullptr) {
            // Builds the module on disk before New or Open is sent. Saving directly through
            // SaveSong opens no window, so the file does not become the own file of the Song
            // tested below.
            ClearSong();
            MakeSaveable();
            ASSERT_TRUE(SaveSong(file));
        }
        // The size stands for the file's content: a save is recognised by a changed size. In the
        // case without a file, the value for a missing file must differ from that of a saved one.
        off_t size = SizeOf(file);
        // Order 0 is filled by MakeSaveable, so the added orders begin at 1. The first save has
        // the sequence 0, 1 and the second 0, 1, 2.
        uint8_t orders = 1;
        const auto save = [&](bool answer) {
            // One more pattern each time, so every save changes the file's size.
            Song().sequence[orders] = orders;
            ++orders;
            // Emptied before each save, so that the next step sees the notices of this save and
            // none of the earlier one.
            Notices()->log.clear();
            Notices()->confirm_answer = answer;
            Screen().PushCommand(c.command);
            // Save As first shows its dialog; Enter accepts the name proposed there.
            if (c.command == tv::cmSaveAs) Screen().PushKey(tv::kbEnter);
        };
        Run({[&] { Screen().PushCommand(c.opened ? tv::cmOpen : tv::cmNew); },
             [&] {
                 if (c.opened) {
                     Screen().PushText(c.file);
                     Screen().PushKey(tv::kbEnter);
                 }
             },
             [&] {
                 ASSERT_NE(CurrentSongWindow(), nullptr);
                 MakeSaveable();
                 save(c.first_answer);
             },
             [&] {
                 EXPECT_EQ(Boxes(), c.asks_first ? question : std::vector<Notice>{});
                 // With the answer No the size must be the one measured before the run, which
                 // shows that the old module was left alone.
                 EXPECT_EQ(SizeOf(file) != size, c.saves_first) << "first save";
                 // The second save is measured against the result of the first, not against the
                 // original module.
                 size = SizeOf(file);
                 save(true);
             },
             [&] {
                 EXPECT_EQ(Boxes(), c.asks_second ? question : std::vector<Notice>{});
                 EXPECT_NE(SizeOf(file), size) << "second save";
                 MarkSongSaved();
             }});
        // The next case may need the name to be free, as the one with no file there does. A
        // failing unlink would also mean that the file this case should have left is missing.
        ASSERT_EQ(unlink(file.c_str()), 0);
    }
}

// Close and Exit save a new Song under its name too; No at the question before replacing a
// module there, the default, keeps the module, the Song and its window.
TEST_F(ComposerAppTest, CloseAndExitOfANewSongAskBeforeReplacingAModule) {
    constexpr const char* kCloseQuestion = "Do you want to save your 669 first before you close?.";
    struct Case {
        uint16_t key;
        const char* question;
    };
    // Both ways out lead to the same second question and differ in the key and the first question
    // alone.
    for (const Case c : {Case{tv::kbF2, kCloseQuestion}, Case{tv::kbAltX, kExitQuestion}}) {
        SCOPED_TRACE(c.question);
        NewApp(false);
        // Puts a module with a single order at the new Song's name, and notes its size for the
        // comparison at the end.
        ClearSong();
        MakeSaveable();
        ASSERT_TRUE(SaveSong(Scratch(kNewSongName)));
        const off_t before = SizeOf(Scratch(kNewSongName));
        const bool all_steps_ran = tv::testing::RunSteps(
            App(), Screen(),
            {[&] { Screen().PushCommand(tv::cmNew); },
             [&] {
                 MakeSaveable();
                 // A second order makes this Song larger than the module on disk, so a replacement
                 // could not go unnoticed in the size.
                 Song().sequence[1] = 1;
                 MarkSongModified();
                 Screen().PushKey(c.key);
             },
             [&] {
                 ASSERT_TRUE(Shows(c.question)) << Screen().Dump();
                 // Yes to saving is not yet Yes to replacing: the save now meets the existing
                 // module and has to ask again.
                 Screen().PushKey(tv::kbAltY);
             },
             [&] {
                 ASSERT_TRUE(Shows("NEW_RIP.669 already exists. Replace it?")) << Screen().Dump();
                 // Enter presses the default button. The checks that follow hold if that button is
                 // No, which protects the module from a hasty key.
                 Screen().PushKey(tv::kbEnter);
             },
             [&] {
                 EXPECT_FALSE(Shows("Replace it?"));
                 EXPECT_EQ(SizeOf(Scratch(kNewSongName)), before);
                 EXPECT_NE(CurrentSongWindow(), nullptr);
                 EXPECT_TRUE(SongModified());
                 MarkSongSaved();
             }});
        // For Exit this shows that the refused replacement also cancelled the exit; otherwise the
        // last step would not have run.
        EXPECT_TRUE(all_steps_ran);
        ASSERT_EQ(unlink(Scratch(kNewSongName).c_str()), 0);
    }
}

TEST_F(ComposerAppTest, OnceTheInputHasEndedExitAsksNothing) {
    // Uses real boxes, because a question shown with no input left to answer it would keep the
    // program waiting.
    NewApp(false);
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             MakeSaveable();
             MarkSongModified();
         }});
    // The input ended with the modified Song open: the run ended without a question.
    EXPECT_FALSE(Shows(kExitQuestion));
    EXPECT_FALSE(Exists(Scratch(kNewSongName)));
}

// A terminal shrunk below 80 x 25 while the About box is up: Alt+X leaves when no work is
// unsaved; otherwise it is held back and the notice asks for a larger terminal to save.
TEST_F(ComposerAppTest, AltXOnATooSmallTerminalLeavesUnlessWorkIsUnsaved) {
    // Both states go through the same steps. Unmodified, Alt+X ends the run before the last step;
    // modified, the last step runs and finds the program still there.
    for (const bool modified : {false, true}) {
        NewApp();
        const bool all_steps_ran = tv::testing::RunSteps(
            App(), Screen(),
            {[&] { Screen().PushCommand(tv::cmNew); },
             [&] {
                 if (modified) {
                     MarkSongModified();
                 } else {
                     MarkSongSaved();
                 }
                 Screen().PushCommand(cmAbout);
             },
             [&] {
                 ASSERT_TRUE(Shows("=About ORVO669="));
                 // One column short of the 80 needed, with the rows still sufficient: a single
                 // dimension is enough to bring up the notice.
                 Screen().Resize(79, 25);
                 Screen().PushIdle();
             },
             [&] {
                 EXPECT_TRUE(Shows("This terminal is 79 x 25.")) << Screen().Dump();
                 // Exactly one of the two texts may be on the screen, and the unsaved work decides
                 // which.
                 EXPECT_EQ(Shows("Make it larger to go on and to save your work."), modified)
                     << Screen().Dump();
                 EXPECT_EQ(Shows("Make it larger to go on, or press Alt+X to leave."), !modified)
                     << Screen().Dump();
                 Screen().PushKey(tv::kbAltX);
             },
             [&] {
                 // Reached with unsaved work only. The notice still stands, the Song is still
                 // open, and no save question was raised behind it.
                 EXPECT_TRUE(Shows("Make it larger to go on and to save your work."));
                 EXPECT_NE(CurrentSongWindow(), nullptr);
                 EXPECT_TRUE(Boxes().empty());
                 MarkSongSaved();
             }});
        EXPECT_EQ(all_steps_ran, modified);
    }
}

TEST_F(ComposerAppTest, NewAndOpenAreRefusedWhileASongIsOpen) {
    Run({[&] { Screen().PushCommand(tv::cmNew); },
         [&] {
             // Confirms that the first New took effect; otherwise the refusals below would have
             // another cause.
             SongWindow* first = CurrentSongWindow();
             ASSERT_NE(first, nullptr);
             Screen().PushCommand(tv::cmNew);
             Screen().PushKey(tv::kbF3);
         },
         [&] {
             // One notice for New and one for F3, so neither command is dropped silently.
             EXPECT_EQ(Boxes(), (std::vector<Notice>{{NoticeKind::kError, kOneSongOnly},
                                                     {NoticeKind::kError, kOneSongOnly}}));
             // Open is refused before its dialog appears, not after a file has been chosen.
             EXPECT_FALSE(Shows("Open Rippp")) << Screen().Dump();
         }});
}

TEST_F(ComposerAppTest, OpenStartsAtTheSongPathAndOpensTheChosenFile) {
    ASSERT_EQ(mkdir(Scratch("mods").c_str(), 0755), 0);
    MakeSaveable();
    // A mark in the sample name. ClearSong removes it from memory, so finding it again later
    // proves that the Song was read from the file.
    Song().samples[0].name[1] = 'y';
    ASSERT_TRUE(SaveSong(Scratch("mods/tune.669")));
    ClearSong();
    Settings().song_path = Scratch("mods/");
    Run({[&] { Screen().PushKey(tv::kbF3); },
         [&] {
             EXPECT_TRUE(Shows("Open Rippp")) << Screen().Dump();
             EXPECT_TRUE(Shows("mods/*.669")) << Screen().Dump();
             EXPECT_TRUE(Shows("tune.669"));
             // Typed without a folder, the name is taken relative to the folder shown, as the full
             // path in the next step confirms.
             Screen().PushText("tune.669");
             Screen().PushKey(tv::kbEnter);
         },
         [&] {
             ASSERT_NE(CurrentSongWindow(), nullptr) << Screen().Dump();
             EXPECT_EQ(CurrentSongWindow()->FileName(), Scratch("mods/tune.669"));
             EXPECT_EQ(Song().samples[0].name[1], 'y');
             EXPECT_EQ(SongOpen(), 1);
         }});
}

// A module named on the command line opens as Open opens the chosen file, with its messages.
TEST_F(ComposerAppTest, ANamedModuleOpensAsOpenOpensIt) {
    MakeSaveable();
    Song().samples[0].name[1] = 'y';
    ASSERT_TRUE(SaveSong(Scratch("tune.669")));
    ClearSong();
    Run({[&] { App().OpenSongFile(Scratch("tune.669")); },
         [&] {
             ASSERT_NE(CurrentSongWindow(), nullptr) << Screen().Dump();
             EXPECT_EQ(CurrentSongWindow()->FileName(), Scratch("tune.669"));
             EXPECT_EQ(Song().samples[0].name[1], 'y');
             EXPECT_EQ(SongOpen(), 1);
             // A second open, even of the same file, is refused with the notice that New and Open
             // give.
             App().OpenSongFile(Scratch("tune.669"));
         },
         [&] {
             EXPECT_EQ(Boxes(), (std::vector<Notice>{{NoticeKind::kError, kOneSongOnly}}));
         }});
    NewApp();
    // No dialog stands between the call and the open here, so a missing file is reported by the
    // open itself.
    Run({[&] { App().OpenSongFile(Scratch("missing.669")); },
         [&] {
             EXPECT_EQ(Boxes(),
                       (std::vector<Notice>{{NoticeKind::kError, "Error opening 669 file."}}));
         }});
}

// Esc from a menu leaves the bar active, as in any menu bar of this kind; an item's key still
// gives its command there.
TEST_F(ComposerAppTest, AnItemKeyWorksInTheBarAfterEscFromItsMenu) {
    Run({[&] {
             // Alt+F opens the File menu, Esc closes it, and F3 arrives while the bar is still
             // active. The keys are queued together and handled in this order.
             Screen().PushKey(tv::kbAltF, tv::kbAltShift);
             Screen().PushKey(tv::kbEsc);
             Screen().PushKey(tv::kbF3);
         },
         [&] { EXPECT_TRUE(Shows("Open Rippp")) << Screen().Dump(); }});
}

TEST_F(ComposerAppTest, OpenTakesTheSongPathAsAPlainPrefix) {
    ASSERT_EQ(mkdir(Scratch("mods").c_str(), 0755), 0);
    // Without its closing slash the path's last part becomes part of the file pattern.
    Settings().song_path = Scratch("mods");
    Run({[&] { Screen().PushKey(tv::kbF3); },
         [&] {
             EXPECT_TRUE(Shows("mods*.669")) << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
         },
         [&] {
             // Esc in the dialog must leave no Song open, or the second F3 below would be refused.
             EXPECT_EQ(CurrentSongWindow(), nullptr);
             EXPECT_EQ(SongOpen(), 0);
             // An empty path starts in the current folder.
             Settings().song_path.clear();
             // The path is read anew each time the dialog opens, so the change takes effect in the
             // running program.
             Screen().PushKey(tv::kbF3);
         },
         [&] {
             EXPECT_TRUE(Shows("/*.669")) << Screen().Dump();
             EXPECT_TRUE(Shows("mods/")) << "the current folder's subfolders are listed";
             Screen().PushKey(tv::kbEsc);
         }});
}

TEST_F(ComposerAppTest, OnlyTheLeftButtonReachesTheViews) {
    // "~F~ile" stands at columns 4 to 9 of the bar.
    Run({[&] {
             // Column 6 lies within the File title, so a left press at this point would open its
             // menu.
             Screen().PushMouse(tv::evMouseDown, {6, 0}, tv::mbRightButton);
         },
         [&] {
             // The right button is released before the middle one goes down, so each press is
             // tried by itself.
             Screen().PushMouse(tv::evMouseUp, {6, 0}, tv::mbRightButton);
             Screen().PushMouse(tv::evMouseDown, {6, 0}, tv::mbMiddleButton);
         },
         [&] {
             // The text of an item of the File menu; its absence shows that neither press opened
             // the menu.
             EXPECT_FALSE(Shows("save As...")) << Screen().Dump();
             Screen().PushMouse(tv::evMouseDown, {6, 0}, tv::mbLeftButton);
         },
         [&] {
             EXPECT_TRUE(Shows("save As...")) << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
         }});
}

TEST_F(ComposerAppTest, ThreePalettesWithTheHelpWindowsColoursFrom128) {
    const uint8_t colour[] = {0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E};
    const uint8_t plain[] = {0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70};
    // Entries count from 1: the 127 standard ones are followed by the help window's eight at 128
    // to 135.
    ASSERT_EQ(App().GetPalette().Size(), 135);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(App().GetPalette()[128 + i], colour[i]) << i;
    for (int i = 1; i <= 127; ++i) {
        EXPECT_EQ(App().GetPalette()[i], tv::StandardAppPalette(tv::apColor)[i]) << i;
    }
    // A terminal without colour: the monochrome palette.
    NewApp(true, 80, 25, false);
    ASSERT_EQ(App().AppPalette(), tv::apMonochrome);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(App().GetPalette()[128 + i], plain[i]) << i;
    // One sample entry is enough to tell that the standard part was switched along with the help
    // colours.
    EXPECT_EQ(App().GetPalette()[1], tv::StandardAppPalette(tv::apMonochrome)[1]);
}

TEST(ComposerRunTest, StartShowsTheNoticeBoxThenRunsUntilExit) {
    // This test does without the fixture, so it sets up the session and the card itself, before
    // the application that works with them.
    const ComposerSession session;
    OfflineCard card;
    tv::HeadlessScreen screen;
    int step = 0;
    // Called whenever the program has used up its input. Each call checks the screen produced by
    // the last key and queues the next one; `step` counts the calls.
    screen.OnQueueEmpty([&] {
        switch (step++) {
            case 0: {
                const std::string dump = screen.Dump();
                EXPECT_NE(dump.find("ORVO669 Composer 1.10"), std::string::npos) << dump;
                EXPECT_NE(dump.find("\"A 669 composer for the GUS card\""), std::string::npos);
                screen.PushKey(tv::kbEnter);
                break;
            }
            case 1:
                EXPECT_EQ(screen.Dump().find("ORVO669 Composer 1.10"), std::string::npos);
                EXPECT_EQ(screen.Text(65, 0, 5), "Used:");
                EXPECT_NE(screen.Line(24).find("F1 Help"), std::string::npos);
                screen.PushKey(tv::kbAltX);
                break;
            default:
                break;
        }
    });
    // The headless screen is passed twice, as it serves for both output and input.
    RunComposerApplication(screen, screen);
    // Two calls and no third: Alt+X ended the run, and the program did not ask for more input
    // afterwards.
    EXPECT_EQ(step, 2);
}

TEST_F(ComposerAppTest, ANamedModuleOpensOnceTheNoticeBoxIsGone) {
    // RunComposerApplication builds an application of its own, so the fixture's has to be gone
    // first.
    EndApp();
    tv::HeadlessScreen screen;
    int step = 0;
    screen.OnQueueEmpty([&] {
        const std::string dump = screen.Dump();
        switch (step++) {
            case 0:
                EXPECT_NE(dump.find("ORVO669 Composer 1.10"), std::string::npos) << dump;
                // The named file must not be tried while the notice box is up; its error would
                // appear here already.
                EXPECT_EQ(dump.find("Error opening 669 file."), std::string::npos) << dump;
                screen.PushKey(tv::kbEnter);
                break;
            case 1:
                EXPECT_EQ(dump.find("ORVO669 Composer 1.10"), std::string::npos) << dump;
                EXPECT_NE(dump.find("Error opening 669 file."), std::string::npos) << dump;
                screen.PushKey(tv::kbEnter);
                break;
            case 2:
                // Although the open failed, a song window is there once the error has been
                // dismissed.
                EXPECT_NE(CurrentSongWindow(), nullptr) << dump;
                screen.PushKey(tv::kbAltX);
                break;
            default:
                break;
        }
    });
    // The folder does not exist, so the open is bound to fail and its error marks the moment at
    // which it was tried.
    RunComposerApplication(screen, screen, nullptr, "/nonexistent folder/tune.669");
    EXPECT_EQ(step, 3);
}

}  // namespace
