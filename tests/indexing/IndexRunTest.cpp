// The index run as a whole: trees on disk in, the compressed index file, the data file,
// the messages and the result line out.

#include "indexing/IndexRun.h"

#include "base/OutputLock.h"
#include "base/ProgramFolder.h"
#include "base/ProgramTexts.h"
#include "base/SqueezeBinding.h"
#include "indexing/Companion.h"
#include "indexing/RunStore.h"
#include "tests/indexing/MemoryFiles.h"
#include "tests/indexing/RunProject.h"
#include "tests/support/TestSupport.h"
#include "text/WordExtractor.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedHost;
using test::TempDir;

// Expected result lines, spaces included, for a completed and a stopped run of the project named
// "proj".
const std::string kCompleted = "Data extraction completed.   Index file is proj_index.trvl.  ";
const std::string kStopped = "Data extraction stopped.  ";

// Encodes n as four little-endian bytes; for example 300 gives 0x2C 0x01 0x00 0x00. The data file
// ends with the decompressed index text's length in this form.
std::string Le32(std::size_t n) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return s;
}

// Joins lines with "\r\n" after each one, the last included, as the index text stores them.
std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

using test::Decompress;
using Project = test::RunProject;

// Scans the recorded labels from newest to oldest, so the result is the control's final text, or
// "" if it was never set.
std::string LastLabel(const ScriptedHost& host, Field control) {
    for (auto it = host.labels.rbegin(); it != host.labels.rend(); ++it)
        if (it->first == control)
            return it->second;
    return "";
}

// A host that acts once, at the first yield after a label matched.
class TriggerHost : public ScriptedHost {
public:
    // Arming happens in SetLabel, but the action runs only in onYield. So it fires at the first
    // yield after the matching label, never inside the label call, and at most once, guarded by
    // fired.
    TriggerHost(std::function<bool(Field, const std::string&)> when, std::function<void()> action)
        : when_(std::move(when)), action_(std::move(action)) {
        onYield = [this] {
            if (armed_ && !fired) {
                fired = true;
                action_();
            }
        };
    }
    // The base call comes first so the label is recorded even when it is the one that arms the
    // trigger.
    void SetLabel(Field control, const std::string& text) override {
        ScriptedHost::SetLabel(control, text);
        if (!armed_ && when_(control, text))
            armed_ = true;
    }
    bool fired = false;

private:
    std::function<bool(Field, const std::string&)> when_;
    std::function<void()> action_;
    bool armed_ = false;
};

// rfind(..., 0) == 0 is a prefix test, so any file number matches.
bool IndexingStarted(Field control, const std::string& text) {
    return control == Field::NowProcessingFile && text.rfind("Now processing file #", 0) == 0;
}
// An exact match on the counting text followed by " ...", which is shown while the counting pass
// runs.
bool CountingStarted(Field control, const std::string& text) {
    return control == Field::NowProcessingFile && text == GetText(TextId::CountingFiles) + " ...";
}
// The totals are shown once the counting pass is over, before the indexing pass.
bool BetweenPasses(Field control, const std::string& text) {
    return control == Field::TotalNumFiles && !text.empty();
}

// ---------------------------------------------------------------------------------
// Golden runs

TEST(IndexRun, GoldenIndexAndDataFiles) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string includedFolders, title;
        std::vector<std::string> text;
        std::string matrix;
    };
    // f1 has beta once and gamma 36 times, so the file's highest count is 36. Beta scales to 255 /
    // 36 = 7.08, which rounds to 7; gamma gets 255.
    const std::string f1 = "beta " + [] {
        std::string s;
        for (int i = 0; i < 36; ++i)
            s += "gamma ";
        return s;
    }();
    // f3 has delta 85 times and beta once: 255 / 85 = 3 for beta, 255 for delta.
    const std::string f3 = [] {
        std::string s;
        for (int i = 0; i < 85; ++i)
            s += "delta\r\n";
        return s;
    }() + "beta\r\n";
    // Expected text per case: the file lines with "\" separators, "End of file list", the distinct
    // word count with the trimmed title (its double quotes turned into apostrophes), the lexicon
    // in byte order with ids in order of first appearance, the "670" end marker, then one row per
    // id. The matrix holds one byte per file per id, row by row. For example, in case two id 1
    // (beta) gives 7,0,3. A file with no words gives a count of 0, no rows and an empty matrix.
    const Case cases[] = {
        {"one file, alpha twice",
         {{"a.txt", "alpha alpha\r\n"}},
         "",
         "TITLE",
         {"\"a.txt\"", "\"End of file list\"", "1,\"TITLE\"", "1,\"alpha\"",
          "670,\"End of lexicon\"", "\"255\""},
         "\xff"},
        // beta: 1 of 36 in file 1 (7), 1 of 85 in file 3 (3); ids in order of first
        // appearance, lexicon in byte order; the title's quotes cannot be stored.
        {"three files in a subfolder",
         {{"sub/f1.txt", f1}, {"sub/f2.txt", "Epsilon!\r\n"}, {"sub/f3.txt", f3}},
         "sub",
         "  Tom's, \"best\"  ",
         {"\"sub\\f1.txt\"", "\"sub\\f2.txt\"", "\"sub\\f3.txt\"", "\"End of file list\"",
          "4,\"Tom's, 'best'\"", "1,\"beta\"", "4,\"delta\"", "3,\"epsilon\"", "2,\"gamma\"",
          "670,\"End of lexicon\"", "\"7,0,3\"", "\"255,-2\"", "\"0,255,0\"", "\"-2,255\""},
         std::string("\x07\x00\x03\xff\x00\x00\x00\xff\x00\x00\x00\xff", 12)},
        {"no words at all",
         {{"n.txt", "123 456 -- 789\r\n"}},
         "",
         "T",
         {"\"n.txt\"", "\"End of file list\"", "0,\"T\"", "670,\"End of lexicon\""},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        for (const auto& [path, bytes] : c.files)
            p.Write(path, bytes);
        p.settings.includedFolders = c.includedFolders;
        p.settings.title = c.title;
        ScriptedHost host;
        const IndexRunOutcome out = p.Start(host);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(out.resultLine, kCompleted);
        EXPECT_EQ(LastLabel(host, Field::CurrentFile), kCompleted);
        EXPECT_TRUE(out.indexCreated);
        // The file total shown at the end equals the number of files written.
        EXPECT_EQ(LastLabel(host, Field::TotalNumFiles),
                  GetText(TextId::TotalNumberOfFiles) + ": " + std::to_string(c.files.size()));
        double bytes = 0;
        for (const auto& f : c.files)
            bytes += static_cast<double>(f.second.size());
        // Size shown in KB, rounded to nearest; the small files here round to 0 KB.
        EXPECT_EQ(LastLabel(host, Field::TotalFileSize),
                  GetText(TextId::TotalSizeOfFiles) + ": " +
                      std::to_string(std::llround(bytes / 1024)) + " KB");
        // The file lines come first, then "End of file list", so index files.size() + 1 is the
        // count line; the part before its comma is the distinct word count.
        const std::string& wordCountLine = c.text[c.files.size() + 1]; // "N,title"
        EXPECT_EQ(LastLabel(host, Field::NowProcessingFile),
                  GetText(TextId::NumberOfDifferentWords) + ": " +
                      wordCountLine.substr(0, wordCountLine.find(',')));
        EXPECT_EQ(LastLabel(host, Field::IndexRunButton), GetText(TextId::CreateIndexFile));
        // A completed run leaves exactly the companion, the data file and the index file in the
        // output folder, in this byte order.
        EXPECT_EQ(p.OutputNames(), (std::vector<std::string>{"proj_companion.trvl",
                                                             "proj_data.trvl", "proj_index.trvl"}));

        const std::string text = Decompress(p.IndexPath());
        EXPECT_EQ(text, Lines(c.text));
        // The data file is the matrix followed by the four-byte length of the decompressed text.
        EXPECT_EQ(ReadAll(p.DataPath()), c.matrix + Le32(text.size()));
    }
}

// ---------------------------------------------------------------------------------
// Random trees against a model built in the test from the word extractor's output

