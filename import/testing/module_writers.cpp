/*
 * Builds small MOD, S3M and XM files in memory for tests. Each writer appends its format's fields
 * in file order to one byte vector, through helpers for byte order and fixed-width text. WriteMod
 * and WriteXm can write straight through, while WriteS3m leaves zeros for offsets it doesn't know
 * yet and fills them in later with Set16. Field widths and order are the format itself, so a byte
 * added or dropped shifts everything after it. WriteFile puts a finished vector on disk.
 */
#include "import/testing/module_writers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace module_testing {

namespace {

constexpr int kRows = 64;

// MOD files store words high byte first; S3M and XM use the low byte first, as Put16 writes them.
void Put16Be(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Cuts longer text and fills shorter text with zeros; text of exactly size bytes gets no
// terminator.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
void Set16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}
// S3M pointers count paragraphs of 16 bytes, so what they point at has to start on such a
// boundary.
void PadTo16(std::vector<uint8_t>& out) {
    while (out.size() % 16 != 0) out.push_back(0);
}

// The ProTracker period of a note counted from C-1 (856), finetune 0.
int ModPeriod(int note) {
    return static_cast<int>(std::lround(856.0 / std::pow(2.0, note / 12.0)));
}

}  // namespace

std::vector<uint8_t> WriteMod(const TestModule& module) {
    std::vector<uint8_t> out;
    PutText(out, "test", 20);
    // The format has 31 sample headers whatever the module uses; unused ones describe an empty
    // sample.
    for (size_t i = 0; i < 31; ++i) {
        const TestSample sample = i < module.samples.size() ? module.samples[i] : TestSample{};
        PutText(out, sample.name, 22);
        // Lengths and loop positions are counted in two-byte words, so 100 bytes are written as
        // 50.
        Put16Be(out, static_cast<int>(sample.bytes.size() / 2));
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(sample.volume));
        Put16Be(out, sample.loop_start / 2);
        // A repeat length of one word is how a MOD marks a sample without a loop.
        Put16Be(out, sample.loop_length > 0 ? sample.loop_length / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(module.orders.size()));
    out.push_back(127);
    for (size_t i = 0; i < 128; ++i)
        out.push_back(i < module.orders.size() ? static_cast<uint8_t>(module.orders[i]) : 0);
    PutText(out, module.channels == 8 ? "8CHN" : "M.K.", 4);
    for (const auto& pattern : module.patterns) {
        std::vector<uint8_t> cells(static_cast<size_t>(kRows * module.channels * 4), 0);
        for (const TestEvent& e : pattern) {
            uint8_t* cell = &cells[static_cast<size_t>((e.row * module.channels + e.channel) * 4)];
            const int period = e.note >= 0 ? ModPeriod(e.note) : 0;
            // Sample number and period share bytes: sample 18 (0x12), period 428 (0x1AC), command
            // 12 and parameter 0x40 become 11 AC 2C 40.
            cell[0] = static_cast<uint8_t>((e.sample & 0xF0) | (period >> 8));
            cell[1] = static_cast<uint8_t>(period);
            cell[2] =
                static_cast<uint8_t>(((e.sample & 0x0F) << 4) | (e.command >= 0 ? e.command : 0));
            cell[3] = static_cast<uint8_t>(e.command >= 0 ? e.parameter : 0);
        }
        out.insert(out.end(), cells.begin(), cells.end());
    }
    // The sample data has no pointers; a reader finds it by adding up the header lengths, so it
    // follows in header order.
    for (const TestSample& sample : module.samples)
        out.insert(out.end(), sample.bytes.begin(), sample.bytes.end());
    return out;
}

