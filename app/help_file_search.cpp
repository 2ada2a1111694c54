/*
 * Tries the candidate paths in turn and returns the first that names a regular file.
 */
#include "app/help_file_search.h"

#include <sys/stat.h>

#include <optional>

#include "app/program_folder.h"

namespace {

bool IsFile(const std::string& name) {
    struct stat info {};
    // stat does not open the file, so a FIFO is turned down without blocking. Symbolic links are
    // followed.
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string FindHelpFile() {
    if (IsFile(kHelpFileName)) return kHelpFileName;
    const std::optional<std::string> folder = ProgramFolder();
    if (!folder) return {};
    for (const std::string& name :
         {*folder + "/" + kHelpFileName, *folder + "/../share/orvo669/" + kHelpFileName}) {
        if (IsFile(name)) return name;
    }
    return {};
}
