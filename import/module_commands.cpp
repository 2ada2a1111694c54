/*
 * Turns one effect of a foreign module into what the importer can use: a 669 slot command, a plain
 * value for volume, speed or flow, or the name of what is lost. MapCommand switches on the effect
 * number, and the small functions before it build the results and convert the rates. Slides and
 * portamento are converted twice, from period steps to pitch units and from the original's tick to
 * the 669's. The one state is the caller's CommandMemory, which remembers rates correctly if each
 * channel has its own and its effects arrive in playing order.
 */
#include "import/module_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "song/song.h"

namespace {

// libxmp's effect numbers.
constexpr uint8_t kArpeggio = 0x00;
constexpr uint8_t kPortaUp = 0x01;
constexpr uint8_t kPortaDown = 0x02;
constexpr uint8_t kTonePorta = 0x03;
constexpr uint8_t kVibrato = 0x04;
constexpr uint8_t kTonePortaVolSlide = 0x05;
constexpr uint8_t kVibratoVolSlide = 0x06;
constexpr uint8_t kTremolo = 0x07;
constexpr uint8_t kSetPan = 0x08;
constexpr uint8_t kOffset = 0x09;
constexpr uint8_t kVolSlide = 0x0A;
constexpr uint8_t kJump = 0x0B;
constexpr uint8_t kVolSet = 0x0C;
constexpr uint8_t kBreak = 0x0D;
constexpr uint8_t kExtended = 0x0E;
constexpr uint8_t kSpeed = 0x0F;
constexpr uint8_t kMultiRetrig = 0x1B;
constexpr uint8_t kS3mSpeed = 0xA3;
constexpr uint8_t kS3mBpm = 0xAB;
constexpr uint8_t kS3mArpeggio = 0xB4;
constexpr uint8_t kExtendedRetrig = 0x9;
constexpr int kFirstBpm = 0x20;  // a ProTracker F parameter from here on is beats per minute

constexpr double k669TickSeconds = 0.01056;
// A period step of ProTracker at note C-2 (period 428) against the player's pitch of the same
// note, C-3 (8663): one period unit is this many pitch units there.
constexpr double kPitchPerPeriod = 8663.0 / 428.0;
constexpr double kSlideStep = 14.0;  // pitch units per rate unit and tick (command a, b)
constexpr double kPortaStep = 56.0;  // the same for tone portamento (c)
// ProTracker's vibrato of depth y swings 2 y / 428 of the pitch; 669's of depth p swings
// 1625 p / 16 pitch units, at C-3 1625 p / (16 * 8663).
constexpr double kVibratoDepth = (2.0 / 428.0) / (1625.0 / (16.0 * 8663.0));

// The lower limit of 1 keeps a weak effect from rounding away to nothing; the upper one is the
// largest value a rate takes here.
uint8_t Rate(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 1L, 15L));
}

// Periods per original tick as 669 rate units per 669 tick.
uint8_t SlideRate(uint8_t periods, double tick_seconds, double step) {
    // At 125 BPM a tick lasts 0.02 s. Slide 4 then gives 4 * 20.24 / 14 * 0.528 = 3.05, so rate 3.
    return Rate(periods * kPitchPerPeriod / step * (k669TickSeconds / tick_seconds));
}

// A restart every `ticks` original ticks; 669's interval n restarts every n + 1 of its ticks.
uint8_t RetriggerInterval(uint8_t ticks, double tick_seconds) {
    // Three ticks of 0.02 s are 5.68 of the 669's, rounded to 6; less 1 that is interval 5.
    const long interval = std::lround(ticks * tick_seconds / k669TickSeconds) - 1;
    return static_cast<uint8_t>(std::clamp(interval, 0L, 15L));
}

MappedCommand SlotCommandOf(uint8_t command, uint8_t parameter) {
    return {CommandKind::kSlot, command, parameter, 0, {}};
}

// The importer counts losses under this name, so one kind of effect has to give the same text each
// time.
MappedCommand Dropped(std::string name) {
    return {CommandKind::kDropped, 0, 0, 0, std::move(name)};
}