std::vector<uint8_t> WriteS3m(const TestModule& module) {
    std::vector<uint8_t> out;
    PutText(out, "test", 28);
    out.push_back(0x1A);
    out.push_back(16);
    Put16(out, 0);
    const int orders = static_cast<int>(module.orders.size()) + 1;  // an end mark
    const int instruments = static_cast<int>(module.samples.size());
    const int patterns = static_cast<int>(module.patterns.size());
    Put16(out, orders);
    Put16(out, instruments);
    Put16(out, patterns);
    Put16(out, 0);       // flags
    Put16(out, 0x1320);  // made with
    Put16(out, 2);       // unsigned samples
    PutText(out, "SCRM", 4);
    out.push_back(64);  // global volume
    out.push_back(static_cast<uint8_t>(module.speed));
    out.push_back(static_cast<uint8_t>(module.bpm));
    out.push_back(0x30);  // master volume, mono
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 8; ++i) out.push_back(0);
    Put16(out, 0);
    for (int c = 0; c < 32; ++c) out.push_back(c < module.channels ? static_cast<uint8_t>(c) : 255);
    for (int o : module.orders) out.push_back(static_cast<uint8_t>(o));
    out.push_back(255);
    // One table holds the instrument pointers followed by the pattern pointers, zero until each
    // block's place is known.
    const size_t instrument_pointers = out.size();
    for (int i = 0; i < instruments + patterns; ++i) Put16(out, 0);
    std::vector<size_t> data_pointers;
    for (int i = 0; i < instruments; ++i) {
        const TestSample& sample = module.samples[static_cast<size_t>(i)];
        PadTo16(out);
        Set16(out, instrument_pointers + 2 * static_cast<size_t>(i),
              static_cast<int>(out.size() / 16));
        out.push_back(1);
        PutText(out, sample.name, 12);
        // Remembers where this header's three-byte data pointer lies; the sample data is written
        // last.
        data_pointers.push_back(out.size());
        out.push_back(0);
        Put16(out, 0);
        Put32(out, static_cast<uint32_t>(sample.bytes.size()));
        Put32(out, static_cast<uint32_t>(sample.loop_start));
        Put32(out, static_cast<uint32_t>(sample.loop_start + sample.loop_length));
        out.push_back(static_cast<uint8_t>(sample.volume));
        out.push_back(0);
        out.push_back(0);
        out.push_back(sample.loop_length > 0 ? 1 : 0);
        Put32(out, static_cast<uint32_t>(sample.c2spd));
        for (int k = 0; k < 12; ++k) out.push_back(0);
        PutText(out, sample.name, 28);
        PutText(out, "SCRS", 4);
    }
    for (int p = 0; p < patterns; ++p) {
        PadTo16(out);
        Set16(out, instrument_pointers + 2 * static_cast<size_t>(instruments + p),
              static_cast<int>(out.size() / 16));
        // The pattern's length word comes first and counts itself, so it's filled in once the rows
        // are written.
        const size_t start = out.size();
        Put16(out, 0);
        for (int row = 0; row < kRows; ++row) {
            for (const TestEvent& e : module.patterns[static_cast<size_t>(p)]) {
                // The packed rows have to come in order, while the test may list its events in any
                // order.
                if (e.row != row) continue;
                // The low bits carry the channel and the flags announce the fields that follow:
                // 0x20 note and instrument, 0x40 volume, 0x80 command and parameter.
                uint8_t what = static_cast<uint8_t>(e.channel);
                if (e.note >= 0 || e.sample > 0) what |= 0x20;
                if (e.volume >= 0) what |= 0x40;
                if (e.command >= 0) what |= 0x80;
                out.push_back(what);
                if ((what & 0x20) != 0) {
                    // Octave in the high half, semitone in the low: note 49 becomes 0x41. 255
                    // stands for no note.
                    out.push_back(e.note >= 0
                                      ? static_cast<uint8_t>(((e.note / 12) << 4) | (e.note % 12))
                                      : 255);
                    out.push_back(static_cast<uint8_t>(e.sample));
                }
                if ((what & 0x40) != 0) out.push_back(static_cast<uint8_t>(e.volume));
                if ((what & 0x80) != 0) {
                    out.push_back(static_cast<uint8_t>(e.command - 'A' + 1));
                    out.push_back(static_cast<uint8_t>(e.parameter));
                }
            }
            // Zero ends the row, so a row without events is this single byte.
            out.push_back(0);
        }
        Set16(out, start, static_cast<int>(out.size() - start));
    }
    for (int i = 0; i < instruments; ++i) {
        PadTo16(out);
        const size_t at = data_pointers[static_cast<size_t>(i)];
        const size_t paragraph = out.size() / 16;
        // The pointer's top byte comes first, then the lower 16 bits low byte first: paragraph
        // 0x12345 is stored as 01 45 23.
        out[at] = static_cast<uint8_t>(paragraph >> 16);
        Set16(out, at + 1, static_cast<int>(paragraph));
        const TestSample& sample = module.samples[static_cast<size_t>(i)];
        out.insert(out.end(), sample.bytes.begin(), sample.bytes.end());
    }
    return out;
}

