// The help file: numbered topics with titles, text lines and cross-references to other
// topics, in a binary form of our own that the help compiler writes.
//
// Layout, all numbers little-endian:
//   header   magic "OHLP" (4 bytes), version (u16, 1), topic count (u16)
//   index    per topic: number (u16), offset of the topic from the file start (u32)
//   topic    title length (u16) and bytes; line count (u16); per line: length (u16) and
//            bytes (CP437); cross-reference count (u16); per reference: line (u16), column
//            (u16), length (u16), target topic number (u16)
// Topics lie behind the index, in any order, and no two share a byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result/file_result.h"

namespace tv {

struct HelpCrossRef {
    int line = 0;
    int column = 0;
    int length = 0;
    uint16_t target = 0;
};

struct HelpTopic {
    uint16_t number = 0;
    std::string title;
    std::vector<std::string> lines;
    std::vector<HelpCrossRef> refs;  // in reading order
};

inline constexpr char kHelpMagic[4] = {'O', 'H', 'L', 'P'};
inline constexpr uint16_t kHelpVersion = 1;

std::string EncodeHelp(const std::vector<HelpTopic>& topics);
// False, with no topics, when the bytes are not a well-formed help file.
bool DecodeHelp(std::string_view bytes, std::vector<HelpTopic>& topics);

class HelpFile {
  public:
    // Reads the whole file; a missing or unreadable file, one that is not a regular file (it is
    // opened without waiting: kCannotOpen), a failed read (kReadError) and a malformed one
    // (kBadFormat) are stream errors.
    explicit HelpFile(const std::string& path);

    const FileResult& GetStatus() const { return status_; }
    bool StreamError() const { return !status_; }
    const HelpTopic* Topic(uint16_t number) const;
    const std::vector<HelpTopic>& Topics() const { return topics_; }

  private:
    FileResult status_;
    std::vector<HelpTopic> topics_;
};

}  // namespace tv
