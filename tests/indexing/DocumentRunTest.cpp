// The index run with documents included: documents read for their text and indexed in walk
// order among the text files, the unreadable ones left out and named, the other rules of
// the selection kept; without the option, the index of the tree without its documents.

#include "indexing/IndexRun.h"

#include "base/FileSystemQueries.h"
#include "base/PathNames.h"
#include "base/ProgramFolder.h"
#include "base/SqueezeBinding.h"
#include "documents/DocumentCache.h"
#include "documents/DocumentText.h"
#include "tests/indexing/IndexFixture.h"
#include "tests/indexing/RunProject.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"
#include "text/WordExtractor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedHost;
using test::TempDir;

// The run keeps the documents' texts in the user's cache folder: for these tests, a
// folder of their own, named before anything in the process asks for it.
class CacheFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<TempDir>();
        setenv("XDG_CACHE_HOME", dir_->path().c_str(), 1);
        // The fixtures' documents are all new: kept at once.
        DocumentCache::User().SetSettle(std::chrono::nanoseconds(0));
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<TempDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const kCacheFolder =
    ::testing::AddGlobalTestEnvironment(new CacheFolderEnvironment);

// The entries of the user's document cache that belong to files below folder.
int CacheEntriesBelow(const std::string& folder) {
    const std::string probe = GetCacheFilePath("probe", "Quillon Systems/documents");
    EXPECT_FALSE(probe.empty());
    const std::string cache = FolderPart(probe);
    EXPECT_EQ(cache.rfind(std::getenv("XDG_CACHE_HOME"), 0), 0u) << cache;
    int entries = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cache, ec))
        entries += ReadAll(e.path().string()).find(folder) != std::string::npos;
    return entries;
}

const std::string kCompleted = "Data extraction completed.   Index file is proj_index.trvl.  ";

using test::Decompress;

// A project whose settings take every document too.
struct Project : test::RunProject {
    Project() { settings.includeDocuments = 1; }
    void WriteDocument(const std::string& relative, const std::vector<std::string>& lines) const {
        test::WriteDocumentFixture(Path(relative), lines);
    }
};

struct RecordingSink : WordSink {
    std::vector<std::string> words;
    std::set<std::string> distinct;
    void RecordOccurrence(std::string_view word) override {
        words.emplace_back(word);
        distinct.emplace(word);
    }
    std::size_t DistinctWordCount() const override { return distinct.size(); }
};

// The words the run is to hand its lexicon for a file: a text file's (with CR LF line
// ends) as the extractor reads it, a document's from the text its reader gives.
std::vector<std::string> WordsOf(const std::string& path) {
    RecordingSink sink;
    NullHost host;
    RunControl control;
    WordExtractor extractor(sink, host, control);
    extractor.LoadCommonWords(JoinPath(ProgramDataFolder(), "cwds.txt"));
    const DocumentKind kind = DocumentKindOf(path);
    if (kind == DocumentKind::None) {
        EXPECT_EQ(extractor.ExtractWordsFromFile(path, 1).message(), "") << path;
        return sink.words;
    }
    DocumentText text;
    const Status read = ReadDocument(path, kind, text);
    EXPECT_TRUE(read.ok()) << path << ": " << read.message();
    extractor.ExtractWordsFromText(text.text);
    return sink.words;
}

// The index and data file of the files given in walk order.
test::BuiltIndex ModelOf(const Project& p, const std::vector<std::string>& files) {
    std::vector<test::FileWords> words;
    for (const std::string& f : files)
        words.push_back({f, WordsOf(p.Path(f))});
    return test::BuildIndex(words, p.settings.title);
}

