/*
 * Runs `trvl search`: turns the arguments into a SearchRequest and a SearchOutput, runs one search
 * through Searcher::ClickSearch as the window's Search button would, and prints the outcome.
 * Search does its steps in a fixed order: usage, loading the program texts, the search, the
 * results text or nothing, the unreadable-files notice on standard error, the report, and last the
 * JSON document, so that the document can name the HTML report it points to. Engine texts are
 * Windows-1252 and are converted for the stream. Found paths are written from their own bytes
 * through ShownName or PathMember. The exit status is 0, 1 or 2, as kUsage states.
 */
#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/JsonOutput.h"
#include "cli/TerminalText.h"

#include "base/Codec1252.h"
#include "base/ProgramTexts.h"
#include "base/Strings.h"
#include "reports/HtmlReport.h"
#include "reports/ReportParts.h"
#include "reports/TextReport.h"
#include "search/WordSearch.h"
#include "text/DisplayEntities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace trovella::cli {
namespace {

// Printed on standard output for a lone --help or -h, and passed to UsageError with each parse
// problem.
constexpr const char* kUsage =
    "usage: trvl search INDEX --top DIR [--type any|all|phrase] [--ignore-accents] [--file PATH]\n"
    "                   [--sort] [--extracts N] [--extract-size 1-9]\n"
    "                   [--descriptions|--no-descriptions] [--filepaths]\n"
    "                   [--report html[=FILE]|text] [--json] [--] WORDS...\n"
    "--ignore-accents: a word also finds the indexed words that differ from it only by\n"
    "accents (cafe finds caf\xc3\xa9 and CAF\xc3\x89), in every search type and stem.\n"
    "--json: one JSON document on standard output instead of the results text:\n"
    "  {\"index\", \"top_folder\", \"type\": \"any\"|\"all\"|\"phrase\", \"ignore_accents\",\n"
    "   \"words\": [as typed], \"expanded_words\": [indexed words a stem or accents matched],\n"
    "   \"files\": [{\"path\", \"relative_path\", \"title\" (null when not HTML),\n"
    "              \"opening_text\" (when not HTML), \"description\" (unless\n"
    "              --no-descriptions), \"occurrence_value\"}, ...] in the listed order,\n"
    "   \"count\", \"max_files_reached\", \"unreadable_files\", \"report\" (with --report html)}\n"
    "  A path that is not UTF-8 has its bytes that are not as U+FFFD, and KEY_base64 beside\n"
    "  it with the exact bytes in base64. Not with --report text.\n"
    "Exit status: 0 files found, 1 nothing found, 2 bad usage or the search cannot run.\n";

// The words as typed, split at spaces.
std::vector<std::string> TypedWords(const std::string& text) {
    // Repeated, leading or trailing spaces give no empty words. Example: "a  b " gives ["a", "b"].
    // The final find returns npos, which min turns into text.size().
    std::vector<std::string> words;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// What a search prints besides the request.
struct SearchOutput {
    std::string reportFile;         // the page's path given with --report html=FILE
    bool json = false;              // --json
    std::vector<std::string> words; // the search words as typed (UTF-8)
};

// Fills request from args; "" on success, else what is wrong.
std::string ParseSearchArgs(const Args& args, SearchRequest& request, SearchOutput& output) {
    std::vector<std::string> positional;
    std::string words;
    bool haveTop = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it. It returns false when
        // the option is the last argument. The value is taken as it stands, even if it starts with
        // "-".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        // Everything after "--" is a positional, so search words that start with "-" can be given
        // there.
        if (a == "--") {
            for (++i; i < args.size(); ++i)
                positional.push_back(args[i]);
            break;
        }
        if (a == "--top") {
            if (!value(request.topFolder))
                return "--top needs a folder";
            haveTop = true;
        } else if (a == "--type") {
            std::string t;
            if (!value(t))
                return "--type needs any, all or phrase";
            if (t == "any")
                request.type = SearchType::AnyWord;
            else if (t == "all")
                request.type = SearchType::AllWords;
            else if (t == "phrase")
                request.type = SearchType::ExactPhrase;
            else
                return "--type takes any, all or phrase, not '" + t + "'";
        } else if (a == "--file") {
            if (!value(request.singleFile))
                return "--file needs a path";
            request.searchSingleFile = true;
        } else if (a == "--sort") {
            request.sortMatches = true;
        } else if (a == "--ignore-accents") {
            request.ignoreAccents = true;
        } else if (a == "--extracts") {
            if (!value(request.maxNumExtractsText))
                return "--extracts needs a number";
            const std::string& n = request.maxNumExtractsText;
            // Only the text form is checked here: one to four digits, kept in maxNumExtractsText
            // for the engine.
            if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos)
                return "--extracts takes a number of extracts per file from 1 to 9999, not '" + n +
                       "'";
        } else if (a == "--extract-size") {
            std::string s;
            if (!value(s))
                return "--extract-size needs a digit from 1 to 9";
            if (s.size() != 1 || s[0] < '1' || s[0] > '9')
                return "--extract-size takes a digit from 1 to 9, not '" + s + "'";
            // Stores a zero-based index: "1" gives 0 and "9" gives 8.
            request.sizeOfExtractIndex = s[0] - '1';
        } else if (a == "--descriptions") {
            request.displayDescriptions = true;
        } else if (a == "--no-descriptions") {
            request.displayDescriptions = false;
        } else if (a == "--filepaths") {
            request.displayFilepaths = true;
        } else if (a == "--report") {
            std::string kind;
            if (!value(kind))
                return "--report needs html, html=FILE or text";
            request.generateReport = true;
            // htmlReport is set before validation, but any kind other than "html", "text" or
            // "html=" followed by a name returns an error. "html=" alone is refused because it
            // names no file.
            request.htmlReport = kind.compare(0, 4, "html") == 0;
            if (kind.compare(0, 5, "html=") == 0 && kind.size() > 5)
                output.reportFile = kind.substr(5);
            else if (kind != "html" && kind != "text")
                return "--report needs html, html=FILE or text, not '" + kind + "'";
        } else if (a == "--json") {
            output.json = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else {
            positional.push_back(a);
        }
    }
    // --json with --report text is refused, so the text report never mixes into the JSON on
    // standard output. With --report html, the JSON only gains the report's path.
    if (output.json && request.generateReport && !request.htmlReport)
        return "--json cannot be given with --report text: the text report is not JSON";
    if (positional.empty())
        return "no index file given";
    if (!haveTop)
        return "--top is required";
    if (positional.size() < 2)
        return "no search words given";
    request.indexFile = positional[0];
    // The words are joined with single spaces. Example: the arguments cat and "big dog" give "cat
    // big dog", which TypedWords splits into three words for the JSON.
    for (std::size_t i = 1; i < positional.size(); ++i)
        words += (i > 1 ? " " : "") + positional[i];
    output.words = TypedWords(words);
    // The terminal speaks UTF-8; the engine's text is Windows-1252.
    request.searchWordsText = Utf8To1252(words);
    // As the folder chooser stores it: absolute (the report links to the files through
    // it) and ending with the separator.
    request.topFolder = AsChosenFolder(request.topFolder);
    // A single file may be given relative to the top folder.
    if (request.searchSingleFile && !request.singleFile.empty() &&
        request.singleFile.compare(0, request.topFolder.size(), request.topFolder) != 0)
        request.singleFile = request.topFolder + request.singleFile;
    // On success topFolder is absolute and ends with the separator, so it can be put before each
    // found relative path. A --file value that did not already start with it has been prefixed:
    // top /data/ and --file a.txt give /data/a.txt.
    return "";
}

// ExactPhrase leaves the switch and falls to the final return. That return also covers any other
// enum value, so a key is always returned.
const char* SearchTypeKey(SearchType type) {
    switch (type) {
    case SearchType::AnyWord:
        return "any";
    case SearchType::AllWords:
        return "all";
    case SearchType::ExactPhrase:
        break;
    }
    return "phrase";
}

// The results box as written to stream. The box holds each found file's path as far as
// Windows-1252 can, for the window; here the path is written from its own bytes, as every
// path trvl writes (TerminalText.h).
std::string ShownResults(std::FILE* stream, const SearchRequest& request,
                         const SearchSession& session) {
    // Each found file's entry in the box ends with CR LF, its path in Windows-1252, then CR LF CR
    // LF. The loop finds those endings in order. It converts the text before each one as 1252 and
    // writes the path from its original bytes. If an ending is not found, the loop stops and the
    // rest of the box is converted as 1252 in one piece.
    const std::string_view box = session.resultsText;
    const SearchResults& r = session.results;
    // A negative numFilesFound counts as zero. The loop is also bounded by filesFound, so a count
    // larger than the stored results reads nothing past the end.
    const std::size_t count = static_cast<std::size_t>(std::max(session.numFilesFound, 0));
    std::string out, path, entryEnd;
    out.reserve(box.size() + box.size() / 8);
    std::size_t done = 0;
    // Each file is its shown title, its path and a blank line (WordSearch.cpp).
    for (std::size_t k = 0; k < count && k < r.filesFound.size(); ++k) {
        path.assign(request.topFolder).append(r.filesFound[k]);
        entryEnd.assign(kCrLf).append(Utf8To1252(path)).append(kCrLf).append(kCrLf);
        // The search starts from done, so entries are matched in listed order and text already
        // written is never matched again.
        const std::size_t at = box.find(entryEnd, done);
        if (at == std::string::npos)
            break;
        out += Shown1252(stream, box.substr(done, at - done));
        out += '\n';
        out += ShownName(stream, path);
        out += "\n\n";
        done = at + entryEnd.size();
    }
    out += Shown1252(stream, box.substr(done));
    return out;
}

// The search and what it found as one JSON document (JsonOutput.h).
std::string SearchJson(const SearchRequest& request, const SearchOutput& output,
                       const SearchSession& session, const std::string& reportPath) {
    const SearchResults& r = session.results;
    JsonWriter json;
    json.BeginObject();
    json.PathMember("index", AbsolutePath(request.indexFile));
    json.PathMember("top_folder", request.topFolder);
    json.Key("type").Text(SearchTypeKey(request.type));
    json.Key("ignore_accents").Bool(request.ignoreAccents);
    json.Key("words").BeginArray();
    for (const std::string& word : output.words)
        json.Text(word);
    json.EndArray();
    json.Key("expanded_words").BeginArray();
    // ExpandedWords may return null, which leaves an empty array. The words it gives are engine
    // text, so they are converted from 1252.
    if (const std::vector<std::string>* expanded = ExpandedWords(request, r))
        for (const std::string& word : *expanded)
            json.Text1252(word);
    json.EndArray();
    const std::size_t count = static_cast<std::size_t>(std::max(session.numFilesFound, 0));
    json.Key("files").BeginArray();
    for (std::size_t k = 0; k < count && k < r.filesFound.size(); ++k) {
        json.BeginObject();
        json.PathMember("path", request.topFolder + r.filesFound[k]);
        json.PathMember("relative_path", r.filesFound[k]);
        // A missing title, description, first text or occurrence value falls back to empty or zero
        // rather than reading past a shorter vector.
        const std::string& title = k < r.titles.size() ? r.titles[k] : std::string();
        // The engine's "Not HTML file" marks a file with no HTML title. Its title is written as
        // null, and its opening text is written in its place.
        if (title == "Not HTML file") {
            json.Key("title").Null();
            json.Key("opening_text").Text1252(k < r.firstTexts.size() ? r.firstTexts[k] : "");
        } else {
            json.Key("title").Text1252(DecodeForDisplay(title, Unshowable::AsReference));
        }
        if (request.displayDescriptions) {
            const std::string& description =
                k < r.descriptions.size() ? r.descriptions[k] : std::string();
            json.Key("description")
                .Text1252(description == "Not HTML file"
                              ? std::string()
                              : DecodeForDisplay(description, Unshowable::AsReference));
        }
        // Each file's occurrence_value is the number the engine stored in occurrences, or 0 when
        // no entry is stored for it.
        json.Key("occurrence_value").Number(k < r.occurrences.size() ? r.occurrences[k] : 0);
        json.EndObject();
    }
    json.EndArray();
    json.Key("count").Number(count);
    // true once count reaches kMaxFilesFound: the listing may have stopped at that limit.
    json.Key("max_files_reached").Bool(count >= static_cast<std::size_t>(kMaxFilesFound));
    json.Key("unreadable_files").Number(r.unreadableFiles);
    // The report member is present only when an HTML report was written in this run.
    if (!reportPath.empty())
        json.PathMember("report", reportPath);
    json.EndObject();
    return json.Document();
}

} // namespace

