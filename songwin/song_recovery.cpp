/*
 * Keeps a modified Song as a pair of files: a module copy, and a small text record of the name the
 * Song goes by. KeepRecoveryCopy reserves both names, fills them, and then drops the older copy
 * the window was opened from. FindRecoveredSongs lists the pairs whose record can be read, and
 * RemoveRecoveryCopy deletes a pair. Callers hold the module's name only; the record's name is
 * derived from it.
 */
#include "songwin/song_recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/regular_file.h"
#include "base/replacing_file.h"
#include "base/user_folders.h"
#include "songfile/song_file.h"
#include "songwin/song_window.h"

namespace {

constexpr std::string_view kPrefix = "recovery-";
constexpr std::string_view kModuleExtension = ".669";
constexpr std::string_view kRecordExtension = ".name";
constexpr std::string_view kOwnFile = "own";
constexpr std::string_view kNewSong = "new";
// A name already taken (the same process and second) gets a number; this many are tried.
constexpr int kNameTries = 100;

// The copy's name must end in kModuleExtension, because that many characters are cut without a
// look: "recovery-12-34.669" gives "recovery-12-34.name".
std::string RecordOf(const std::string& copy) {
    return copy.substr(0, copy.size() - kModuleExtension.size()) + std::string(kRecordExtension);
}

// Creates name empty and 0600, so that the replacing file that writes it keeps that mode; false
// when it exists.
bool CreatePrivate(const std::string& name) {
    // O_EXCL makes the test and the creation one step, so a file or link already under the name
    // makes the call fail and is left as it was.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// The module's name for a new copy, created with its record; empty when none could be.
std::string ReserveCopy(const std::string& folder) {
    const std::string stem = folder + "/" + std::string(kPrefix) + std::to_string(getpid()) + "-" +
                             std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 0; n < kNameTries; ++n) {
        // The first try has no number, the second ends in "-1.669". A failure of another kind,
        // such as a folder that cannot be written, also uses up a try, so the loop still ends.
        const std::string copy =
            stem + (n == 0 ? "" : "-" + std::to_string(n)) + std::string(kModuleExtension);
        if (!CreatePrivate(copy)) continue;
        if (CreatePrivate(RecordOf(copy))) return copy;
        // The module's name was free but its record could not be created: the empty module goes,
        // so that no half pair stays behind.
        unlink(copy.c_str());
    }
    return {};
}

bool WriteRecord(const std::string& record, const std::string& file_name, bool own_file) {
    ReplacingFile file;
    if (!file.Open(record)) return false;
    // The name runs to the end of the file without a closing newline. ReadRecord splits at the
    // first newline only, so a name that holds newlines itself survives.
    const std::string text = std::string(own_file ? kOwnFile : kNewSong) + "\n" + file_name;
    if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size() || !file.Commit()) {
        file.Discard();
        return false;
    }
    return true;
}

// The Song's file named from the root, so that a later start in another folder saves it there.
std::string Absolute(const std::string& file_name) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(file_name, error);
    return error ? file_name : path.string();
}

bool ReadRecord(const std::string& record, RecoveredSong& song) {
    const OpenedFile file = OpenRegularFile(record);
    if (!file.stream) return false;
    std::string text;
    char buffer[512];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.stream.get())) > 0) {
        text.append(buffer, got);
    }
    // fread returns 0 at the end and on an error alike; a record read only in part must not pass
    // for a whole one.
    if (std::ferror(file.stream.get()) != 0) return false;
    const size_t newline = text.find('\n');
    // Refuses a record without a name, such as "own" and a newline alone, and the empty one that
    // ReserveCopy creates.
    if (newline == std::string::npos || newline + 1 == text.size()) return false;
    const std::string_view kind = std::string_view(text).substr(0, newline);
    if (kind != kOwnFile && kind != kNewSong) return false;
    song.own_file = kind == kOwnFile;
    song.file_name = text.substr(newline + 1);
    return true;
}

}  // namespace

std::string RecoveryFolder() {
    return XdgProgramFolder("XDG_STATE_HOME", ".local/state");
}

bool KeepRecoveryCopy(const SongWindow& window) {
    const std::string folder = RecoveryFolder();
    if (folder.empty() || !MakePrivateFolders(folder)) return false;
    const std::string copy = ReserveCopy(folder);
    if (copy.empty()) return false;
    const bool own_file = window.HasOwnFile();
    // A new Song's name is not the path of a file yet, so it is kept as it stands.
    const std::string file_name = own_file ? Absolute(window.FileName()) : window.FileName();
    // The module goes first and the record last: if the program ends in between, the record is
    // still empty and FindRecoveredSongs skips the pair.
    if (!WriteSongCopy(copy) || !WriteRecord(RecordOf(copy), file_name, own_file)) {
        RemoveRecoveryCopy(copy);
        return false;
    }
    // Waits until both new files are complete, so that a failure above leaves the earlier copy in
    // place.
    if (!window.RecoveredFrom().empty()) RemoveRecoveryCopy(window.RecoveredFrom());
    return true;
}

std::vector<RecoveredSong> FindRecoveredSongs() {
    std::vector<std::pair<struct timespec, RecoveredSong>> found;
    const std::string folder = RecoveryFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr) return {};
    while (const struct dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(kPrefix) || !name.ends_with(kModuleExtension)) {
            continue;
        }
        RecoveredSong song;
        song.copy = folder + "/" + std::string(name);
        struct stat info {};
        // lstat does not follow a symbolic link, which therefore fails the regular file test. A
        // size of 0 is a name that was reserved but not filled.
        if (lstat(song.copy.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
            continue;
        }
        if (!ReadRecord(RecordOf(song.copy), song)) continue;
        found.emplace_back(info.st_mtim, std::move(song));
    }
    closedir(dir);
    // Nanoseconds decide within one second and the name decides between equal times, so the result
    // does not depend on the order readdir gives.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
        if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec > b.first.tv_nsec;
        return a.second.copy > b.second.copy;
    });
    std::vector<RecoveredSong> songs;
    for (auto& [when, song] : found) songs.push_back(std::move(song));
    return songs;
}

void RemoveRecoveryCopy(const std::string& copy) {
    unlink(copy.c_str());
    unlink(RecordOf(copy).c_str());
}
