/*
 * Writes and reads the binary help file: a header, an index of topic numbers with offsets, then
 * the topic bodies, with numbers stored low byte first. EncodeHelp builds the bodies first to
 * learn their offsets and then puts the header and index in front. DecodeHelp checks the header,
 * reads the index and decodes the bodies in order of offset through a Reader, whose error flag
 * lets a run of reads be checked once at the end. HelpFile reads a file from disk, decodes it and
 * keeps either the topics or the failure status.
 */
#include "platform/tv/help_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tv {
namespace {

// Only the low 16 bits are stored, low byte first: 0x1234 becomes the bytes 34 12.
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
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    void Seek(size_t pos) {
        // The exact end is a valid position; a read of one or more bytes from there then fails.
        if (pos > bytes_.size()) failed_ = true;
        pos_ = pos;
    }
    uint16_t U16() {
        if (!Need(2)) return 0;
        // The casts to uint8_t keep bytes of 0x80 and above from being sign-extended into the
        // other half.
        auto v = static_cast<uint16_t>(static_cast<uint8_t>(bytes_[pos_]) |
                                       static_cast<uint8_t>(bytes_[pos_ + 1]) << 8);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        // The low half is read in a statement of its own, because the operands of | have no fixed
        // order of evaluation.
        uint32_t low = U16();
        return low | static_cast<uint32_t>(U16()) << 16;
    }
    std::string Text() {
        uint16_t n = U16();
        // If the length itself could not be read, n is 0, but the flag is already set and Need
        // still refuses.
        if (!Need(n)) return {};
        std::string s(bytes_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    bool Failed() const { return failed_; }
    size_t Position() const { return pos_; }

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

// Four bytes of magic, two of version and two of topic count.
constexpr size_t kHeaderSize = 8;
// A two-byte topic number and a four-byte offset.
constexpr size_t kIndexEntrySize = 6;

// One topic from the reader's position; a count beyond the bytes fails at the first field missing.
bool DecodeTopic(Reader& in, HelpTopic& t) {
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
        // A reference must lie inside a line that was decoded: column 3 with length 4 needs a line
        // of at least 7 characters. The line number is tested first, so the lookup after it stays
        // in range.
        if (ref.line >= static_cast<int>(t.lines.size()) ||
            ref.column + ref.length > static_cast<int>(t.lines[ref.line].size())) {
            return false;
        }
        t.refs.push_back(ref);
    }
    return !in.Failed();
}

// The whole file, opened without waiting (a FIFO would block) and read only when it is a
// regular file.
FileResult ReadRegularFile(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failure(FileError::kCannotOpen, errno);
    struct stat info {};
    FileResult result;
    if (fstat(fd, &info) != 0) {
        result = Failure(FileError::kCannotOpen, errno);
    } else if (!S_ISREG(info.st_mode)) {
        // Opening a directory for reading succeeds, so it is turned away here with the matching
        // error code.
        result = Failure(FileError::kCannotOpen, S_ISDIR(info.st_mode) ? EISDIR : 0);
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            // A read interrupted by a signal is repeated; the bytes read so far are kept.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) result = Failure(FileError::kReadError, errno, static_cast<int64_t>(got));
            // Zero means the file ended before the size fstat gave; the resize below then drops
            // the unused tail.
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    close(fd);
    return result;
}

}  // namespace

std::string EncodeHelp(const std::vector<HelpTopic>& topics) {
    std::string body;
    std::vector<uint32_t> offsets;
    // Offsets count from the start of the file, so the bodies begin behind header and index: with
    // two topics the first is at 8 + 6 * 2 = 20.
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

// Clears `topics` at the start and fills it only when the whole file has decoded, so a failure
// leaves it empty.
bool DecodeHelp(std::string_view bytes, std::vector<HelpTopic>& topics) {
    topics.clear();
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kHelpMagic, 4) != 0) return false;
    Reader in(bytes);
    in.Seek(4);
    if (in.U16() != kHelpVersion) return false;
    uint16_t count = in.U16();
    const size_t index_end = kHeaderSize + kIndexEntrySize * count;
    // Once this holds, the index reads below cannot run past the end.
    if (index_end > bytes.size()) return false;
    struct Entry {
        uint16_t number;
        uint32_t offset;
        size_t position;  // in the index
    };
    std::vector<Entry> index;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t number = in.U16();
        // The position is kept because sorting by offset would otherwise lose the index order,
        // which is the order of the result.
        index.push_back({number, in.U32(), i});
    }
    // Topics lie one after another behind the index and share no bytes, so no file decodes
    // into more text than it holds.
    std::vector<Entry> by_offset = index;
    std::sort(by_offset.begin(), by_offset.end(),
              [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    std::vector<HelpTopic> decoded(count);
    size_t free_from = index_end;
    for (const Entry& entry : by_offset) {
        // A body that starts inside the index or inside the body before it is refused. If one body
        // runs from 20 to 45, the next may start at 45 or later; gaps are accepted.
        if (entry.offset < free_from) return false;
        in.Seek(entry.offset);
        if (!DecodeTopic(in, decoded[entry.position])) return false;
        decoded[entry.position].number = entry.number;
        free_from = in.Position();
    }
    topics = std::move(decoded);
    return true;
}

HelpFile::HelpFile(const std::string& path) {
    std::string bytes;
    status_ = ReadRegularFile(path, bytes);
    // Decoding is tried only after a successful read, so an open or read error keeps its own kind.
    if (status_ && !DecodeHelp(bytes, topics_)) status_ = Failure(FileError::kBadFormat);
}

// Searches in index order, so the first of two topics with the same number is found. The pointer
// refers into this object and is valid no longer than it; an unknown number gives null.
const HelpTopic* HelpFile::Topic(uint16_t number) const {
    for (const HelpTopic& t : topics_) {
        if (t.number == number) return &t;
    }
    return nullptr;
}

}  // namespace tv