// A host that acts once, at the first yield after a label matched.
class TriggerHost : public ScriptedHost {
public:
    TriggerHost(std::function<bool(Field, const std::string&)> when, std::function<void()> action)
        : when_(std::move(when)), action_(std::move(action)) {
        onYield = [this] {
            if (armed_ && !fired) {
                fired = true;
                action_();
            }
        };
    }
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

// The totals are shown once the counting pass is over, before the indexing pass.
bool BetweenPasses(Field control, const std::string& text) {
    return control == Field::TotalNumFiles && !text.empty();
}

// A PDF locked by a password that no empty one opens.
std::string LockedPdf() {
    const std::string key(64, 'A');
    return test::OnePagePdf(
        "(Locked)",
        "/Encrypt 7 0 R /ID [<00112233445566778899AABBCCDDEEFF> "
        "<00112233445566778899AABBCCDDEEFF>]",
        {"<< /Filter /Standard /V 1 /R 2 /O <" + key + "> /U <" + key + "> /P -4 >>"});
}

// Text files, a readable document of every kind (one of them in capitals, so that it comes
// first) and four documents that cannot be read, in the top folder and in sub.
void WriteMixedTree(const Project& p) {
    p.Write("a.txt", "alpha shared words\r\nalpha\r\n");
    p.Write("h.txt", "hotel shared\r\n");
    p.Write("sub/j.txt", "juliet shared shared\r\n");

    p.WriteDocument("Z.EPUB", {"zulu shared", "zulu zulu chapter"});
    p.WriteDocument("b.pdf", {"bravo shared", "bravo again"});
    p.WriteDocument("c.docx", {"charlie shared", "charlie delta"});
    p.WriteDocument("d.odt", {"dingo shared text"});
    p.WriteDocument("e.xlsx", {"echo cell", "echo shared"});
    p.WriteDocument("f.pptx", {"foxtrot slide one", "foxtrot slide two"});
    p.WriteDocument("sub/i.docx", {"india shared"});

    p.Write("bad.pdf", "This is no PDF at all, only text.\r\n");
    const std::string docx = test::DocumentFixture("docx", {"kilo words cut off"});
    p.Write("cut.docx", docx.substr(0, docx.size() / 2));
    p.Write("locked.pdf", LockedPdf());
    p.Write("sub/k.epub",
            test::Zip(test::Without(test::Epub("", {"kilo"}), "META-INF/container.xml")));
}

const std::vector<std::string> kMixedTextFiles = {"a.txt", "h.txt", "sub/j.txt"};
const std::vector<std::string> kMixedFiles = {"Z.EPUB",     "a.txt",    "b.pdf",  "c.docx",
                                              "d.odt",      "e.xlsx",   "f.pptx", "h.txt",
                                              "sub/i.docx", "sub/j.txt"};
const std::vector<std::string> kMixedUnreadable = {"bad.pdf", "cut.docx", "locked.pdf",
                                                   "sub/k.epub"};

std::vector<std::string> PathsOf(const std::vector<SkippedDocument>& documents) {
    std::vector<std::string> paths;
    for (const SkippedDocument& d : documents)
        paths.push_back(d.path);
    return paths;
}

TEST(DocumentRun, WithoutTheOptionTheIndexIsThatOfTheTreeWithoutItsDocuments) {
    Project withDocuments, textOnly;
    WriteMixedTree(withDocuments);
    for (const std::string& f : kMixedTextFiles)
        textOnly.Write(f, ReadAll(withDocuments.Path(f)));
    for (Project* p : {&withDocuments, &textOnly}) {
        p->settings.includeDocuments = 0;
        p->settings.includedFolders = "sub";
    }

    ScriptedHost host, textHost;
    const IndexRunOutcome out = withDocuments.Start(host);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    ASSERT_EQ(textOnly.Start(textHost).end, IndexRunEnd::Completed);
    EXPECT_EQ(out.files, kMixedTextFiles);
    EXPECT_TRUE(out.skippedDocuments.empty());
    EXPECT_EQ(out.resultLine, kCompleted);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ReadAll(withDocuments.IndexPath()), ReadAll(textOnly.IndexPath()));
    EXPECT_EQ(ReadAll(withDocuments.DataPath()), ReadAll(textOnly.DataPath()));
    // Not one document was even read.
    EXPECT_EQ(CacheEntriesBelow(withDocuments.top), 0);
}