// Records what the extractor hands on: ids in order of first appearance, counts of
// the current file.
struct RecordingSink : WordSink {
    // ids and words persist across files, so an id is fixed at the word's first appearance in the
    // run (1-based, words.size() + 1). counts is cleared by BuildModel before each file.
    std::map<std::string, std::size_t> ids;
    std::vector<std::string> words;
    std::map<std::string, unsigned> counts;
    void RecordOccurrence(std::string_view word) override {
        const std::string w(word);
        if (ids.emplace(w, words.size() + 1).second)
            words.push_back(w);
        ++counts[w];
    }
    std::size_t DistinctWordCount() const override { return words.size(); }
};

// Computes c * 255 / m rounded to nearest, ties to even, and never below 1. For example, c = 1 and
// m = 36 gives q = 7, r = 3, so 7. For c = 1 and m = 2, q = 127 and r = 1 is an exact half with q
// odd, so 128.
unsigned Scaled(unsigned c, unsigned m) {
    const unsigned q = c * 255 / m, r = c * 255 % m;
    unsigned v = 2 * r > m || (2 * r == m && q % 2 == 1) ? q + 1 : q;
    return v < 1 ? 1 : v;
}

// Writes a row as the index text does. A run of two or more zeros becomes "-n", and a single zero
// stays "0". For example, {255,0,0} gives "255,-2" and {0,255,0} gives "0,255,0".
std::string Row(const std::vector<std::uint8_t>& values) {
    std::string row;
    for (std::size_t i = 0; i < values.size();) {
        if (!row.empty())
            row += ",";
        std::size_t zeros = 0;
        while (i + zeros < values.size() && values[i + zeros] == 0)
            ++zeros;
        if (zeros >= 2) {
            row += "-" + std::to_string(zeros);
            i += zeros;
        } else {
            row += std::to_string(values[i]);
            ++i;
        }
    }
    return row;
}

struct ModelFile {
    std::string relative;
    int lineMode;
};

struct Model {
    std::string text, data;
};

// Builds the expected index text and data file by running the same word extractor, with the same
// common words and special-letter setting, over the expected files in walk order. Counts are
// capped at 255 before scaling. A file with no words leaves its column empty, so Scaled is never
// called with m = 0. The title is used as given, so the seeds' titles carry no quotes or edge
// spaces.
Model BuildModel(const Project& p, const std::vector<ModelFile>& files) {
    RecordingSink sink;
    NullHost host;
    RunControl control;
    WordExtractor extractor(sink, host, control);
    extractor.LoadCommonWords(JoinPath(ProgramDataFolder(), "cwds.txt"));
    extractor.SetExcludeSpecialLetters(p.settings.excludeSpecialLetters == 1);
    std::vector<std::map<std::size_t, unsigned>> columns; // per file: id -> value
    std::string text;
    for (const ModelFile& f : files) {
        std::string stored = f.relative;
        // The index stores relative paths with backslashes, as in the golden cases.
        std::replace(stored.begin(), stored.end(), '/', '\\');
        text += "\"" + stored + "\"\r\n";
        sink.counts.clear();
        EXPECT_EQ(extractor.ExtractWordsFromFile(p.top + "/" + f.relative, f.lineMode).message(),
                  "");
        // m is the file's highest capped count, the divisor for every word of that file.
        unsigned m = 0;
        for (const auto& [w, c] : sink.counts)
            m = std::max(m, std::min(c, 255u));
        std::map<std::size_t, unsigned> column;
        for (const auto& [w, c] : sink.counts)
            column[sink.ids[w]] = Scaled(std::min(c, 255u), m);
        columns.push_back(column);
    }
    text += "\"End of file list\"\r\n";
    text += std::to_string(sink.words.size()) + ",\"" + p.settings.title + "\"\r\n";
    // std::map iterates in byte order, which gives the lexicon's order; the ids inside stay in
    // order of first appearance.
    for (const auto& [w, id] : sink.ids) // std::map: byte order
        text += std::to_string(id) + ",\"" + w + "\"\r\n";
    text += "670,\"End of lexicon\"\r\n";
    std::string matrix;
    // Rows run by id from 1 upward, each one byte per file in walk order, with 0 where a file
    // lacks the word.
    for (std::size_t id = 1; id <= sink.words.size(); ++id) {
        std::vector<std::uint8_t> row(files.size(), 0);
        for (std::size_t f = 0; f < files.size(); ++f)
            if (auto it = columns[f].find(id); it != columns[f].end())
                row[f] = static_cast<std::uint8_t>(it->second);
        text += "\"" + Row(row) + "\"\r\n";
        matrix.append(row.begin(), row.end());
    }
    return {text, matrix + Le32(text.size())};
}

// Random text: words with accented letters and capitals, common words, markup,
// entities, numbers and punctuation, lines ending as the line mode says.
class TreeMaker {
public:
    // Reads the common-words list so that some tokens are words the extractor drops. Lines that
    // are empty or begin with an apostrophe are skipped.
    TreeMaker(unsigned seed, bool onlyTwoAccents) : rng_(seed), twoAccents_(onlyTwoAccents) {
        std::string line;
        std::ifstream in(JoinPath(ProgramDataFolder(), "cwds.txt"));
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '\'')
                common_.push_back(line);
    }

    // Uniform over 0 .. n - 1; n must be at least 1.
    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    // Builds a word of 1 to 7 characters; each is an accented byte one time in six. Otherwise it
    // is taken from the first 8 plain letters two times in three, else from all 52. That makes the
    // same short words recur across files.
    std::string Word() {
        static const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        const std::string accents = twoAccents_ ? "\xe9\xfc" : "\xe9\xfc\xc0\xdf\x8a\x9c\xd1\xf1";
        std::string w;
        const std::size_t len = 1 + Pick(7);
        for (std::size_t i = 0; i < len; ++i)
            w += Pick(6) == 0 ? accents[Pick(accents.size())] : plain[Pick(Pick(3) == 0 ? 52 : 8)];
        return w;
    }

    // Five of the twelve choices (7 to 11) give a plain word; the rest give a common word, markup,
    // an entity, a number, a comma or an apostrophe form.
    std::string Token() {
        switch (Pick(12)) {
        case 0:
            return common_.empty() ? "the" : common_[Pick(common_.size())];
        case 1:
            return "<b>";
        case 2:
            return "<a href=\"page.htm\">";
        case 3:
            return "</p>";
        case 4:
            return Pick(2) ? "&amp;" : "caf&eacute;";
        case 5:
            return std::to_string(Pick(1000));
        case 6:
            return Pick(2) ? "," : "it's";
        default:
            return Word();
        }
    }

    // The text and its line mode.
    std::pair<std::string, int> Text() {
        // Line modes 1, 2 and 3 end lines with CRLF, LF and CR.
        const int mode = 1 + static_cast<int>(Pick(3));
        const std::string end = mode == 1 ? "\r\n" : mode == 2 ? "\n" : "\r";
        std::string text;
        const std::size_t lines = 1 + Pick(20);
        for (std::size_t l = 0; l < lines; ++l) {
            const std::size_t tokens = 1 + Pick(12);
            for (std::size_t t = 0; t < tokens; ++t)
                text += (t ? " " : "") + Token();
            text += end;
        }
        // One text in four gets 300 more "many" lines, so that word's count passes the 255 cap and
        // is clipped in both the run and the model.
        if (Pick(4) == 0) // past the cap of 255 counts per file
            for (int i = 0; i < 300; ++i)
                text += "many" + end;
        return {text, mode};
    }

private:
    std::mt19937 rng_;
    bool twoAccents_;
    std::vector<std::string> common_;
};

