#pragma once
// Turning the text of the search-words box into the actual search words: lower-case
// words of letters only, with stems (a word ending in "*") replaced by every lexicon
// word that begins with them. The parser enforces the rules that tie the words to the
// search type (stems only in "Any word" searches, hyphens only in "Exact phrase"
// searches); where one is broken it names the type to switch to and tells the user.
//
// Texts are Windows-1252.

#include "base/Host.h"
#include "base/Lists.h"
#include "search/LoadedIndex.h"

#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// The items of the search-type box, in their order (the value is the list index).
enum class SearchType { AnyWord = 0, AllWords = 1, ExactPhrase = 2 };

// The 119 letters of search words: the upper-case letters, then the lower-case ones.
// Digits, apostrophes, hyphens and every other character separate words.
bool IsSearchLetter(char c);

// Splits text into its words: each run of letters, with the suffix character right
// after it included when suffix is not '\0', and the prefix character right before it
// put in front when prefix is neither '\0' nor a space. Words are stored folded as fold
// says (LowerCase or UpperCase of the letter tables). Returns the count; words then
// holds exactly that many entries, or one empty entry when the count is 0.
// "Straße-Müller's 12ab*" with lower-casing and suffix '*' gives straße, müller, s, ab*.
int SplitIntoWords(std::string_view text, std::vector<std::string>& words, LetterFold fold,
                   char suffix, char prefix);

// Whether an asterisk of text is out of place. The asterisks are taken in order, and the
// first that decides gives the answer: one at the start of the text or after a character
// that is not a letter is out of place (true); one at the end of the text after a letter
// is in place (false); one followed by a letter is out of place (true). False when no
// asterisk decides.
bool HasMisplacedAsterisk(std::string_view text);

// Replaces every stem among words[0..count-1] (a word ending in "*") by the lexicon
// words that begin with it (case-sensitive): the first at the stem's place, the others
// appended to words in lexicon order, stem after stem. A stem that matches nothing
// leaves an empty entry.
// With ignoreAccents, a stem takes the words that begin with it once accents are taken
// off both.
void ExpandStems(std::vector<std::string>& words, std::size_t count, const LoadedIndex& lexicon,
                 bool ignoreAccents = false);

// Each of a", o", u", A", O", U" (a letter followed by a straight double quote) turned
// into ä, ö, ü, Ä, Ö, Ü, replaced in that order. What the search-words box does with
// its text on every change.
std::string ConvertQuoteUmlauts(std::string_view text);

// What a search does when its words need another search type than the one given (a
// stem, a hyphen): the window switches its search-type box to that type and waits for
// Search again; trvl, whose search type is an option the user gave, refuses the search.
enum class OtherTypeNeeded { SwitchType, Refuse };

struct ParsedQuery {
    bool ok = false; // the search may run with words
    // The search type to show now: the requested one, or the type a rule switched to
    // (then ok is false and the user starts the search again; never with Refuse).
    SearchType type = SearchType::AllWords;
    // The actual search words, in order: for "Any word" and "All words" without
    // repetitions; for "Exact phrase" as typed (repetitions kept).
    std::vector<std::string> words;
    // Set when every stem matched nothing and no other word is left: no message was
    // shown; the caller sets the number of files found to 0 and shows the no-match text.
    bool nothingToMatch = false;
};

// Parses text (the search-words box) for a search of the given type over lexicon.
// Every refusal shows its message through host first: the stem and hyphen rules and a
// misplaced asterisk with the search window's caption as title (information icon); "No
// words given." and a stem of one letter with the title "Invalid input" (exclamation).
// With ignoreAccents, stems are expanded as ExpandStems does without accents. otherType
// says whether the stem and hyphen rules switch the type or refuse the search; their
// message says which.
ParsedQuery ParseSearchWords(std::string_view text, SearchType type, const LoadedIndex& lexicon,
                             const std::string& windowCaption, Host& host,
                             bool ignoreAccents = false,
                             OtherTypeNeeded otherType = OtherTypeNeeded::SwitchType);

} // namespace trovella
