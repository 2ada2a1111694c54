/*
 * Loads a module's samples onto the card and fills the sample table. PlaceModuleSamples first
 * walks the instruments to find the one that gives each sample its name and transposition, then
 * converts, uploads and registers the samples in index order. UsedBytes() is the shared mark of
 * where the next block goes, and moves only when a sample is placed, so one too large for the
 * remaining memory doesn't keep a smaller later one out.
 */
#include "import/module_sample_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gus/gus_memory.h"
#include "gus/gus_ports.h"
#include "import/module_sample.h"
#include "song/song.h"
#include "song/song_operations.h"

namespace {

constexpr double kFinetuneSteps = 128.0;  // libxmp's finetune units per semitone
constexpr int kOctave = 12;

// Numbers samples from 1 for the report: index 0 named lead gives 1 "lead".
std::string Label(int sid, const std::string& name) {
    return std::to_string(sid + 1) + (name.empty() ? "" : " \"" + name + "\"");
}

// Sends the block in pieces of at most kTransferBufferBytes, the last one holding the remainder.
void Upload(const std::vector<uint8_t>& bytes, int32_t address) {
    for (size_t at = 0; at < bytes.size(); at += kTransferBufferBytes) {
        const size_t n = std::min(bytes.size() - at, size_t{kTransferBufferBytes});
        GusUpload(bytes.data() + at, address + static_cast<int32_t>(at), static_cast<uint16_t>(n));
    }
}

}  // namespace

std::string TrimmedName(const char* name) {
    // A name may fill its field without a terminating zero, so the search stops at XMP_NAME_SIZE.
    std::string text(name, strnlen(name, XMP_NAME_SIZE));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<bool> PlaceModuleSamples(const xmp_module& module, double reference_rate,
                                     ImportReport& report) {
    // Each sample's name and pitch come from the first instrument that plays it.
    std::vector<const xmp_subinstrument*> subs(static_cast<size_t>(module.smp), nullptr);
    std::vector<std::string> names(static_cast<size_t>(module.smp));
    for (int i = 0; i < module.ins; ++i) {
        for (int s = 0; s < module.xxi[i].nsm; ++s) {
            const int sid = module.xxi[i].sub[s].sid;
            if (sid < 0 || sid >= module.smp || subs[static_cast<size_t>(sid)] != nullptr) continue;
            subs[static_cast<size_t>(sid)] = &module.xxi[i].sub[s];
            names[static_cast<size_t>(sid)] = TrimmedName(module.xxi[i].name);
        }
    }
    std::vector<bool> placed(static_cast<size_t>(module.smp), false);
    for (int sid = 0; sid < module.smp; ++sid) {
        const xmp_sample& sample = module.xxs[sid];
        std::string name = names[static_cast<size_t>(sid)];
        if (name.empty()) name = TrimmedName(sample.name);
        if (sid >= kSampleCount) {
            if (sample.len > 0) report.samples_beyond_table.push_back(Label(sid, name));
            continue;
        }
        const xmp_subinstrument* sub = subs[static_cast<size_t>(sid)];
        // An xpo of 12 with a fin of 64 makes 12.5 semitones; each 12 semitones double the rate
        // below.
        const double semitones = sub == nullptr ? 0.0 : sub->xpo + sub->fin / kFinetuneSteps;
        SourceSample source;
        source.data = sample.data;
        source.frames = sample.len;
        source.sixteen_bit = (sample.flg & XMP_SAMPLE_16BIT) != 0;
        source.loops = (sample.flg & XMP_SAMPLE_LOOP) != 0;
        source.ping_pong = (sample.flg & XMP_SAMPLE_LOOP_BIDIR) != 0;
        source.loop_start = sample.lps;
        source.loop_end = sample.lpe;
        source.rate = reference_rate * std::pow(2.0, semitones / kOctave);
        const StoredSample stored = ConvertSample(source);
        SampleEntry entry;
        entry.SetName(name);
        const auto length = static_cast<int32_t>(stored.bytes.size());
        if (stored.valid && UsedBytes() + length > CardMemorySize()) {
            report.samples_beyond_memory.push_back(Label(sid, name));
        } else if (stored.valid) {
            // start is the first played byte, so the leading margin lies below it. With 32 margin
            // bytes and UsedBytes() at 1000, a block of 164 bytes covers 968 to 1131 and the next
            // begins at 1132.
            entry.start = UsedBytes();
            entry.end = entry.start + length - kMinimumSampleBytes;
            entry.loop_start = entry.start + stored.loop_start;
            entry.no_loop = stored.loops ? 0 : 1;
            Upload(stored.bytes, entry.start - kSampleMarginBytes);
            UsedBytes() += length;
            placed[static_cast<size_t>(sid)] = true;
            ++report.samples;
        }
        if (entry.HoldsSample() || entry.HasName())
            SetSampleEntry(static_cast<uint8_t>(sid), entry);
    }
    return placed;
}
