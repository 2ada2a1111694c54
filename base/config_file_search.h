#pragma once
// Which configuration file the composer reads at start and Save Options writes: "ORVO669.CFG" in
// the current folder when there is one, else $XDG_CONFIG_HOME/orvo669/ORVO669.CFG
// (~/.config/orvo669/ when XDG_CONFIG_HOME is unset or not absolute), else, when neither names a
// folder, the current folder's.
#include <string>

#include "platform/result/file_result.h"

// The configuration file's name as above. Anything of that name in the current folder counts,
// also what ReadConfig then refuses.
std::string FindConfigFile();

// WriteConfig to the file, after creating the missing folders of its path (0700).
FileResult SaveConfig(const std::string& file_name);
