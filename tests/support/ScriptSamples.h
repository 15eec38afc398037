#pragma once
// Lines in scripts whose letters Windows-1252 lacks (most of them), in UTF-8: engine
// text carries each such character as a reference "&#N;", which every length of shown
// text counts as one character.

#include "text/FileEncoding.h"

#include <cstddef>
#include <string>
#include <vector>

namespace trovella::test {

struct ScriptSample {
    const char* language;
    std::string utf8; // longer than 80 characters
};

inline const std::vector<ScriptSample>& ScriptSamples() {
    static const std::vector<ScriptSample> samples = {
        {"Polish",
         "Krak\u00F3w i \u0141\u00F3d\u017A le\u017C\u0105 w Polsce; \u017Ar\u00F3d\u0142o, "
         "\u017C\u00F3\u0142\u0107, g\u0119\u015Bl\u0105 ja\u017A\u0144, Gda\u0144sk, "
         "Wroc\u0142aw, Pozna\u0144 i Bia\u0142ystok te\u017C"},
        {"Russian", "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! "
                    "\u041C\u043E\u0441\u043A\u0432\u0430 \u2014 \u0441\u0442\u043E\u043B\u0438"
                    "\u0446\u0430 \u0420\u043E\u0441\u0441\u0438\u0438, \u0431\u043E\u043B\u044C"
                    "\u0448\u043E\u0439 \u0433\u043E\u0440\u043E\u0434 \u043D\u0430 \u0440\u0435"
                    "\u043A\u0435, \u0433\u0434\u0435 \u0436\u0438\u0432\u0443\u0442 \u043C\u0438"
                    "\u043B\u043B\u0438\u043E\u043D\u044B \u043B\u044E\u0434\u0435\u0439"},
        {"Greek", "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC"
                  "\u03B5, \u03B7 \u0391\u03B8\u03AE\u03BD\u03B1 \u03B5\u03AF\u03BD\u03B1\u03B9 "
                  "\u03B7 \u03C0\u03C1\u03C9\u03C4\u03B5\u03CD\u03BF\u03C5\u03C3\u03B1 \u03C4"
                  "\u03B7\u03C2 \u0395\u03BB\u03BB\u03AC\u03B4\u03B1\u03C2 \u03BA\u03B1\u03B9 "
                  "\u03B7 \u03BC\u03B5\u03B3\u03B1\u03BB\u03CD\u03C4\u03B5\u03C1\u03B7 \u03C0"
                  "\u03CC\u03BB\u03B7 \u03C4\u03B7\u03C2 \u03C7\u03CE\u03C1\u03B1\u03C2 "
                  "\u03C3\u03AE\u03BC\u03B5\u03C1\u03B1"},
        {"Japanese", "\u6771\u4EAC\u306F\u65E5\u672C\u306E\u9996\u90FD\u3067\u3059\u3002\u5BCC"
                     "\u58EB\u5C71\u306F\u3068\u3066\u3082\u9AD8\u3044\u5C71\u3067\u3059\u3002"
                     "\u4EAC\u90FD\u306B\u306F\u53E4\u3044\u304A\u5BFA\u304C\u305F\u304F\u3055"
                     "\u3093\u3042\u308A\u307E\u3059\u3002\u5927\u962A\u306F\u98DF\u3079\u7269"
                     "\u304C\u7F8E\u5473\u3057\u3044\u753A\u3068\u3057\u3066\u77E5\u3089\u308C"
                     "\u3066\u3044\u307E\u3059\u3002\u5317\u6D77\u9053\u306F\u51AC\u306B\u96EA"
                     "\u304C\u591A\u304F\u964D\u308A\u307E\u3059\u3002\u65E5\u672C\u8A9E"
                     "\u306F\u7F8E\u3057\u3044\u3067\u3059\u3002"},
    };
    return samples;
}

// UTF-8 text as engine text, as a file of it is read.
inline std::string EngineText(const std::string& utf8) {
    TextDecoder decoder(FileEncoding::Utf8);
    std::string out;
    decoder.Decode(utf8.data(), utf8.size(), out);
    decoder.Finish(out);
    return out;
}

// Whether byte c starts a character of UTF-8 text.
inline bool StartsUtf8Character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The first n characters of UTF-8 text.
inline std::string Utf8Prefix(const std::string& utf8, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (StartsUtf8Character(utf8[i]) && count++ == n)
            return utf8.substr(0, i);
    return utf8;
}

// The number of characters of UTF-8 text.
inline std::size_t Utf8Length(const std::string& utf8) {
    std::size_t count = 0;
    for (char c : utf8)
        count += StartsUtf8Character(c) ? 1 : 0;
    return count;
}

// UTF-8 text with each character beyond ASCII as "x": the same text in one byte per
// character, so that what is cut of it can be compared with what is cut of the original.
inline std::string Utf8AsAsciiLetters(const std::string& utf8) {
    std::string out;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x80)
            out += c;
        else if (StartsUtf8Character(c))
            out += 'x';
    return out;
}

} // namespace trovella::test
