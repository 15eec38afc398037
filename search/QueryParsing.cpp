/*
 * Turns the text of the search-words box into search words. ParseSearchWords first checks the text
 * against the rules that tie stems and hyphens to a search type, and returns early after reporting
 * any breach through host. It then splits the text with SplitIntoWords, refuses one-letter stems,
 * replaces stems with lexicon words through ExpandStems, and drops empty entries and, outside
 * exact phrases, repeated words. Splitting and the asterisk check both rest on IsSearchLetter's
 * 256-entry table, which is built from kAllLetters at compile time.
 */
#include "search/QueryParsing.h"

#include "base/Letters.h"
#include "base/Strings.h"
#include "base/TextArrays.h"

#include <algorithm>
#include <array>

namespace trovella {

namespace {

// Each character is indexed as unsigned char, so Windows-1252 letters above 127 land in entries
// 128 to 255 instead of at a negative index.
constexpr std::array<bool, 256> MakeLetterTable() {
    std::array<bool, 256> table{};
    for (char c : kAllLetters)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr std::array<bool, 256> kSearchLetters = MakeLetterTable();

} // namespace

bool IsSearchLetter(char c) {
    return kSearchLetters[static_cast<unsigned char>(c)];
}

int SplitIntoWords(std::string_view text, std::vector<std::string>& words, LetterFold fold,
                   char suffix, char prefix) {
    words.clear();
    int count = 0;
    std::size_t p = 0;
    for (;;) {
        // Non-letters are skipped here and never reach a word; once nothing but non-letters
        // remains, the loop ends.
        while (p < text.size() && !IsSearchLetter(text[p]))
            ++p;
        if (p >= text.size())
            break;
        const std::size_t s = p;
        std::size_t e = s + 1;
        while (e < text.size() && IsSearchLetter(text[e]))
            ++e;
        // Only a suffix right after the run of letters is taken. With suffix '*', "ab*" gives s=0,
        // e=2, and text[2] is '*', so e becomes 3 and the word is "ab*".
        if (suffix != '\0' && e < text.size() && text[e] == suffix)
            ++e;
        std::string word;
        // The check s >= 1 keeps text[s - 1] inside the text when a word starts at position 0.
        if (prefix != '\0' && prefix != ' ' && s >= 1 && text[s - 1] == prefix)
            word += prefix;
        word.append(text.substr(s, e - s));
        if (fold == LetterFold::Lower)
            word = LowerCase(word);
        else if (fold == LetterFold::Upper)
            word = UpperCase(word);
        words.push_back(std::move(word));
        ++count;
        p = e;
    }
    // The single empty entry is added only when the count is 0, so callers must go by the returned
    // count rather than by words.size().
    if (words.empty())
        words.emplace_back();
    return count;
}

bool HasMisplacedAsterisk(std::string_view text) {
    // On an empty text find returns npos at once, so last is never read.
    const std::size_t last = text.size() - 1;
    // Example: in "ab*c" the asterisk at 2 follows 'b' and is not last, but 'c' follows it, so the
    // result is true. In "ab* cd" a space follows it, so the loop moves on and ends with false.
    for (std::size_t i = text.find('*'); i != std::string_view::npos; i = text.find('*', i + 1)) {
        // An asterisk after a non-letter is refused even at the very end ("ab *"): it
        // would belong to no word and be dropped without a word.
        if (i == 0 || !IsSearchLetter(text[i - 1]))
            return true;
        if (i == last)
            return false;
        if (IsSearchLetter(text[i + 1]))
            return true;
    }
    return false;
}

void ExpandStems(std::vector<std::string>& words, std::size_t count, const LoadedIndex& lexicon,
                 bool ignoreAccents) {
    // Clamping keeps the loop inside words even when the caller passes a count that is too large.
    count = std::min(count, words.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (words[i].empty() || words[i].back() != '*')
            continue;
        const std::string stem = words[i].substr(0, words[i].size() - 1);
        // The words that begin with the stem follow each other in byte order, from the
        // first one not below the stem: the same words, in the same order, as a scan of
        // the whole lexicon finds.
        std::vector<std::size_t> found;
        if (ignoreAccents)
            found = lexicon.WordsWithoutAccents(stem, true);
        else
            for (std::size_t k = lexicon.LowerBound(stem);
                 k < lexicon.LexiconSize() && lexicon.Word(k).substr(0, stem.size()) == stem; ++k)
                found.push_back(k);
        // The first match overwrites the stem's own entry. Later matches are appended beyond
        // count, so they are never examined again as stems.
        bool first = true;
        for (const std::size_t k : found) {
            if (first)
                words[i] = lexicon.Word(k);
            else
                words.emplace_back(lexicon.Word(k));
            first = false;
        }
        // A stem with no match becomes an empty entry, which ParseSearchWords later compacts away.
        if (first)
            words[i].clear();
    }
}

std::string ConvertQuoteUmlauts(std::string_view text) {
    static constexpr struct {
        char letter;
        char umlaut;
    } kPairs[] = {{'a', '\xE4'}, {'o', '\xF6'}, {'u', '\xFC'},
                  {'A', '\xC4'}, {'O', '\xD6'}, {'U', '\xDC'}};
    std::string s(text);
    for (const auto& pair : kPairs) {
        const char from[] = {pair.letter, '"', '\0'};
        // The search goes on at p + 1 because the two characters were replaced by one, and an
        // umlaut never starts a new pair.
        for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1))
            s.replace(p, 2, 1, pair.umlaut);
    }
    return s;
}

