#pragma once
// The folder of the composer's own program, where the files that come with it are looked for.
#include <optional>
#include <string>

// The program's path up to its last slash ("" for a program in /); none when the path has no
// slash.
std::optional<std::string> ProgramFolder();