// Four seeded trees. Even seeds exclude special letters and limit the accents to two, and seed 3
// also leaves out the top folder's files.
TEST(IndexRun, RandomTreesMatchTheModel) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Project p;
        const bool excludeSpecial = seed % 2 == 0;
        TreeMaker maker(seed, excludeSpecial);
        p.settings.excludeSpecialLetters = excludeSpecial ? 1 : 0;
        // Included folders and excluded files are CRLF-separated lists; the excluded file is
        // written with a backslash, relative to the top folder.
        p.settings.includedFolders = "sub\r\nZeta";
        p.settings.includeSubfoldersOfSubfolders = 1;
        p.settings.excludeFilesInTopFolder = seed == 3 ? 1 : 0;
        p.settings.excludedFiles = "sub\\a1.txt";
        p.settings.title = "Random tree " + std::to_string(seed);

        // Folders and names in an order that the walk must not follow.
        const std::vector<std::string> folders = {"", "sub/", "sub/deep/", "Zeta/", "skipped/"};
        std::map<std::string, int> modes; // accepted files
        for (const std::string& folder : folders) {
            const std::size_t n = 1 + maker.Pick(3);
            for (std::size_t i = 0; i < n; ++i) {
                const std::string name =
                    folder + std::string(1, "zaBc"[maker.Pick(4)]) + std::to_string(i) + ".txt";
                auto [text, mode] = maker.Text();
                p.Write(name, text);
                modes[name] = mode;
            }
        }
        // Files no run takes.
        p.Write("sub/empty.txt", "");
        p.Write("sub/binary.txt", std::string("\x01\x02\x03\x04text\x05\x06\x07\x08", 12));
        p.Write("notes.bas", "words with an excluded extension\r\n");
        p.Write("Zeta/pic.gif", "words in a picture\r\n");

        // The walk in byte order, files before folders, as the model sees it.
        std::vector<ModelFile> expected;
        // Mirrors the walk: names sorted by byte, a folder's accepted files first, then its
        // subfolders recursively, with "skipped" left out.
        std::function<void(const std::string&)> walk = [&](const std::string& folder) {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(p.top + "/" + folder))
                names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            for (const std::string& n : names) {
                const std::string rel = folder + n;
                // A file is expected only if it is regular, was written with a mode, is not the
                // excluded sub/a1.txt, and is not a top-folder file when seed 3 leaves those out.
                if (fs::is_regular_file(p.top + "/" + rel) && modes.count(rel) &&
                    rel != "sub/a1.txt" && !(folder.empty() && p.settings.excludeFilesInTopFolder))
                    expected.push_back({rel, modes[rel]});
            }
            for (const std::string& n : names)
                if (fs::is_directory(p.top + "/" + folder + n) && n != "skipped")
                    walk(folder + n + "/");
        };
        walk("");
        const Model model = BuildModel(p, expected);

        ScriptedHost host;
        const IndexRunOutcome out = p.Start(host);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_EQ(out.fileCount, static_cast<std::int32_t>(expected.size()));
        const std::string text = Decompress(p.IndexPath());
        EXPECT_EQ(text, model.text);
        EXPECT_EQ(ReadAll(p.DataPath()), model.data);

        // Again over the same tree, the words taken out by one worker and by eight: the
        // same bytes.
        const std::string index = ReadAll(p.IndexPath()), data = ReadAll(p.DataPath());
        // Rerunning with one and with eight extracting workers must reproduce the first run's
        // index and data bytes exactly.
        for (const unsigned jobs : {1u, 8u}) {
            SCOPED_TRACE(std::to_string(jobs) + " workers");
            IndexRunRequest request = p.Request();
            request.jobs = jobs;
            ScriptedHost again;
            RunControl control;
            ASSERT_EQ(StartIndexRun(request, again, control).end, IndexRunEnd::Completed);
            EXPECT_EQ(ReadAll(p.IndexPath()), index);
            EXPECT_EQ(ReadAll(p.DataPath()), data);
        }
    }
}

// The progress a run reports: one step per file in walk order, the bytes adding up to the
// files' size, and no time left guessed in a run too short to show a pace.
TEST(IndexRun, ProgressCountsFilesAndBytes) {
    // Keeps every progress report in call order.
    struct ProgressHost : ScriptedHost {
        std::vector<RunProgress> reports;
        void Progress(const RunProgress& p) override { reports.push_back(p); }
    };
    Project p;
    const std::vector<std::string> texts = {"alpha beta\r\n", std::string(5000, 'x') + "\r\n",
                                            "gamma\r\n"};
    double total = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        p.Write("f" + std::to_string(i) + ".txt", texts[i]);
        total += static_cast<double>(texts[i].size());
    }
    ProgressHost host;
    RunControl control;
    ASSERT_EQ(StartIndexRun(p.Request(), host, control).end, IndexRunEnd::Completed);
    // One report per file, in walk order. filesDone and bytesDone are running sums, files and
    // bytes the totals, and secondsLeft stays -1 in so short a run.
    ASSERT_EQ(host.reports.size(), texts.size());
    double bytes = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const RunProgress& r = host.reports[i];
        bytes += static_cast<double>(texts[i].size());
        EXPECT_EQ(r.filesDone, static_cast<long long>(i + 1));
        EXPECT_EQ(r.files, 3);
        EXPECT_EQ(r.bytesDone, bytes);
        EXPECT_EQ(r.bytes, total);
        EXPECT_EQ(r.secondsLeft, -1);
    }
}

// ---------------------------------------------------------------------------------
// Checks before the run

TEST(IndexRun, RefusedSettingsWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(IndexSettings&, const Project&)> change;
        std::string message, title;
        SettingField focus;
    };
    // A folder path assumed not to exist on the test machine.
    const std::string missing = "/nonexistent-trovella-folder/";
    const Case cases[] = {
        {"no project name", [](IndexSettings& s, const Project&) { s.projectName = "   "; },
         GetText(TextId::EnterProjectName), "Create index file", SettingField::ProjectName},
        {"nothing at all", [](IndexSettings& s, const Project&) { s = IndexSettings{}; },
         GetText(TextId::EnterProjectName), "Create index file", SettingField::ProjectName},
        {"separator in name", [](IndexSettings& s, const Project&) { s.projectName = "a/b"; },
         "The project name contains an inadmissible character: /", "Project name",
         SettingField::ProjectName},
        {"ampersand in name", [](IndexSettings& s, const Project&) { s.projectName = "a&b"; },
         "The project name contains an inadmissible character: &", "Project name",
         SettingField::ProjectName},
        {"no title", [](IndexSettings& s, const Project&) { s.title = "  "; },
         GetText(TextId::EnterTitle), "Create index file", SettingField::Title},
        {"no top folder", [](IndexSettings& s, const Project&) { s.topFolder = ""; },
         GetText(TextId::SpecifyTopFolder), "Create index file", SettingField::TopFolder},
        {"missing top folder", [&](IndexSettings& s, const Project&) { s.topFolder = missing; },
         GetText(TextId::TopFolderDoesNotExist), "Create index file", SettingField::TopFolder},
        {"top folder is a file",
         [](IndexSettings& s, const Project& p) { s.topFolder = p.top + "/a.txt"; },
         GetText(TextId::TopFolderDoesNotExist), "Create index file", SettingField::TopFolder},
        {"no output folder", [](IndexSettings& s, const Project&) { s.outputFolder = " "; },
         GetText(TextId::SpecifyOutputFolder), "Create index file", SettingField::OutputFolder},
        {"missing output folder",
         [&](IndexSettings& s, const Project&) { s.outputFolder = missing; },
         GetText(TextId::OutputFolderDoesNotExist), "Create index file",
         SettingField::OutputFolder},
        {"backslash entry",
         [](IndexSettings& s, const Project&) { s.excludedFiles = "a.txt\r\n\\old.txt"; },
         GetText(TextId::ExcludedFileNotRelative) + ":\r\n\\old.txt",
         GetText(TextId::ExcludedFiles), SettingField::ExcludedFiles},
        {"slash entry", [](IndexSettings& s, const Project&) { s.excludedFiles = "  /old.txt"; },
         GetText(TextId::ExcludedFileNotRelative) + ":\r\n/old.txt", GetText(TextId::ExcludedFiles),
         SettingField::ExcludedFiles},
        {"drive entry", [](IndexSettings& s, const Project&) { s.excludedFiles = "C:\\old.txt"; },
         GetText(TextId::ExcludedFileNotRelative) + ":\r\nC:\\old.txt",
         GetText(TextId::ExcludedFiles), SettingField::ExcludedFiles},
    };
    // The sizes below are all refused: not a number, negative, exponent form, fraction, trailing
    // unit, and 2147483648, one above the largest 32-bit signed value.
    const std::string badSize = "The minimum file size must be a whole number of bytes, such as "
                                "1000, or empty for no minimum.";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const char* size : {"abc", "-5", "1e9", "12.5", "1000 bytes", "2147483648"})
        all.push_back({size, [size](IndexSettings& s, const Project&) { s.minimumFilesize = size; },
                       badSize, "Create index file", SettingField::MinimumFileSize});
    // With an index already there, the checks still come first: no question is asked
    // about a run that cannot start.
    for (const bool existing : {false, true}) {
        for (const Case& c : all) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", index exists" : ""));
            Project p;
            p.Write("a.txt", "alpha\r\n");
            if (existing)
                std::ofstream(p.IndexPath(), std::ios::binary) << "old index";
            c.change(p.settings, p);
            ScriptedHost host;
            const IndexRunOutcome out = p.Start(host);
            EXPECT_EQ(out.end, IndexRunEnd::NotStarted);
            EXPECT_EQ(out.focus, c.focus);
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, c.message);
            EXPECT_EQ(host.messages[0].title, c.title);
            EXPECT_EQ(host.messages[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(p.OutputNames(), existing ? std::vector<std::string>{"proj_index.trvl"}
                                                : std::vector<std::string>{});
            EXPECT_TRUE(out.resultLine.empty());
        }
    }
    // Spaces around a whole number are fine, and empty means no minimum.
    for (const char* size : {" 2 ", ""}) {
        Project p;
        p.Write("a.txt", "alpha\r\n");
        p.settings.minimumFilesize = size;
        ScriptedHost host;
        EXPECT_EQ(p.Start(host).end, IndexRunEnd::Completed) << size;
    }
}

