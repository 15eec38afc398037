#include "base/NumberFormat.h"

#include <clocale>
#include <cstdlib>

namespace trovella {

std::string ThousandsSeparator() {
    // Read the user's locale once without changing the process-wide one.
    static const std::string sep = [] {
        std::string result = ",";
        const char* saved = std::setlocale(LC_NUMERIC, nullptr);
        std::string keep = saved ? saved : "C";
        if (std::setlocale(LC_NUMERIC, "")) {
            const std::lconv* lc = std::localeconv();
            if (lc && lc->thousands_sep && *lc->thousands_sep) {
                // Engine text is Windows-1252: take a one-byte separator as it is,
                // turn the locale's (narrow) no-break space into 1252's no-break space.
                const std::string s = lc->thousands_sep;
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
    unsigned long long u =
        negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string digits = std::to_string(u);
    const std::string sep = ThousandsSeparator();
    std::string out;
    const size_t len = digits.size();
    for (size_t i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string Str(long long n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

} // namespace trovella
