#pragma once
// The composer's side of a module import: the name of the new Song and the text of the box.
#include <string>

#include "import/import_report.h"

// The module's file name with its extension replaced by (or, without one, given) ".669".
std::string ImportedSongName(const std::string& module_path);

// The report's first lines, with a line "..." after them when there are more than fit a box.
std::string ImportReportBoxText(const ImportReport& report);
