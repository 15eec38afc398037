#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/TerminalText.h"

#include "base/Codec1252.h"
#include "base/ProgramTexts.h"
#include "base/Strings.h"
#include "reports/HtmlReport.h"
#include "reports/TextReport.h"
#include "search/WordSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace trovella::cli {
namespace {

constexpr const char* kUsage =
    "usage: trvl search INDEX --top DIR [--type any|all|phrase] [--ignore-accents] [--file PATH]\n"
    "                   [--sort] [--extracts N] [--extract-size 1-9]\n"
    "                   [--descriptions|--no-descriptions] [--filepaths]\n"
    "                   [--report html[=FILE]|text] [--] WORDS...\n"
    "--ignore-accents: a word also finds the indexed words that differ from it only by\n"
    "accents (cafe finds caf\xc3\xa9 and CAF\xc3\x89), in every search type and stem.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "trvl: %s\n%s", ShownName(stderr, problem).c_str(), kUsage);
    return 2;
}

// Fills request from args; "" on success, else what is wrong. reportFile: the page's
// path given with --report html=FILE.
std::string ParseSearchArgs(const Args& args, SearchRequest& request, std::string& reportFile) {
    std::vector<std::string> positional;
    std::string words;
    bool haveTop = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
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
                return "--type needs any, all or phrase, not '" + t + "'";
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
        } else if (a == "--extract-size") {
            std::string s;
            if (!value(s) || s.size() != 1 || s[0] < '1' || s[0] > '9')
                return "--extract-size needs a digit from 1 to 9";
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
            request.htmlReport = kind.compare(0, 4, "html") == 0;
            if (kind.compare(0, 5, "html=") == 0 && kind.size() > 5)
                reportFile = kind.substr(5);
            else if (kind != "html" && kind != "text")
                return "--report needs html, html=FILE or text, not '" + kind + "'";
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty())
        return "no index file given";
    if (!haveTop)
        return "--top is required";
    if (positional.size() < 2)
        return "no search words given";
    request.indexFile = positional[0];
    for (std::size_t i = 1; i < positional.size(); ++i)
        words += (i > 1 ? " " : "") + positional[i];
    // The terminal speaks UTF-8; the engine's text is Windows-1252.
    request.searchWordsText = Utf8To1252(words);
    // As the folder chooser stores it: absolute (the report links to the files through
    // it) and ending with the separator.
    request.topFolder = AsChosenFolder(request.topFolder);
    // A single file may be given relative to the top folder.
    if (request.searchSingleFile && !request.singleFile.empty() &&
        request.singleFile.compare(0, request.topFolder.size(), request.topFolder) != 0)
        request.singleFile = request.topFolder + request.singleFile;
    return "";
}

} // namespace

// INDEX --top DIR [options] [--] WORDS...: the search window's Search button. Prints the
// results box as the search leaves it, then the number-of-files label.
int Search(const Args& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    SearchRequest request;
    request.windowCaption = "Search";
    std::string reportFile;
    const std::string problem = ParseSearchArgs(args, request, reportFile);
    if (!problem.empty())
        return Usage(problem);
    if (const Status texts = LoadProgramTexts("trvl.dat"); !texts.ok()) {
        std::fprintf(stderr, "trvl: %s\n", Shown1252(stderr, texts.message()).c_str());
        return 2;
    }
    CliHost host(MsgAnswer::Yes, false);
    RunControl control;
    SearchSession session;
    session.copyCompanion = false; // one search, then the process ends
    Searcher searcher(session, host, control);
    const SearchOutcome outcome = searcher.ClickSearch(request);
    if (outcome.end != SearchEnd::Finished)
        return 2;
    std::string out = Shown1252(stdout, session.resultsText);
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    out += Shown1252(stdout, session.numFilesFoundText) + "\n";
    std::fputs(out.c_str(), stdout);
    if (session.results.unreadableFiles > 0)
        std::fprintf(
            stderr, "trvl: %s\n",
            Shown1252(stderr, UnreadableFilesText(session.results.unreadableFiles)).c_str());
    if (outcome.reportDue && request.htmlReport) {
        HtmlReportOptions options;
        options.keptFilesText = session.resultsText;
        options.reportPath = reportFile;
        const HtmlReportResult report = WriteHtmlReport(
            request, session.results, outcome.maxNumExtracts, host, control, options);
        if (report.path.empty())
            return 2;
        std::printf("%s\n", ShownName(stdout, report.path).c_str());
    } else if (outcome.reportDue) {
        StringReportDisplay display;
        ShowTextReport(request, session.results, outcome.maxNumExtracts, display, host);
        std::fputs(("\n" + Shown1252(stdout, display.text)).c_str(), stdout);
    }
    return session.numFilesFound > 0 ? 0 : 1;
}

} // namespace trovella::cli
