#pragma once
// Bisection over arrays kept in ascending key order (byte order).
//
// Every member answers found / not found with a position:
//   found      pos = the 0-based index of an element whose key equals the key;
//   not found  pos = -(insertIndex + 1), where insertIndex is the 0-based index at
//              which the key would have to be inserted to keep the order. A caller
//              inserts at -pos - 1. An empty range gives -1.
// With several equal keys, which of them is found follows from the bisection steps,
// not from their order.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace trovella {

// Searches elements 0..n-1 of items (n is clipped to the container's size; a
// negative n counts as 0), whose keys keyOf(element) ascend. keyOf returns a
// std::string_view or a reference into the element, never a copy (a view of a
// temporary would dangle).
template <class Container, class KeyOf>
bool BinarySearchBy(std::string_view key, const Container& items, std::int64_t n, std::int64_t& pos,
                    KeyOf keyOf) {
    using Key = std::invoke_result_t<KeyOf, const typename Container::value_type&>;
    static_assert(std::is_reference_v<Key> || std::is_same_v<Key, std::string_view>,
                  "keyOf must return a std::string_view or a reference, not a copy");
    const auto size = static_cast<std::int64_t>(std::size(items));
    if (n > size)
        n = size;
    // Steps in 1-based positions: a failed search then yields -(1-based insert
    // position), which is exactly -(insertIndex + 1).
    auto item = [&](std::int64_t i) -> std::string_view {
        return keyOf(items[static_cast<std::size_t>(i - 1)]);
    };
    if (n <= 0 || key < item(1)) {
        pos = -1;
        return false;
    }
    if (key > item(n)) {
        pos = -(n + 1);
        return false;
    }
    if (n == 1) {
        pos = 0;
        return true;
    }
    std::int64_t lo = 1;
    std::int64_t hi = n;
    std::int64_t mid = n / 2;
    for (;;) {
        const std::string_view here = item(mid);
        if (key == here) {
            pos = mid - 1;
            return true;
        }
        if (key > here) {
            if (mid == hi) {
                pos = -(hi + 1);
                return false;
            }
            lo = mid + 1;
            mid = mid + (hi - mid + 1) / 2;
        } else {
            if (mid == lo) {
                pos = -lo;
                return false;
            }
            hi = mid - 1;
            mid = mid - (mid - lo + 1) / 2;
        }
    }
}

// Searches arr[0..n-1], whose texts from position startChar on ascend ("" for a text
// shorter than that), for key.
inline bool BinarySearchStrings(std::string_view key, const std::vector<std::string>& arr,
                                std::int64_t n, std::int64_t& pos, std::int64_t startChar = 0) {
    const std::size_t from = startChar > 0 ? static_cast<std::size_t>(startChar) : 0;
    return BinarySearchBy(key, arr, n, pos, [from](const std::string& s) {
        return from < s.size() ? std::string_view(s).substr(from) : std::string_view();
    });
}

} // namespace trovella
