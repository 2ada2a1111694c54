/*
 * Makes and deletes one temporary folder; an empty path_ stands for no folder, and Make and Remove
 * both keep to that.
 */
#include "app/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

std::string PrivateFolder::Parent() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

bool PrivateFolder::Make(const std::string& prefix) {
    // The earlier folder goes first, even if the new one then cannot be made.
    Remove();
    std::string pattern = Parent() + "/" + prefix + "XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable copy that ends in a null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return false;
    path_ = name.data();
    return true;
}

void PrivateFolder::Remove() {
    if (path_.empty()) return;
    // Make may call this, and so may a destructor on the way out of a failure, so the deletion
    // must not disturb errno.
    const int error = errno;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
    errno = error;
}
