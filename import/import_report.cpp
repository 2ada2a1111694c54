/*
 * Adds up and words the result of an import for people to read. Text builds its lines from the
 * report's fields and takes the total of lost commands from DroppedCommandCount, while Percent and
 * Joined shape single values. Nothing here changes the report, so the calls can come in whatever
 * order. Most lines about losses appear just when there is something to tell, but the count of
 * dropped commands is printed even at 0.
 */
#include "import/import_report.h"

#include <cmath>
#include <cstdio>

namespace {

// The plus flag keeps the sign of a positive drift: 0.53 gives "+0.5 %", so a longer song can be
// told from a shorter one.
std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f %%", value);
    return text;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

int ImportReport::DroppedCommandCount() const {
    int total = 0;
    for (const auto& [name, count] : dropped_commands) total += count;
    return total;
}

// Compares sizes but returns the signed value: drifts of +1.0 and -2.5 give -2.5. Of two equal
// sizes the earlier one stays, and without mappings the result is 0.
double ImportReport::LargestTempoDrift() const {
    double largest = 0.0;
    for (const TempoMapping& mapping : tempos) {
        if (std::fabs(mapping.drift) > std::fabs(largest)) largest = mapping.drift;
    }
    return largest;
}

std::string ImportReport::Text() const {
    if (!Imported()) return "Cannot import: " + error + "\n";
    std::string text = "Imported " + format + ": " + std::to_string(channels) + " channels, " +
                       std::to_string(patterns_used) + " patterns as " + std::to_string(pieces) +
                       " 669 patterns, sequence entries: " + std::to_string(orders) +
                       ", samples placed: " + std::to_string(samples) +
                       (extended ? " (extended module)" : "") + ".\n";
    if (!dropped_channels.empty()) {
        text += "Channels dropped (only 8 fit):";
        for (int channel : dropped_channels) text += " " + std::to_string(channel);
        text += "\n";
    }
    text += "Commands dropped: " + std::to_string(DroppedCommandCount());
    std::string kinds;
    for (const auto& [name, count] : dropped_commands)
        kinds += (kinds.empty() ? "" : ", ") + name + " " + std::to_string(count);
    // With nothing dropped the line ends after the count; otherwise it reads like "Commands
    // dropped: 5 (pan 2, tremolo 3)", in the map's order of names.
    text += kinds.empty() ? "\n" : " (" + kinds + ")\n";
    if (octave_moved_notes > 0)
        text +=
            "Notes moved by octaves into C-1..B-5: " + std::to_string(octave_moved_notes) + "\n";
    for (const TempoMapping& m : tempos) {
        text += "Speed " + std::to_string(m.speed) + " at " + std::to_string(m.bpm) +
                " BPM -> tempo " + std::to_string(m.tempo) + ", drift " + Percent(m.drift) + "\n";
    }
    text += "Length drift: " + Percent(length_drift) + "\n";
    if (!samples_beyond_table.empty())
        text += "Samples beyond the 64 entries, left out: " + Joined(samples_beyond_table) + "\n";
    if (!samples_beyond_memory.empty())
        text += "Samples beyond card memory, left out: " + Joined(samples_beyond_memory) + "\n";
    if (patterns_beyond_store > 0)
        text +=
            "Patterns beyond the 128, left out: " + std::to_string(patterns_beyond_store) + "\n";
    if (orders_beyond_sequence > 0) {
        text += "Sequence entries left out: " + std::to_string(orders_beyond_sequence) + "\n";
    }
    if (notes_without_sample > 0)
        text += "Notes of left-out samples dropped: " + std::to_string(notes_without_sample) + "\n";
    return text;
}