// Linux folder names may begin or end with spaces: the run includes the folder named, not
// the one its trimmed name would give.
TEST(IndexRun, IncludedFolderNamesKeepTheirSpaces) {
    // Only " lead" and "trail " are entered, not "lead" and "trail", and the top folder's own
    // files are left out.
    Project p;
    p.Write(" lead/a.txt", "alpha\r\n");
    p.Write("lead/b.txt", "beta\r\n");
    p.Write("trail /c.txt", "gamma\r\n");
    p.Write("trail/d.txt", "delta\r\n");
    p.settings.includedFolders = " lead\r\ntrail ";
    p.settings.excludeFilesInTopFolder = 1;
    ScriptedHost host;
    const IndexRunOutcome out = p.Start(host);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_EQ(out.files, (std::vector<std::string>{" lead/a.txt", "trail /c.txt"}));
}

// The backslash entry "sub\old.txt" matches the file sub/old.txt.
TEST(IndexRun, RelativeExcludedFileIsAcceptedAndLeftOut) {
    Project p;
    p.Write("sub/old.txt", "old\r\n");
    p.Write("sub/new.txt", "new\r\n");
    p.settings.includedFolders = "sub";
    p.settings.excludedFiles = "sub\\old.txt";
    ScriptedHost host;
    const IndexRunOutcome out = p.Start(host);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_EQ(out.files, std::vector<std::string>{"sub/new.txt"});
}

// With top-folder files left out and no folders included, the run refuses before any label is set
// or file written.
TEST(IndexRun, NothingIncludedOrNothingFound) {
    {
        Project p;
        p.Write("a.txt", "alpha\r\n");
        p.settings.excludeFilesInTopFolder = 1;
        ScriptedHost host;
        EXPECT_EQ(p.Start(host).end, IndexRunEnd::NotStarted);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "No files are included.");
        EXPECT_EQ(host.messages[0].title, "Create index file");
        EXPECT_TRUE(host.labels.empty());
        EXPECT_TRUE(p.OutputNames().empty());
    }
    // Both files are rejected, binary and empty. The message is chosen by whether subfolders were
    // named and whether any excluded file was listed; "gone.txt" selects the "apart from excluded"
    // text though it does not exist.
    const struct {
        const char *subfolders, *excluded;
        TextId text;
    } cases[] = {{"", "", TextId::NoFileFound},
                 {"", "gone.txt", TextId::NoFileFoundApartFromExcluded},
                 {"sub", "", TextId::NoFileFoundWithSubfolders},
                 {"sub", "gone.txt", TextId::NoFileFoundWithSubfoldersApartFromExcluded}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.text));
        Project p;
        p.Write("binary.txt", std::string(100, '\x01'));
        p.Write("sub/empty.txt", "");
        p.settings.includedFolders = c.subfolders;
        p.settings.excludedFiles = c.excluded;
        ScriptedHost host;
        const IndexRunOutcome out = p.Start(host);
        EXPECT_EQ(out.end, IndexRunEnd::NoFiles);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, GetText(c.text) + ".");
        EXPECT_EQ(host.messages[0].title, "Create index file");
        EXPECT_TRUE(p.OutputNames().empty());
    }
}

// After a completed run the index exists. "No" and "Cancel" both end the run with the old index
// and data bytes unchanged, and "Yes" rewrites them with b.txt added.
TEST(IndexRun, OverwriteQuestion) {
    Project p;
    p.Write("a.txt", "alpha\r\n");
    ScriptedHost first;
    ASSERT_EQ(p.Start(first).end, IndexRunEnd::Completed);
    const std::string index = ReadAll(p.IndexPath()), data = ReadAll(p.DataPath());
    p.Write("b.txt", "beta\r\n");

    const std::string question = "An index file " + p.IndexPath() + " exists.  Overwrite this?";
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
        ScriptedHost host;
        host.answers.push_back(answer);
        EXPECT_EQ(p.Start(host).end, IndexRunEnd::NotStarted);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, question);
        EXPECT_EQ(host.messages[0].title, "Create index file");
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(ReadAll(p.IndexPath()), index);
        EXPECT_EQ(ReadAll(p.DataPath()), data);
    }

    ScriptedHost yes;
    yes.answers.push_back(MsgAnswer::Yes);
    const IndexRunOutcome out = p.Start(yes);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_EQ(out.files, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Decompress(p.IndexPath()).substr(0, 18), "\"a.txt\"\r\n\"b.txt\"\r\n");

    // Also asked when the output folder was typed without its separator.
    IndexRunRequest r = p.Request();
    // Spaces around the output folder and a missing trailing separator still lead to the same
    // index path in the question.
    r.settings.outputFolder = " " + p.out + " ";
    ScriptedHost host;
    host.answers.push_back(MsgAnswer::No);
    RunControl control;
    EXPECT_EQ(StartIndexRun(r, host, control).end, IndexRunEnd::NotStarted);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, question);

    // A stored path from an earlier output folder does not stand in for the file the
    // run will write.
    r = p.Request();
    // The question names the path the run would write, not the stored path.
    r.storedIndexFilePath = p.out + "/elsewhere/proj_index.trvl";
    ScriptedHost stale;
    stale.answers.push_back(MsgAnswer::No);
    EXPECT_EQ(StartIndexRun(r, stale, control).end, IndexRunEnd::NotStarted);
    ASSERT_EQ(stale.messages.size(), 1u);
    EXPECT_EQ(stale.messages[0].text, question);
}

