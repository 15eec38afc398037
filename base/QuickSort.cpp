#include "base/QuickSort.h"

#include "base/Letters.h"

#include <algorithm>
#include <utility>

namespace trovella {

namespace {

// The quicksort with the middle element as pivot. keys[k] is the key of values[k];
// every swap is made in both so that they stay paired (values may be null when the
// keys are the entries themselves). Equal keys end in an order that depends on this
// exact partitioning, which is why it is kept as it is rather than std::sort.
void SortKeysDescending(std::string* keys, std::string* values, std::int64_t low,
                        std::int64_t high) {
    // The two parts of a partition are independent: recursing into the smaller one
    // and looping on the larger gives the same result with a recursion depth of at
    // most log2(n), even for a million entries.
    while (low < high) {
        const std::string pivot = keys[low + (high - low) / 2];
        std::int64_t i = low;
        std::int64_t j = high;
        while (i <= j) {
            while (i < high && keys[i] > pivot)
                ++i;
            while (j > low && keys[j] < pivot)
                --j;
            if (i < j) {
                std::swap(keys[i], keys[j]);
                if (values)
                    std::swap(values[i], values[j]);
            }
            if (i <= j) {
                ++i;
                --j;
            }
        }
        const bool sortLeft = low < j;
        const bool sortRight = i < high;
        if (sortLeft && sortRight) {
            if (j - low < high - i) {
                SortKeysDescending(keys, values, low, j);
                low = i;
            } else {
                SortKeysDescending(keys, values, i, high);
                high = j;
            }
        } else if (sortLeft) {
            high = j;
        } else if (sortRight) {
            low = i;
        } else {
            return;
        }
    }
}

// Clips [low, high] to the array; false when nothing is left to sort.
bool ClipRange(const std::vector<std::string>& arr, std::int64_t& low, std::int64_t& high) {
    const auto size = static_cast<std::int64_t>(arr.size());
    low = std::max<std::int64_t>(low, 0);
    high = std::min<std::int64_t>(high, size - 1);
    return low < high;
}

} // namespace

void QuickSortDescending(std::vector<std::string>& arr, std::int64_t low, std::int64_t high,
                         std::int64_t startChar, bool ignoreCase) {
    if (!ClipRange(arr, low, high))
        return;
    startChar = std::max<std::int64_t>(startChar, 0);
    std::string* values = arr.data() + low;
    const std::int64_t n = high - low + 1;
    if (startChar == 0 && !ignoreCase) {
        SortKeysDescending(values, nullptr, 0, n - 1);
        return;
    }
    // Each key is made once, not at every comparison.
    std::vector<std::string> keys(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
        const std::string& text = values[k];
        if (static_cast<std::size_t>(startChar) < text.size())
            keys[k].assign(text, static_cast<std::size_t>(startChar));
        if (ignoreCase)
            LowerCaseInPlace(keys[k]);
    }
    SortKeysDescending(keys.data(), values, 0, n - 1);
}

void SortAscending(std::vector<std::string>& arr, std::int64_t low, std::int64_t high,
                   std::int64_t startChar, bool ignoreCase) {
    if (!ClipRange(arr, low, high))
        return;
    QuickSortDescending(arr, low, high, startChar, ignoreCase);
    std::reverse(arr.begin() + low, arr.begin() + high + 1);
}

} // namespace trovella
