#pragma once
// Copies of a modified Song kept when the program ends without the user's say (SIGHUP, SIGTERM,
// the terminal gone), in $XDG_STATE_HOME/orvo669/, or ~/.local/state/orvo669/ when that is not
// set: the module "recovery-PID-TIME.669" and beside it "recovery-PID-TIME.name", which holds
// "own" or "new" on its first line and the Song's file name after it. The folders are created
// 0700, the files 0600, and a copy never replaces a file that was there.
#include <string>
#include <vector>

class SongWindow;

struct RecoveredSong {
    std::string copy;       // the module in the recovery folder
    std::string file_name;  // the Song's file, or kNewSongName
    bool own_file = false;  // file_name was the Song's own file (not a new Song's name)
};

// The recovery folder; empty when neither XDG_STATE_HOME (an absolute path) nor HOME names one.
std::string RecoveryFolder();

// Writes a copy of the window's Song; a copy the Song was opened from is removed once the new
// one is complete. False (nothing left behind) when the copy could not be written.
bool KeepRecoveryCopy(const SongWindow& window);

// The complete copies in the recovery folder, the newest first.
std::vector<RecoveredSong> FindRecoveredSongs();

// Removes a copy and its name record.
void RemoveRecoveryCopy(const std::string& copy);