// maxFileCount 3: three files complete. A fourth ends the run as TooManyFiles with the "Stopped at
// 3 files." label, one warning and nothing written.
TEST(IndexRun, FileLimit) {
    for (int files : {3, 4}) {
        SCOPED_TRACE(files);
        Project p;
        for (int i = 0; i < files; ++i)
            p.Write("f" + std::to_string(i) + ".txt", "word\r\n");
        IndexRunRequest r = p.Request();
        r.maxFileCount = 3;
        ScriptedHost host;
        RunControl control;
        const IndexRunOutcome out = StartIndexRun(r, host, control);
        if (files == 3) {
            EXPECT_EQ(out.end, IndexRunEnd::Completed);
            EXPECT_TRUE(host.messages.empty());
            continue;
        }
        EXPECT_EQ(out.end, IndexRunEnd::TooManyFiles);
        EXPECT_EQ(LastLabel(host, Field::NowProcessingFile), "Stopped at 3 files.");
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Too many files!  No more than 3 files can be indexed.");
        EXPECT_EQ(host.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(out.resultLine.empty());
        EXPECT_TRUE(p.OutputNames().empty());
    }
}

// ---------------------------------------------------------------------------------
// Stop, abort and faults

TEST(IndexRun, StopAndAbort) {
    // Only a stop during indexing yields the "stopped" result line. A stop while counting, and
    // every abort, give an empty one.
    const struct {
        const char* name;
        bool (*when)(Field, const std::string&);
        bool abort;
        IndexRunEnd end;
        std::string result;
    } cases[] = {
        {"stop while counting", CountingStarted, false, IndexRunEnd::Stopped, ""},
        {"abort while counting", CountingStarted, true, IndexRunEnd::Aborted, ""},
        {"stop while indexing", IndexingStarted, false, IndexRunEnd::Stopped, kStopped},
        {"abort while indexing", IndexingStarted, true, IndexRunEnd::Aborted, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            p.Write(name, std::string(name, 1) + "word\r\nmore words\r\n");
        RunControl control;
        bool indexExisted = false, filesBeingWritten = false;
        TriggerHost host(c.when, [&] {
            // The new files are written under temporary names until they are complete.
            indexExisted = fs::exists(p.IndexPath());
            filesBeingWritten = p.OutputNames().size() > 1; // the lock and the text
            (c.abort ? control.abort : control.stop) = true;
        });
        const IndexRunOutcome out = StartIndexRun(p.Request(), host, control);
        EXPECT_TRUE(host.fired);
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(out.resultLine, c.result);
        EXPECT_FALSE(indexExisted);
        // The temporary files exist only once indexing has begun, never while counting, and no
        // case leaves any output behind.
        EXPECT_EQ(filesBeingWritten, c.when == IndexingStarted);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_TRUE(p.OutputNames().empty());
        EXPECT_FALSE(out.indexCreated);
    }
}

// With many workers reading ahead: a pause (the host holding the run's thread in a yield)
// lets the workers fill their window and no further, and changes nothing written; a stop
// ends the run with nothing written and without waiting for the files queued.
TEST(IndexRun, PauseAndStopDuringAParallelRun) {
    // Names f1000 to f1119 keep byte order equal to number order; words worda to wordz recur
    // across files.
    Project p;
    for (int i = 0; i < 120; ++i)
        p.Write("f" + std::to_string(1000 + i) + ".txt",
                "word" + std::string(1, static_cast<char>('a' + i % 26)) + " shared text\r\n");
    // A pause holds the run's thread in its yield for 100 ms while the workers go on; a stop sets
    // control.stop at that yield.
    const auto run = [&](unsigned jobs, const std::string& at, bool stop) {
        IndexRunRequest request = p.Request();
        request.jobs = jobs;
        RunControl control;
        TriggerHost host(
            [at](Field field, const std::string& text) {
                return field == Field::NowProcessingFile && text == at;
            },
            [&] {
                if (stop)
                    control.stop = true;
                else // a pause: the workers go on meanwhile
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            });
        const IndexRunOutcome out = StartIndexRun(request, host, control);
        EXPECT_TRUE(host.fired);
        return out;
    };
    // The single-worker run is the reference; eight workers paused at file 10 must write the same
    // bytes.
    ASSERT_EQ(run(1, "Now processing file #1.", false).end, IndexRunEnd::Completed);
    const std::string index = ReadAll(p.IndexPath()), data = ReadAll(p.DataPath());
    ASSERT_EQ(run(8, "Now processing file #10.", false).end, IndexRunEnd::Completed);
    EXPECT_EQ(ReadAll(p.IndexPath()), index);
    EXPECT_EQ(ReadAll(p.DataPath()), data);

    // The outputs are removed first so that an empty folder after the stopped run shows it left
    // nothing.
    fs::remove(p.IndexPath());
    fs::remove(p.DataPath());
    fs::remove(CompanionPathFor(p.DataPath()));
    const IndexRunOutcome stopped = run(8, "Now processing file #60.", true);
    EXPECT_EQ(stopped.end, IndexRunEnd::Stopped);
    EXPECT_TRUE(p.OutputNames().empty());
}

// b.txt goes either after counting or once indexing starts. Either way the index lists a.txt and
// c.txt, while the rows keep three columns from the count. apple is 255,0,0 and cherry 0,255,0.
TEST(IndexRun, FileVanishesBetweenThePasses) {
    for (auto when : {BetweenPasses, IndexingStarted}) {
        SCOPED_TRACE(when == BetweenPasses ? "between the passes" : "while indexing");
        Project p;
        p.Write("a.txt", "apple\r\n");
        const std::string b = p.Write("b.txt", "banana\r\n");
        p.Write("c.txt", "cherry\r\n");
        TriggerHost host(when, [&] { fs::remove(b); });
        const IndexRunOutcome out = p.Start(host);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_TRUE(host.messages.empty());
        // Two files listed, rows three wide.
        const std::string text = Decompress(p.IndexPath());
        EXPECT_EQ(text, Lines({"\"a.txt\"", "\"c.txt\"", "\"End of file list\"", "2,\"Test title\"",
                               "1,\"apple\"", "2,\"cherry\"", "670,\"End of lexicon\"",
                               "\"255,-2\"", "\"0,255,0\""}));
        EXPECT_EQ(ReadAll(p.DataPath()),
                  std::string("\xff\x00\x00\x00\xff\x00", 6) + Le32(text.size()));
    }
}

// A file that cannot be read stops the run with the system's description of the error.
// A subfolder that cannot be listed (here: gone) is left out and named in the result
// line; the run goes on and completes.
TEST(IndexRun, ReadErrorsStopTheRunUnreadableFoldersAreLeftOut) {
    enum Fault { FileFailsToRead, FolderGoes };
    const struct {
        const char* name;
        bool (*when)(Field, const std::string&);
        Fault fault;
    } cases[] = {
        {"file fails to read", BetweenPasses, FileFailsToRead},
        {"folder gone while indexing", IndexingStarted, FolderGoes},
        {"folder gone while counting", CountingStarted, FolderGoes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.Write("a.txt", "apple\r\n");
        const std::string b = p.Write("b.txt", "banana\r\n");
        p.Write("sub/c.txt", "cherry\r\n");
        p.settings.includedFolders = "sub";
        bool mounted = false;
        TriggerHost host(c.when, [&] {
            if (c.fault == FolderGoes) {
                fs::remove_all(p.top + "/sub");
                return;
            }
            // A regular file's name that opens but fails to read (also for root, who may
            // read whatever permissions guard): the process's memory at offset 0.
            mounted = mount("/proc/self/mem", b.c_str(), nullptr, MS_BIND, nullptr) == 0;
        });
        const IndexRunOutcome out = p.Start(host);
        if (mounted)
            umount(b.c_str());
        if (c.fault == FileFailsToRead) {
            if (!mounted)
                continue; // needs root
            EXPECT_EQ(out.end, IndexRunEnd::Stopped);
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].title, "Error");
            EXPECT_EQ(host.messages[0].text, "Input/output error\r\n" + b);
            EXPECT_EQ(out.resultLine, kStopped);
            EXPECT_TRUE(p.OutputNames().empty());
            continue;
        }
        EXPECT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_TRUE(host.messages.empty());
        // The skipped folder is reported relative to the top folder, with a trailing "/", both in
        // the outcome and in the result line.
        EXPECT_EQ(out.skippedFolders, std::vector<std::string>{"sub/"});
        EXPECT_NE(out.resultLine.find("Index file is proj_index.trvl.  One folder could not be "
                                      "read and was left out: sub/."),
                  std::string::npos)
            << out.resultLine;
    }
}

// The real file system, with the Nth write (or the creation or renaming of a file) failing.
class FailingFileSystem : public FileSystem {
public:
    // failOnWrite counts Write calls over all files from 1, so 0 never fails. takenNames puts a
    // placeholder at each of the first so many created paths before the call is passed on. created
    // keeps every path asked for, in order.
    int failOnWrite = 0;
    int takenNames = 0; // the first names asked for are taken: files killed runs left
    std::vector<std::string> taken;
    bool failCreate = false;
    bool failRename = false;
    int writes = 0;
    std::string failedPath;
    bool failedAppend = false;
    std::vector<std::string> created;

    Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        created.push_back(path);
        if (takenNames > 0) {
            --takenNames;
            taken.push_back(path);
            std::ofstream(path) << "left by a killed run";
        }
        if (failCreate) {
            file.reset();
            return Status::IoError("Permission denied");
        }
        // Only a successfully opened file is wrapped, so a failed create still hands back null.
        Status status = RealFileSystem().Create(path, file);
        Wrap(file, path, false);
        return status;
    }
    Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        Status status = RealFileSystem().OpenForAppend(path, file);
        Wrap(file, path, true);
        return status;
    }
    Status Rename(const std::string& from, const std::string& to) override {
        if (failRename)
            return Status::IoError("Permission denied");
        return RealFileSystem().Rename(from, to);
    }
    Status Remove(const std::string& path) override { return RealFileSystem().Remove(path); }
    bool Exists(const std::string& path) override { return RealFileSystem().Exists(path); }

