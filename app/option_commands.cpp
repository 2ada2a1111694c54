/*
 * Carries out the option commands: video mode, hex display, extended commands and the two paths.
 * All of them work on the shared Settings(), and those that change the picture then tell the
 * application to show it. The open Song matters only to the extended commands, which cannot be
 * switched off while it is an extended 669.
 */
#include "app/option_commands.h"

#include <memory>

#include "base/notices.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "platform/tv/button.h"
#include "platform/tv/dialog.h"
#include "platform/tv/input_line.h"
#include "platform/tv/static_text.h"
#include "song/song.h"

namespace {

constexpr int kPathInputLength = 81;
constexpr uint16_t kBiosModeMask = 0x00FF;
constexpr int kTallModeRows = 40;

bool SongIsExtended() {
    return Song().signature[0] == 'K' && Song().signature[1] == 'Q';
}

}  // namespace

void ChangeVideo(tv::Application& app) {
    // The exclusive or flips only the font flag, so calling this twice brings the font back.
    Settings().screen_mode ^= kFont8x8Flag;
    // A mode saved on a terminal without colour gives way to colour where the terminal has it.
    if (app.DisplayHasColour()) {
        // Replaces the low byte with the colour mode and leaves the higher bits alone.
        Settings().screen_mode =
            static_cast<uint16_t>((Settings().screen_mode & ~kBiosModeMask) | tv::smCO80);
    }
    app.SetScreenMode(Settings().screen_mode);
}

uint16_t StartingScreenMode(uint16_t mode, int display_rows) {
    // The flag is only ever added: 39 rows return the mode unchanged, 40 rows set it, and a mode
    // that already has it keeps it.
    if (display_rows < kTallModeRows) return mode;
    return static_cast<uint16_t>(mode | kFont8x8Flag);
}

void ToggleHexDisplay(tv::Application& app) {
    ToggleFlag(Settings().hex_display);
    // Redrawn in place: a switch to 25 lines and back would move and shrink the windows
    // below line 25.
    app.Redraw();
}

void SwitchExtendedCommands() {
    // For an extended Song nothing is toggled. The warning appears only if the commands are on,
    // which is when the user was trying to turn them off.
    if (!SongIsExtended()) {
        ToggleFlag(Settings().extended_commands);
    } else if (Settings().extended_commands != 0) {
        WarningBox(
            "Sorry, this 669 is an extended 669 now, I can`t let you change it back to a normal "
            "669.");
    }
}

void RunSetPathsDialog(tv::Application& app) {
    tv::Dialog dialog(tv::Rect(0, 0, 50, 9), "Set Paths");
    dialog.SetOptions(tv::ofCentered, true);
    dialog.Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 1, 14, 2), "  Song Path:"));
    dialog.Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 2, 14, 3), "Sample Path:"));
    dialog.Insert(std::make_unique<tv::StaticText>(tv::Rect(4, 4, 47, 5),
                                                   "Example: /home/user/projects/sound/orvo669/"));
    auto* song_path =
        dialog.Insert(std::make_unique<tv::InputLine>(tv::Rect(14, 1, 48, 2), kPathInputLength));
    song_path->SetText(Settings().song_path);
    auto* sample_path =
        dialog.Insert(std::make_unique<tv::InputLine>(tv::Rect(14, 2, 48, 3), kPathInputLength));
    sample_path->SetText(Settings().sample_path);
    dialog.Insert(
        std::make_unique<tv::Button>(tv::Rect(20, 6, 30, 8), "~D~one", tv::cmOK, tv::bfDefault));
    // Comes after all the inserts, so typing starts in the Song Path line and not in a control
    // added later.
    song_path->Focus();
    // The result is not looked at: both lines are stored however the dialog was closed, each cut
    // to kPathMaxLength.
    app.ExecuteDialog(dialog);
    Settings().song_path = song_path->GetText().substr(0, kPathMaxLength);
    Settings().sample_path = sample_path->GetText().substr(0, kPathMaxLength);
}
