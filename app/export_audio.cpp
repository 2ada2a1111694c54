#include "app/export_audio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/export_progress_box.h"
#include "app/private_folder.h"
#include "app/program_folder.h"
#include "app/song_file_dialog.h"
#include "base/notices.h"
#include "base/settings.h"
#include "base/text_helpers.h"
#include "gus/gus_ports.h"
#include "platform/audio/file_writer.h"
#include "platform/tv/application.h"
#include "platform/tv/message_box.h"
#include "player/player_state.h"
#include "song/song.h"
#include "songfile/song_file.h"
#include "songwin/song_window.h"

namespace {

constexpr const char* kAudioPatterns = "*.wav;*.flac";
constexpr const char* kFolderPrefix = "orvo669-export-";
constexpr const char* kModuleName = "song.669";
constexpr int32_t kBytesPerKb = 1024;
// Of the renderer's messages, at most this many lines go into the box.
constexpr size_t kMessageLines = 4;

std::string Reason(int error) {
    return std::strerror(error);
}

// The Song passes what a save checks: it fits the card and the sanity checks (their boxes).
bool Exportable() {
    if (UsedBytes() > CardMemorySize()) {
        ErrorBox("Can`t export. The samples need more GUS memory than the card has.");
        return false;
    }
    return SanityCheck(true) && SamplesPresent(true);
}

// A name the renderer writes: a .wav or .flac extension after a name (letter case aside).
bool IsAudioFileName(const std::string& file_name) {
    const size_t leaf = file_name.rfind('/') + 1;  // 0 without a folder
    return audio::FileWriter::supported_extension(file_name) && file_name.rfind('.') != leaf;
}

// The renderer beside the composer's own program; empty, after its box, when it is not there.
std::string FindRenderer() {
    const std::string folder = ProgramFolder().value_or(".");
    const std::string renderer = folder + "/" + kRendererName;
    if (access(renderer.c_str(), X_OK) != 0) {
        ErrorBox(std::string("Can`t export: ") + kRendererName + " is missing from " + folder +
                 ".");
        return {};
    }
    return renderer;
}

// The Song as a save writes it, to a new file of the private folder.
bool WriteTemporaryModule(const std::string& path) {
    const WaitText wait("Saving 669...");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    bool written = file != nullptr && WriteSongTo(file) && std::fflush(file) == 0;
    int error = errno;
    if (file != nullptr && std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    } else if (file == nullptr && fd >= 0) {
        close(fd);
    }
    if (!written) {
        ErrorBox("Can`t export: the temporary 669 was not written (" +
                 Reason(error != 0 ? error : EIO) + ").");
    }
    return written;
}

// The renderer's messages without its "error: " and "warning: " labels, the last few lines.
std::string RendererMessages(const std::string& errors) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < errors.size()) {
        size_t end = errors.find('\n', start);
        if (end == std::string::npos) end = errors.size();
        std::string line = errors.substr(start, end - start);
        start = end + 1;
        for (const char* label : {"error: ", "warning: "}) {
            if (line.starts_with(label)) line.erase(0, std::strlen(label));
        }
        if (!line.empty()) lines.push_back(line);
    }
    if (lines.size() > kMessageLines) lines.erase(lines.begin(), lines.end() - kMessageLines);
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

// Why a render that did not say its file was complete failed.
std::string FailureText(const ChildProcess& child) {
    std::string text = RendererMessages(child.Errors());
    if (text.empty()) {
        const int status = child.Status();
        text = WIFSIGNALED(status) ? "\n" + std::string(kRendererName) + " was ended by signal " +
                                         std::to_string(WTERMSIG(status)) + "."
                                   : "\n" + std::string(kRendererName) + " ended with status " +
                                         std::to_string(WEXITSTATUS(status)) + ".";
    }
    return "Export failed." + text;
}

// Renders the folder's module to the output with the progress box; the folder is removed once
// the child has ended, before the outcome is shown.
void Render(const std::string& renderer, PrivateFolder& folder, const std::string& output) {
    const std::string module = folder.File(kModuleName);
    tv::Application* app = tv::Application::Current();
    if (app == nullptr) return;
    ChildProcess child;
    const std::string memory_kb = std::to_string(CardMemorySize() / kBytesPerKb);
    if (!child.Start({renderer, "--progress", "--memory", memory_kb, "--", module, output})) {
        ErrorBox(std::string("Can`t export: ") + kRendererName + " did not start (" +
                 Reason(errno) + ").");
        return;
    }
    ExportProgressBox box(child, StripDirectory(output));
    app->ExecuteDialog(box);
    // A box taken down with the application: the child is ended as it goes.
    if (child.Running()) return;
    folder.Remove();
    if (box.Written()) {
        tv::MessageBox("Exported " + StripDirectory(output) + ".",
                       tv::mfInformation | tv::mfOKButton);
    } else if (!box.Cancelled()) {
        ErrorBox(FailureText(child));
    }
}

}  // namespace

std::string ExportStartName(const std::string& song_file_name) {
    std::string name = StripDirectory(song_file_name);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return Settings().song_path + name + ".wav";
}

void ExportAudio(const SongWindow& window) {
    if (PlayerPlaying()) {
        ErrorBox("Can`t export while the Rippp plays. Stop it first (F8).");
        return;
    }
    if (!Exportable()) return;
    const std::optional<std::string> chosen = RunSongFileDialog(
        "Export Audio", tv::fdOKButton, ExportStartName(window.FileName()), kAudioPatterns);
    if (!chosen) return;
    const std::string& output = *chosen;
    if (!IsAudioFileName(output)) {
        ErrorBox("Can`t export to " + StripDirectory(output) +
                 ": the name must end in .wav or .flac.");
        return;
    }
    struct stat existing {};
    if (stat(output.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        !ReplaceBox(StripDirectory(output) + " already exists. Replace it?")) {
        return;
    }
    const std::string renderer = FindRenderer();
    if (renderer.empty()) return;
    PrivateFolder folder;
    if (!folder.Make(kFolderPrefix)) {
        ErrorBox("Can`t export: no temporary folder in " + PrivateFolder::Parent() + " (" +
                 Reason(errno) + ").");
        return;
    }
    if (!WriteTemporaryModule(folder.File(kModuleName))) return;
    Render(renderer, folder, output);
}
