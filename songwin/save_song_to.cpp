#include "songwin/save_song_to.h"

#include <sys/stat.h>

#include "base/notices.h"
#include "base/text_helpers.h"
#include "songfile/song_file.h"
#include "songwin/song_recovery.h"
#include "songwin/song_window.h"

namespace {

// True when file_name is a module other than the window's own file: saving would replace
// another Song. A file that is not a module is asked about by the save itself.
bool IsAnotherModule(const std::string& file_name, const SongWindow& window) {
    struct stat target {};
    if (stat(file_name.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
    struct stat own {};
    if (window.HasOwnFile() && stat(window.FileName().c_str(), &own) == 0 &&
        own.st_dev == target.st_dev && own.st_ino == target.st_ino) {
        return false;
    }
    return !HoldsSomethingElse(file_name);
}

}  // namespace

bool SaveSongTo(SongWindow& window, const std::string& file_name) {
    if (IsAnotherModule(file_name, window) &&
        !ReplaceBox(StripDirectory(file_name) + " already exists. Replace it?")) {
        return false;
    }
    if (!SaveSong(file_name)) return false;  // SaveSong has shown why
    window.SetFileName(file_name);
    // The Song is in a file of the user's now: its recovered copy has served.
    if (!window.RecoveredFrom().empty()) {
        RemoveRecoveryCopy(window.RecoveredFrom());
        window.ForgetRecoveredCopy();
    }
    return true;
}
