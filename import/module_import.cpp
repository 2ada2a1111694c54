/*
 * Fills the current song from a module file: a 669 goes through the song reader, another format is
 * loaded by libxmp and converted by Importer. Run chooses the channels, places the samples, then
 * walks the sequence in playing order. Patterns are cut into pieces of 669 length, each filled at
 * its first use and reused afterwards. The walk carries speed, beats per minute and channel memory
 * from row to row, so what a row becomes depends on the rows before it. Alongside, it sums both
 * playing times for the length drift and counts losses in the report.
 */
#include "import/module_import.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "base/regular_file.h"
#include "base/settings.h"
#include "import/module_commands.h"
#include "import/module_sample.h"
#include "import/module_sample_placement.h"
#include "import/tempo_mapping.h"
#include "song/change_log.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "songfile/song_file.h"

namespace {

constexpr long kMaxModuleBytes = 64L << 20;
constexpr int kPieceRows = kRowCount;
constexpr int kReferenceKey = 60;   // libxmp's key that plays a sample at its own rate
constexpr int kReferenceNote = 24;  // the 669 note that plays a converted sample so: C-3
constexpr int kNoteCount = 60;      // C-1..B-5
constexpr int kOctave = 12;
// The rate at which libxmp's key 60 plays a sample without transpose or finetune: in modules
// of the ProTracker family (their rate follows the Amiga's PAL clock) and in the others.
constexpr double kAmigaReferenceRate = 8287.0;
constexpr double kReferenceRate = 8363.0;
constexpr size_t kModTagOffset = 1080;
constexpr int kFullVolume = 64;
constexpr int kMaxVolume = 15;
constexpr uint8_t kKeyOff = XMP_KEY_OFF;  // from here on: key off, cut, fade
constexpr uint8_t kNoSubInstrument = 0xFF;

struct ContextFree {
    void operator()(xmp_context context) const { xmp_free_context(context); }
};
using Context = std::unique_ptr<std::remove_pointer_t<xmp_context>, ContextFree>;

// A file that does not open gives false, so ImportModule goes on to ReadWhole, which reports the
// cause.
bool Is669(const std::string& path) {
    const OpenedFile opened = OpenRegularFile(path);
    return opened.stream != nullptr && !HoldsSomethingElse(path);
}

// The other fields keep their defaults, so assigning the result over a report wipes what that
// held.
ImportReport Failed(ImportFailure failure, std::string error) {
    ImportReport report;
    report.failure = failure;
    report.error = std::move(error);
    return report;
}

// The whole file; with report's failure set when it cannot be read.
std::vector<uint8_t> ReadWhole(const std::string& path, ImportReport& report) {
    const OpenedFile opened = OpenRegularFile(path);
    if (!opened.stream) {
        report = Failed(ImportFailure::kCannotOpen,
                        "cannot open " + path + ": " + OpenErrorText(opened.error));
        return {};
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, opened.stream.get())) > 0) {
        bytes.insert(bytes.end(), block, block + n);
        // Checked after each block, so a file that is too large is given up at most 64 KiB past
        // the limit instead of being read whole.
        if (static_cast<long>(bytes.size()) > kMaxModuleBytes) {
            report = Failed(ImportFailure::kTooLarge, path + " is larger than 64 MiB");
            return {};
        }
    }
    // A new report starts out as kCannotOpen, so success has to be set explicitly. fread returns 0
    // both at the end and on an error; ferror then tells which it was.
    report.failure = ImportFailure::kNone;
    if (std::ferror(opened.stream.get()) != 0)
        report = Failed(ImportFailure::kReadError, "cannot read " + path);
    return bytes;
}

// Scales 0..64 to 0..15 and rounds: 32 gives 7.5 and so 8, while 1 and 2 come out as 0.
uint8_t Volume15(int volume) {
    return static_cast<uint8_t>(std::clamp(
        static_cast<int>(std::lround(volume * double{kMaxVolume} / kFullVolume)), 0, kMaxVolume));
}

