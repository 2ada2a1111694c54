/*
 * Tests wildcard matching, folder reading and the file dialog as a whole, using real files in a
 * temporary folder and a headless screen. A dialog test passes Run a script that queues keys and
 * mouse events before the dialog starts, then checks the closing command, the chosen path or the
 * screen text. Since typing a folder or wildcard leaves the dialog open, one script can go through
 * several steps.
 */
#include "platform/tv/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/tv/file_list.h"
#include "platform/tv/history.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh tree, and the test's name in the path keeps the trees of different tests
// apart.
class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("tv_file_dialog_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an interrupted earlier run may have left, which would otherwise show up in
        // the lists.
        fs::remove_all(root_);
        fs::create_directories(root_ / "sub");
        fs::create_directories(root_ / "Songs");
        // The names mix upper and lower case to test matching and sorting, and the hidden file
        // matches "*.669" but must not be listed. The subfolders have to exist by now, because
        // ofstream creates no folders.
        for (const char* f : {"a.669", "B.669", "c.SND", "d.snd", "e.txt", ".hidden.669",
                              "sub/x.669", "Songs/y.669"}) {
            std::ofstream(root_ / f) << "x";
        }
        // History lists outlive a dialog, so entries from an earlier test would change the order
        // seen here.
        HistoryClearAll();
    }
    void TearDown() override { fs::remove_all(root_); }

    // Ends with a slash, so it compares directly with Folder() and takes a file name appended.
    std::string Root() const { return root_.string() + "/"; }

    // Runs the dialog from `start` with the keys of `script`.
    uint16_t Run(FileDialog& dialog, const std::string& start, void (*script)(HeadlessScreen&),
                 std::string* shown = nullptr) {
        HeadlessScreen screen;
        testing::RecordingApp app(screen);
        // Moves the dialog out of the process's working folder, where its constructor started it.
        dialog.SetFileName(start);
        // The script is a plain function pointer, so the lambdas passed in can't capture; what
        // they need must be literal or static.
        script(screen);
        // Once the script ran out with the dialog still open: look, then Esc (Cancel).
        screen.OnQueueEmpty([&] {
            // The screen is copied only if the script ran out with the dialog still open;
            // otherwise `shown` keeps its old value.
            if (shown) *shown = screen.Dump();
            screen.PushKey(kbEsc);
            // Unhooks the callback so that Esc is sent just once.
            screen.OnQueueEmpty(nullptr);
        });
        return app.ExecuteDialog(dialog);
    }

    fs::path root_;
};

