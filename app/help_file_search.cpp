#include "app/help_file_search.h"

#include <sys/stat.h>

#include "platform/pc/machine.h"

namespace {

bool IsFile(const std::string& name) {
    struct stat info {};
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string FindHelpFile() {
    if (IsFile(kHelpFileName)) return kHelpFileName;
    const std::string program = pc::CurrentMachine().dos().program_path();
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string folder = program.substr(0, slash);
    for (const std::string& name :
         {folder + "/" + kHelpFileName, folder + "/../share/orvo669/" + kHelpFileName}) {
        if (IsFile(name)) return name;
    }
    return {};
}
