#include "indexing/RunTexts.h"

#include "base/NumberFormat.h"

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

namespace trovella {

namespace {

std::string Count(long long n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

size_t CountAnd(const std::string& s) {
    size_t n = 0;
    for (size_t p = s.find("and"); p != std::string::npos; p = s.find("and", p + 3))
        ++n;
    return n;
}

// Keeps a single "and": cuts before the last one and drops the trailing spaces.
void CutBeforeLastAnd(std::string& s) {
    if (CountAnd(s) <= 1)
        return;
    s.erase(s.rfind("and"));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Cuts text to at most n bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& text, size_t n) {
    if (text.size() <= n)
        return text;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

} // namespace

std::string FormatSeconds(double t) {
    if (t == 1)
        return "1 second";
    if (t < 60)
        return GroupDigits(static_cast<long long>(std::nearbyint(t))) + " seconds";
    const long long n = static_cast<long long>(std::nearbyint(t)); // halves to even
    const long long s = n % 60, m = n / 60;
    const std::string secondsPart = Count(s, " second", " seconds");

    std::string minutesPart;
    auto join = [&minutesPart](const std::string& piece) {
        minutesPart += minutesPart.empty() ? piece : " and " + piece;
    };
    if (m >= 1440)
        join(Count(m / 1440, " day", " days"));
    if (m % 1440 >= 60)
        join(Count((m % 1440) / 60, " hour", " hours"));
    if (m % 60 > 0)
        join(Count(m % 60, " minute", " minutes"));
    if (minutesPart.empty())
        minutesPart = "0 minutes";
    CutBeforeLastAnd(minutesPart);

    if (m == 0)
        return secondsPart;
    std::string result = minutesPart;
    if (s > 0)
        result += " and " + secondsPart;
    CutBeforeLastAnd(result);
    return result;
}

std::string ShortenPath(const std::string& path, std::size_t width, std::uint32_t seed) {
    if (path.size() <= width || width < 5)
        return path;
    std::vector<std::string> parts(1);
    for (char c : path) {
        if (IsSeparator(c))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    const size_t k = parts.size();
    if (k == 1)
        return path;

    // Only the middle components may go; an empty one (a doubled separator) has
    // nothing to replace.
    std::vector<bool> used(k, false);
    for (size_t i = 0; i < k; ++i)
        used[i] = i == 0 || i == k - 1 || parts[i].empty();
    std::mt19937 rng(seed);
    std::string result = path;
    for (size_t attempts = 1; k > 2 && attempts <= 3 * k; ++attempts) {
        const size_t i = std::uniform_int_distribution<size_t>(1, k - 2)(rng);
        if (used[i])
            continue;
        used[i] = true;
        const size_t at = result.find(parts[i]);
        if (at != std::string::npos)
            result.replace(at, parts[i].size(), "...");
        if (result.size() <= width)
            return result;
    }
    return CutUtf8(result, width - 3) + "...";
}

std::string ShortenPath(const std::string& path, std::size_t width) {
    // Seeded once: asking the system for randomness for every file of a run cost more
    // than reading many of the files.
    static std::atomic<std::uint32_t> seed{std::random_device{}()};
    return ShortenPath(path, width, seed.fetch_add(0x9E3779B9u, std::memory_order_relaxed));
}

std::string TimeLeftText(double seconds) {
    if (seconds < 0)
        return "";
    // Rounded up to a step that does not flicker from one file to the next.
    const long long s = static_cast<long long>(std::ceil(seconds));
    std::string text;
    if (s < 60)
        text = std::to_string(std::max(1LL, s)) + " s";
    else if (s < 3600)
        text = std::to_string(s / 60) + " min" +
               (s % 60 >= 10 ? " " + std::to_string(s % 60 / 10 * 10) + " s" : "");
    else
        text = std::to_string(s / 3600) + " h" +
               (s % 3600 >= 60 ? " " + std::to_string(s % 3600 / 60) + " min" : "");
    return "About " + text + " left";
}

} // namespace trovella