namespace {

// Tells the user that the words need the search type needed, and switches q to it or
// says that the search was not run. rule says what the words need, hint what to do.
void NeedOtherType(ParsedQuery& q, SearchType needed, OtherTypeNeeded otherType, const char* rule,
                   const char* hint, const std::string& windowCaption, Host& host) {
    // With Refuse the message carries the hint and q.type stays as it was requested.
    const bool switches = otherType == OtherTypeNeeded::SwitchType;
    host.Message(rule + std::string(kCrLf) +
                     (switches ? std::string("The search type will now be changed to this type.")
                               : "The search was not run: " + std::string(hint)),
                 windowCaption, MsgIcon::Information, MsgButtons::Ok);
    if (switches)
        q.type = needed;
}

} // namespace

ParsedQuery ParseSearchWords(std::string_view text, SearchType type, const LoadedIndex& lexicon,
                             const std::string& windowCaption, Host& host, bool ignoreAccents,
                             OtherTypeNeeded otherType) {
    ParsedQuery q;
    q.type = type;
    const bool hasStem = text.find('*') != std::string_view::npos;
    // No search type takes both: switching between the two types would only swap one
    // message for the other at every click.
    if (hasStem && text.find('-') != std::string_view::npos) {
        host.Message(std::string("Stems and hyphenated words cannot be searched together.") +
                         kCrLf +
                         "Stems are permitted only in 'Any word' searches, hyphenated words "
                         "only in 'Exact phrase' searches.",
                     windowCaption, MsgIcon::Information, MsgButtons::Ok);
        return q;
    }
    if (hasStem) {
        if (type != SearchType::AnyWord) {
            NeedOtherType(q, SearchType::AnyWord, otherType,
                          "Stems in search words are permitted only in 'Any word' searches.",
                          "search with the type 'Any word' to use stems.", windowCaption, host);
            return q;
        }
        if (HasMisplacedAsterisk(text)) {
            host.Message("An asterisk can occur only at the end of a search word.", windowCaption,
                         MsgIcon::Information, MsgButtons::Ok);
            return q;
        }
    }
    if (text.find('-') != std::string_view::npos && type != SearchType::ExactPhrase) {
        NeedOtherType(q, SearchType::ExactPhrase, otherType,
                      "Hyphenated words are permitted only in 'Exact phrase' searches.",
                      "search with the type 'Exact phrase' to use hyphenated words.", windowCaption,
                      host);
        return q;
    }

    std::vector<std::string>& words = q.words;
    // Folding to lower case with the suffix '*' keeps each stem marked by its asterisk until
    // ExpandStems sees it.
    const int count = SplitIntoWords(text, words, LetterFold::Lower, '*', '\0');
    if (count == 0) {
        host.Message("No words given.", "Invalid input", MsgIcon::Exclamation, MsgButtons::Ok);
        words.clear();
        return q;
    }
    for (const std::string& w : words) {
        // A word of size 2 that ends in '*' has only one letter, as in "a*". This check runs
        // before expansion, so only typed words are tested.
        if (w.size() == 2 && w.back() == '*') {
            host.Message("The stem '" + w + "' is too short." + kCrLf +
                             "A stem must have at least two letters.",
                         "Invalid input", MsgIcon::Exclamation, MsgButtons::Ok);
            return q;
        }
    }
    if (hasStem) {
        ExpandStems(words, static_cast<std::size_t>(count), lexicon, ignoreAccents);
        // words is cut to one more than CompactArray's result. An empty vector afterwards means
        // every stem matched nothing and no other word was left.
        words.resize(static_cast<std::size_t>(CompactArray(words) + 1));
        if (words.empty()) {
            q.nothingToMatch = true;
            return q;
        }
    }
    if (type != SearchType::ExactPhrase)
        words.resize(static_cast<std::size_t>(RemoveDuplicates(words, false) + 1));
    // ok is set only here, after every refusal path has returned with it still false.
    q.ok = true;
    return q;
}

} // namespace trovella