// INDEX --top DIR [options] [--] WORDS...: the search window's Search button. Prints the
// results box as the search leaves it, then the number-of-files label.
int Search(const Args& args) {
    // Help is shown only when it is the sole argument. Anywhere else, --help is an unknown option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    SearchRequest request;
    request.windowCaption = "Search";
    // The search type is what the user asked for: words that need another are refused.
    request.otherTypeNeeded = OtherTypeNeeded::Refuse;
    SearchOutput output;
    const std::string problem = ParseSearchArgs(args, request, output);
    if (!problem.empty())
        return UsageError(problem, kUsage);
    // The program texts are loaded only after parsing succeeds, so a usage error needs no
    // trvl.dat. Failing to load them ends the command with 2 before any search.
    if (const Status texts = LoadProgramTexts("trvl.dat"); !texts.ok()) {
        std::fprintf(stderr, "trvl: %s\n", Shown1252(stderr, texts.message()).c_str());
        return 2;
    }
    CliHost host(MsgAnswer::Yes, false);
    RunControl control;
    SearchSession session;
    // The session reads its companion data in place, since nothing follows this one search.
    session.copyCompanion = false; // one search, then the process ends
    Searcher searcher(session, host, control);
    const SearchOutcome outcome = searcher.ClickSearch(request);
    // An outcome other than Finished ends the command with 2 and prints no results here.
    if (outcome.end != SearchEnd::Finished)
        return 2;
    // In text mode the results and the number-of-files label go out in one write. A newline is
    // added when the box does not end with one, so the label starts on its own line.
    if (!output.json) {
        std::string out = ShownResults(stdout, request, session);
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        out += Shown1252(stdout, session.numFilesFoundText) + "\n";
        std::fputs(out.c_str(), stdout);
    }
    // Written to standard error in both modes, so standard output stays a single JSON document
    // with --json.
    if (session.results.unreadableFiles > 0)
        std::fprintf(
            stderr, "trvl: %s\n",
            Shown1252(stderr, UnreadableFilesText(session.results.unreadableFiles)).c_str());
    std::string reportPath;
    // A report that gives no path means it was not written. The command then ends with 2, and the
    // JSON document is not printed either.
    if (outcome.reportDue && request.htmlReport) {
        HtmlReportOptions options;
        options.keptFilesText = session.resultsText;
        options.reportPath = output.reportFile;
        const HtmlReportResult report = WriteHtmlReport(
            request, session.results, outcome.maxNumExtracts, host, control, options);
        if (report.path.empty())
            return 2;
        if (output.json)
            reportPath = report.path;
        else
            std::printf("%s\n", ShownName(stdout, report.path).c_str());
    } else if (outcome.reportDue) {
        StringReportDisplay display;
        ShowTextReport(request, session.results, outcome.maxNumExtracts, display, host);
        std::fputs(("\n" + Shown1252(stdout, display.text)).c_str(), stdout);
    }
    // The JSON is written after the report so that it can carry the report's path.
    if (output.json)
        std::fputs(SearchJson(request, output, session, reportPath).c_str(), stdout);
    // The exit status depends only on whether files were found. Unreadable files do not change it.
    return session.numFilesFound > 0 ? 0 : 1;
}

} // namespace trovella::cli