TEST(FileListTest, WildcardsMatchWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The pattern must cover the whole name, so "*.669" rejects "song.6690" and "*.snd" needs the
    // dot. A semicolon separates alternatives, and the empty one after a closing semicolon must
    // not match everything.
    for (const Case& c : {Case{"*.669", "SONG.669", true}, Case{"*.SND", "kick.snd", true},
                          Case{"*.669", "song.6690", false}, Case{"a?c*", "ABCDEF", true},
                          Case{"*", "", true}, Case{"*.snd", "snd", false},
                          Case{"*.SND;*.WAV", "kick.wav", true}, Case{"*.SND;*.WAV", "a.snd", true},
                          Case{"*.SND;*.WAV", "a.aif", false}, Case{"*.SND;", "a.wav", false}}) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST_F(FileDialogTest, ListsMatchingFilesInAnyCaseAndTheFolders) {
    struct Case {
        const char* wildcard;
        std::vector<std::string> names;
    };
    // Folders are listed whatever the wildcard, with ".." first, then the others, then the
    // matching files. Both groups sort without regard to case: "Songs" before "sub", "a.669"
    // before "B.669".
    for (const Case& c : {Case{"*.669", {"..", "Songs", "sub", "a.669", "B.669"}},
                          Case{"*.SND", {"..", "Songs", "sub", "c.SND", "d.snd"}}}) {
        std::vector<FileEntry> entries;
        ASSERT_TRUE(ReadFolder(Root(), c.wildcard, entries));
        std::vector<std::string> names;
        for (const FileEntry& e : entries) names.push_back(e.name);
        EXPECT_EQ(names, c.names) << c.wildcard;
    }
    FileDialog dialog("*.SND", "Load Sample (In 8 Bit Raw Unsigned)", "~N~ame", fdOpenButton, 100);
    std::string shown;
    Run(
        dialog, Root() + "*.SND", [](HeadlessScreen&) {}, &shown);
    for (const char* name : {"c.SND", "d.snd", "sub/", "Songs/", "Load Sample", "Open"}) {
        EXPECT_NE(shown.find(name), std::string::npos) << name << "\n" << shown;
    }
    // The same folder holds a.669, so its absence shows that the dialog applies the filter.
    EXPECT_EQ(shown.find("a.669"), std::string::npos) << shown;
}

TEST_F(FileDialogTest, TypedNameIsReturnedAsFullPath) {
    FileDialog dialog("*.669", "Save Rippp as...", "~N~ame", fdOKButton, 100);
    uint16_t r = Run(dialog, Root() + "*.669", [](HeadlessScreen& s) {
        // The first typed character replaces the wildcard standing in the name line, so the result
        // is not "*.669new.669".
        s.PushText("new.669");
        s.PushKey(kbEnter);
    });
    EXPECT_EQ(r, cmOK);
    // No such file exists in the tree; a new name is accepted because its folder exists.
    EXPECT_EQ(dialog.GetFileName(), Root() + "new.669");
    EXPECT_EQ(HistoryList(100), (std::vector<std::string>{"new.669"}));
}

TEST_F(FileDialogTest, TypedFolderMovesIntoItAndTheListChoosesAFile) {
    FileDialog dialog("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    uint16_t r = Run(dialog, Root() + "*.669", [](HeadlessScreen& s) {
        // Typed without a slash: Valid recognises the folder on disk, moves into it and keeps the
        // dialog open for the keys that follow.
        s.PushText("sub");
        s.PushKey(kbEnter);  // into sub/
        s.PushKey(kbTab);    // to the file list: "..", "x.669"
        s.PushKey(kbDown);
        s.PushKey(kbEnter);
    });
    EXPECT_EQ(r, cmOK);
    EXPECT_EQ(dialog.GetFileName(), Root() + "sub/x.669");
}

