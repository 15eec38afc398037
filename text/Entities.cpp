/*
 * Decodes, blanks and encodes HTML entities in single-byte text, and offers small cleaners for
 * spaces and control bytes. One index, built from kEntityTable on first use, serves decoding
 * through a sorted vector with binary search and encoding through a 256-entry array.
 * DecodeEntities and BlankUnknownEntities rewrite the string in place with a read and a write
 * position: they copy each plain run between ampersands with memmove and shrink the string at the
 * end.
 */
#include "text/Entities.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace trovella {

namespace {

struct Entity {
    std::string_view name; // "&...;"
    char ch;
};

struct EntityIndex {
    std::vector<Entity> byName;                 // sorted by name
    // Filled in table order, so when two entities give one character the first listed one is used,
    // and the space gets none.
    std::array<std::string_view, 256> byChar{}; // the entity that encodes a character
    std::size_t maxLength = 0;
};

const EntityIndex& Index() {
    static const EntityIndex index = [] {
        EntityIndex ix;
        std::string_view t = kEntityTable;
        std::size_t p = 0;
        while (p < t.size()) {
            std::size_t semi = t.find(';', p);
            // Each entry is a name through its ';' and the one byte after it. For "&amp;& &nbsp;",
            // semi is 4, the name is "&amp;" and the character is '&'; p then moves to 6, the
            // separator, and on to 7.
            Entity e{t.substr(p, semi + 1 - p), t[semi + 1]};
            ix.byName.push_back(e);
            ix.maxLength = std::max(ix.maxLength, e.name.size());
            // "&nbsp;" and "&#160;" stand for the separating space: a space is never
            // encoded.
            if (e.ch != ' ' && ix.byChar[static_cast<unsigned char>(e.ch)].empty())
                ix.byChar[static_cast<unsigned char>(e.ch)] = e.name;
            // The space after "&nbsp;" is both its character and the separator.
            p = semi + 2;
            if (p < t.size() && t[p] == ' ')
                ++p;
        }
        // The table is not in byte order ("&amp;" comes before "&AElig;"), and Lookup's binary
        // search needs it sorted.
        std::sort(ix.byName.begin(), ix.byName.end(),
                  [](const Entity& a, const Entity& b) { return a.name < b.name; });
        return ix;
    }();
    return index;
}

constexpr std::string_view kQuot = "&quot;";

// Sets ch to the character that entity e stands for; false (ch unchanged) when e is
// not known.
bool Lookup(std::string_view e, char& ch) {
    if (e == kQuot) {
        ch = '"';
        return true;
    }
    const auto& names = Index().byName;
    auto it = std::lower_bound(names.begin(), names.end(), e,
                               [](const Entity& a, std::string_view b) { return a.name < b; });
    if (it == names.end() || it->name != e)
        return false;
    ch = it->ch;
    return true;
}

std::size_t Find(const std::string& s, char c, std::size_t from) {
    if (from >= s.size())
        return std::string::npos;
    const void* hit = std::memchr(s.data() + from, c, s.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s.data())
               : std::string::npos;
}

} // namespace

// Each entity only shrinks, so the write position never passes the read position and the string
// can be rewritten in place. For "&amp;amp;", the first five bytes become '&' and the next search
// for '&' starts at byte 5, past the written byte. "amp;" is therefore copied as it stands, and
// the result is "&amp;".
void DecodeEntities(std::string& s, std::string* twin) {
    std::size_t r = Find(s, '&', 0);
    if (r == std::string::npos)
        return;
    const std::size_t window = std::max(Index().maxLength, kQuot.size());
    const std::size_t n = s.size();
    char* const t = twin ? twin->data() : nullptr;
    std::size_t w = r;
    while (r < n) {
        // s[r] is '&'. An entity ends at the first ';' after it; longer runs are
        // never known.
        std::size_t limit = std::min(n, r + window);
        const void* semi = std::memchr(s.data() + r + 1, ';', limit - (r + 1));
        char ch = '&';
        std::size_t after = r + 1;
        if (semi) {
            std::size_t q = static_cast<std::size_t>(static_cast<const char*>(semi) - s.data());
            if (Lookup(std::string_view(s).substr(r, q + 1 - r), ch))
                after = q + 1;
        }
        if (t) {
            char own = t[r];
            // When s's entity is known, twin's bytes over the same span are looked up too. Lookup
            // leaves own unchanged on failure, so own is then set to s's character. When s's '&'
            // starts no known entity, twin keeps its own byte there.
            if (after > r + 1 && !Lookup(std::string_view(t + r, after - r), own))
                own = ch;
            t[w] = own;
        }
        s[w++] = ch;
        r = after;
        std::size_t next = Find(s, '&', r);
        if (next == std::string::npos)
            next = n;
        std::memmove(s.data() + w, s.data() + r, next - r);
        if (t)
            std::memmove(t + w, t + r, next - r);
        w += next - r;
        r = next;
    }
    s.resize(w);
    if (twin)
        twin->resize(w);
}

void BlankUnknownEntities(std::string& s, bool keepLength) {
    std::size_t r = Find(s, '&', 0);
    if (r == std::string::npos)
        return;
    const std::size_t n = s.size();
    std::size_t w = r;
    // The next ';' and space at or after the read position; kept across ampersands
    // so that a long line is scanned once.
    std::size_t semi = Find(s, ';', r);
    std::size_t space = Find(s, ' ', r);
    while (r < n) {
        if (semi != std::string::npos && semi < r)
            semi = Find(s, ';', r);
        // With no ';' left, no later run can be blanked; the tail is moved after the loop.
        if (semi == std::string::npos)
            break;
        if (space != std::string::npos && space < r)
            space = Find(s, ' ', r);
        // A ';' before the next space marks a run to blank; otherwise this '&' is kept. In "a &b
        // c; &d;", the first '&' stays because the space at 4 comes before the ';' at 6. "&d;"
        // becomes one space, which gives "a &b c; ".
        if (space == std::string::npos || semi < space) {
            const std::size_t blanks = keepLength ? semi + 1 - r : 1;
            std::memset(s.data() + w, ' ', blanks);
            w += blanks;
            r = semi + 1;
        } else {
            s[w++] = '&';
            ++r;
        }
        std::size_t next = Find(s, '&', r);
        if (next == std::string::npos)
            next = n;
        // With keepLength, each blanked run keeps its length, so the two positions stay equal and
        // nothing moves.
        if (w != r)
            std::memmove(s.data() + w, s.data() + r, next - r);
        w += next - r;
        r = next;
    }
    if (r < n) {
        if (w != r)
            std::memmove(s.data() + w, s.data() + r, n - r);
        w += n - r;
    }
    s.resize(w);
}

void EncodeEntities(std::string& s) {
    const auto& byChar = Index().byChar;
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (char c : s) {
        std::string_view e = byChar[static_cast<unsigned char>(c)];
        if (e.empty()) {
            out += c;
        } else if (c == '\x97') {
            out += ' ';
            out.append(e);
            out += ' ';
        } else {
            out.append(e);
        }
    }
    s = std::move(out);
}

std::string QuoteToEntity(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '"')
            out.append(kQuot);
        else
            out += c;
    }
    return out;
}

void TrimLeadingControl(std::string& s) {
    std::size_t i = 0;
    // Space counts as a control byte here, and bytes of 0x80 and above stay because the compare is
    // unsigned.
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32)
        ++i;
    s.erase(0, i);
}

std::string CollapseSpaces(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

void RemoveControlChars(std::string& s) {
    std::erase_if(s, [](char c) { return static_cast<unsigned char>(c) < 32; });
}

} // namespace trovella
