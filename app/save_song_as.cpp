/*
 * Takes the Song from a file dialog to a file on disk. SaveSongAs compares an estimate of the size
 * with the free space of the chosen folder and leaves the writing to SaveSongTo; a cancelled or
 * failed step returns false before the window is redrawn.
 */
#include "app/save_song_as.h"

#include <cstdint>
#include <optional>
#include <string>

#include "app/song_file_dialog.h"
#include "base/notices.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "platform/pc/machine.h"
#include "platform/tv/file_dialog.h"
#include "song/song.h"
#include "songwin/save_song_to.h"
#include "songwin/song_window.h"

namespace {

// "tune.669" gives "." and "/mods/tune.669" gives "/mods". "/tune.669" needs its own case, as
// cutting at 0 would leave an empty name.
std::string FolderOf(const std::string& file_name) {
    const size_t slash = file_name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file_name.substr(0, slash);
}

}  // namespace

int32_t EstimatedSongFileBytes() {
    const uint32_t patterns = FindLastOrder();
    // With the sequence 0, 1 and 160 bytes in use this is 497 + 1536 * 1 + 160 = 2193.
    return static_cast<int32_t>(uint32_t{kSongHeaderBytes} + kPatternBytes * patterns +
                                static_cast<uint32_t>(UsedBytes()));
}

bool SaveSongAs(SongWindow& window) {
    // The song path is joined to the bare file name as it stands, so it has to bring its own
    // closing slash.
    const std::optional<std::string> dialog_result =
        RunSongFileDialog("Save Rippp as...", tv::fdOKButton,
                          Settings().song_path + StripDirectory(window.FileName()));
    if (!dialog_result) return false;
    const std::string& chosen = *dialog_result;

    const int32_t estimate = EstimatedSongFileBytes();
    const std::optional<uint64_t> free_bytes =
        pc::CurrentMachine().dos().free_disk_bytes(FolderOf(chosen));
    // A folder that cannot be asked is left to the save, which reports its own error.
    if (free_bytes && static_cast<uint64_t>(estimate) > *free_bytes) {
        ErrorBox("Not enough disk space to save 669 module.");
        return false;
    }
    if (!SaveSongTo(window, chosen)) return false;
    // The title shows the file name, which the save has just changed.
    window.DrawView();
    return true;
}
