/*
 * Expands a format text by copying plain characters and replacing each directive with a padded
 * field. FormatStr parses flags, width and kind in that order, takes the next argument, and has
 * Decimal or Hex produce the digits. Padding comes last, so it applies to an empty field as well.
 */
#include "platform/tv/format.h"

#include <vector>

namespace tv {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string Decimal(int32_t v) {
    // Widened to 64 bits because -INT32_MIN does not fit in int32_t.
    int64_t n = v;
    bool negative = n < 0;
    if (negative) n = -n;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n != 0);
    return negative ? "-" + digits : digits;
}

std::string Hex(int32_t v) {
    // Unsigned, so the shift brings in zeros and the loop ends: -1 gives eight F digits.
    auto n = static_cast<uint32_t>(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[n & 0xF]);
        n >>= 4;
    } while (n != 0);
    return digits;
}

}  // namespace

std::string FormatStr(std::string_view format, std::initializer_list<FormatArg> args) {
    std::vector<FormatArg> list(args);
    size_t next = 0;
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A lone '%' at the very end is copied as it is.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        ++i;
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        bool zero = false;
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
            if (format[i] == '-') left = true;
            if (format[i] == '0') zero = true;
        }
        size_t width = 0;
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
            width = width * 10 + static_cast<size_t>(format[i] - '0');
        }
        if (i >= format.size()) break;
        char kind = format[i];
        std::string field;
        // An argument of the wrong kind is still used up, so the directives after it keep their
        // own arguments.
        const FormatArg* arg = next < list.size() ? &list[next++] : nullptr;
        switch (kind) {
            case 'd':
                if (arg && !arg->IsText()) field = Decimal(arg->Number());
                break;
            case 'x':
            case 'X':
                if (arg && !arg->IsText()) field = Hex(arg->Number());
                break;
            case 's':
                if (arg && arg->IsText()) field = std::string(arg->Text());
                zero = false;
                break;
            case 'c':
                if (arg && !arg->IsText()) field = std::string(1, static_cast<char>(arg->Number()));
                zero = false;
                break;
            default:
                break;
        }
        if (field.size() < width) {
            size_t pad = width - field.size();
            // The '-' flag wins over '0': "%-04d" with 7 gives "7" and three spaces.
            if (left) {
                field.append(pad, ' ');
            } else if (zero) {
                // Zeros go after the minus sign: "%04d" with -7 has pad 2 and inserts at 1, giving
                // "-007".
                size_t sign = (!field.empty() && field[0] == '-') ? 1 : 0;
                field.insert(sign, pad, '0');
            } else {
                field.insert(0, pad, ' ');
            }
        }
        out += field;
    }
    return out;
}

}  // namespace tv
