#pragma once
// A module's samples placed in card memory and the sample table, entry n for libxmp's sample n,
// each converted as ConvertSample does; its name and pitch come from the first instrument that
// plays it.
#include <xmp.h>

#include <string>
#include <vector>

#include "import/import_report.h"

// Returns, for each of the module's samples, whether it is in card memory. A sample past the 64
// entries or past the card memory is left out and listed in the report (an entry left out keeps
// its name); reference_rate is the rate at which libxmp's key 60 plays an untransposed sample.
std::vector<bool> PlaceModuleSamples(const xmp_module& module, double reference_rate,
                                     ImportReport& report);

// A libxmp name without its padding.
std::string TrimmedName(const char* name);