MappedCommand Value(CommandKind kind, int value) {
    return {kind, 0, 0, value, {}};
}

// Returns 0 when the channel has had no rate yet; MapCommand then reports the effect as dropped.
uint8_t Remembered(uint8_t rate, uint8_t& memory) {
    if (rate != 0) memory = rate;
    return memory;
}

std::string Hex(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

}  // namespace

// tick_seconds must be above 0, because SlideRate divides by it.
MappedCommand MapCommand(uint8_t type, uint8_t parameter, double tick_seconds,
                         CommandMemory& memory) {
    const uint8_t high = parameter >> 4;
    const uint8_t low = parameter & 0x0F;
    switch (type) {
        case kArpeggio:
            // Type 0 with parameter 0 is an empty effect field, so it must not count as a lost
            // arpeggio.
            return parameter == 0 ? MappedCommand{} : Dropped("arpeggio");
        case kS3mArpeggio:
            return Dropped("arpeggio");
        case kPortaUp:
        case kPortaDown: {
            // Up and down share one memory, so a slide down with parameter 0 takes over the rate
            // of a slide up before it.
            const uint8_t periods = Remembered(parameter, memory.slide);
            if (periods == 0) return Dropped("slide");
            const uint8_t command =
                type == kPortaUp ? slot_command::kSlideUp : slot_command::kSlideDown;
            return SlotCommandOf(command, SlideRate(periods, tick_seconds, kSlideStep));
        }
        case kTonePorta: {
            const uint8_t periods = Remembered(parameter, memory.portamento);
            if (periods == 0) return Dropped("tone portamento");
            return SlotCommandOf(slot_command::kTonePortamento,
                                 SlideRate(periods, tick_seconds, kPortaStep));
        }
        case kVibrato: {
            // Just the depth in the low digit is carried over; the speed in the high digit is not.
            // Depth 4 gives 4 * 0.399 = 1.59, so 2.
            const uint8_t depth = Remembered(low, memory.vibrato);
            if (depth == 0) return Dropped("vibrato");
            return SlotCommandOf(slot_command::kVibrato, Rate(depth * kVibratoDepth));
        }
        case kTonePortaVolSlide:
            return Dropped("tone portamento + volume slide");
        case kVibratoVolSlide:
            return Dropped("vibrato + volume slide");
        case kTremolo:
            return Dropped("tremolo");
        case kSetPan:
            return Dropped("pan");
        case kOffset:
            return Dropped("sample offset");
        case kVolSlide:
            return Dropped("volume slide");
        case kJump:
            return Value(CommandKind::kJump, parameter);
        case kVolSet:
            return Value(CommandKind::kVolume, std::min<int>(parameter, 64));
        case kBreak:
            // The two hex digits are read as decimal ones: parameter 0x12 means row 12, not 18.
            return Value(CommandKind::kBreak, high * 10 + low);
        case kExtended:
            if (high == kExtendedRetrig && low > 0) {
                return SlotCommandOf(slot_command::kRetrigger,
                                     RetriggerInterval(low, tick_seconds));
            }
            // The first hex digit names the kind, so parameter 0x61 is counted as "E6x".
            return Dropped("E" + Hex(parameter).substr(0, 1) + "x");
        case kSpeed:
            if (parameter == 0) return Dropped("stop");
            return Value(parameter < kFirstBpm ? CommandKind::kSpeed : CommandKind::kBpm,
                         parameter);
        case kS3mSpeed:
            return parameter == 0 ? MappedCommand{} : Value(CommandKind::kSpeed, parameter);
        case kS3mBpm:
            return parameter < kFirstBpm ? Dropped("tempo slide")
                                         : Value(CommandKind::kBpm, parameter);
        case kMultiRetrig:
            if (low == 0) return Dropped("retrigger");
            return SlotCommandOf(slot_command::kRetrigger, RetriggerInterval(low, tick_seconds));
        default:
            return Dropped("effect " + Hex(type));
    }
}
