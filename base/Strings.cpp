#include "base/Strings.h"

namespace trovella {

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty())
        return;
    std::string out;
    std::size_t start = 0;
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, start)) {
        out.append(s, start, p - start);
        out.append(to);
        start = p + from.size();
    }
    if (start == 0)
        return;
    out.append(s, start, std::string::npos);
    s = std::move(out);
}

} // namespace trovella