TEST_F(FileDialogTest, DoubleClickOnAFolderMovesIntoItAndOnAFileChoosesIt) {
    FileDialog dialog("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    // The dialog is centred: (14, 1) on the desktop, the list at (17, 8) on the screen.
    // Items: "..", "Songs", "sub", "a.669", ... in the first column.
    uint16_t r = Run(dialog, Root() + "*.669", [](HeadlessScreen& s) {
        // Row 8 is the list's first line, so row 9 holds the second item. The same cell is Songs
        // before the move and y.669 after it. Each double click is preceded by its single click,
        // as a real mouse would send it.
        s.PushClick({20, 9}, false);
        s.PushClick({20, 9}, true);   // Songs/
        s.PushClick({20, 9}, false);  // now: "..", "y.669"
        s.PushClick({20, 9}, true);
    });
    EXPECT_EQ(r, cmOK);
    EXPECT_EQ(dialog.GetFileName(), Root() + "Songs/y.669");
}

TEST_F(FileDialogTest, TheWheelScrollsTheListAndEnterChoosesTheFileItReached) {
    FileDialog dialog("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    // Items: "..", "Songs", "sub", "a.669", "B.669". From "..": a notch down reaches a.669;
    // two more stop at the last item, one up comes back three items from it, one down again.
    uint16_t r = Run(dialog, Root() + "*.669", [](HeadlessScreen& s) {
        // Puts the cursor on "..", item 0, and gives the list the focus. At three lines a notch
        // the cursor then goes 3, 4, 4, 1, 4, 1, 0, 3, stopping at both ends; item 3 is a.669.
        s.PushClick({20, 8}, false);
        s.Push(Event::Wheel({20, 9}, 1));
        s.Push(Event::Wheel({20, 9}, 1));
        s.Push(Event::Wheel({20, 9}, 1));
        s.Push(Event::Wheel({20, 9}, -1));
        s.Push(Event::Wheel({20, 9}, 1));
        s.Push(Event::Wheel({20, 9}, -1));
        s.Push(Event::Wheel({20, 9}, -1));
        s.Push(Event::Wheel({20, 9}, 1));
        s.PushKey(kbEnter);
    });
    EXPECT_EQ(r, cmOK);
    EXPECT_EQ(dialog.GetFileName(), Root() + "a.669");
}

TEST_F(FileDialogTest, TypedWildcardChangesTheFilterAndCancelEnds) {
    FileDialog dialog("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    std::string shown;
    uint16_t r = Run(
        dialog, Root() + "*.669",
        [](HeadlessScreen& s) {
            s.PushText("*.snd");
            s.PushKey(kbEnter);
        },
        &shown);
    // The wildcard alone doesn't close the dialog; the Esc sent by Run does.
    EXPECT_EQ(r, cmCancel);
    EXPECT_EQ(dialog.Wildcard(), "*.snd");
    EXPECT_NE(shown.find("d.snd"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("a.669"), std::string::npos) << shown;
    // The path is stored only when a file name is accepted, so it is still empty after a wildcard
    // and Cancel.
    EXPECT_EQ(dialog.GetFileName(), "");
}

// A long list of patterns is cut in the info pane, so the folder stays in sight.
TEST_F(FileDialogTest, TheInfoPaneCutsALongListOfPatternsAndKeepsTheFolder) {
    // The patterns take 54 characters, 55 with the root folder's slash, which is more than the
    // pane's 46 cells. The first 43 are kept and three dots fill the rest.
    const std::string patterns = "*.SND;*.TXT;*.AIFF;*.FLAC;*.OGG;*.VOC;*.W64;*.WAV;*.XI";
    FileDialog dialog("*.669", "Load", "~N~ame", fdOpenButton, 100);
    std::string shown;
    Run(
        dialog, "/" + patterns, [](HeadlessScreen&) {}, &shown);
    EXPECT_EQ(dialog.Wildcard(), patterns);
    EXPECT_NE(shown.find("  /*.SND;*.TXT;*.AIFF;*.FLAC;*.OGG;*.VOC;*.W6...  "), std::string::npos)
        << shown;
}

TEST_F(FileDialogTest, ProposedNameWithZeroPaddingStartsTheNameLine) {
    FileDialog dialog("*.SND", "Save sample as...", "~N~ame", fdOKButton, 100);
    std::string name = Root() + "kick";
    // Imitates a name from a fixed-size, zero-padded field; without the cut at the first zero, the
    // padding would end up in the path.
    name.append(9, '\0');
    uint16_t r = Run(dialog, name, [](HeadlessScreen& s) { s.PushKey(kbEnter); });
    EXPECT_EQ(r, cmOK);
    // The name comes back as proposed, with no extension added from the wildcard.
    EXPECT_EQ(dialog.GetFileName(), Root() + "kick");
    EXPECT_EQ(dialog.Folder(), Root());
}

TEST_F(FileDialogTest, HistoryListOpensBesideTheNameLine) {
    // Entries are added oldest first, as the list shows the newest on top.
    HistoryAdd(100, "older.669");
    HistoryAdd(101, "other.snd");  // another number's list stays apart
    HistoryAdd(100, "latest.669");
    FileDialog dialog("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    uint16_t r = Run(dialog, Root() + "*.669", [](HeadlessScreen& s) {
        s.PushKey(kbDown);  // opens the list: "*.669" (just recorded), latest, older
        s.PushKey(kbDown);
        s.PushKey(kbDown);
        s.PushKey(kbEnter);  // takes "older.669"
        s.PushKey(kbEnter);  // and the dialog ends with it
    });
    EXPECT_EQ(r, cmOK);
    EXPECT_EQ(dialog.GetFileName(), Root() + "older.669");
    // Accepting a name records it again, which moves the older entry to the front.
    EXPECT_EQ(HistoryList(100).front(), "older.669");
    EXPECT_EQ(HistoryList(101), (std::vector<std::string>{"other.snd"}));
}

TEST_F(FileDialogTest, TypedPathWithAWildcardMovesAndFiltersThenARelativePathChooses) {
    FileDialog dialog("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    std::string shown;
    Run(
        dialog, Root() + "*.669",
        [](HeadlessScreen& s) {
            s.PushText("Songs/*.SND");
            s.PushKey(kbEnter);
        },
        &shown);
    // The relative path is resolved against the starting folder, and both parts take effect from
    // one Enter.
    EXPECT_EQ(dialog.Folder(), Root() + "Songs/");
    EXPECT_EQ(dialog.Wildcard(), "*.SND");
    // y.669 is the one file in Songs and doesn't match the new filter.
    EXPECT_EQ(shown.find("y.669"), std::string::npos) << shown;

    FileDialog second("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    // Starts inside Songs, so the ".." must lead back to the root before sub is entered.
    uint16_t r = Run(second, Root() + "Songs/*.669", [](HeadlessScreen& s) {
        s.PushText("../sub/x.669");
        s.PushKey(kbEnter);
    });
    EXPECT_EQ(r, cmOK);
    EXPECT_EQ(second.GetFileName(), Root() + "sub/x.669");
}

// Linux names reach 255 bytes and paths 4095: a 200-character folder and a 251-character file
// in it are entered and chosen from the list, typed whole, and proposed whole.
TEST_F(FileDialogTest, LongNamesAreEnteredAndChosenWhole) {
    // Static so that the lambdas below can use them without a capture.
    static const std::string kFolder(200, 'd');
    // 247 letters and the four of ".669" make the 251 characters.
    static const std::string kFile = std::string(247, 'f') + ".669";
    fs::create_directories(root_ / kFolder);
    std::ofstream(root_ / kFolder / kFile) << "x";
    const std::string chosen = Root() + kFolder + "/" + kFile;

    FileDialog listed("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    EXPECT_EQ(Run(listed, Root() + "*.669",
                  [](HeadlessScreen& s) {
                      s.PushKey(kbTab);   // to the list: "..", the long folder, "Songs", ...
                      // One step is enough because the folder's "d" sorts before "Songs" and
                      // "sub".
                      s.PushKey(kbDown);  // the long folder
                      s.PushKey(kbEnter);
                      s.PushKey(kbDown);  // its "..", then the long file
                      s.PushKey(kbEnter);
                  }),
              cmOK);
    EXPECT_EQ(listed.GetFileName(), chosen);

    FileDialog typed("*.669", "Open Rippp", "~N~ame", fdOpenButton, 100);
    EXPECT_EQ(Run(typed, Root() + "*.669",
                  [](HeadlessScreen& s) {
                      // 200 + 1 + 251 = 452 characters in one entry, all of which the name line
                      // must hold.
                      s.PushText(kFolder + "/" + kFile);
                      s.PushKey(kbEnter);
                  }),
              cmOK);
    EXPECT_EQ(typed.GetFileName(), chosen);

    FileDialog proposed("*.669", "Save Rippp as...", "~N~ame", fdOKButton, 100);
    // The proposed path is split into folder and name on the way in, and Enter must join them
    // again unchanged.
    EXPECT_EQ(Run(proposed, chosen, [](HeadlessScreen& s) { s.PushKey(kbEnter); }), cmOK);
    EXPECT_EQ(proposed.GetFileName(), chosen);
}

}  // namespace
}  // namespace tv
