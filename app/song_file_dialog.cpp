/*
 * Runs a file dialog on the current application and turns its outcome into an optional path;
 * without an application the result is empty.
 */
#include "app/song_file_dialog.h"

#include "platform/tv/application.h"
#include "platform/tv/file_dialog.h"

namespace {

constexpr uint8_t kSongHistory = 100;

}  // namespace

std::optional<std::string> RunSongFileDialog(const std::string& title, uint16_t options,
                                             const std::string& start_name,
                                             const std::string& wildcard) {
    tv::Application* app = tv::Application::Current();
    if (app == nullptr) return std::nullopt;
    tv::FileDialog dialog(wildcard, title, "~N~ame", options, kSongHistory);
    dialog.SetFileName(start_name);
    // Every closing command except cancel counts as a choice, whichever buttons `options` asked
    // for.
    if (app->ExecuteDialog(dialog) == tv::cmCancel) return std::nullopt;
    return dialog.GetFileName();
}
