#pragma once
// The program's own folders under the XDG base directories, and their creation.
#include <string>

// "$VARIABLE/orvo669" when the variable holds an absolute path, else "$HOME/HOME_FOLDER/orvo669"
// when HOME does; empty when neither names a folder.
std::string XdgProgramFolder(const char* variable, const char* home_folder);

// Creates every missing folder of the absolute path, each 0700 (folders already there keep their
// mode); true when the path is a folder afterwards.
bool MakePrivateFolders(const std::string& path);