// A ProTracker-style module names its channels with a tag at byte 1080: "M.K.", "M!K!",
// "M&K!", "N.T.", "FLTn", "nCHN", "nnCH", "CD81", "OKTA", "OCTA".
bool HasModTag(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kModTagOffset + 4) return false;
    const std::string tag(reinterpret_cast<const char*>(bytes.data()) + kModTagOffset, 4);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return tag == "M.K." || tag == "M!K!" || tag == "M&K!" || tag == "N.T." || tag == "CD81" ||
           tag == "OKTA" || tag == "OCTA" || (tag.starts_with("FLT") && digit(tag[3])) ||
           (digit(tag[0]) && tag.substr(1) == "CHN") ||
           (digit(tag[0]) && digit(tag[1]) && tag.substr(2) == "CH");
}

// What a kept channel carries from row to row. It advances just when a piece is filled, so it runs
// through the pieces in the order of their first use.
struct ChannelMemory {
    int instrument = 0;  // 1-based, 0 none yet
    int volume = kFullVolume;
    CommandMemory commands;
    bool effect_running = false;  // the last row set a 669 effect that runs on
};

// A run of at most kPieceRows rows of an original pattern; its index in pieces_ is the number of
// its 669 pattern. break_row is the last row played, itself included.
struct Piece {
    int pattern = 0;
    int first_row = 0;
    int break_row = 0;  // within the piece
};

// Keeps references to the module and the report, which must both outlive it. It serves for one
// Run, since the counts and maps are not reset.
class Importer {
  public:
    Importer(const xmp_module& module, double reference_rate, ImportReport& report)
        : m_(module), reference_rate_(reference_rate), report_(report) {}

    void Run() {
        report_.format = TrimmedName(m_.type);
        report_.channels = m_.chn;
        SetMessageLine(0, TrimmedName(m_.name));
        // The order matters: the walk fills slots from kept_ and checks notes against placed_, so
        // both must be ready before it.
        ChooseChannels();
        placed_ = PlaceModuleSamples(m_, reference_rate_, report_);
        WalkSequence();
        // Comes after the walk, during which extended may still be set. Writing 0 as well as 1
        // makes the setting match this song whatever it was before.
        Settings().extended_commands = report_.extended ? 1 : 0;
    }

  private:
    // A libxmp pattern names a track for each channel, and the tracks hold the rows. Nothing is
    // checked here: the row must lie within the pattern.
    const xmp_event& Event(int pattern, int row, int channel) const {
        const xmp_pattern* p = m_.xxp[pattern];
        return m_.xxt[p->index[channel]]->event[row];
    }

    static bool Empty(const xmp_event& e) {
        return e.note == 0 && e.ins == 0 && e.vol == 0 && e.fxt == 0 && e.fxp == 0 && e.f2t == 0 &&
               e.f2p == 0;
    }

    // The first eight channels that hold anything are kept; the other used ones are dropped.
    void ChooseChannels() {
        for (int c = 0; c < m_.chn; ++c) {
            bool used = false;
            for (int p = 0; p < m_.pat && !used; ++p) {
                for (int r = 0; r < m_.xxp[p]->rows && !used; ++r) used = !Empty(Event(p, r, c));
            }
            if (!used) continue;
            // Kept channels close up: if 1 and 3 are the used ones, 3 becomes the second 669
            // channel. Reported numbers count from 1, hence c + 1 below.
            if (kept_.size() < kChannelCount) {
                kept_.push_back(c);
            } else {
                report_.dropped_channels.push_back(c + 1);
            }
        }
    }

    // The sub-instrument that plays key (0-based) on instrument (1-based); null for none.
    const xmp_subinstrument* SubInstrument(int instrument, int key) const {
        // Takes instrument 0, a channel's state before its first instrument, so callers can pass
        // the remembered number unchecked.
        if (instrument < 1 || instrument > m_.ins || key < 0 || key >= XMP_MAX_KEYS) return nullptr;
        const xmp_instrument& ins = m_.xxi[instrument - 1];
        const int sub = ins.map[key].ins;
        if (sub == kNoSubInstrument || sub >= ins.nsm) return nullptr;
        return &ins.sub[sub];
    }