TEST(DocumentRun, DocumentsAreIndexedInWalkOrderAndTheUnreadableOnesNamed) {
    Project p;
    WriteMixedTree(p);
    p.settings.includedFolders = "sub";

    ScriptedHost host;
    const IndexRunOutcome out = p.Start(host);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(out.files, kMixedFiles);
    EXPECT_EQ(out.fileCount, static_cast<std::int32_t>(kMixedFiles.size()));

    // Each file's words with their counts, in its own column.
    const test::BuiltIndex model = ModelOf(p, kMixedFiles);
    const std::string text = Decompress(p.IndexPath());
    EXPECT_EQ(text, model.text);
    EXPECT_EQ(ReadAll(p.DataPath()), model.data);
    for (const char* word : {"zulu", "bravo", "charlie", "dingo", "echo", "foxtrot", "india"})
        EXPECT_NE(text.find(",\"" + std::string(word) + "\"\r\n"), std::string::npos) << word;
    EXPECT_EQ(text.find(",\"kilo\"\r\n"), std::string::npos);
    // By hand: "shared" (word 2) once beside three zulus in the EPUB, once beside a word
    // twice in a.txt, b.pdf, c.docx and e.xlsx, never in f.pptx, twice in sub/j.txt.
    EXPECT_NE(text.find("2,\"shared\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"255,-9\"\r\n\"85,128,128,128,255,128,0,255,255,255\"\r\n"),
              std::string::npos);

    // The unreadable ones in walk order, each with its reader's reason.
    ASSERT_EQ(PathsOf(out.skippedDocuments), kMixedUnreadable);
    for (const SkippedDocument& d : out.skippedDocuments) {
        DocumentText ignored;
        const Status read = ReadDocument(p.Path(d.path), DocumentKindOf(d.path), ignored);
        EXPECT_FALSE(read.ok()) << d.path;
        EXPECT_EQ(d.reason, read.message()) << d.path;
        EXPECT_FALSE(d.reason.empty()) << d.path;
    }
    const auto& s = out.skippedDocuments;
    EXPECT_EQ(out.resultLine, kCompleted +
                                  "4 documents could not be read and were left out: " + s[0].path +
                                  " (" + s[0].reason + "), " + s[1].path + " (" + s[1].reason +
                                  "), " + s[2].path + " (" + s[2].reason + ") and 1 more.  ");

    // The texts wait in the user's cache for the search; the failures are not kept.
    EXPECT_EQ(CacheEntriesBelow(p.top), 7);

    // A listing takes the same files and leaves out the same documents.
    IndexRunRequest listing = p.Request();
    listing.listingMode = true;
    ScriptedHost listingHost;
    RunControl control;
    const IndexRunOutcome listed = RunIndex(listing, listingHost, control);
    EXPECT_EQ(listed.end, IndexRunEnd::Listed);
    EXPECT_EQ(listed.files, kMixedFiles);
    EXPECT_EQ(PathsOf(listed.skippedDocuments), kMixedUnreadable);
}

// Only the extension list and the text file check give way to a document's kind: the
// other rules leave a document out before it is read. Every document left out here is
// unreadable, so that one read by mistake shows among the skipped documents.
TEST(DocumentRun, DocumentsKeepTheOtherRulesOfTheSelection) {
    Project p;
    const std::string broken = "No document, however long this line may be.\r\n";
    p.WriteDocument("sub/keep.docx", {"kept words"});
    p.Write("top.pdf", broken);             // the files in the top folder are excluded
    p.Write("sub/old.docx", broken);        // an excluded file
    p.Write("sub/skip-me.odt", broken);     // holds an excluded filepath string
    p.Write("sub/tiny.pdf", "%PDF");        // under the minimum size
    p.Write("sub/say \"hi\".epub", broken); // a name the index cannot store
    p.Write("other/lost.pptx", broken);     // a folder that is not included
    p.settings.includedFolders = "sub";
    p.settings.excludeFilesInTopFolder = 1;
    p.settings.excludedFiles = "sub/old.docx";
    p.settings.excludedFilepaths = "skip";
    p.settings.minimumFilesize = "10";

    ScriptedHost host;
    const IndexRunOutcome out = p.Start(host);
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_EQ(out.files, std::vector<std::string>{"sub/keep.docx"});
    EXPECT_EQ(PathsOf(out.skippedDocuments), std::vector<std::string>{});
    EXPECT_EQ(out.skippedForName, 1);
    EXPECT_NE(Decompress(p.IndexPath()).find(",\"kept\"\r\n"), std::string::npos);
}

