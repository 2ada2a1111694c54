/*
 * Derives the program's folder from the path that the machine's DOS layer reports.
 */
#include "app/program_folder.h"

#include "platform/pc/machine.h"

std::optional<std::string> ProgramFolder() {
    const std::string program = pc::CurrentMachine().dos().program_path();
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    // "/opt/composer/main" gives "/opt/composer", without a closing slash.
    return program.substr(0, slash);
}