    // The row's commands on every channel that end the pattern or change the row length.
    struct RowFlow {
        bool ends = false;
        int jump = -1;  // sequence entry, -1 none
        int speed = 0;  // 0: unchanged
        int bpm = 0;
    };

    // Looks at the dropped channels too, so that a speed change or a pattern end there still takes
    // effect. Of several speeds, tempos or jumps in a row the last one found wins.
    RowFlow FlowOf(int pattern, int row) {
        RowFlow flow;
        for (int c = 0; c < m_.chn; ++c) {
            const xmp_event& e = Event(pattern, row, c);
            for (const auto& [type, parameter] :
                 {std::pair{e.fxt, e.fxp}, std::pair{e.f2t, e.f2p}}) {
                // A throwaway memory: SlotOf maps the same effects with the channel's own, and the
                // rates remembered there must not advance twice.
                CommandMemory unused;
                const MappedCommand mapped = MapCommand(type, parameter, tick_seconds_, unused);
                if (mapped.kind == CommandKind::kSpeed) flow.speed = mapped.value;
                if (mapped.kind == CommandKind::kBpm) flow.bpm = mapped.value;
                if (mapped.kind == CommandKind::kBreak) {
                    flow.ends = true;
                    if (mapped.value != 0) ++report_.dropped_commands["break to a later row"];
                }
                if (mapped.kind == CommandKind::kJump) {
                    flow.ends = true;
                    flow.jump = mapped.value;
                }
            }
        }
        return flow;
    }

    void NoteTempo(int speed, int bpm, uint8_t tempo) {
        // Lists each pair of speed and BPM once. As an example of the drift, an original row of
        // 0.12 s against a 669 row of 0.126 s gives +5 percent.
        if (!tempos_seen_.insert({speed, bpm}).second) return;
        const double original = OriginalRowSeconds(speed, bpm);
        report_.tempos.push_back(
            {speed, bpm, tempo, (TempoRowSeconds(tempo) - original) / original * 100.0});
    }

    uint8_t CurrentTempo() {
        const uint8_t tempo = NearestTempo(OriginalRowSeconds(speed_, bpm_));
        NoteTempo(speed_, bpm_, tempo);
        return tempo;
    }

