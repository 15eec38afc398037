#pragma once
// Sorting ranges of text arrays by a key: the text from a start character on,
// optionally with letter case folded by LowerCase. Keys compare in byte order.
//
// The sorts are not stable: entries with equal keys (for instance "A" and "a" when
// case is ignored) may end in any order, but always in the same order for the same
// input, so listings built from them are reproducible.

#include <cstdint>
#include <string>
#include <vector>

namespace trovella {

// Sorts arr[low..high] (inclusive, 0-based) in place into descending order of the
// entries' keys. The key of an entry is its text from position startChar on ("" when
// the entry is shorter), lower-cased with LowerCase when ignoreCase is set. A range
// with low >= high is left alone; a range reaching outside the array is clipped to it.
void QuickSortDescending(std::vector<std::string>& arr, std::int64_t low, std::int64_t high,
                         std::int64_t startChar = 0, bool ignoreCase = false);

// The same range in ascending order: the descending sort, then the range reversed.
void SortAscending(std::vector<std::string>& arr, std::int64_t low, std::int64_t high,
                   std::int64_t startChar = 0, bool ignoreCase = false);

} // namespace trovella
