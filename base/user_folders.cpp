/*
 * Works out a program folder from the environment and creates the folders of a path from the top
 * down.
 */
#include "base/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr const char* kProgramFolder = "/orvo669";

// An unset variable arrives as null; empty and relative values are refused too, so the next choice
// is tried.
bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

}  // namespace

std::string XdgProgramFolder(const char* variable, const char* home_folder) {
    const char* base = std::getenv(variable);
    if (IsAbsolute(base)) return std::string(base) + kProgramFolder;
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return std::string(home) + "/" + home_folder + kProgramFolder;
    return {};
}

bool MakePrivateFolders(const std::string& path) {
    // Starting at 1 skips the root slash: "/a/b" makes "/a", then the whole path once no slash is
    // left.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // mkdir also reports EEXIST for a plain file, so the last element is checked to be a folder.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
