#pragma once
// The commands of a module as libxmp gives them (its effect numbers, found through its API:
// ProTracker's numbers for the ProTracker commands) and what each becomes in a 669 slot.
#include <cstdint>
#include <string>

enum class CommandKind {
    kNone,     // no command
    kSlot,     // a 669 command: command, parameter
    kVolume,   // sets the note's volume: value 0..64
    kSpeed,    // ticks per row: value
    kBpm,      // beats per minute: value
    kBreak,    // ends the pattern; value is the row the next one starts at
    kJump,     // ends the pattern; value is the sequence entry play goes on at
    kDropped,  // no 669 counterpart: name
};

struct MappedCommand {
    CommandKind kind = CommandKind::kNone;
    uint8_t command = 0;
    uint8_t parameter = 0;
    int value = 0;
    std::string name;
};

// The last rates a channel's commands set: a parameter 0 repeats them.
struct CommandMemory {
    uint8_t slide = 0;
    uint8_t portamento = 0;
    uint8_t vibrato = 0;
};

// Maps one effect. tick_seconds is the original's tick length where the effect plays, for the
// rates of slides and portamento, which 669 counts per 10.56 ms tick of its own.
MappedCommand MapCommand(uint8_t type, uint8_t parameter, double tick_seconds,
                         CommandMemory& memory);
