#include "base/TextArrays.h"

#include "base/Letters.h"
#include "base/NumberFormat.h"
#include "base/Strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace trovella {

namespace {

// Resolves -1 to the array's own bounds and clips the range to the array; false
// when the range holds nothing.
bool ResolveRange(std::size_t size, std::int64_t& low, std::int64_t& high) {
    const auto last = static_cast<std::int64_t>(size) - 1;
    if (low == -1)
        low = 0;
    if (high == -1)
        high = last;
    low = std::max<std::int64_t>(low, 0);
    high = std::min(high, last);
    return low <= high;
}

std::string_view TextFrom(std::string_view text, std::int64_t start) {
    if (start <= 0)
        return text;
    if (static_cast<std::size_t>(start) >= text.size())
        return {};
    return text.substr(static_cast<std::size_t>(start));
}

} // namespace

void BlankDuplicates(std::vector<std::string>& arr, bool ignoreCase, std::int64_t low,
                     std::int64_t high) {
    if (!ResolveRange(arr.size(), low, high) || high == low)
        return;
    // Walking forward with the texts seen so far blanks exactly the entries that
    // have an equal entry before them, without comparing every pair.
    std::unordered_set<std::string> seen;
    for (std::int64_t k = low; k <= high; ++k) {
        std::string& entry = arr[static_cast<std::size_t>(k)];
        if (entry.empty())
            continue;
        if (!seen.insert(ignoreCase ? LowerCase(entry) : entry).second)
            entry.clear();
    }
}

std::int64_t CompactArray(std::vector<std::string>& arr, std::int64_t low, std::int64_t high,
                          bool shrink) {
    if (!ResolveRange(arr.size(), low, high))
        return -1;
    std::int64_t next = low; // where the next non-empty entry goes
    for (std::int64_t k = low; k <= high; ++k) {
        std::string& entry = arr[static_cast<std::size_t>(k)];
        if (entry.empty())
            continue;
        if (k != next) {
            arr[static_cast<std::size_t>(next)] = std::move(entry);
            entry.clear();
        }
        ++next;
    }
    const std::int64_t last = next > low ? next - 1 : -1;
    if (shrink && last != -1)
        arr.resize(static_cast<std::size_t>(last + 1));
    return last;
}

std::int64_t RemoveDuplicates(std::vector<std::string>& arr, bool ignoreCase, std::int64_t low,
                              std::int64_t high, bool shrink) {
    BlankDuplicates(arr, ignoreCase, low, high);
    return CompactArray(arr, low, high, shrink);
}

std::int64_t IndexOfExact(const std::vector<std::string>& arr, std::string_view text,
                          std::int64_t low, std::int64_t high) {
    if (!ResolveRange(arr.size(), low, high))
        return -1;
    for (std::int64_t k = low; k <= high; ++k)
        if (arr[static_cast<std::size_t>(k)] == text)
            return k;
    return -1;
}

std::int64_t IndexOfIgnoreCase(std::string_view text, const std::vector<std::string>& arr,
                               std::int64_t first, std::int64_t count, std::int64_t startChar) {
    if (count <= 0)
        return -1;
    std::int64_t low = std::max<std::int64_t>(first, 0);
    std::int64_t high = first + count - 1;
    if (!ResolveRange(arr.size(), low, high))
        return -1;
    const std::string wanted = LowerCase(text);
    for (std::int64_t k = low; k <= high; ++k) {
        const std::string_view entry = TextFrom(arr[static_cast<std::size_t>(k)], startChar);
        // LowerCase keeps the length, so only texts of the same length can match.
        if (entry.size() == wanted.size() && LowerCase(entry) == wanted)
            return k;
    }
    return -1;
}

std::string FormatKB(std::int64_t bytes) {
    if (bytes <= 0)
        return "0 KB";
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
    const double scaled = std::round(magnitude * static_cast<double>(scale));
    std::string text;
    if (scaled < 9.0e18) {
        const auto units = static_cast<long long>(scaled);
        text = GroupDigits(units / scale);
        if (decimals > 0) {
            const std::string sep = ThousandsSeparator();
            std::string fraction = std::to_string(units % scale);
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
    return negative && scaled != 0 ? "-" + text : text;
}

} // namespace

std::string FormatSize(double bytes, int decimals) {
    if (bytes == 0 || !std::isfinite(bytes))
        return "0 bytes";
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

std::string StripEntityRemnants(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    bool skipping = false;
    for (char c : text) {
        if (c == ' ') {
            skipping = false;
            kept += c;
        } else if (c == '&') {
            skipping = true;
        } else if (skipping) {
            if (c == ';')
                skipping = false;
        } else {
            kept += c;
        }
    }
    std::string out;
    out.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out += kept[i];
        if (kept[i] == ' ' && i + 1 < kept.size() && kept[i + 1] == ' ')
            ++i; // the pair's second space goes
    }
    return out;
}

bool IsWholeNumber(std::string_view text, bool allowSign, bool allowCommas) {
    text = TrimSpaces(text);
    if (text.empty())
        return false;
    if (allowSign && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return std::all_of(text.begin(), text.end(), [allowCommas](char c) {
        return (c >= '0' && c <= '9') || (allowCommas && c == ',');
    });
}

} // namespace trovella
