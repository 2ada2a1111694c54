// The help compiler: help source text to topics (and, with EncodeHelp, the help file).
//
// Source (UTF-8; every character must exist in CP437, the help file holds CP437):
//   # a comment line
//   .topic NUMBER TITLE      starts topic NUMBER (0..65535)
//   any other line           a text line of the current topic, at most kMaxHelpLine cells;
//                            {text:NUMBER} is a cross-reference to topic NUMBER shown as
//                            "text"; "{{" and "}}" stand for the braces themselves.
// Trailing blank lines of a topic are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tv/help_file.h"

namespace tv {

inline constexpr int kMaxHelpLine = 76;

// False with "line N: what" in `error` for the first fault: a character outside CP437 (or
// bytes that are not UTF-8), text before the first topic, a bad or repeated topic number, a
// malformed reference, a line too long, a reference to a topic that does not exist.
bool CompileHelp(std::string_view source, std::vector<HelpTopic>& topics, std::string& error);

}  // namespace tv
