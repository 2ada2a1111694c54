/*
 * Picks the configuration file's path and creates its folders before it is written.
 */
#include "base/config_file_search.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/config.h"
#include "base/user_folders.h"

std::string FindConfigFile() {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts too.
    if (lstat(kConfigFileName, &info) == 0) return kConfigFileName;
    const std::string folder = XdgProgramFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? kConfigFileName : folder + "/" + kConfigFileName;
}

FileResult SaveConfig(const std::string& file_name) {
    const size_t slash = file_name.rfind('/');
    // Cleared so that an older error is not reported.
    errno = 0;
    if (slash != std::string::npos && slash > 0 &&
        !MakePrivateFolders(file_name.substr(0, slash))) {
        return Failure(FileError::kCannotOpen, errno != 0 ? errno : EIO);
    }
    return WriteConfig(file_name);
}
