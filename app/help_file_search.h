#pragma once
// Where the help file is: "ORVOHELP.HLP" in the current folder, else in the program's folder.
#include <string>

inline constexpr const char* kHelpFileName = "ORVOHELP.HLP";

// The name under which the help file was found, or empty when it is in neither folder.
std::string FindHelpFile();