    void WalkSequence() {
        // A 0 in the module's header is raised to 1, so that row and tick lengths stay finite and
        // above 0.
        speed_ = std::max(m_.spd, 1);
        bpm_ = std::max(m_.bpm, 1);
        // A row at speed 1 is one tick long, which gives the tick length: 0.02 s at 125 BPM.
        tick_seconds_ = OriginalRowSeconds(1, bpm_);
        // The 669 entry at which each original entry starts, -1 if it was not played. The numbers
        // part once a pattern takes several pieces or an entry is skipped, so the loop target is
        // translated through this table.
        std::vector<int> first_entry(static_cast<size_t>(m_.len), -1);
        std::set<int> patterns_used;
        bool looped = false;
        bool full = false;
        // o only grows, because a jump to the same or an earlier entry ends the walk below. So it
        // finishes even for a module that repeats forever.
        for (int o = 0; o < m_.len && !full;) {
            const int pattern = m_.xxo[o];
            // Such an entry has no rows to play. It takes up no 669 entry and its first_entry
            // stays -1.
            if (pattern >= m_.pat || m_.xxp[pattern]->rows == 0) {
                ++o;
                continue;
            }
            first_entry[static_cast<size_t>(o)] = entries_;
            patterns_used.insert(pattern);
            int next = o + 1;
            const int rows = m_.xxp[pattern]->rows;
            // With 64 rows to a piece, a pattern of 100 rows becomes one piece for rows 0..63 and
            // one for rows 64..99, appended one after the other.
            for (int first = 0; first < rows; first += kPieceRows) {
                const int piece = PieceFor(pattern, first);
                if (piece < 0) {
                    CountLeftOut(o);
                    full = true;
                    break;
                }
                // Taken after PieceFor, whose push_back may move the vector. PlayRow adds no
                // pieces, so the reference holds through the loop.
                const Piece& p = pieces_[static_cast<size_t>(piece)];
                Append(static_cast<uint8_t>(piece));
                int jump = -1;
                // PieceFor ends a piece at its first row with a break or jump, so a jump can only
                // come from the last row played, and that is the value left in jump.
                for (int r = 0; r <= p.break_row; ++r) jump = PlayRow(piece, first + r, r == 0);
                if (p.first_row + p.break_row + 1 < std::min(rows, first + kPieceRows) ||
                    jump >= 0) {
                    if (jump >= 0) next = jump;
                    break;
                }
            }
            if (next <= o) {
                // A jump back: play goes on there, as at the 669's loop order.
                if (next < m_.len && first_entry[static_cast<size_t>(next)] >= 0) {
                    loop_order_ = first_entry[static_cast<size_t>(next)];
                }
                looped = true;
                break;
            }
            o = next;
        }
        // The module's restart position counts if no jump back has decided the loop. Position 0
        // needs no handling, and one that was not played has no 669 entry to loop to.
        if (!looped && m_.rst > 0 && m_.rst < m_.len &&
            first_entry[static_cast<size_t>(m_.rst)] >= 0)
            loop_order_ = first_entry[static_cast<size_t>(m_.rst)];
        report_.patterns_used = static_cast<int>(patterns_used.size());
        report_.pieces = static_cast<int>(pieces_.size());
        report_.orders = std::min(entries_, kSequenceLength);
        // Added, since CountLeftOut may have counted entries already. entries_ runs on past the
        // sequence's end: 130 appended entries mean 128 written and 2 beyond.
        report_.orders_beyond_sequence += std::max(entries_ - kSequenceLength, 0);
        // The walk goes on after the sequence is full, so the loop target can lie past the last
        // written entry; the loop order is then left alone.
        if (loop_order_ < kSequenceLength) SetLoopOrder(static_cast<uint8_t>(loop_order_));
        report_.length_drift = original_seconds_ > 0 ? (converted_seconds_ - original_seconds_) /
                                                           original_seconds_ * 100.0
                                                     : 0.0;
    }

    // Once the 128 patterns are taken the sequence ends: the patterns still to come and the
    // entries from `order` on are left out.
    void CountLeftOut(int order) {
        // A set, because several left-out entries may need the same piece, which counts once.
        std::set<std::pair<int, int>> missing;
        for (int o = order; o < m_.len; ++o) {
            const int pattern = m_.xxo[o];
            if (pattern >= m_.pat) continue;
            ++report_.orders_beyond_sequence;
            for (int first = 0; first < m_.xxp[pattern]->rows; first += kPieceRows) {
                if (piece_index_.count({pattern, first}) == 0) missing.insert({pattern, first});
            }
        }
        report_.patterns_beyond_store = static_cast<int>(missing.size());
    }

    void Append(uint8_t piece) {
        if (entries_ < kSequenceLength) SetOrder(entries_, piece);
        ++entries_;
    }

    // The 669 pattern for the rows of pattern from first on, made and filled at its first use;
    // -1 when the 128 are taken.
    int PieceFor(int pattern, int first) {
        // Pieces are found by pattern and first row, so a pattern that the sequence repeats takes
        // up its 669 patterns once.
        const auto found = piece_index_.find({pattern, first});
        if (found != piece_index_.end()) return found->second;
        if (static_cast<int>(pieces_.size()) == kPatternCount) return -1;
        Piece piece{pattern, first, 0};
        const int rows = std::min(m_.xxp[pattern]->rows - first, kPieceRows);
        // Without a break or jump the last row ends the piece: rows 64..99 of a 100-row pattern
        // give 36 rows and break_row 35.
        piece.break_row = rows - 1;
        for (int r = 0; r < rows; ++r) {
            const RowFlow flow = FlowOf(pattern, first + r);
            if (flow.ends) {
                piece.break_row = r;
                break;
            }
        }
        // The index serves pieces_, filled_ and the song's patterns alike, so the vectors must
        // grow together.
        const int index = static_cast<int>(pieces_.size());
        pieces_.push_back(piece);
        piece_index_[{pattern, first}] = index;
        filled_.push_back(false);
        SetPatternBreakRow(static_cast<uint8_t>(index), static_cast<uint8_t>(piece.break_row));
        return index;
    }

