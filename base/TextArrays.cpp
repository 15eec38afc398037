/*
 * Implements the text-array routines on one shared range rule: ResolveRange turns a -1 bound into
 * the array's own end and clips the range, and each routine that takes a range runs it first.
 * RemoveDuplicates chains the other two, so BlankDuplicates turns repeats into empty entries that
 * CompactArray then squeezes out. IndexOfIgnoreCase builds its range from a first index and a
 * count before using the same rule.
 */
#include "base/TextArrays.h"

#include "base/Letters.h"
#include "base/Strings.h"

#include <algorithm>
#include <unordered_set>

namespace trovella {

namespace {

// Resolves -1 to the array's own bounds and clips the range to the array; false
// when the range holds nothing.
bool ResolveRange(std::size_t size, std::int64_t& low, std::int64_t& high) {
    // For an empty array last is -1, so any range resolves to low 0 and high -1 and the function
    // returns false.
    const auto last = static_cast<std::int64_t>(size) - 1;
    if (low == -1)
        low = 0;
    if (high == -1)
        high = last;
    // A low below -1, such as -3, is clipped to 0; with size 5, low -1 and high 10 resolve to
    // 0..4.
    low = std::max<std::int64_t>(low, 0);
    high = std::min(high, last);
    return low <= high;
}

// A start past the end gives an empty view rather than reaching substr with an out-of-range
// position.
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
    // A range of one entry cannot hold a repeat, so there is nothing to blank.
    if (!ResolveRange(arr.size(), low, high) || high == low)
        return;
    // Walking forward with the texts seen so far blanks exactly the entries that
    // have an equal entry before them, without comparing every pair.
    std::unordered_set<std::string> seen;
    for (std::int64_t k = low; k <= high; ++k) {
        std::string& entry = arr[static_cast<std::size_t>(k)];
        if (entry.empty())
            continue;
        // With ignoreCase, "Word" and then "WORD" give the same key, so the second is emptied.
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
        // Clearing after the move leaves the old slot certainly empty. For example, ["a","","b"]
        // over 0..2 becomes ["a","b",""] and returns 1.
        if (k != next) {
            arr[static_cast<std::size_t>(next)] = std::move(entry);
            entry.clear();
        }
        ++next;
    }
    // next moved past low only if some entry was kept; otherwise the range was all empty.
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
    // A negative first is clamped to 0, but high is still counted from it: first -2 and count 5
    // give 0..2.
    std::int64_t low = std::max<std::int64_t>(first, 0);
    std::int64_t high = first + count - 1;
    if (!ResolveRange(arr.size(), low, high))
        return -1;
    const std::string wanted = LowerCase(text);
    for (std::int64_t k = low; k <= high; ++k) {
        // A startChar past an entry's end leaves it empty, so it can match only an empty text.
        const std::string_view entry = TextFrom(arr[static_cast<std::size_t>(k)], startChar);
        // LowerCase keeps the length, so only texts of the same length can match.
        if (entry.size() == wanted.size() && LowerCase(entry) == wanted)
            return k;
    }
    return -1;
}

} // namespace trovella
