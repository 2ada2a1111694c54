#pragma once
// What an import of a foreign module came to: what was kept, what was mapped approximately and
// what did not fit, as counts and as the text the tool prints and the composer shows.
#include <map>
#include <string>
#include <vector>

struct TempoMapping {
    int speed = 0;       // ticks per row of the original
    int bpm = 0;         // its beats per minute (a tick lasts 2.5 / bpm seconds)
    int tempo = 0;       // the 669 tempo of the nearest row length
    double drift = 0.0;  // (669 row length - original row length) / original, in percent
};

// Why nothing was imported.
enum class ImportFailure {
    kNone,
    kCannotOpen,        // missing, unreadable or no regular file
    kReadError,         // a read failed
    kTooLarge,          // past 64 MiB
    kNotAModule,        // neither libxmp nor the 669 reader takes it
    kBeyondCardMemory,  // a 669 whose samples need more card memory than the card has
};

struct [[nodiscard]] ImportReport {
    ImportFailure failure = ImportFailure::kCannotOpen;
    std::string error;  // for a failure: what went wrong, one line

    bool Imported() const { return failure == ImportFailure::kNone; }

    std::string format;                 // as libxmp names it
    int channels = 0;                   // in the original
    std::vector<int> dropped_channels;  // numbered from 1, beyond the eight kept
    int patterns_used = 0;              // original patterns the sequence plays
    int pieces = 0;                     // 669 patterns made of them
    int orders = 0;                     // sequence entries written
    int samples = 0;                    // entries placed in card memory
    bool extended = false;              // retrigger was mapped: the Song needs the "KQ" flavour

    std::map<std::string, int> dropped_commands;  // by name: commands without a 669 counterpart
    int octave_moved_notes = 0;                   // notes outside C-1..B-5 moved into it by octaves
    std::vector<TempoMapping> tempos;
    double length_drift = 0.0;  // of the whole sequence, in percent

    // What does not fit; each is also counted in the notes it took along.
    std::vector<std::string> samples_beyond_table;   // more than 64 samples
    std::vector<std::string> samples_beyond_memory;  // card memory full
    int patterns_beyond_store = 0;                   // 669 patterns past the 128th
    int orders_beyond_sequence = 0;  // past the 128th, or after the patterns ran out
    int notes_without_sample = 0;    // notes of samples left out

    int DroppedCommandCount() const;
    double LargestTempoDrift() const;  // of the mappings, by size, with its sign
    // Several lines, each ending in a newline.
    std::string Text() const;
};
