/*
 * Exercises ReplacingFile on a real file system, in scratch folders. A typical test puts an old
 * file there, opens and writes a replacement, commits it or makes it fail, and then checks the
 * target's contents, its mode and the number of entries in the folder, which gives away a leftover
 * temporary file. Failures come from file size limits, injected faults, permissions and links.
 * Tests that change signal dispositions run in a forked child, which reports through its exit code
 * or the signal that ends it, so the test process keeps its own dispositions.
 */
#include "base/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/file_faults_testing.h"

namespace {

// A missing file reads as an empty string, just like an empty one, so the tests that must tell
// them apart also count the folder's entries.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const std::string& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, so the bytes are in the file
    // before the next line of a test runs.
    std::ofstream(path, std::ios::binary) << text;
}

// Counts names that start with a dot too, as the temporary file's does, but not "." and "..", and
// does not descend into subfolders.
size_t EntriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// True says only that the stream took the bytes; they may still sit in its buffer, and a failure
// to write them can appear as late as Commit.
bool Write(ReplacingFile& file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size();
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    // Keeps the set-user-ID, set-group-ID and sticky bits beside the nine permission bits, so that
    // a test sees when one of them is carried over or dropped.
    return info.st_mode & 07777;
}

// The one file in the folder apart from the target; empty when there is none.
std::string TemporaryIn(const std::string& folder, const std::string& target) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Compares whole path strings, so target must be spelled as the folder's path plus the
        // name.
        if (entry.path().string() != target) return entry.path().string();
    }
    return {};
}

// The temporary file is private while it is written, whatever the target's mode; the target's
// permission bits (never set-user-ID or set-group-ID) come with the commit.
TEST(ReplacingFileTest, TheTemporaryFileIsPrivateUntilTheCommitGivesTheTargetsMode) {
    // Only the bits 06000 are dropped: 04755 becomes 0755 and 06777 becomes 0777, while the sticky
    // 01644 stays as it is.
    const struct {
        mode_t before;  // 0: no file there
        mode_t after;
    } cases[] = {{0600, 0600},  {0640, 0640},  {0604, 0604}, {01644, 01644},
                 {04755, 0755}, {02775, 0775}, {06777, 0777}};
    for (const auto& c : cases) {
        ScratchFolder folder;
        const std::string target = folder.File("song.669");
        Put(target, "old");
        // Set by chmod because a mode given at creation would first be cut by the umask.
        ASSERT_EQ(chmod(target.c_str(), c.before), 0);
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        const std::string temporary = TemporaryIn(folder.Path(), target);
        EXPECT_EQ(ModeOf(temporary), 0600u) << std::oct << c.before;
        EXPECT_EQ(Contents(target), "old");
        ASSERT_TRUE(Write(file, "new contents"));
        EXPECT_EQ(ModeOf(temporary), 0600u) << std::oct << c.before;
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(Contents(target), "new contents");
        EXPECT_EQ(ModeOf(target), c.after) << std::oct << c.before;
        EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    }
}

TEST(ReplacingFileTest, ANewFileGetsTheModeTheUmaskLeaves) {
    ScratchFolder folder;
    // 0666 without the bits of 027 is 0640, the mode expected at the end. The mask belongs to the
    // whole process, so it is put back, but only after Commit, which has to run under it too.
    const mode_t saved_mask = umask(027);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(folder.File("new.669")));
    // Until Commit, Path names the temporary file, which is 0600 whatever the umask.
    EXPECT_EQ(ModeOf(file.Path()), 0600u);
    ASSERT_TRUE(Write(file, "x"));
    ASSERT_TRUE(file.Commit());
    umask(saved_mask);
    EXPECT_EQ(Contents(folder.File("new.669")), "x");
    EXPECT_EQ(ModeOf(folder.File("new.669")), 0640u);
}

// 245 characters is a valid name (at most 255): the temporary name must not be longer than
// the file system allows.
TEST(ReplacingFileTest, ALongNameCanBeReplaced) {
    ScratchFolder folder;
    for (const std::string extension : {".669", ".wav", ".flac"}) {
        // Here 241 letters and ".669", or 240 and ".flac", make 245. Adding the 12 characters of
        // ".orvo-XXXXXX" to such a name would give 257, so the temporary name cannot be built from
        // the target's.
        const std::string target =
            folder.File(std::string(245 - extension.size(), 'n') + extension);
        Put(target, "old");
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target)) << extension;
        EXPECT_EQ(file.Path().substr(file.Path().size() - extension.size()), extension)
            << "the extension is kept";
        ASSERT_TRUE(Write(file, "new"));
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(Contents(target), "new");
    }
}

