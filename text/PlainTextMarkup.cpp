/*
 * Decides by extension whether a file is HTML. In other files it blanks only the markup whose "<"
 * is closed by a ">" on the same line.
 */
#include "text/PlainTextMarkup.h"

#include <filesystem>

namespace trovella {

bool IsHtmlPath(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Only the part after the last dot counts, so "htm", "HTML" and "shtml" all qualify.
    return extension.find("htm") != std::string::npos;
}

std::size_t BlankPlainTextMarkup(char* bytes, std::size_t size, bool lineGoesOn) {
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != '<')
            continue;
        std::size_t j = i + 1;
        while (j < size && bytes[j] != '>' && bytes[j] != '\r' && bytes[j] != '\n')
            ++j;
        if (j == size && lineGoesOn)
            return i;
        if (j < size && bytes[j] == '>') {
            for (std::size_t k = i; k <= j; ++k)
                bytes[k] = ' ';
            i = j;
        } else {
            // Every "<" up to the line's end is as alone as this one: one pass for all.
            for (std::size_t k = i; k < j; ++k)
                if (bytes[k] == '<')
                    bytes[k] = ' ';
            // j - 1, so that the loop's ++i lands on the line end j.
            i = j - 1;
        }
    }
    return kNoPendingTag;
}

} // namespace trovella
