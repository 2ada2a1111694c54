/*
 * Formats used card memory as kilobytes and a percentage.
 */
#include "ui/used_readout.h"

#include "base/text_helpers.h"
#include "platform/tv/format.h"

namespace {

constexpr size_t kUsedTextLength = 4;

}  // namespace

std::string UsedReadout(int32_t used_bytes, int32_t card_bytes) {
    const std::string used_text =
        tv::FormatStr("%4d", {used_bytes / 1024}).substr(0, kUsedTextLength);
    // Widened before multiplying, since used_bytes * 100 leaves the 32-bit range from about 21 MB;
    // 512 KB of 1024 KB gives 50.
    const int64_t percent = card_bytes == 0 ? 0 : int64_t{used_bytes} * 100 / card_bytes;
    return "Used:" + used_text + "k/" + FormatDecimal3(static_cast<uint8_t>(percent & 0xFF)) + "%";
}