// With special letters excluded a document is judged by the letters of its text as a text
// file is by its own: a French document is left out, silently like a French text file,
// and taken once the box is cleared.
TEST(DocumentRun, SpecialLettersJudgeADocumentByItsText) {
    Project p;
    const std::string french = "\u00C9t\u00E9 \u00E0 \u00E9l\u00E8ve \u00E7\u00E0 d\u00E9j\u00E0";
    for (const char* extension : {"odt", "docx", "pdf"})
        p.WriteDocument(std::string("fr.") + extension, {french, french, french});
    p.WriteDocument("en.docx", {"plain english words"});
    p.Write("fr.txt", "\xC9t\xE9 \xE0 \xE9l\xE8ve \xE7\xE0 d\xE9j\xE0\r\n");
    for (const int exclude : {1, 0}) {
        p.settings.excludeSpecialLetters = exclude;
        ScriptedHost host;
        const IndexRunOutcome out = p.Start(host);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_EQ(PathsOf(out.skippedDocuments), std::vector<std::string>{});
        const std::vector<std::string> all = {"en.docx", "fr.docx", "fr.odt", "fr.pdf", "fr.txt"};
        EXPECT_EQ(out.files, exclude ? std::vector<std::string>{"en.docx"} : all) << exclude;
    }
}

