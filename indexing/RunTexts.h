#pragma once
// Texts of the index run's result line and progress labels.

#include <cstdint>
#include <string>

namespace trovella {

// An elapsed time in words: "12 seconds", "2 minutes and 5 seconds",
// "1 hour and 2 minutes". At most one "and" joins the two largest units that
// are not zero.
std::string FormatSeconds(double seconds);

// The time a run still takes, in words for a progress line: "About 40 s left",
// "About 3 min 20 s left", "About 1 h 5 min left"; "" when it is not known (negative).
std::string TimeLeftText(double seconds);

// A path cut to at most width bytes for a label: middle folders are replaced by
// "..." in random order until it fits; when that is not enough, the first
// width - 3 bytes and "...". Paths that fit, paths without a separator and widths
// below 5 come back unchanged. seed makes the choice repeatable.
std::string ShortenPath(const std::string& path, std::size_t width, std::uint32_t seed);
std::string ShortenPath(const std::string& path, std::size_t width);

} // namespace trovella