TEST(ReplacingFileTest, AFileNotCommittedLeavesNoTrace) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    {
        // The inner scope ends with neither Commit nor Discard, which leaves the removal to the
        // destructor.
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(Write(file, "half"));
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(ReplacingFileTest, AFullDiskFailsTheCommitAndKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    {
        // The limit is set after Open and covers Commit as well, since bytes still in the buffer
        // are first written there.
        const ScopedFileSizeLimit limit(1000);
        Write(file, std::string(5000, 'x'));  // buffered: the failure may show only at Commit
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// A folder that takes no new file: a writable file in it is written in place, a new one cannot
// be made.
TEST(ReplacingFileTest, AReadOnlyFolderIsWrittenInPlace) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    // 25 bytes against the 3 of "new": unless the file is cut after the write, 22 old bytes would
    // remain at its end.
    Put(target, "a much longer old content");
    chmod(target.c_str(), 0640);
    {
        const ScopedReadOnlyFolder read_only(folder.Path());
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        EXPECT_TRUE(file.InPlace());
        EXPECT_EQ(file.Path(), target);
        ASSERT_TRUE(Write(file, "new"));
        ASSERT_TRUE(file.Commit());
        // A name that does not exist yet has no file to open in place, so the fallback that served
        // the target cannot help here.
        ReplacingFile fresh;
        EXPECT_FALSE(fresh.Open(folder.File("new.669")));
    }
    EXPECT_EQ(Contents(target), "new") << "cut where the writes ended";
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// In place, a write that fails at any point, a failed sync or close put the old bytes back;
// a disk without room for the whole file is refused before the first byte.
TEST(ReplacingFileTest, AFailedWriteInPlaceKeepsTheOldFile) {
    const std::string old_text = "the old content of the file";
    const std::string longer(5000, 'n');
    // The old text is 27 bytes long. Faults at 0, 2 and 10 strike while old bytes are being
    // overwritten; the one at 4000 lies past them, so a file that has grown by then must also be
    // cut back to 27. A failed close comes when all the new bytes are already written.
    const struct {
        std::string text;
        ReplacingFileFaults faults;
        const char* refusal;
    } cases[] = {
        {"new", {.write_fails_at = 0}, nullptr},
        {"new", {.write_fails_at = 2}, nullptr},
        {longer, {.write_fails_at = 10}, nullptr},
        {longer, {.write_fails_at = 4000}, nullptr},
        {"new", {.close_fails = true}, nullptr},
        {longer, {.close_fails = true}, nullptr},
        {longer,
         {.reserve_fails = true},
         "The folder takes no new file, and the disk has no room for the whole file."},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.text.size()) + " bytes, fault at " +
                                 std::to_string(c.faults.write_fails_at);
        ScratchFolder folder;
        const std::string target = folder.File("song.669");
        Put(target, old_text);
        chmod(target.c_str(), 0640);
        {
            // Declared before file and so destroyed after it: the file closes while the folder is
            // still read-only. Both are gone before the checks below the block.
            const ScopedReadOnlyFolder read_only(folder.Path());
            ReplacingFile file;
            ASSERT_TRUE(file.Open(target)) << name;
            EXPECT_TRUE(file.InPlace());
            ASSERT_TRUE(Write(file, c.text));
            // Installed only now, because in place the stream's bytes are held and the first write
            // to the target happens in Commit.
            const ScopedReplacingFileFaults faults(c.faults);
            errno = 0;
            EXPECT_FALSE(file.Commit()) << name;
            EXPECT_NE(errno, 0) << name;
            // Shows that the fault was really met; a Commit that failed for another reason would
            // otherwise pass.
            EXPECT_TRUE(faults.Spent()) << name;
            // A null expectation matches only a null Refusal: a failure of the system must leave
            // the explanation to errno, and only the missing disk space has a sentence of its own.
            EXPECT_STREQ(file.Refusal(), c.refusal) << name;
        }
        EXPECT_EQ(Contents(target), old_text) << name;
        EXPECT_EQ(ModeOf(target), 0640u) << name;
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << name;
    }
}

// A write that fails, a failed close: the target stays and the temporary file goes.
TEST(ReplacingFileTest, AFailedWriteOrCloseKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // For the 10,000 bytes written below, the offsets are the first byte, one in the middle and
    // the last, 9999.
    const ReplacingFileFaults cases[] = {{.write_fails_at = 0},
                                         {.write_fails_at = 5000},
                                         {.write_fails_at = 9999},
                                         {.close_fails = true}};
    for (const auto& faults_case : cases) {
        ScratchFolder folder;
        const std::string target = folder.File("song.669");
        Put(target, "old");
        ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_FALSE(file.InPlace());
        // Installed before the write, unlike in the test in place: here the stream may pass full
        // buffers to the temporary file before Commit, which must still report such an earlier
        // failure.
        const ScopedReplacingFileFaults faults(faults_case);
        Write(file, std::string(10'000, 'x'));  // buffered: the failure may show only at Commit
        EXPECT_FALSE(file.Commit()) << faults_case.write_fails_at;
        EXPECT_TRUE(faults.Spent());
        EXPECT_EQ(Contents(target), "old");
        // The object is still alive here, so it is the failed Commit and not the destructor that
        // has removed the temporary file.
        EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    }
}

TEST(ReplacingFileTest, TargetsThatCannotBeWrittenAreRefused) {
    ScratchFolder folder;
    // The folder itself takes new files, so a rename could replace this one despite its mode 0444;
    // Open has to look at the file's own permissions to refuse it.
    const std::string read_only = folder.File("read-only.669");
    Put(read_only, "old");
    chmod(read_only.c_str(), 0444);
    const struct {
        std::string target;
        int error;
    } cases[] = {
        {folder.File("missing/song.669"), ENOENT},
        {folder.Path(), EISDIR},
        {"/dev/null", EINVAL},
        {read_only, EACCES},
    };
    // Mode 0444 does not stop root, so the EACCES case holds only where permission bits bind the
    // process.
    const ScopedPermissionsApply permissions;
    for (const auto& c : cases) {
        ReplacingFile file;
        errno = 0;
        EXPECT_FALSE(file.Open(c.target)) << c.target;
        EXPECT_EQ(errno, c.error) << c.target;
    }
    EXPECT_EQ(Contents(read_only), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

// A link's target is replaced, the link stays: absolute and relative links, one to another.
TEST(ReplacingFileTest, ALinkIsFollowedNotReplaced) {
    ScratchFolder folder;
    const std::string real = folder.File("real.669");
    ASSERT_EQ(mkdir(folder.File("sub").c_str(), 0700), 0);
    // A relative text is resolved from the folder that holds the link: "../real.669" leads from
    // sub to the real file, and "relative.669" names the link made in the round before, so the
    // order of the entries matters.
    const struct {
        std::string link;
        std::string text;
    } links[] = {
        {folder.File("absolute.669"), real},
        {folder.File("sub/relative.669"), "../real.669"},
        {folder.File("sub/chained.669"), "relative.669"},
    };
    for (const auto& link : links) {
        ASSERT_EQ(symlink(link.text.c_str(), link.link.c_str()), 0);
        Put(real, "old");
        ReplacingFile file;
        ASSERT_TRUE(file.Open(link.link)) << link.link;
        ASSERT_TRUE(Write(file, "new"));
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(Contents(real), "new") << link.link;
        EXPECT_TRUE(std::filesystem::is_symlink(link.link));
        // The links stay from round to round, so sub holds 0, then 1, then 2 entries; one more
        // would be a temporary file made beside the link instead of beside the real file.
        EXPECT_EQ(EntriesIn(folder.File("sub")),
                  link.link == links[0].link ? 0u : 1u + (link.link == links[2].link));
    }
}

// The kernel's rule for protected links: in a sticky world-writable folder a link is followed
// only when it belongs to the user or to the folder's owner.
TEST(ReplacingFileTest, ALinkInASharedStickyFolderIsFollowedOnlyWhenTheUsersOrTheOwners) {
    if (geteuid() != 0) GTEST_SKIP() << "makes files of other users";
    constexpr uid_t kOther = 12345;
    constexpr uid_t kFolderOwner = 23456;
    // A link is refused only when the folder has both the sticky bit and write access for others,
    // and the link's owner is neither the user (0 here) nor the folder's owner. So 00777 passes
    // for want of the sticky bit and 01775 for want of the 0002 bit, while 01757 has both and
    // refuses.
    const struct {
        mode_t folder_mode;
        uid_t link_owner;
        bool followed;
    } cases[] = {
        {01777, kOther, false}, {01777, 0, true},      {01777, kFolderOwner, true},
        {00777, kOther, true},  {01775, kOther, true}, {01757, kOther, false},
    };
    for (const auto& c : cases) {
        // A link to the file, and a link to its folder on the way to it.
        for (const bool to_folder : {false, true}) {
            std::ostringstream name;
            name << "link of " << c.link_owner << (to_folder ? " to a folder" : "")
                 << " in a folder of mode " << std::oct << c.folder_mode;
            ScratchFolder folder;
            const std::string real = folder.File("precious.669");
            const std::string shared = folder.File("shared");
            const std::string link = shared + (to_folder ? "/folder" : "/out.669");
            const std::string target = to_folder ? link + "/precious.669" : link;
            Put(real, "precious");
            ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
            ASSERT_EQ(symlink((to_folder ? folder.Path() : real).c_str(), link.c_str()), 0);
            // lchown changes the link itself; chown would follow it and give away the file or
            // folder it points to.
            ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
            ASSERT_EQ(chown(shared.c_str(), kFolderOwner, kFolderOwner), 0);
            // Set by chmod and not by mkdir, whose mode the umask cuts: under 022 the others'
            // write bit, on which the rule depends, would be lost.
            ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
            ReplacingFile file;
            errno = 0;
            ASSERT_EQ(file.Open(target), c.followed) << name.str();
            if (c.followed) {
                ASSERT_TRUE(Write(file, "new"));
                ASSERT_TRUE(file.Commit());
                EXPECT_EQ(Contents(real), "new") << name.str();
            } else {
                EXPECT_EQ(errno, EACCES);
                // EACCES alone could also mean plain missing permission; the sentence proves that
                // the link rule refused.
                EXPECT_STREQ(file.Refusal(),
                             "A link that another user made in a shared folder is not followed.");
                EXPECT_EQ(Contents(real), "precious") << name.str();
            }
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << name.str();
            EXPECT_EQ(EntriesIn(shared), 1u) << name.str();
            // The real file and the shared folder: no temporary file is left next to the real
            // file, whether the link was followed or not.
            EXPECT_EQ(EntriesIn(folder.Path()), 2u) << name.str();
        }
    }
}

TEST(ReplacingFileTest, RootKeepsTheReplacedFilesOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives files away";
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    // Owner and group differ from each other and from root's, so leaving them out or swapping them
    // would show.
    ASSERT_EQ(chown(target.c_str(), 12345, 23456), 0);
    for (const std::string& name : {target, folder.File("new.669")}) {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(name));
        ASSERT_TRUE(Write(file, "new"));
        ASSERT_TRUE(file.Commit());
    }
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
    ASSERT_EQ(stat(folder.File("new.669").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u) << "a new file is the user's";
}

// The temporary file is named from the target's folder: no path longer than the target's own
// (4,088 bytes here, the longest Linux takes being 4,095) is built.
TEST(ReplacingFileTest, ARelativeNameInAFolderNearTheLongestPathIsReplaced) {
    ScratchFolder folder;
    // With a folder path of 4,080 bytes, "/out.669" ends at 4,088, but a temporary name such as
    // ".orvo-XXXXXX.669" would end at 4,097, past the limit, if it were joined to the full path.
    const ScopedDeepCurrentFolder deep(folder.Path(), 4080);
    ASSERT_TRUE(deep.Ok());
    // The first round creates the file and the second replaces it, so both ways through Open and
    // Commit run in the deep folder.
    for (const std::string text : {"first", "second"}) {
        ReplacingFile file;
        ASSERT_TRUE(file.Open("out.669")) << std::strerror(errno);
        ASSERT_TRUE(Write(file, text));
        ASSERT_TRUE(file.Commit()) << std::strerror(errno);
        EXPECT_EQ(Contents("out.669"), text);
        EXPECT_EQ(EntriesIn("."), 1u);
    }
}

// Runs body in a child process and returns its wait status.
template <typename Body>
int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise run or be written twice. Objects local to body are already destroyed here, but
        // an _exit inside body skips their destructors.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(ReplacingFileTest, ASignalThatEndsTheProcessRemovesTheTemporaryFile) {
    for (const int signal_number :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
        ScratchFolder folder;
        const std::string target = folder.File("song.669");
        Put(target, "old");
        const int status = InChild([&] {
            // A child inherits ignored signals, and the guard leaves those alone; without this
            // line the child might survive the raise.
            std::signal(signal_number, SIG_DFL);
            ReplacingFile file;
            // The flush puts bytes into the temporary file, so the signal finds one that is partly
            // written.
            if (!file.Open(target) || !Write(file, "half") || std::fflush(file.Stream()) != 0) {
                _exit(3);
            }
            raise(signal_number);
            // Reached only if the signal did not end the process. Codes 3 and 4 are ordinary
            // exits, so WIFSIGNALED fails for both and the status printed tells which step went
            // wrong.
            _exit(4);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal_number) << " status " << status;
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_EQ(Contents(target), "old") << strsignal(signal_number);
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << strsignal(signal_number);
    }
}

// nohup: a signal ignored before stays ignored while the file is written, and afterwards.
TEST(ReplacingFileTest, AnIgnoredSignalStaysIgnored) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    const int status = InChild([&] {
        std::signal(SIGHUP, SIG_IGN);
        ReplacingFile file;
        if (!file.Open(target) || !Write(file, "new")) _exit(3);
        raise(SIGHUP);
        if (!file.Commit()) _exit(4);
        // Raised again after Commit: had closing the guard left the default disposition, the child
        // would end here and WIFEXITED would fail.
        raise(SIGHUP);
        struct sigaction now {};
        sigaction(SIGHUP, nullptr, &now);
        if (now.sa_handler != SIG_IGN) _exit(5);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Contents(target), "new");
}

volatile sig_atomic_t own_handler_calls = 0;
extern "C" void OwnHandler(int) {
    own_handler_calls = own_handler_calls + 1;
}

// A program's own handler is back once the file is closed, and a signal that arrives while the
// file is open removes the file and then reaches that handler.
TEST(ReplacingFileTest, TheDispositionsFoundAreRestored) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    const int status = InChild([&] {
        // One signal with a handler, one with the default and the separately saved SIGXFSZ, so
        // that each kind of restoring is checked.
        std::signal(SIGUSR1, OwnHandler);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGXFSZ, OwnHandler);
        {
            ReplacingFile file;
            if (!file.Open(target)) _exit(3);
            struct sigaction during {};
            sigaction(SIGXFSZ, nullptr, &during);
            if (during.sa_handler != SIG_IGN) _exit(4);
            raise(SIGUSR1);
            // The guard's handler has removed the file, restored OwnHandler and raised SIGUSR1
            // again; that second signal is delivered as soon as the handler returns, so the count
            // is already 1 when raise comes back.
            if (own_handler_calls != 1) _exit(5);
            if (EntriesIn(folder.Path()) != 1) _exit(6);
            if (file.Commit()) _exit(7);  // the temporary file is gone: nothing replaced
        }
        // The first file is closed by now, so this Open saves the dispositions and installs the
        // handlers anew. Nothing is written, which is why the target is empty at the end.
        ReplacingFile second;
        if (!second.Open(target) || !second.Commit()) _exit(8);
        struct sigaction after {};
        // second is still in scope, so Commit itself must have restored the dispositions, without
        // waiting for the destructor.
        sigaction(SIGUSR1, nullptr, &after);
        if (after.sa_handler != OwnHandler) _exit(9);
        sigaction(SIGTERM, nullptr, &after);
        if (after.sa_handler != SIG_DFL) _exit(10);
        sigaction(SIGXFSZ, nullptr, &after);
        if (after.sa_handler != OwnHandler) _exit(11);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Contents(target), "");
}

// SIGXFSZ would end the process with a core dump and leave the temporary file behind.
TEST(ReplacingFileTest, AWritePastTheFileSizeLimitFailsAndIsReported) {
    ScratchFolder folder;
    const std::string target = folder.File("song.669");
    Put(target, "old");
    const int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers only the soft limit, and only in the child, so the parent's files are not
        // affected.
        limit.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
        ReplacingFile file;
        if (!file.Open(target)) _exit(3);
        Write(file, std::string(5000, 'x'));
        if (file.Commit()) _exit(4);
    });
    // An ordinary exit with 0 shows two things: SIGXFSZ did not end the child although its
    // disposition was the default before Open, and Commit returned false.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

}  // namespace
