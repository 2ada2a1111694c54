/*
 * Turns the PORT,KB text into a CardSetting: the text is split at its first comma, each half must
 * parse as a whole number, and each number must stand in its table. The output is written only on
 * success, so a failed parse leaves the caller's setting as it was.
 */
#include "platform/gf1/card_setting.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace gf1 {

namespace {
// The base ports the card's jumpers offer.
constexpr std::array<uint16_t, 6> kBasePorts = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
constexpr std::array<uint32_t, 4> kMemoryKb = {256, 512, 768, 1024};
constexpr const char* kAccepted =
    "ORVO_GUS must be PORT,KB: the base port in hexadecimal (210, 220, 230, 240, 250 or 260) and "
    "the card memory in KB (256, 512, 768 or 1024), for example ORVO_GUS=240,512";

template <typename T>
bool ParseNumber(std::string_view text, int base, T* value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // A value too big for the type is an error here, not cut down: hexadecimal 10220 does not
    // become port 220. Reading must also reach the end of the text, or "1024k" would pass as 1024.
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value, base);
    return ec == std::errc() && ptr == end;
}

template <typename T, size_t N>
bool Contains(const std::array<T, N>& values, T value) {
    for (T v : values) {
        if (v == value) return true;
    }
    return false;
}
}  // namespace

FileResult ParseCardSetting(const std::optional<std::string>& orvo_gus, CardSetting* out) {
    if (!orvo_gus || orvo_gus->empty()) {
        *out = CardSetting{};
        return {};
    }
    const std::string& text = *orvo_gus;
    // `part`: the piece of the value that is wrong, quoted before `what`.
    const auto fail = [&](std::optional<std::string_view> part, std::string_view what) {
        std::string message = "ORVO_GUS=\"";
        message.append(text).append("\": ");
        if (part) message.append("\"").append(*part).append("\" ");
        message.append(what);
        message.append(". ").append(kAccepted).append(".");
        FileResult result = Failure(FileError::kBadFormat);
        result.message = std::move(message);
        return result;
    };
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return fail(std::nullopt, "the memory size is missing");
    std::string_view port_text(text.data(), comma);
    // Only the first comma splits, so "240,512,1" leaves "512,1" here, which ParseNumber rejects
    // because it stops at the second comma.
    const std::string_view kb_text(text.data() + comma + 1, text.size() - comma - 1);
    // std::from_chars takes no 0x prefix and would stop at the x, so it goes first; a complaint
    // about the port then quotes it without the prefix.
    if (port_text.starts_with("0x") || port_text.starts_with("0X")) port_text.remove_prefix(2);
    uint16_t port = 0;
    if (!ParseNumber(port_text, 16, &port) || !Contains(kBasePorts, port))
        return fail(port_text, "is not a base port of the card");
    uint32_t kb = 0;
    if (!ParseNumber(kb_text, 10, &kb) || !Contains(kMemoryKb, kb))
        return fail(kb_text, "is not a memory size of the card");
    *out = CardSetting{port, kb};
    return {};
}

}  // namespace gf1