// A document that changes between the passes: its place in the file list is counted, so a
// document that went leaves a column without a file and one that can no longer be read
// keeps its place without words. The documents after it keep their own words.
TEST(DocumentRun, DocumentsThatChangeBetweenThePasses) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::vector<test::FileWords> want;
        std::vector<std::string> skipped;
    };
    const std::vector<Case> cases = {
        {"the first document goes",
         [](const std::string& path) { fs::remove(path); },
         {{"b.docx", {"banana"}}, {"c.txt", {"cherry"}}},
         {}},
        {"the first document can no longer be read",
         [](const std::string& path) { test::WriteFixture(path, "no zip at all"); },
         {{"a.docx", {}}, {"b.docx", {"banana"}}, {"c.txt", {"cherry"}}},
         {"a.docx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.WriteDocument("a.docx", {"apple"});
        p.WriteDocument("b.docx", {"banana"});
        p.Write("c.txt", "cherry\r\n");
        TriggerHost host(BetweenPasses, [&] { c.change(p.Path("a.docx")); });
        const IndexRunOutcome out = p.Start(host);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_TRUE(host.fired);
        EXPECT_TRUE(host.messages.empty());
        const test::BuiltIndex model = test::BuildIndex(c.want, p.settings.title, 3);
        EXPECT_EQ(Decompress(p.IndexPath()), model.text);
        EXPECT_EQ(ReadAll(p.DataPath()), model.data);
        // Read in the counting pass, the document is not left out: it keeps its place
        // without words, and the result line says so.
        EXPECT_TRUE(out.skippedDocuments.empty());
        ASSERT_EQ(PathsOf(out.emptiedDocuments), c.skipped);
        if (!c.skipped.empty()) {
            EXPECT_EQ(out.resultLine, kCompleted +
                                          "One document changed during the run and is listed "
                                          "without its words: a.docx (" +
                                          out.emptiedDocuments[0].reason + ").  ");
        }
    }
}

// A PDF rewritten in place to the same size with its modification time put back: the
// next run, and a fresh one, index its new words, not the text its last reading left in
// the user's cache.
TEST(DocumentRun, ADocumentRewrittenWithItsTimePutBackGivesItsNewWords) {
    Project p;
    p.WriteDocument("a.pdf", {"quokka in the old text"});
    test::SetModified(p.Path("a.pdf"), 1000000000);
    ScriptedHost first;
    ASSERT_EQ(p.Start(first).end, IndexRunEnd::Completed);
    ASSERT_NE(Decompress(p.IndexPath()).find(",\"quokka\"\r\n"), std::string::npos);

    test::RewriteKeepingModified(p.Path("a.pdf"),
                                 test::DocumentFixture("pdf", {"wombat in the new text"}));
    for (const bool useStore : {true, false}) {
        SCOPED_TRACE(useStore ? "the next run" : "a fresh run");
        IndexRunRequest request = p.Request();
        request.useStore = useStore;
        ScriptedHost host;
        RunControl control;
        ASSERT_EQ(StartIndexRun(request, host, control).end, IndexRunEnd::Completed);
        const std::string text = Decompress(p.IndexPath());
        EXPECT_NE(text.find(",\"wombat\"\r\n"), std::string::npos);
        EXPECT_EQ(text.find(",\"quokka\"\r\n"), std::string::npos);
    }
}

TEST(DocumentRun, TheResultLineCountsTheSkippedDocumentsAndNamesTheFirstThree) {
    const std::vector<SkippedDocument> five = {
        {"caf\xC3\xA9.pdf", "reason \xE9"},
        {"b.docx", "two"},
        {"sub/c.odt", "three"},
        {"d.epub", "four"},
        {"e.pptx", "five"},
    };
    const struct {
        std::size_t count;
        std::string want;
    } cases[] = {
        {1, "One document could not be read and was left out: caf\xE9.pdf (reason \xE9)."},
        {2, "2 documents could not be read and were left out: caf\xE9.pdf (reason \xE9), b.docx "
            "(two)."},
        {3, "3 documents could not be read and were left out: caf\xE9.pdf (reason \xE9), b.docx "
            "(two), sub/c.odt (three)."},
        {4, "4 documents could not be read and were left out: caf\xE9.pdf (reason \xE9), b.docx "
            "(two), sub/c.odt (three) and 1 more."},
        {5, "5 documents could not be read and were left out: caf\xE9.pdf (reason \xE9), b.docx "
            "(two), sub/c.odt (three) and 2 more."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkippedDocumentsText({five.begin(), five.begin() + static_cast<long>(c.count)}),
                  c.want);
}

// A document whose text passes the cap is indexed with its first part, and the run says
// so: in its result line, and again in a run that takes the document from the store.
TEST(DocumentRun, ADocumentCutAtTheTextCapIsNamed) {
    Project p;
    p.WriteDocument("long.docx", {"alpha first words", "bravo second words", "charlie tail"});
    p.WriteDocument("short.docx", {"delta whole"});
    test::SetModified(p.Path("long.docx"), 1000000000);
    test::SetModified(p.Path("short.docx"), 1000000000);
    IndexRunRequest request = p.Request();
    request.storeSettle = std::chrono::nanoseconds(0);
    // "alpha first words", "bravo sec": the first part.
    request.documentLimits.maxTextBytes = 28;
    const std::string named =
        "One document is too large to be indexed whole; only its first part is indexed: "
        "long.docx.  ";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "read" : "from the store");
        ScriptedHost host;
        host.answers.assign(2, MsgAnswer::Yes);
        RunControl control;
        const IndexRunOutcome out = StartIndexRun(request, host, control);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_EQ(out.unchangedFiles, run == 0 ? 0 : 2);
        EXPECT_EQ(PathsOf(out.cutDocuments), std::vector<std::string>{"long.docx"});
        EXPECT_TRUE(out.skippedDocuments.empty());
        EXPECT_EQ(out.resultLine, kCompleted + named);
        const std::string text = Decompress(p.IndexPath());
        for (const char* word : {"alpha", "bravo", "delta", "whole"})
            EXPECT_NE(text.find(",\"" + std::string(word) + "\"\r\n"), std::string::npos) << word;
        for (const char* word : {"second", "charlie", "tail"})
            EXPECT_EQ(text.find(",\"" + std::string(word) + "\"\r\n"), std::string::npos) << word;
    }
}

} // namespace
} // namespace trovella