    // Plays one row of the walk: its row length, and at a piece's first use its slots. Returns
    // the jump's sequence entry, or -1.
    int PlayRow(int piece, int row, bool first_row) {
        const Piece& p = pieces_[static_cast<size_t>(piece)];
        const bool fill = !filled_[static_cast<size_t>(piece)];
        const RowFlow flow = FlowOf(p.pattern, row);
        const bool changes = flow.speed != 0 || flow.bpm != 0;
        // A change counts from its own row on, so speed, BPM and tick length are updated before
        // the tempo is chosen and before FillRow works out rates from the tick.
        if (flow.speed != 0) speed_ = flow.speed;
        if (flow.bpm != 0) bpm_ = flow.bpm;
        tick_seconds_ = OriginalRowSeconds(1, bpm_);
        const auto index = static_cast<uint8_t>(piece);
        // A change in the first row goes into the pattern's tempo and needs no f command. A piece
        // used again keeps the tempo of its first use even if the speed now differs; the
        // difference ends up in the length drift.
        if (first_row) {
            if (fill) SetPatternTempo(index, CurrentTempo());
            tempo_ = Song().tempo[index];
        }
        if (fill) {
            FillRow(p, row, changes && !first_row);
        } else if (changes && !first_row) {
            // Read back from the stored slots, so a tempo that found no free slot at filling is
            // not counted as played here either.
            tempo_ = TempoOfRow(index, row - p.first_row, tempo_);
        }
        original_seconds_ += OriginalRowSeconds(speed_, bpm_);
        converted_seconds_ += TempoRowSeconds(tempo_);
        // Set after the last row played, because fill is read afresh for each row; set earlier, it
        // would leave the remaining rows empty.
        if (row == p.first_row + p.break_row) filled_[static_cast<size_t>(piece)] = true;
        return flow.jump;
    }

    // The tempo a row's f command sets, or `current`.
    static uint8_t TempoOfRow(uint8_t pattern, int row, uint8_t current) {
        for (int c = 0; c < kChannelCount; ++c) {
            const Slot& slot = Song().patterns[pattern]->At(row, c);
            if (SlotHasCommand(slot) && SlotCommand(slot) == slot_command::kSetTempo)
                current = SlotParameter(slot);
        }
        return current;
    }

    void FillRow(const Piece& p, int row, bool tempo_change) {
        // Works out the index from the address, so p must be an element of pieces_ itself and not
        // a copy.
        const auto index = static_cast<uint8_t>(&p - pieces_.data());
        std::array<Slot, kChannelCount> slots{};
        for (size_t k = 0; k < kept_.size(); ++k)
            slots[k] = MakeSlot(Event(p.pattern, row, kept_[k]), k);
        if (tempo_change) {
            const uint8_t tempo = CurrentTempo();
            // Runs after the slots are made, so the module's own commands come first and the tempo
            // takes what is left. Whether the slot holds a note does not matter, and channels
            // without a kept original count as free too.
            auto free = std::find_if(slots.begin(), slots.end(),
                                     [](const Slot& s) { return !SlotHasCommand(s); });
            if (free == slots.end()) {
                ++report_.dropped_commands["tempo (no free command)"];
            } else {
                SetSlotCommand(*free, slot_command::kSetTempo, tempo);
                tempo_ = tempo;
                if (tempo == 0) report_.extended = true;
            }
        }
        ChangeSlotBlock(index, [&](Pattern& pattern) {
            for (int c = 0; c < kChannelCount; ++c)
                pattern.At(row - p.first_row, c) = slots[static_cast<size_t>(c)];
        });
    }

