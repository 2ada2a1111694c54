#include "platform/tv/help_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tv {
namespace {

void PutU16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutText(std::string& out, const std::string& text) {
    PutU16(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Reads little-endian fields; the first read past the end sets the sticky error flag.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    void Seek(size_t pos) {
        if (pos > bytes_.size()) failed_ = true;
        pos_ = pos;
    }
    uint16_t U16() {
        if (!Need(2)) return 0;
        auto v = static_cast<uint16_t>(static_cast<uint8_t>(bytes_[pos_]) |
                                       static_cast<uint8_t>(bytes_[pos_ + 1]) << 8);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t low = U16();
        return low | static_cast<uint32_t>(U16()) << 16;
    }
    std::string Text() {
        uint16_t n = U16();
        if (!Need(n)) return {};
        std::string s(bytes_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    bool Failed() const { return failed_; }

  private:
    bool Need(size_t n) {
        if (failed_ || pos_ + n > bytes_.size()) {
            failed_ = true;
            return false;
        }
        return true;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

constexpr size_t kHeaderSize = 8;
constexpr size_t kIndexEntrySize = 6;

}  // namespace

std::string EncodeHelp(const std::vector<HelpTopic>& topics) {
    std::string body;
    std::vector<uint32_t> offsets;
    size_t base = kHeaderSize + kIndexEntrySize * topics.size();
    for (const HelpTopic& t : topics) {
        offsets.push_back(static_cast<uint32_t>(base + body.size()));
        PutText(body, t.title);
        PutU16(body, static_cast<uint32_t>(t.lines.size()));
        for (const std::string& line : t.lines) PutText(body, line);
        PutU16(body, static_cast<uint32_t>(t.refs.size()));
        for (const HelpCrossRef& r : t.refs) {
            PutU16(body, static_cast<uint32_t>(r.line));
            PutU16(body, static_cast<uint32_t>(r.column));
            PutU16(body, static_cast<uint32_t>(r.length));
            PutU16(body, r.target);
        }
    }
    std::string out(kHelpMagic, sizeof kHelpMagic);
    PutU16(out, kHelpVersion);
    PutU16(out, static_cast<uint32_t>(topics.size()));
    for (size_t i = 0; i < topics.size(); ++i) {
        PutU16(out, topics[i].number);
        PutU32(out, offsets[i]);
    }
    return out + body;
}

bool DecodeHelp(std::string_view bytes, std::vector<HelpTopic>& topics) {
    topics.clear();
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kHelpMagic, 4) != 0) return false;
    Reader in(bytes);
    in.Seek(4);
    if (in.U16() != kHelpVersion) return false;
    uint16_t count = in.U16();
    if (kHeaderSize + kIndexEntrySize * count > bytes.size()) return false;
    std::vector<std::pair<uint16_t, uint32_t>> index;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t number = in.U16();
        index.emplace_back(number, in.U32());
    }
    for (const auto& [number, offset] : index) {
        in.Seek(offset);
        HelpTopic t;
        t.number = number;
        t.title = in.Text();
        uint16_t lines = in.U16();
        for (uint16_t l = 0; l < lines && !in.Failed(); ++l) t.lines.push_back(in.Text());
        uint16_t refs = in.U16();
        for (uint16_t r = 0; r < refs && !in.Failed(); ++r) {
            HelpCrossRef ref;
            ref.line = in.U16();
            ref.column = in.U16();
            ref.length = in.U16();
            ref.target = in.U16();
            if (ref.line >= static_cast<int>(t.lines.size()) ||
                ref.column + ref.length > static_cast<int>(t.lines[ref.line].size())) {
                return false;
            }
            t.refs.push_back(ref);
        }
        if (in.Failed()) return false;
        topics.push_back(std::move(t));
    }
    return true;
}

HelpFile::HelpFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        status_ = Status::kOpenFailed;
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        status_ = Status::kOpenFailed;
        return;
    }
    if (!DecodeHelp(bytes, topics_)) {
        topics_.clear();
        status_ = Status::kBadFormat;
    }
}

const HelpTopic* HelpFile::Topic(uint16_t number) const {
    for (const HelpTopic& t : topics_) {
        if (t.number == number) return &t;
    }
    return nullptr;
}

}  // namespace tv
