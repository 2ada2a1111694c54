#pragma once
// The file dialog of Open, Save As and Import: pattern "*.669" unless another is given, the
// input label "~N~ame" and the history list they share.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/tv/file_dialog.h"  // fdOKButton, fdOpenButton

// The starting name is kept whole (a path the host takes may be far longer than 79 characters).
// The chosen file's full path, or nothing when the dialog was cancelled.
std::optional<std::string> RunSongFileDialog(const std::string& title, uint16_t options,
                                             const std::string& start_name,
                                             const std::string& wildcard = "*.669");