private:
    class File : public OutputFile {
    public:
        File(FailingFileSystem& fs, std::unique_ptr<OutputFile> inner, std::string path,
             bool append)
            : fs_(fs), inner_(std::move(inner)), path_(std::move(path)), append_(append) {}
        // Only the write whose number matches fails, without writing; the path and whether it was
        // an append are recorded to tell which file failed.
        Status Write(const void* data, std::size_t size) override {
            if (++fs_.writes == fs_.failOnWrite) {
                fs_.failedPath = path_;
                fs_.failedAppend = append_;
                return Status::IoError("Input/output error");
            }
            return inner_->Write(data, size);
        }
        Status Seek(std::uint64_t offset) override { return inner_->Seek(offset); }
        Status SetSize(std::uint64_t size) override { return inner_->SetSize(size); }
        Status Close() override { return inner_->Close(); }

    private:
        FailingFileSystem& fs_;
        std::unique_ptr<OutputFile> inner_;
        std::string path_;
        bool append_;
    };
    void Wrap(std::unique_ptr<OutputFile>& f, const std::string& path, bool append) {
        if (f)
            f = std::make_unique<File>(*this, std::move(f), path, append);
    }
};

// A temporary name that a killed run left is passed over: the run writes its files under
// other names, and the file it did not create stays as it was.
TEST(IndexRun, TakenTemporaryNamesArePassedOverAndLeftAlone) {
    // The first three created paths hold placeholders, so the run must write under other names.
    // The folder then holds the three finished files plus the three untouched placeholders.
    Project p;
    p.Write("a.txt", "apple pear\r\n");
    FailingFileSystem fs;
    fs.takenNames = 3; // the index text's, the data file's and the companion's
    IndexRunRequest r = p.Request();
    r.fileSystem = &fs;
    // The store is off here, so every temporary is created in the output folder through this file
    // system.
    r.useStore = false;
    ScriptedHost host;
    RunControl control;
    const IndexRunOutcome out = StartIndexRun(r, host, control);
    EXPECT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_EQ(out.resultLine, kCompleted);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_NE(Decompress(p.IndexPath()).find("apple"), std::string::npos);
    ASSERT_EQ(fs.taken.size(), 3u);
    std::vector<std::string> names = {
        "proj_data.trvl", fs::path(CompanionPathFor(p.DataPath())).filename(), "proj_index.trvl"};
    for (const std::string& path : fs.taken) {
        EXPECT_EQ(ReadAll(path), "left by a killed run");
        names.push_back(fs::path(path).filename());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(p.OutputNames(), names);

    // Every name taken: the run fails and removes none of them.
    FailingFileSystem full;
    full.takenNames = 1000;
    r.fileSystem = &full;
    r.settings.outputFolder = p.dir / "other";
    fs::create_directories(r.settings.outputFolder);
    EXPECT_EQ(StartIndexRun(r, host, control).end, IndexRunEnd::WriteFailed);
    ASSERT_FALSE(full.taken.empty());
    for (const std::string& path : full.taken)
        EXPECT_EQ(ReadAll(path), "left by a killed run");
}

// What runs that were killed left in the output folder and the store's folder is cleared
// by the next run, once their processes are gone; a live run's temporaries stay.
TEST(IndexRun, ClearsWhatDeadRunsLeft) {
    Project p;
    p.Write("a.txt", "apple pear\r\n");
    const std::string store =
        fs::path(RunStore::PathFor(fs::weakly_canonical(p.IndexPath()).string())).parent_path();
    fs::create_directories(store);
    // Every planted file is an hour old, so age alone cannot tell them apart; only whether the
    // named process still lives decides which are removed.
    const std::string dead = std::to_string(test::DeadProcessId());
    const std::int64_t hourAgo = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count() -
                                 3600;
    std::vector<std::string> left, live;
    for (const std::string& folder : {p.out, store}) {
        // Names as a killed process of this machine gave them, and as this one gives them.
        std::string name = fs::path(TemporaryPathBeside(folder + "/x")).filename();
        live.push_back(folder + "/" + name);
        // The characters from offset 6 up to the next '-' in this process's name are replaced with
        // a dead process's id.
        name.replace(6, name.find('-', 6) - 6, dead);
        left.push_back(folder + "/" + name);
        left.push_back(folder + "/.squeeze-" + dead + "-0a1b2c3d-0.tmp");
    }
    for (const std::string& path : left)
        test::SetModified(p.dir.Write(fs::relative(path, p.dir.path()), "left"), hourAgo);
    for (const std::string& path : live)
        test::SetModified(p.dir.Write(fs::relative(path, p.dir.path()), "live"), hourAgo);

    ScriptedHost host;
    ASSERT_EQ(p.Start(host).end, IndexRunEnd::Completed);
    for (const std::string& path : left)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const std::string& path : live)
        EXPECT_EQ(ReadAll(path), "live") << path;
    // The live temporary in the store's folder is removed by hand afterwards.
    fs::remove(live[1]);
}

// A failed write of the new files ends the run as WriteFailed with the failing Status; the
// stop request stays the user's own and is never set for it.
TEST(IndexRun, EveryFailedWriteEndsTheRunCleanly) {
    Project p;
    p.Write("a.txt", "apple pear\r\n");
    p.Write("b.txt", "banana pear pear\r\n");
    // The index of an earlier run: a failed run leaves it as it was.
    p.Write("c.txt", "cherry\r\n");
    ScriptedHost first;
    ASSERT_EQ(p.Start(first).end, IndexRunEnd::Completed);
    const std::string companionPath = CompanionPathFor(p.DataPath());
    const std::string oldIndex = ReadAll(p.IndexPath()), oldData = ReadAll(p.DataPath()),
                      oldCompanion = ReadAll(companionPath);
    const auto restore = [&] {
        std::ofstream(p.IndexPath(), std::ios::binary) << oldIndex;
        std::ofstream(p.DataPath(), std::ios::binary) << oldData;
        std::ofstream(companionPath, std::ios::binary) << oldCompanion;
    };
    // c.txt is removed so the new index differs from the earlier one, which the final successful
    // run checks.
    fs::remove(p.top + "/c.txt");
    std::set<std::string> failedFiles;
    // Run after run, the nth write fails for n from 1 upward, until one run meets no failure; 50
    // runs is the bound.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 50);
        FailingFileSystem files;
        files.failOnWrite = n;
        IndexRunRequest r = p.Request();
        r.fileSystem = &files;
        ScriptedHost host;
        RunControl control;
        const IndexRunOutcome out = RunIndex(r, host, control);
        if (files.failedPath.empty()) { // every write went through
            EXPECT_EQ(out.end, IndexRunEnd::Completed);
            EXPECT_TRUE(host.messages.empty());
            EXPECT_NE(ReadAll(p.IndexPath()), oldIndex);
            break;
        }
        ASSERT_FALSE(files.created.empty());
        // The third created file is the companion. Its failure still completes the run, and only
        // the companion is missing.
        if (!files.failedAppend && files.created.size() == 3 &&
            files.failedPath == files.created[2]) {
            // The companion: the first search makes it again, so the run completes.
            failedFiles.insert("companion");
            EXPECT_EQ(out.end, IndexRunEnd::Completed);
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(p.OutputNames(),
                      (std::vector<std::string>{"proj_data.trvl", "proj_index.trvl"}));
            restore();
            continue;
        }
        // The first created file is the index text, any other the data file; an append is the data
        // file's stamp.
        failedFiles.insert(std::string(files.failedPath == files.created[0] ? "text" : "data") +
                           (files.failedAppend ? " (stamp)" : ""));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].title, GetText(TextId::WriteError));
        // A failed stamp still completes; the data file is gone, but the index and companion
        // remain.
        if (files.failedAppend) {
            // The stamp: the index is good; the search module builds the data file.
            EXPECT_EQ(out.end, IndexRunEnd::Completed);
            EXPECT_EQ(p.OutputNames(),
                      (std::vector<std::string>{"proj_companion.trvl", "proj_index.trvl"}));
            restore();
            continue;
        }
        // Any other failure ends as WriteFailed with the write's status. control.stop stays false,
        // and the earlier three files keep their exact bytes.
        EXPECT_EQ(out.end, IndexRunEnd::WriteFailed);
        EXPECT_EQ(out.writeStatus.message(), "Input/output error");
        EXPECT_EQ(out.writeStatus.code(), StatusCode::kIoError);
        EXPECT_FALSE(control.stop);
        EXPECT_EQ(out.resultLine, kStopped);
        EXPECT_EQ(p.OutputNames(), (std::vector<std::string>{"proj_companion.trvl",
                                                             "proj_data.trvl", "proj_index.trvl"}));
        EXPECT_EQ(ReadAll(p.IndexPath()), oldIndex);
        EXPECT_EQ(ReadAll(p.DataPath()), oldData);
        EXPECT_EQ(ReadAll(companionPath), oldCompanion);
    }
    // The loop must have met every kind of failure at least once.
    EXPECT_EQ(failedFiles, (std::set<std::string>{"companion", "data", "data (stamp)", "text"}));

    // The index file cannot be created, or cannot take its place once it is written.
    fs::remove(p.IndexPath());
    fs::remove(p.DataPath());
    fs::remove(companionPath);
    // Creating the index, or renaming it into place, is refused. The message pairs the error with
    // the index path, and nothing is left.
    for (const bool create : {true, false}) {
        SCOPED_TRACE(create ? "create refused" : "rename refused");
        FailingFileSystem refusing;
        (create ? refusing.failCreate : refusing.failRename) = true;
        IndexRunRequest r = p.Request();
        r.fileSystem = &refusing;
        ScriptedHost host;
        RunControl control;
        const IndexRunOutcome out = RunIndex(r, host, control);
        EXPECT_EQ(out.end, IndexRunEnd::WriteFailed);
        EXPECT_EQ(out.writeStatus.message(), "Permission denied");
        EXPECT_FALSE(control.stop);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Permission denied\r\n" + p.IndexPath());
        EXPECT_EQ(host.messages[0].title, GetText(TextId::WriteError));
        EXPECT_EQ(out.resultLine, kStopped);
        EXPECT_FALSE(out.indexCreated);
        EXPECT_TRUE(p.OutputNames().empty());
    }
}