    // A module's slide, portamento, vibrato or retrigger lasts its row; a 669 effect runs on
    // until a note without a command or another command. The row after one that had none of
    // its own gets d with 0, which ends the effect and leaves the pitch.
    Slot MakeSlot(const xmp_event& e, size_t channel) {
        Slot slot = SlotOf(e, channel);
        bool& running = memory_[channel].effect_running;
        const bool note = KindOf(slot) == SlotKind::kNote;
        if (running && !SlotHasCommand(slot) && !note) {
            SetSlotCommand(slot, slot_command::kFrequencyAdjust, 0);
        }
        // d is not among the effects that run on, so it is written once: vibrato in row 0, d with
        // 0 in an empty row 1, nothing in an empty row 2.
        running = SlotHasCommand(slot) && RunsOn(SlotCommand(slot));
        return slot;
    }

    static bool RunsOn(uint8_t command) {
        return command == slot_command::kSlideUp || command == slot_command::kSlideDown ||
               command == slot_command::kTonePortamento || command == slot_command::kVibrato ||
               command == slot_command::kRetrigger;
    }

    Slot SlotOf(const xmp_event& e, size_t channel) {
        ChannelMemory& memory = memory_[channel];
        Slot slot;
        // -1 means that the row names no volume, which is not the same as volume 0.
        int volume = -1;
        for (const auto& [type, parameter] : {std::pair{e.fxt, e.fxp}, std::pair{e.f2t, e.f2p}}) {
            const MappedCommand mapped =
                MapCommand(type, parameter, tick_seconds_, memory.commands);
            // Slots are made at a piece's first use, so a lost command counts once here however
            // often its pattern is played.
            if (mapped.kind == CommandKind::kDropped) ++report_.dropped_commands[mapped.name];
            if (mapped.kind == CommandKind::kVolume) volume = mapped.value;
            if (mapped.kind != CommandKind::kSlot) continue;
            // A slot has room for one command; the first of the two effects keeps it.
            if (SlotHasCommand(slot)) {
                ++report_.dropped_commands["second command"];
                continue;
            }
            SetSlotCommand(slot, mapped.command, mapped.parameter);
            if (mapped.command >= slot_command::kPanStep) report_.extended = true;
        }
        // The field holds the volume plus one, so that 0 can mean none. It comes after the effects
        // and overrides a volume they set.
        if (e.vol > 0) volume = e.vol - 1;
        // An instrument number sets the channel back to its default volume even without a note;
        // the reference key then picks the sub-instrument.
        if (e.ins > 0) {
            memory.instrument = e.ins;
            const xmp_subinstrument* sub =
                SubInstrument(e.ins, e.note > 0 && e.note < kKeyOff ? e.note - 1 : kReferenceKey);
            if (sub != nullptr) memory.volume = sub->vol;
        }
        // Follows the instrument's default, so that a volume given in the same row wins over it.
        if (volume >= 0) memory.volume = std::min(volume, kFullVolume);
        // The 669 slot gets volume 0 in place of a key off. The channel stays at 0 until an
        // instrument or a volume sets it again.
        if (e.note >= kKeyOff) {
            memory.volume = 0;
            slot.byte0 = kVolumeOnlySlot;
            SetSlotVolume(slot, 0);
            return slot;
        }
        if (e.note > 0) {
            // Uses the remembered instrument, as a note may come without a number. If its sample
            // was not placed, the note is left out but a command in the slot stays.
            const xmp_subinstrument* sub = SubInstrument(memory.instrument, e.note - 1);
            if (sub == nullptr || sub->sid < 0 || sub->sid >= m_.smp ||
                !placed_[static_cast<size_t>(sub->sid)]) {
                ++report_.notes_without_sample;
                return slot;
            }
            {
                // Event notes count from 1: 61 is key 60 and becomes 60 - 36 = 24, C-3. Note 30
                // gives -7 and moves up an octave to 5; note 97 gives 60 and moves down to 48.
                int note = e.note - 1 - (kReferenceKey - kReferenceNote);
                if (note < 0 || note >= kNoteCount) {
                    ++report_.octave_moved_notes;
                    while (note < 0) note += kOctave;
                    while (note >= kNoteCount) note -= kOctave;
                }
                SetSlotNote(slot, static_cast<uint8_t>(note), static_cast<uint8_t>(sub->sid),
                            Volume15(memory.volume));
                return slot;
            }
        }
        // Without a note, a new volume or an instrument number still changes the loudness of what
        // sounds, so the slot carries the volume alone.
        if (volume >= 0 || e.ins > 0) {
            slot.byte0 = kVolumeOnlySlot;
            SetSlotVolume(slot, Volume15(memory.volume));
        }
        return slot;
    }

