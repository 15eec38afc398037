#include "search/WordSearch.h"

#include "base/Codec1252.h"
#include "base/FileSystemQueries.h"
#include "base/Letters.h"
#include "base/NumberFormat.h"
#include "base/OrderedWork.h"
#include "base/ProgramTexts.h"
#include "base/Strings.h"
#include "documents/FoundFileHead.h"
#include "search/ExtractScanner.h"
#include "search/IndexLoading.h"
#include "search/MaxExtracts.h"
#include "text/DisplayEntities.h"
#include "text/Entities.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <unordered_set>

namespace trovella {
namespace {

constexpr std::size_t kSnipLength = 1024;

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The single file's path relative to the top folder: the top-folder prefix is cut by
// its length, not compared.
std::string RelativeSingleFile(const SearchRequest& request) {
    return request.singleFile.size() > request.topFolder.size()
               ? request.singleFile.substr(request.topFolder.size())
               : std::string();
}

// A single word searches as "Any word", whichever type is selected: there is no phrase
// or combination to test.
SearchType EffectiveType(std::size_t numWords, SearchType selected) {
    return numWords == 1 ? SearchType::AnyWord : selected;
}

// The sorted listing's order: higher total first, and among equal totals the path
// later in byte order first. This is exactly the descending byte order of the listing's
// earlier sort key, the total right-aligned in 9 characters followed by the path, kept
// so that saved listings and reports compare: a total of 10 digits or more keeps its
// last 9 as zero-padded digits, which rank above every shorter total and among 9-digit
// totals by their value. As the key covers the whole path, entries that compare equal
// are the same text, so no tie order can show.
bool SortsBefore(std::uint32_t totalA, std::string_view pathA, std::uint32_t totalB,
                 std::string_view pathB) {
    constexpr std::uint32_t kNineDigits = 100'000'000;
    constexpr std::uint32_t kTenDigits = 1'000'000'000;
    auto rank = [](std::uint32_t total) {
        return total < kNineDigits ? total : kNineDigits + total % kTenDigits;
    };
    const std::uint32_t a = rank(totalA);
    const std::uint32_t b = rank(totalB);
    return a != b ? a > b : pathA > pathB;
}

bool EndsWithIndexHtml(std::string_view path) {
    constexpr std::string_view kName = "index.html";
    return path.size() >= kName.size() &&
           LowerCase(path.substr(path.size() - kName.size())) == kName;
}

} // namespace

void Searcher::SetResults(std::string text) {
    session_.resultsText = std::move(text);
    host_.SetLabel(Field::SearchResults, session_.resultsText);
}

void Searcher::AppendResults(const std::string& text) {
    session_.resultsText += text;
    host_.SetLabel(Field::SearchResults, session_.resultsText);
}

void Searcher::SetCaption(const char* caption) {
    session_.searchButtonCaption = caption;
    host_.SetLabel(Field::SearchButton, caption);
}

std::string Searcher::ExistingFile(const std::string& topFolder, std::size_t i,
                                   FileStamp* stamp) const {
    if (!session_.index.MayOpen(i))
        return "";
    std::string path = topFolder;
    path += session_.index.File(i);
    FileStamp found;
    bool regular = false;
    if (!StampFile(path, found, &regular) || !regular)
        return "";
    if (stamp)
        *stamp = found;
    return path;
}

void Searcher::ShowNotSpecified(const std::string& what) {
    std::string lower = what;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    host_.Message("Please select " + std::string(what == "Index file" ? "an" : "a") + " " + lower +
                      kCrLf + GetText(TextId::ByClickingOnThatButton),
                  what + " not specified", MsgIcon::None, MsgButtons::Ok);
}

bool Searcher::CheckTopFolder(const SearchRequest& request) {
    const LoadedIndex& index = session_.index;
    for (std::size_t i = 0; i < index.NumFiles(); ++i) {
        if (EndsWithIndexHtml(index.File(i)))
            continue;
        if (!ExistingFile(request.topFolder, i).empty()) {
            session_.topFolderVerified = true;
            return true;
        }
    }
    return false;
}

bool Searcher::CheckSingleFileIndexed(const SearchRequest& request, const std::string& title) {
    const LoadedIndex& index = session_.index;
    if (index.FindFile(RelativeSingleFile(request), true) < 0) {
        host_.Message(GetText(TextId::FileNotIndexed), title, MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    return true;
}

std::int32_t Searcher::LexiconRow(std::string_view word) const {
    return session_.index.RowOf(word);
}

void Searcher::DisplayNoFilesFound(const SearchRequest& request) {
    static const char* const kAllFiles[] = {"No file contains any of the search words.",
                                            "No file contains all the search words.",
                                            "No file contains that phrase."};
    static const char* const kSingleFile[] = {"The file does not contain any of the search words.",
                                              "The file does not contain all the search words.",
                                              "The file does not contain that phrase."};
    const int type = static_cast<int>(request.type);
    const int t = type >= 0 && type <= 2 ? type : 0;
    SetResults(std::string(request.searchSingleFile ? kSingleFile[t] : kAllFiles[t]) + kCrLf);
}

bool Searcher::ListFoundFile(const SearchRequest& request, std::size_t k, std::size_t file,
                             const FileStamp& stamp, std::uint32_t total) {
    SearchResults& r = session_.results;
    try {
        const std::string path = request.topFolder + r.filesFound[k];
        r.occurrences.resize(k + 1);
        r.occurrences[k] = total;
        r.titles.resize(k + 1);
        r.firstTexts.resize(k + 1);
        r.descriptions.resize(k + 1);
        // What the index run read of the file, while the file is as it was then.
        StoredHead stored;
        const bool known = session_.index.StoredHeadOf(file, stored) && stored.Fits(stamp);
        std::string firstText;
        r.titles[k] = known ? std::move(stored.head.title)
                            : FoundFileTitle(path, firstText, kOpeningTextLength);
        if (known)
            firstText = std::move(stored.head.firstText);
        std::string shown;
        if (r.titles[k] == "Not HTML file") {
            r.firstTexts[k] = firstText;
            shown = "\"" + firstText + "\"";
        } else {
            shown = StripEntityRemnants(DecodeForDisplay(r.titles[k], Unshowable::AsReference));
        }
        if (k == 0)
            session_.resultsText.clear();
        // The results box holds Windows-1252 text; the path is in the file system's
        // encoding.
        AppendResults(shown + kCrLf + Utf8To1252(path) + kCrLf + kCrLf);
        if (request.displayDescriptions)
            r.descriptions[k] = known ? std::move(stored.head.description)
                                      : FoundFileDescription(path, kDescriptionLimit);
        return true;
    } catch (const std::bad_alloc&) {
        host_.Message("Error 7: Out of memory", "Error", MsgIcon::Exclamation, MsgButtons::Ok);
        std::string& box = session_.resultsText;
        if (box.size() > kSnipLength) {
            box.resize(CutBeforeShownReference(box, box.size() - kSnipLength));
            box += std::string(" [snip]") + kCrLf + kCrLf;
            host_.SetLabel(Field::SearchResults, box);
        }
        return false;
    }
}

void Searcher::ClickStop() {
    control_.stop = true;
    SetCaption("Search");
}

SearchOutcome Searcher::ClickSearch(const SearchRequest& request) {
    SearchOutcome outcome = SearchOnce(request);
    // What was read from a damaged part of the companion is not shown: the index is loaded
    // again from its index file, which makes a new companion, and the search runs again.
    if (control_.abort)
        return outcome;
    switch (ReloadIfCompanionDamaged(LoadRequestFor(request), host_, session_.index)) {
    case CompanionReload::NotDamaged:
        break;
    case CompanionReload::Reloaded:
        outcome = SearchOnce(request);
        break;
    case CompanionReload::Failed: // its message was shown; nothing read may stand
        session_.indexLoaded = false;
        ClearResults();
        SetResults("");
        outcome.end = SearchEnd::NotLoaded;
        outcome.reportDue = false;
        break;
    }
    return outcome;
}

IndexLoadRequest Searcher::LoadRequestFor(const SearchRequest& request) const {
    IndexLoadRequest load;
    load.indexFile = request.indexFile;
    load.copyCompanion = session_.copyCompanion;
    load.searchButtonCaption = request.searchButtonCaption;
    load.control = &control_;
    return load;
}

SearchOutcome Searcher::SearchOnce(const SearchRequest& request) {
    SearchOutcome outcome;
    outcome.searchType = request.type;
    outcome.maxNumExtractsText = request.maxNumExtractsText;
    SetResults("");
    // The count of an earlier search must not stand beside a search that is refused.
    session_.numFilesFoundText.clear();
    host_.SetLabel(Field::NumFilesFound, "");
    if (request.indexFile.empty()) {
        ShowNotSpecified("Index file");
        return outcome;
    }
    if (!IsRegularFile(request.indexFile)) {
        const std::string kind = NotRegularFileKind(request.indexFile);
        host_.Message(kind.empty() ? std::string("Index file not found.")
                                   : IndexNotAFileText(Utf8To1252(request.indexFile), kind),
                      "Search", MsgIcon::Exclamation, MsgButtons::Ok);
        return outcome;
    }
    if (request.topFolder.empty()) {
        ShowNotSpecified("Top folder");
        return outcome;
    }
    if (request.searchSingleFile && request.singleFile.empty()) {
        host_.Message(GetText(TextId::SpecifyFileToBeSearched), "", MsgIcon::None, MsgButtons::Ok);
        return outcome;
    }
    if (request.generateReport) {
        const MaxExtractsCheck check =
            ValidateMaxNumExtracts(request.maxNumExtractsText, request.searchButtonCaption, host_);
        outcome.maxNumExtractsText = check.boxText;
        if (!check.valid)
            return outcome;
        outcome.maxNumExtracts = check.maxNumExtracts;
    }

    session_.searchWordsChanged = false;
    if (session_.indexLoaded && !session_.index.StillCurrent(request.indexFile))
        session_.indexLoaded = false; // an index run replaced it since it was loaded
    if (!session_.indexLoaded)
        session_.indexLoaded = LoadIndex(LoadRequestFor(request), host_, session_.index);
    if (!session_.indexLoaded) {
        outcome.end = SearchEnd::NotLoaded;
        outcome.closeWindow = control_.abort;
        return outcome;
    }
    if (request.searchSingleFile &&
        !CheckSingleFileIndexed(request, GetText(TextId::SearchSingleFile)))
        return outcome;
    const ParsedQuery query = ParseSearchWords(request.searchWordsText, request.type,
                                               session_.index, request.windowCaption, host_,
                                               request.ignoreAccents, request.otherTypeNeeded);
    outcome.searchType = query.type;
    if (!query.ok) {
        if (query.nothingToMatch) {
            // Every stem matched nothing: no message, the no-match text instead.
            session_.results = SearchResults{};
            session_.results.numFilesIndexed =
                static_cast<std::uint32_t>(session_.index.NumFiles());
            session_.numFilesFound = 0;
            Finish(request, {});
            outcome.end = SearchEnd::Finished;
        }
        return outcome;
    }
    if (!CheckTopFolder(request) && !session_.topFolderVerified) {
        host_.Message(std::string("No indexed file occurs in the top folder or any subfolder.") +
                          kCrLf + kCrLf + "There seems to be a mismatch between the top folder" +
                          kCrLf + "and the index file.",
                      "Search", MsgIcon::Critical, MsgButtons::Ok);
        return outcome;
    }
    session_.sortSwitchedOnAfterListing = false;
    failed_ = false;
    const bool completed = RunSearch(request, query.words);
    outcome.end = failed_ ? SearchEnd::Failed : completed ? SearchEnd::Finished : SearchEnd::Quit;
    outcome.reportDue = completed && request.generateReport && session_.numFilesFound > 0;
    outcome.closeWindow = control_.abort;
    return outcome;
}

bool Searcher::RunSearch(const SearchRequest& request, const std::vector<std::string>& words) {
    const std::size_t numFiles = session_.index.NumFiles();

    session_.numFilesFoundText.clear();
    host_.SetLabel(Field::NumFilesFound, "");
    SetResults(std::string(kCrLf) + "Now searching ...");
    stopped_ = false;

    Scope scope;
    scope.singleFile = request.searchSingleFile;
    if (request.searchSingleFile) {
        const std::int64_t i = session_.index.FindFile(RelativeSingleFile(request), false);
        scope.single = i < 0 ? -1 : i + 1;
    }

    // Totals in 32 bits: 255 per word, so any realistic number of words fits.
    std::vector<std::uint32_t> totals;
    std::vector<std::vector<std::uint32_t>> occurrences;
    std::vector<std::string> matched;
    switch (ReadWordRows(words, request.type, request.ignoreAccents, scope, totals, occurrences,
                         matched)) {
    case RowsRead::Aborted:
        return false;
    case RowsRead::Failed:
        failed_ = true;
        ClearResults();
        SetResults(std::string(kCrLf) + "The search could not be completed.");
        SetCaption("Search");
        return true;
    case RowsRead::NothingFound:
        FinishWithNothingFound(request, words);
        return true;
    case RowsRead::Read:
        break;
    }
    std::uint32_t unreadable = 0; // matching files that could not be opened

    control_.stop = false;
    SetCaption("Stop");

    const SearchType effective = EffectiveType(words.size(), request.type);
    if (effective != SearchType::AnyWord)
        TotalFilesWithEveryWord(request, words, effective, scope, occurrences, totals, unreadable);

    // The listing. The found files of the previous search are replaced only now: a
    // search abandoned before this point leaves them for the reports.
    SearchResults& r = session_.results;
    r = SearchResults{};
    r.searchWords = words;
    r.ignoreAccents = request.ignoreAccents;
    if (request.ignoreAccents)
        r.matchedWords = std::move(matched);
    r.numFilesIndexed = static_cast<std::uint32_t>(numFiles);
    const std::size_t count = request.sortMatches ? ListByTotal(request, totals, unreadable)
                                                  : ListInIndexOrder(request, totals, unreadable);
    // Only the files listed count as found: the reports read titles for all of them.
    r.filesFound.resize(count);
    r.titles.resize(count);
    r.firstTexts.resize(count);
    r.descriptions.resize(count);
    session_.numFilesFound = static_cast<int>(count);
    r.unreadableFiles = unreadable;
    Finish(request, words);
    return true;
}

// The found files of the previous search give way to an empty result, so that the
// reports never read a stale listing under a "nothing found" text.
void Searcher::FinishWithNothingFound(const SearchRequest& request,
                                      const std::vector<std::string>& words) {
    ClearResults();
    Finish(request, words);
}

void Searcher::ClearResults() {
    session_.results = SearchResults{};
    session_.results.numFilesIndexed = static_cast<std::uint32_t>(session_.index.NumFiles());
    session_.numFilesFound = 0;
    session_.numFilesFoundText.clear();
    host_.SetLabel(Field::NumFilesFound, "");
}

// Looks up the words' rows in the lexicon (with accents ignored, the rows of every word
// that differs from it only by accents), then reads each row of the data file. "Any word"
// adds each row to totals (sized to the files) as it is read, once however many search
// words lead to it, so that a stem expanded to thousands of words needs one row of
// memory, not thousands; the other types keep, per search word, the sum of its rows in
// occurrences for TotalFilesWithEveryWord, and totals stay zero. A word missing from the
// lexicon ends the search as nothing found unless "Any word" is selected; the abort
// request is checked after every word. A row that is not what the index run wrote fails
// the search.
Searcher::RowsRead Searcher::ReadWordRows(const std::vector<std::string>& words,
                                          SearchType selected, bool ignoreAccents,
                                          const Scope& scope, std::vector<std::uint32_t>& totals,
                                          std::vector<std::vector<std::uint32_t>>& occurrences,
                                          std::vector<std::string>& matched) {
    const LoadedIndex& index = session_.index;
    const std::size_t numFiles = index.NumFiles();
    const std::size_t n = words.size();

    std::vector<std::vector<std::uint32_t>> rows(n);
    std::size_t found = 0; // words with a row
    for (std::size_t i = 0; i < n; ++i) {
        if (ignoreAccents) {
            for (const std::size_t k : index.WordsWithoutAccents(words[i], false)) {
                rows[i].push_back(index.WordRow(k));
                matched.emplace_back(index.Word(k));
            }
        } else if (const std::int32_t row = LexiconRow(words[i]); row != -1) {
            rows[i].push_back(static_cast<std::uint32_t>(row));
        }
        found += rows[i].empty() ? 0 : 1;
        if (rows[i].empty() && selected != SearchType::AnyWord)
            return RowsRead::NothingFound;
        host_.Yield();
        if (control_.abort)
            return RowsRead::Aborted;
    }
    if (n == 0 || (n == 1 && found == 0))
        return RowsRead::NothingFound;
    std::sort(matched.begin(), matched.end());
    matched.erase(std::unique(matched.begin(), matched.end()), matched.end());

    const SearchType effective = EffectiveType(n, selected);
    totals.assign(numFiles, 0);
    occurrences.assign(effective == SearchType::AnyWord ? 0 : n, {});
    std::vector<std::uint8_t> row;
    // The rows "Any word" has added: with accents ignored, search words can share them.
    std::unordered_set<std::uint32_t> added;
    for (std::size_t i = 0; i < n; ++i) {
        if (effective != SearchType::AnyWord)
            occurrences[i].assign(numFiles, 0);
        for (const std::uint32_t r : rows[i]) {
            if (effective == SearchType::AnyWord && !added.insert(r).second)
                continue;
            row.assign(numFiles, 0);
            // A row beyond the matrix (a lexicon that does not fit its data file) reads
            // as zeros. The others come from the data file as the load checked it, and
            // only when they are what the index holds.
            if (r >= 1 && r <= index.NumWords() && numFiles > 0 && !index.ReadRow(r, row.data())) {
                // A damaged part of the companion is no fault of the data file: the
                // search is made again from the index file (ClickSearch).
                if (index.CompanionDamaged())
                    return RowsRead::NothingFound;
                host_.Message(DamagedDataFileText(index.dataFile), "Error", MsgIcon::Critical,
                              MsgButtons::Ok);
                return RowsRead::Failed;
            }
            std::vector<std::uint32_t>& sums =
                effective == SearchType::AnyWord ? totals : occurrences[i];
            for (std::size_t k = 0; k < numFiles; ++k)
                if (effective != SearchType::AnyWord || scope.Includes(k))
                    sums[k] += row[k];
        }
        host_.Yield();
        if (control_.abort)
            return RowsRead::Aborted;
    }
    return RowsRead::Read;
}

// "All words" and "Exact phrase" over the rows ReadWordRows kept: a file in scope totals
// the sum of its words' values, or zero when one word is missing. An "Exact phrase"
// candidate then counts only when its file is read and holds the phrase (ConfirmPhrase);
// a candidate that cannot be read adds to unreadable. A Stop ends this pass only (files
// after it keep a zero total): the files confirmed so far are listed in full, and a new
// Stop ends the listing.
void Searcher::TotalFilesWithEveryWord(const SearchRequest& request,
                                       const std::vector<std::string>& words, SearchType effective,
                                       const Scope& scope,
                                       const std::vector<std::vector<std::uint32_t>>& occurrences,
                                       std::vector<std::uint32_t>& totals,
                                       std::uint32_t& unreadable) {
    const std::size_t numFiles = session_.index.NumFiles();
    const std::size_t n = words.size();
    auto value = [&](std::size_t word, std::size_t file) -> std::uint32_t {
        const auto& r = occurrences[word];
        return file < r.size() ? r[file] : 0;
    };
    const bool phrase = effective == SearchType::ExactPhrase;
    std::vector<std::size_t> candidates; // files to read for the phrase, in index order
    for (std::size_t k = 0; k < numFiles; ++k) {
        if (scope.Includes(k)) {
            std::uint32_t total = 0;
            for (std::size_t j = 0; j < n; ++j) {
                const std::uint32_t v = value(j, k);
                if (v == 0) {
                    total = 0;
                    break;
                }
                total += v;
            }
            totals[k] = total;
            if (phrase && total >= 1)
                candidates.push_back(k);
            // Adding up the rows of a file takes no time: the window is let live every
            // 256 files.
            if (k % 256 == 0) {
                host_.Yield();
                if (control_.stop) {
                    control_.stop = false;
                    stopped_ = true;
                    // No phrase is confirmed yet: no candidate is listed.
                    for (const std::size_t c : candidates)
                        totals[c] = 0;
                    return;
                }
            }
        }
        if (scope.IsTheSingleFile(k))
            break;
    }
    if (!candidates.empty())
        ConfirmPhrase(request, words, candidates, totals, unreadable);
}

void Searcher::ConfirmPhrase(const SearchRequest& request, const std::vector<std::string>& words,
                             const std::vector<std::size_t>& candidates,
                             std::vector<std::uint32_t>& totals, std::uint32_t& unreadable) {
    // The candidates' files are read on worker threads, a few batches ahead of the one
    // whose answers are awaited, and the answers are taken in index order. A batch of
    // files per job keeps the threads from waking each other for every file.
    constexpr std::size_t kBatch = 8;
    enum class Answer { Found, NotFound, Unreadable, OutOfMemory };
    using Batch = std::vector<std::string>; // "" for a file that cannot be read
    const auto test = [&](const Batch& paths, const std::atomic<bool>& cancel) {
        std::vector<Answer> answers(paths.size(), Answer::Unreadable);
        try {
            auto scanner = std::make_unique<ExtractScanner>();
            scanner->settings.searchWords = words;
            scanner->settings.searchType = SearchType::ExactPhrase;
            scanner->settings.ignoreAccents = request.ignoreAccents;
            scanner->phraseTestOnly = true;
            for (std::size_t j = 0; j < paths.size() && !cancel; ++j) {
                if (paths[j].empty())
                    continue;
                scanner->ScanFile(paths[j]);
                answers[j] = scanner->phraseFound() ? Answer::Found : Answer::NotFound;
            }
        } catch (const std::bad_alloc&) {
            answers.assign(paths.size(), Answer::OutOfMemory);
        }
        return answers;
    };
    const unsigned workers = WorkerCount(0);
    const std::size_t ahead = 2 * std::size_t{workers};
    OrderedWork<Batch, std::vector<Answer>> readers(test, workers, ahead);
    // The batches are made (their files looked up) only when their turn is near, so no
    // file past the listing's end is looked at.
    const std::size_t numBatches = (candidates.size() + kBatch - 1) / kBatch;
    std::size_t queued = 0;
    const auto queueUpTo = [&](std::size_t end) {
        for (end = std::min(end, numBatches); queued < end; ++queued) {
            Batch batch;
            for (std::size_t i = queued * kBatch;
                 i < std::min((queued + 1) * kBatch, candidates.size()); ++i)
                batch.push_back(ExistingFile(request.topFolder, candidates[i]));
            readers.Add(std::move(batch));
        }
    };
    const auto goOn = [&] {
        host_.Yield();
        return !control_.stop;
    };
    // Both listings take the first kMaxFilesFound matching files in index order, so the
    // files after that many confirmed ones need not be read: the listing, the count and
    // the reports are the same without them.
    std::size_t confirmed = 0;
    std::size_t i = 0;
    bool stopped = false, listingFull = false;
    for (std::size_t batch = 0; batch < numBatches && !stopped && !listingFull; ++batch) {
        queueUpTo(batch + 1 + ahead);
        const std::optional<std::vector<Answer>> answers = readers.Take(batch, goOn);
        if (!answers) {
            stopped = true;
            break;
        }
        for (const Answer answer : *answers) {
            const std::size_t k = candidates[i++];
            if (answer == Answer::OutOfMemory)
                throw std::bad_alloc();
            if (answer == Answer::Unreadable) {
                ++unreadable;
                totals[k] = 0;
                continue;
            }
            SetResults("Now searching file #" + std::to_string(k + 1) + " for exact phrase.");
            if (answer == Answer::Found)
                ++confirmed;
            else
                totals[k] = 0;
            listingFull = confirmed == static_cast<std::size_t>(kMaxFilesFound);
            // The window is let live after every file read.
            stopped = !listingFull && !goOn();
            if (listingFull || stopped)
                break;
        }
    }
    if (stopped) {
        control_.stop = false;
        stopped_ = true;
    }
    // The candidates not confirmed: a Stop or the end of the listing came first.
    for (; i < candidates.size(); ++i)
        totals[candidates[i]] = 0;
}

// Lists the files with a total in index order, each as soon as it is found, up to
// kMaxFilesFound; a matching file that cannot be read is counted in unreadable and not
// listed. A Stop ends the listing with "Search terminated." in the box. Returns the
// number of files listed.
std::size_t Searcher::ListInIndexOrder(const SearchRequest& request,
                                       const std::vector<std::uint32_t>& totals,
                                       std::uint32_t& unreadable) {
    const LoadedIndex& index = session_.index;
    SearchResults& r = session_.results;
    std::size_t count = 0;
    for (std::size_t k = 0; k < totals.size() && count < kMaxFilesFound; ++k) {
        if (totals[k] < 1)
            continue;
        FileStamp stamp;
        if (ExistingFile(request.topFolder, k, &stamp).empty()) {
            ++unreadable;
        } else {
            r.filesFound.emplace_back(index.File(k));
            if (!ListFoundFile(request, count, k, stamp, totals[k]))
                break;
            if (++count == kMaxFilesFound)
                break;
        }
        host_.Yield();
        if (control_.stop) {
            AppendResults("Search terminated.");
            stopped_ = true;
            break;
        }
    }
    return count;
}

// Collects the first kMaxFilesFound readable files with a total (in index order; the
// unreadable ones are counted in unreadable), puts them in SortsBefore order, and only
// then lists them, so that filesFound holds every collected file before the first is
// listed. A Stop ends the listing with "Listing terminated." in the box. Returns the
// number of files listed.
std::size_t Searcher::ListByTotal(const SearchRequest& request,
                                  const std::vector<std::uint32_t>& totals,
                                  std::uint32_t& unreadable) {
    const LoadedIndex& index = session_.index;
    std::vector<std::size_t> found;
    std::vector<FileStamp> stamps(totals.size());
    for (std::size_t k = 0; k < totals.size() && found.size() < kMaxFilesFound; ++k) {
        if (totals[k] < 1)
            continue;
        if (ExistingFile(request.topFolder, k, &stamps[k]).empty())
            ++unreadable;
        else
            found.push_back(k);
    }
    std::sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
        return SortsBefore(totals[a], index.File(a), totals[b], index.File(b));
    });
    SearchResults& r = session_.results;
    for (const std::size_t k : found)
        r.filesFound.emplace_back(index.File(k));
    std::size_t count = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!ListFoundFile(request, i, found[i], stamps[found[i]], totals[found[i]]))
            break;
        count = i + 1;
        host_.Yield();
        if (control_.stop) {
            AppendResults("Listing terminated.");
            stopped_ = true;
            break;
        }
    }
    return count;
}