// Links at the places of the index and data files are replaced, never written through
// (a dangling one creates no target); a second run on the same files is refused at once
// while the first holds them.
TEST(IndexRun, LinksAreReplacedAndConcurrentRunsRefused) {
    Project p;
    p.Write("a.txt", "apple\r\n");
    const std::string victim = p.dir.Write("victim.txt", "important");
    fs::create_symlink(victim, p.IndexPath());
    fs::create_symlink(p.dir / "nowhere", p.DataPath());
    ScriptedHost host;
    // Existence is seen through the link, so the run asks to overwrite and is answered yes.
    host.answers.push_back(MsgAnswer::Yes); // overwrite the "index" that the link shows
    ASSERT_EQ(p.Start(host).end, IndexRunEnd::Completed);
    EXPECT_EQ(ReadAll(victim), "important");
    EXPECT_FALSE(fs::exists(p.dir / "nowhere"));
    EXPECT_FALSE(fs::is_symlink(p.IndexPath()));
    EXPECT_FALSE(fs::is_symlink(p.DataPath()));
    EXPECT_EQ(p.OutputNames(), (std::vector<std::string>{"proj_companion.trvl", "proj_data.trvl",
                                                         "proj_index.trvl"}));

    // While another holder has the lock, a run is refused with one message and the index is
    // unchanged. After unlocking, it completes again.
    OutputLock other; // as another process's run would hold it
    ASSERT_EQ(other.TryLock(p.IndexPath()), OutputLock::Result::Locked);
    const std::string before = ReadAll(p.IndexPath());
    ScriptedHost refused;
    EXPECT_EQ(p.Start(refused).end, IndexRunEnd::NotStarted);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_EQ(refused.messages[0].text, "Another index run is writing " + p.IndexPath() +
                                            " now.  Wait until it has finished, then try again.");
    EXPECT_EQ(ReadAll(p.IndexPath()), before);
    other.Unlock();
    ScriptedHost again;
    again.answers.push_back(MsgAnswer::Yes);
    EXPECT_EQ(p.Start(again).end, IndexRunEnd::Completed);
    EXPECT_EQ(p.OutputNames(), (std::vector<std::string>{"proj_companion.trvl", "proj_data.trvl",
                                                         "proj_index.trvl"}));
}

// A small tmpfs as the output folder: the disk runs full while the lexicon, the rows,
// the data file or the compressed copy is written. Needs root.
TEST(IndexRun, FullDisk) {
    // Mounting a tmpfs needs root, so the test is skipped otherwise.
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    Project p;
    // 40 files of 150 words each, no word in two files: a long lexicon, short rows
    // and a matrix that takes more room than the text.
    for (int f = 0; f < 40; ++f) {
        // Each word is "wd" plus four base-26 letters of n = f * 150 + w, which runs from 0 to
        // 5999, so no word repeats; a line break follows every tenth word.
        std::string text;
        for (int w = 0; w < 150; ++w) {
            int n = f * 150 + w;
            std::string word = "wd";
            for (int i = 0; i < 4; ++i, n /= 26)
                word += static_cast<char>('a' + n % 26);
            text += word + (w % 10 == 9 ? "\r\n" : " ");
        }
        p.Write("f" + std::to_string(100 + f) + ".txt", text);
    }
    // Sizes from a run on the ordinary disk, in whole pages as tmpfs counts them.
    ScriptedHost measuring;
    ASSERT_EQ(p.Start(measuring).end, IndexRunEnd::Completed);
    const std::string text = Decompress(p.IndexPath());
    // Rounds bytes up to 4096-byte pages: 4097 bytes gives 2.
    auto pages = [](std::uint64_t bytes) { return (bytes + 4095) / 4096; };
    // 18 is the length of "\"End of lexicon\"\r\n", so the lexicon size runs to the end of that
    // marker line.
    const std::uint64_t lexicon = pages(text.find("\"End of lexicon\"\r\n") + 18);
    const std::uint64_t whole = pages(text.size());
    const std::uint64_t data = pages(fs::file_size(p.DataPath()));
    const std::uint64_t packed = pages(fs::file_size(p.IndexPath()));
    // These bounds keep the case sizes below strictly between the stages they aim at.
    ASSERT_GE(whole - lexicon, 3u);
    ASSERT_GE(data, 3u);
    ASSERT_GE(packed, 3u);
    ASSERT_LT(whole, packed + data); // the text fits where the index and data file do not
    fs::remove(p.IndexPath());
    fs::remove(p.DataPath());

    // The data file is written while the index text is compressed: on a disk too small
    // for both, whichever meets the full disk first fails the run.
    constexpr auto kEither = IndexRunEnd::NotStarted;
    const struct {
        const char* name;
        std::uint64_t pages;
        IndexRunEnd end;
        std::string message, result;
    } cases[] = {
        {"lexicon", lexicon / 2, IndexRunEnd::WriteFailed, GetText(TextId::LexiconNotWritten),
         kStopped},
        {"rows", (lexicon + whole) / 2, IndexRunEnd::WriteFailed, "No space left on device",
         kStopped},
        // Room for the text, never for the data file beside the compressed index.
        {"data file", packed + data - 1, kEither, "", ""},
        // Never room for the text and its compressed copy at once.
        {"compressed copy", whole + packed / 2, kEither, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // tmpfs takes its size in KB, four per page.
        const std::string opts = "size=" + std::to_string(c.pages * 4) + "k";
        if (mount("tmpfs", p.out.c_str(), "tmpfs", 0, opts.c_str()) != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        ScriptedHost host;
        const IndexRunOutcome out = p.Start(host);
        // The names are read before unmounting, since the tmpfs contents vanish from view with it.
        const std::vector<std::string> left = p.OutputNames();
        umount(p.out.c_str());

        if (c.end == kEither) {
            ASSERT_TRUE(out.end == IndexRunEnd::WriteFailed ||
                        out.end == IndexRunEnd::CompressionFailed);
            EXPECT_EQ(out.resultLine, out.end == IndexRunEnd::WriteFailed
                                          ? kStopped
                                          : "Compression error when creating index file.  ");
            EXPECT_FALSE(out.indexCreated);
            EXPECT_TRUE(left.empty());
            if (out.end == IndexRunEnd::WriteFailed) {
                EXPECT_EQ(out.writeStatus.message(), "No space left on device");
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages[0].title, GetText(TextId::WriteError));
            }
            continue;
        }
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(out.resultLine, c.result);
        EXPECT_FALSE(out.indexCreated);
        if (c.end == IndexRunEnd::WriteFailed) {
            EXPECT_EQ(out.writeStatus.message(), "No space left on device");
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, c.message);
            EXPECT_EQ(host.messages[0].title, GetText(TextId::WriteError));
            EXPECT_TRUE(left.empty());
        } else {
            // No text that looks like an index, no unstamped data file, no temporary.
            EXPECT_TRUE(left.empty());
        }
    }

    // The data file kept off the disk: only the compression meets the full disk, and the
    // run says so, naming the folder.
    class DataElsewhere : public FailingFileSystem {
    public:
        // Only the first create, the index text, goes to disk; later files, the data file among
        // them, go to memory, and removes follow wherever the file lives.
        Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
            if (created.empty())
                return FailingFileSystem::Create(path, file);
            created.push_back(path);
            file = memory.NewFile(path);
            return Status::Ok();
        }
        Status Remove(const std::string& path) override {
            return memory.files.count(path) ? memory.Remove(path) : FailingFileSystem::Remove(path);
        }
        test::MemoryFileSystem memory;
    } elsewhere;
    // Room for the text and half the compressed copy: only compression can fail, and the message
    // names the output folder with a trailing "/".
    const std::string opts = "size=" + std::to_string((whole + packed / 2) * 4) + "k";
    ASSERT_EQ(mount("tmpfs", p.out.c_str(), "tmpfs", 0, opts.c_str()), 0);
    IndexRunRequest r = p.Request();
    r.fileSystem = &elsewhere;
    ScriptedHost host;
    RunControl control;
    const IndexRunOutcome out = StartIndexRun(r, host, control);
    const std::vector<std::string> left = p.OutputNames();
    umount(p.out.c_str());
    EXPECT_EQ(out.end, IndexRunEnd::CompressionFailed);
    EXPECT_EQ(out.resultLine, "Compression error when creating index file.  ");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "The disk is full: there is no room to compress the index file in " + p.out + "/.");
    EXPECT_EQ(host.messages[0].title, "Create index file");
    EXPECT_TRUE(left.empty());
}

