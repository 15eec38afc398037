/*
 * Formats numbers for display with the locale's thousands separator, which is looked up once and
 * cached. GroupDigits inserts that separator, and FormatKB and the internal GroupedDecimal build
 * on it. GroupedDecimal picks its decimal point so that it never equals the separator.
 */
#include "base/NumberFormat.h"

#include "base/Strings.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace trovella {

std::string ThousandsSeparator() {
    // Read the user's locale once without changing the process-wide one.
    static const std::string sep = [] {
        std::string result = ",";
        // The saved name is copied into keep because the text setlocale returns may be overwritten
        // by the next setlocale call. It is restored after localeconv has been read.
        const char* saved = std::setlocale(LC_NUMERIC, nullptr);
        std::string keep = saved ? saved : "C";
        if (std::setlocale(LC_NUMERIC, "")) {
            const std::lconv* lc = std::localeconv();
            if (lc && lc->thousands_sep && *lc->thousands_sep) {
                // Engine text is Windows-1252: take a one-byte separator as it is,
                // turn the locale's (narrow) no-break space into 1252's no-break space.
                const std::string s = lc->thousands_sep;
                // A multi-byte separator other than the two no-break space forms keeps the default
                // ",".
                if (s.size() == 1)
                    result = s;
                else if (s == "\xC2\xA0" || s == "\xE2\x80\xAF")
                    result = "\xA0";
            }
        }
        std::setlocale(LC_NUMERIC, keep.c_str());
        return result;
    }();
    return sep;
}

std::string GroupDigits(long long n) {
    const bool negative = n < 0;
    // Negating in unsigned arithmetic also handles the most negative long long, whose magnitude
    // does not fit in long long.
    unsigned long long u =
        negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string digits = std::to_string(u);
    const std::string sep = ThousandsSeparator();
    std::string out;
    const size_t len = digits.size();
    for (size_t i = 0; i < len; ++i) {
        // A separator goes before each digit that has a multiple of 3 digits after it. For
        // example, 1234567 gets them before index 1 (6 left) and index 4 (3 left): 1,234,567.
        if (i > 0 && (len - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string Str(long long n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string FormatKB(std::int64_t bytes) {
    if (bytes <= 0)
        return "0 KB";
    // Rounds up to whole kilobytes: 1025 bytes gives 1024 / 1024 + 1 = 2, and 2048 gives exactly
    // 2.
    const std::int64_t kb = bytes % 1024 == 0 ? bytes / 1024 : (bytes - 1) / 1024 + 1;
    return GroupDigits(kb) + " KB";
}

namespace {

// value with `decimals` decimals, rounded half away from zero, integer part grouped.
std::string GroupedDecimal(double value, int decimals) {
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    // std::round rounds halves away from zero. For example, 1.25 with 1 decimal scales to 12.5,
    // becomes 13 and is shown as 1.3.
    const double scaled = std::round(magnitude * static_cast<double>(scale));
    std::string text;
    if (scaled < 9.0e18) {
        const auto units = static_cast<long long>(scaled);
        text = GroupDigits(units / scale);
        if (decimals > 0) {
            const std::string sep = ThousandsSeparator();
            std::string fraction = std::to_string(units % scale);
            // Pads with leading zeros to decimals digits. For example, 2.0625 with 2 decimals
            // gives units 206, fraction "6", shown as "2.06".
            fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
            text += (sep == "." ? "," : ".") + fraction;
        }
    } else {
        // Far beyond any real size: plain digits rather than an overflow.
        char buf[400];
        const auto res =
            std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
        text.assign(buf, res.ptr);
    }
    // No minus when the value rounds to zero: -0.001 with 1 decimal gives "0.0".
    return negative && scaled != 0 ? "-" + text : text;
}

} // namespace

std::string FormatSize(double bytes, int decimals) {
    if (bytes == 0 || !std::isfinite(bytes))
        return "0 bytes";
    // Limiting decimals to 9 keeps scale, at most 10^9, and the units inside long long.
    decimals = std::clamp(decimals, 0, 9);
    if (bytes >= 1048576.0)
        return GroupedDecimal(bytes / 1048576.0, decimals) + " MB";
    if (bytes >= 1024.0)
        return GroupedDecimal(bytes / 1024.0, decimals) + " KB";
    char buf[400];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::round(bytes) + 0.0, std::chars_format::fixed, 0);
    return std::string(buf, res.ptr) + " bytes";
}

bool IsWholeNumber(std::string_view text, bool allowSign, bool allowCommas) {
    text = TrimSpaces(text);
    if (text.empty())
        return false;
    if (allowSign && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    // all_of is true for an empty range, which is why a lone sign passes. Only one sign is
    // removed, so "+-1" fails.
    return std::all_of(text.begin(), text.end(), [allowCommas](char c) {
        return (c >= '0' && c <= '9') || (allowCommas && c == ',');
    });
}

} // namespace trovella
