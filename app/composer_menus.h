#pragma once
// The composer's menu tree and status line definitions.
#include <vector>

#include "platform/tv/menu.h"
#include "platform/tv/status_line.h"

// The five submenus of the menu bar: the system menu, File, PatternEditor, Options, Help.
tv::Menu ComposerMenu();
// One definition for every help context: Help, Open, Save, Close, Exit.
std::vector<tv::StatusDef> ComposerStatusDefs();