// ---------------------------------------------------------------------------------
// Inputs

TEST(IndexRun, FilesThatAreNotTakenAndNamesThatCannotBeStored) {
    Project p;
    p.Write("a.txt", "alpha\r\n");
    p.Write("empty.txt", "");
    p.Write("binary.txt", std::string("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xff\xff", 14) +
                              std::string(200, '\x01'));
    p.Write("NOEXT", "words in a file without an extension\r\n"); // judged by its text
    p.Write("prog.c", "int main\r\n");                            // ".c" is not "rsc"
    const std::string secret = p.dir.Write("secret.txt", "outside the top folder\r\n");
    fs::create_symlink(secret, p.top + "/link.txt"); // file links are not followed either
    p.Write("say \"hi\".txt", "quoted\r\n");
    p.Write("line\nbreak.txt", "broken\r\n");
    p.Write("back\\slash.txt", "would come back as back/slash.txt\r\n");
    // Links: one to the top folder (a loop, never followed), one that loops on itself,
    // one that leads nowhere.
    p.Write("sub/b.txt", "beta\r\n");
    fs::create_directory_symlink(p.top, p.top + "/sub/loop");
    fs::create_symlink("self.txt", p.top + "/self.txt");
    fs::create_symlink("gone.txt", p.top + "/dangling.txt");
    p.settings.includedFolders = "sub";
    p.settings.includeSubfoldersOfSubfolders = 1;
    ScriptedHost host;
    const IndexRunOutcome out = p.Start(host);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    // Byte order puts NOEXT first. Empty and binary files are not taken, links are not followed,
    // and the three names with a quote, a line break or a backslash are counted apart.
    EXPECT_EQ(out.files, (std::vector<std::string>{"NOEXT", "a.txt", "prog.c", "sub/b.txt"}));
    EXPECT_EQ(out.skippedForName, 3);
    EXPECT_EQ(
        out.resultLine,
        "Data extraction completed.   Index file is proj_index.trvl.  3 files were left out: "
        "the index cannot store a path holding a double quote, a line break or a backslash.  ");
    EXPECT_EQ(Decompress(p.IndexPath()).substr(0, 9), "\"NOEXT\"\r\n");
}

TEST(IndexRun, FiftyMegabytesOnOneLine) {
    Project p;
    std::string line = "zzfirst ";
    const std::string chunk = "lorem ipsum dolor amet consectetur adipiscing elit ";
    // 50u << 20 is 52,428,800 bytes, one line without a break; the string is emptied once written
    // to free it.
    line.reserve(50u << 20);
    while (line.size() < (50u << 20))
        line += chunk;
    line += "zzlast";
    p.Write("big.txt", line);
    line = std::string();
    ScriptedHost host;
    const IndexRunOutcome out = p.Start(host);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_EQ(out.files, std::vector<std::string>{"big.txt"});
    const std::string text = Decompress(p.IndexPath());
    EXPECT_NE(text.find(",\"zzfirst\"\r\n"), std::string::npos);
    EXPECT_NE(text.find(",\"zzlast\"\r\n"), std::string::npos);
    EXPECT_NE(text.find(",\"lorem\"\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------
// Listing mode

class RecordingDisplay : public ListingDisplay {
public:
    // Counts Show and Hide calls. The window reports itself closed once closeAfter lines have been
    // shown.
    std::vector<std::string> lines;
    int shown = 0, hidden = 0;
    std::size_t closeAfter = SIZE_MAX; // the user closes the window after so many lines
    void Show() override { ++shown; }
    void Hide() override { ++hidden; }
    void OutputLine(const std::string& text) override { lines.push_back(text); }
    bool IsVisible() const override { return lines.size() < closeAfter; }
};

// A listing needs neither a project name nor an output folder. It shows the window once, numbers
// files in walk order and writes nothing.
TEST(IndexRun, ListingMode) {
    Project p;
    p.Write("b.txt", "beta\r\n");
    p.Write("A.txt", "alpha\r\n");
    p.Write("sub/c.txt", "gamma\r\n");
    p.settings.includedFolders = "sub";
    p.settings.projectName = ""; // not needed for a listing
    p.settings.outputFolder = "";
    IndexRunRequest r = p.Request();
    r.listingMode = true;
    {
        ScriptedHost host;
        RunControl control;
        RecordingDisplay display;
        const IndexRunOutcome out = RunIndex(r, host, control, &display);
        EXPECT_EQ(out.end, IndexRunEnd::Listed);
        EXPECT_EQ(display.lines,
                  (std::vector<std::string>{"1. A.txt", "2. b.txt", "3. sub/c.txt"}));
        EXPECT_EQ(out.files, (std::vector<std::string>{"A.txt", "b.txt", "sub/c.txt"}));
        EXPECT_EQ(display.shown, 1);
        EXPECT_EQ(display.hidden, 0);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_TRUE(p.OutputNames().empty());
    }
    { // the window closed by the user ends the walk
        ScriptedHost host;
        RunControl control;
        RecordingDisplay display;
        // The window closes after two lines, so the walk ends there.
        display.closeAfter = 2;
        const IndexRunOutcome out = RunIndex(r, host, control, &display);
        EXPECT_EQ(display.lines, (std::vector<std::string>{"1. A.txt", "2. b.txt"}));
        EXPECT_EQ(out.files.size(), 2u);
        EXPECT_TRUE(host.messages.empty());
    }
    { // nothing found: the window goes and the message says why
        // With both top files excluded and no subfolders, nothing is found. The window is hidden
        // once and the message is titled "List files".
        r.settings.excludedFiles = "A.txt\r\nb.txt";
        r.settings.includedFolders = "";
        ScriptedHost host;
        RunControl control;
        RecordingDisplay display;
        const IndexRunOutcome out = RunIndex(r, host, control, &display);
        EXPECT_EQ(out.end, IndexRunEnd::NoFiles);
        EXPECT_EQ(display.hidden, 1);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, GetText(TextId::NoFileFoundApartFromExcluded) + ".");
        EXPECT_EQ(host.messages[0].title, "List files");
    }
}

} // namespace
} // namespace trovella