void Searcher::Finish(const SearchRequest& request, const std::vector<std::string>& words) {
    SetCaption("Search");
    session_.results.searchWords = words;
    const int count = session_.numFilesFound;
    if (!request.searchSingleFile)
        session_.numFilesFoundText = "Number of files found with matches:" + Str(count);
    else
        session_.numFilesFoundText = count != 0 ? "Found" : "Not found";
    // A stopped search must never look complete: not in the count, not in the box.
    if (stopped_)
        session_.numFilesFoundText += " (search stopped)";
    host_.SetLabel(Field::NumFilesFound, session_.numFilesFoundText);
    const std::string& box = session_.resultsText;
    const bool saidSo = box.size() >= 11 && box.compare(box.size() - 11, 11, "terminated.") == 0;
    if (count == 0 && stopped_)
        SetResults(std::string("Search terminated.") + kCrLf);
    else if (count == 0)
        DisplayNoFilesFound(request);
    else if (stopped_ && !saidSo)
        AppendResults("Search terminated.");
    if (count == kMaxFilesFound)
        AppendResults(std::string(kCrLf) + "Maximum number of files reached (" +
                      std::to_string(kMaxFilesFound) + ")." + kCrLf);
    // A search of a stale or damaged index must not look complete.
    if (const std::uint32_t n = session_.results.unreadableFiles; n > 0)
        AppendResults(std::string(kCrLf) + UnreadableFilesText(n) + kCrLf);
}

std::string DamagedDataFileText(const std::string& dataFile) {
    return "The data file " + Utf8To1252(dataFile) +
           " does not match its index: it was changed or damaged after it was written." + kCrLf +
           "Delete it to have it created again from the index file, or use the index module to "
           "recreate the index file.";
}

std::string UnreadableFilesText(std::uint32_t count) {
    return (count == 1
                ? std::string("One indexed file that matched")
                : GroupDigits(static_cast<long long>(count)) + " indexed files that matched") +
           " could not be read (moved, deleted or not readable since the index was made).";
}

} // namespace trovella