std::vector<uint8_t> WriteXm(const TestModule& module) {
    std::vector<uint8_t> out;
    PutText(out, "Extended Module: ", 17);
    PutText(out, "test", 20);
    out.push_back(0x1A);
    PutText(out, "test", 20);
    Put16(out, 0x0104);
    // The header size counts from this field: 4 bytes for itself, eight words and the 256-byte
    // order table.
    Put32(out, 276);
    Put16(out, static_cast<int>(module.orders.size()));
    Put16(out, 0);
    Put16(out, module.channels);
    Put16(out, static_cast<int>(module.patterns.size()));
    Put16(out, static_cast<int>(module.samples.size()));
    Put16(out, 1);  // linear frequencies
    Put16(out, module.speed);
    Put16(out, module.bpm);
    for (size_t i = 0; i < 256; ++i)
        out.push_back(i < module.orders.size() ? static_cast<uint8_t>(module.orders[i]) : 0);
    for (size_t p = 0; p < module.patterns.size(); ++p) {
        const int rows = p < module.rows.size() ? module.rows[p] : kRows;
        // Cells are unpacked, five bytes each. Readers recognise a packed cell by the top bit of
        // its first byte, which note numbers leave clear.
        std::vector<uint8_t> cells(static_cast<size_t>(rows * module.channels * 5), 0);
        for (const TestEvent& e : module.patterns[p]) {
            uint8_t* cell = &cells[static_cast<size_t>((e.row * module.channels + e.channel) * 5)];
            cell[0] = static_cast<uint8_t>(e.note >= 0 ? e.note + 1 : 0);
            cell[1] = static_cast<uint8_t>(e.sample);
            // Volume 0 to 64 is written as 0x10 to 0x50; a zero byte means the column is empty.
            cell[2] = static_cast<uint8_t>(e.volume >= 0 ? 0x10 + e.volume : 0);
            cell[3] = static_cast<uint8_t>(e.command >= 0 ? e.command : 0);
            cell[4] = static_cast<uint8_t>(e.command >= 0 ? e.parameter : 0);
        }
        Put32(out, 9);
        out.push_back(0);
        Put16(out, rows);
        Put16(out, static_cast<int>(cells.size()));
        out.insert(out.end(), cells.begin(), cells.end());
    }
    for (const TestSample& sample : module.samples) {
        const size_t start = out.size();
        Put32(out, 263);
        PutText(out, sample.name, 22);
        out.push_back(0);
        Put16(out, 1);
        Put32(out, 40);
        while (out.size() < start + 263) out.push_back(0);  // key map, envelopes: all zero
        Put32(out, static_cast<uint32_t>(sample.bytes.size()));
        Put32(out, static_cast<uint32_t>(sample.loop_start));
        Put32(out, static_cast<uint32_t>(sample.loop_length));
        out.push_back(static_cast<uint8_t>(sample.volume));
        out.push_back(0);
        out.push_back(sample.loop_length == 0 ? 0 : sample.ping_pong ? 2 : 1);
        out.push_back(128);
        out.push_back(0);
        out.push_back(0);
        PutText(out, sample.name, 22);
        int8_t previous = 0;
        for (uint8_t byte : sample.bytes) {
            // XM samples are stored as differences modulo 256: 10, 12, 9 become 10, 2, 253, and a
            // reader's running sum restores them.
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(byte) - previous));
            previous = static_cast<int8_t>(byte);
        }
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first, so the file is closed after a short write too, and an error while
    // flushing the buffer counts as failure.
    return std::fclose(file) == 0 && written;
}

}  // namespace module_testing