    const xmp_module& m_;
    double reference_rate_;
    ImportReport& report_;
    std::vector<int> kept_;
    // Indexed by libxmp's sample number, which SlotOf also writes into the slot as the 669 sample
    // number.
    std::vector<bool> placed_;
    std::array<ChannelMemory, kChannelCount> memory_{};
    std::vector<Piece> pieces_;
    std::vector<bool> filled_;
    std::map<std::pair<int, int>, int> piece_index_;
    std::set<std::pair<int, int>> tempos_seen_;
    int entries_ = 0;
    // Counted in 669 entries, not in the module's; 0 unless the walk finds a loop target.
    int loop_order_ = 0;
    int speed_ = 6;
    int bpm_ = 125;
    double tick_seconds_ = 0.02;
    uint8_t tempo_ = kDefaultTempo;
    double original_seconds_ = 0.0;
    double converted_seconds_ = 0.0;
};

}  // namespace

ImportReport ImportModule(const std::string& path) {
    ImportReport report;
    // The whole import, card memory included, is one step of the change log.
    const ChangeStep step(SongChange::kSampleEntries);
    // Comes before the file is looked at, so an import that fails leaves an empty song, not the
    // former one.
    ClearSong();
    if (Is669(path)) {
        // A 669 comes in through the composer's own reader.
        const FileResult result = ReadSong(path);
        if (!result) {
            // Cleared again, so that nothing the reader may have put into the song before it
            // failed stays behind.
            ClearSong();
            return result.kind == FileError::kTooLarge
                       ? Failed(ImportFailure::kBeyondCardMemory,
                                path + " needs more card memory than the card has")
                       : Failed(ImportFailure::kNotAModule,
                                path + " is a 669 module that cannot be read");
        }
        report.failure = ImportFailure::kNone;
        report.format = "669";
        report.channels = kChannelCount;
        report.pieces = report.patterns_used = CountPatterns();
        // The cast wraps 255 + 1 to 0, so a last order of 255 is reported as no entries.
        report.orders = static_cast<uint8_t>(FindLastOrder() + 1);
        for (const SampleEntry& entry : Song().samples)
            report.samples += entry.HoldsSample() ? 1 : 0;
        return report;
    }
    const std::vector<uint8_t> bytes = ReadWhole(path, report);
    if (!report.Imported()) return report;
    const Context context(xmp_create_context());
    if (!context || xmp_load_module_from_memory(context.get(), bytes.data(),
                                                static_cast<long>(bytes.size())) != 0) {
        return Failed(ImportFailure::kNotAModule, path + " is not a module libxmp reads");
    }
    xmp_module_info info{};
    xmp_get_module_info(context.get(), &info);
    // The Importer reads the module in place, inside the context, so the release has to wait until
    // Run is done.
    Importer(*info.mod, HasModTag(bytes) ? kAmigaReferenceRate : kReferenceRate, report).Run();
    xmp_release_module(context.get());
    return report;
}
