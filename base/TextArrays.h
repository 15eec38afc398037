#pragma once
// Routines over text arrays: removing duplicates, compacting, finding an entry.
//
// Arrays are 0-based. Where a routine takes a lower or upper index, -1 stands for the
// array's own first or last index; a range reaching outside the array is clipped to
// it. Texts are Windows-1252; "ignore case" compares LowerCase forms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// Empties every entry of arr[low..high] that repeats an earlier entry of the range
// (compared through LowerCase when ignoreCase). The first occurrence of each text
// survives; empty entries are left as they are.
void BlankDuplicates(std::vector<std::string>& arr, bool ignoreCase, std::int64_t low = -1,
                     std::int64_t high = -1);

// Moves the non-empty entries of arr[low..high] to the front of the range, keeping
// their order, and empties the rest of the range. Returns the index of the last
// non-empty entry of the range, -1 when there is none. With shrink, and a non-empty
// entry found, the array is cut to end with that entry (anything after it goes,
// including entries after high).
std::int64_t CompactArray(std::vector<std::string>& arr, std::int64_t low = -1,
                          std::int64_t high = -1, bool shrink = false);

// BlankDuplicates followed by CompactArray over the same range; returns as
// CompactArray.
std::int64_t RemoveDuplicates(std::vector<std::string>& arr, bool ignoreCase, std::int64_t low = -1,
                              std::int64_t high = -1, bool shrink = false);

// The first index in low..high whose entry equals text exactly; -1 when none.
std::int64_t IndexOfExact(const std::vector<std::string>& arr, std::string_view text,
                          std::int64_t low = -1, std::int64_t high = -1);

// The first index in first..first+count-1 whose entry, taken from position startChar
// on, equals text when both are lower-cased with LowerCase; -1 when none or when count
// is 0 or less.
std::int64_t IndexOfIgnoreCase(std::string_view text, const std::vector<std::string>& arr,
                               std::int64_t first, std::int64_t count, std::int64_t startChar = 0);

} // namespace trovella
