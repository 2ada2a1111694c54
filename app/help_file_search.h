#pragma once
// Where the help file is: "ORVOHELP.HLP" in the current folder, else in the program's folder,
// else in ../share/orvo669/ beside the program's folder (an installed program).
#include <string>

inline constexpr const char* kHelpFileName = "ORVOHELP.HLP";

// The name under which the help file was found, or empty when it is in none of the folders.
std::string FindHelpFile();
