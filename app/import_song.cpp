/*
 * Works out a new Song's name from a module's path and cuts an import report to the lines its box
 * can hold.
 */
#include "app/import_song.h"

namespace {

// Lines of the report the box shows: the box wraps long ones, and the screen has 25 rows.
constexpr int kBoxLines = 12;

}  // namespace

std::string ImportedSongName(const std::string& module_path) {
    const size_t slash = module_path.rfind('/');
    const size_t dot = module_path.rfind('.');
    // A dot right after the slash starts a hidden name and is no extension: "/m/.xm" becomes
    // "/m/.xm.669".
    const bool has_extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return module_path.substr(0, has_extension ? dot : module_path.size()) + ".669";
}

std::string ImportReportBoxText(const ImportReport& report) {
    const std::string text = report.Text();
    std::string shown;
    size_t start = 0;
    for (int line = 0; line < kBoxLines && start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (!shown.empty()) shown += '\n';
        shown += text.substr(start, end - start);
        start = end + 1;
    }
    // Twelve lines with a closing newline leave start at the end of the text, so no "..." is
    // added.
    if (start < text.size()) shown += "\n...";
    return shown;
}
