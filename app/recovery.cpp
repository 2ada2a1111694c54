/*
 * Asks at start-up what to do with each recovery copy, and writes such a copy when a run is cut
 * off. The copies on disk are the only link between the two functions.
 */
#include "app/recovery.h"

#include <memory>
#include <string>

#include "app/composer_app.h"
#include "platform/tv/commands.h"
#include "platform/tv/message_box.h"
#include "song/song.h"
#include "songwin/song_recovery.h"
#include "songwin/song_window.h"

void OfferRecoveredSongs(ComposerApp& app) {
    for (const RecoveredSong& song : FindRecoveredSongs()) {
        const uint16_t answer = tv::MessageBox(
            "A song was recovered: " + song.file_name + ". Open it?",
            tv::mfConfirmation | tv::mfYesButton | tv::mfNoButton | tv::mfDiscardButton);
        if (answer == tv::cmDiscard) RemoveRecoveryCopy(song.copy);
        // No, Esc and Discard all go on to the next copy; just Discard has removed its own.
        if (answer != tv::cmYes) continue;
        auto window = std::make_unique<SongWindow>(song);
        // A copy that cannot be read stays for another try; nothing is opened in its place.
        if (!window->Loaded()) continue;
        app.OpenSongWindow(std::move(window));
        // The copies not yet asked about stay on disk.
        return;
    }
}

void KeepUnsavedSong(const ComposerApp& app) {
    const SongWindow* window = CurrentSongWindow();
    // An exit chosen by the user leaves the input open, so edits dropped on purpose are not kept.
    if (!app.InputClosed() || window == nullptr || !SongModified()) return;
    KeepRecoveryCopy(*window);
}
