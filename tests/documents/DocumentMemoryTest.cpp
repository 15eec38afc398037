// What reading a document may cost: its XML is read as a stream whatever its size, a
// reader that runs out of memory says so (never that the document is damaged), the text
// stops at its cap and says it was cut, a PDF page stops at the memory limit, libxml2
// prints nothing, and the readers of a process share one memory budget.

#include "documents/DocumentCache.h"
#include "documents/DocumentText.h"
#include "documents/ReaderMemory.h"
#include "documents/XmlText.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace trovella {
namespace {

// The fixtures' documents are all new: their texts are kept at once, without the margin
// that a file changed within the clock tick of its reading needs.
constexpr std::chrono::nanoseconds kNew{0};

using test::Docx;
using test::Epub;
using test::kDecl;
using test::Member;
using test::Odt;
using test::Pdf;
using test::PdfStream;
using test::TempDir;
using test::Zip;

const std::string kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string WordDocument(const std::string& body) {
    return kDecl + "<w:document xmlns:w=\"" + kWordNs + "\"><w:body>" + body +
           "</w:body></w:document>";
}

// Polls until done() holds; false after some seconds, so that a fault fails the test
// instead of hanging it.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A read in a child process whose memory may grow by headroom: its status and text size,
// as the child wrote them down.
struct LimitedRead {
    int exit = -1;
    StatusCode code = StatusCode::kOk;
    std::string message;
    std::size_t textSize = 0;
    bool textAsWanted = false;
};

LimitedRead ReadUnderLimit(const std::string& bytes, std::uint64_t headroom,
                           const std::function<bool(const std::string&)>& wanted) {
    TempDir dir;
    const std::string report = dir / "report";
    // The readers' module and its libraries are loaded before the limit is set.
    DocumentText warm;
    EXPECT_TRUE(
        ReadZippedDocument(Zip(Docx("", {"warm"})), DocumentKind::OfficeOpenXml, warm).ok());
    LimitedRead result;
    result.exit = test::InChildWithMemoryLimit(headroom, [&] {
        DocumentText out;
        const Status status = ReadZippedDocument(bytes, DocumentKind::OfficeOpenXml, out);
        const bool asWanted = status.ok() && wanted(out.text);
        const std::size_t size = out.text.size();
        out = DocumentText(); // room for the report
        std::ofstream file(report);
        file << static_cast<int>(status.code()) << '\n'
             << size << '\n'
             << asWanted << '\n'
             << status.message();
        return file ? 0 : 1;
    });
    std::istringstream in(test::ReadAll(report));
    int code = -1;
    in >> code >> result.textSize >> result.textAsWanted;
    in.ignore();
    std::getline(in, result.message);
    result.code = static_cast<StatusCode>(code);
    return result;
}

// A document of a few KB whose body of paragraphs unpacks to 4 MB: read as a tree it
// needed ten times that (and a parser out of memory said "damaged XML", a decision kept
// for good); read as a stream it needs what its text needs. A reader that runs out of
// memory all the same (one text node of 9 MB with a few MB to spare) says so.
TEST(DocumentMemory, APartIsReadAsAStreamAndLackOfMemoryIsToldAsSuch) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow memory leaves no room for a memory limit";
    const std::string paragraph =
        "<w:p><w:pPr><w:pStyle w:val=\"Body\"/><w:spacing w:before=\"0\" w:after=\"120\"/>"
        "<w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" "
        "w:hAnsi=\"Arial\"/><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t>word</w:t></w:r></w:p>";
    constexpr std::size_t kParagraphs = 18000;
    std::string body;
    body.reserve(paragraph.size() * kParagraphs);
    for (std::size_t i = 0; i < kParagraphs; ++i)
        body += paragraph;
    const std::string paragraphs = Zip({{"word/document.xml", WordDocument(body)}});
    std::string().swap(body);
    ASSERT_LT(paragraphs.size(), 64u << 10);

    const std::string node =
        Zip({{"word/document.xml", WordDocument("<w:p><w:r><w:t>" + std::string(9u << 20, 'a') +
                                                "</w:t></w:r></w:p>")}});

    const LimitedRead streamed = ReadUnderLimit(paragraphs, 16u << 20, [](const std::string& text) {
        return text.size() == 6 * kParagraphs && text.starts_with("word\r\nword\r\n") &&
               text.ends_with("word\r\n");
    });
    EXPECT_EQ(streamed.exit, 0);
    EXPECT_EQ(streamed.code, StatusCode::kOk) << streamed.message;
    EXPECT_TRUE(streamed.textAsWanted) << streamed.textSize;

    const LimitedRead starved =
        ReadUnderLimit(node, 6u << 20, [](const std::string&) { return true; });
    EXPECT_EQ(starved.exit, 0);
    EXPECT_EQ(starved.code, StatusCode::kOutOfMemory) << starved.message;
    EXPECT_EQ(starved.message, "not enough memory");
    EXPECT_EQ(starved.textSize, 0u);
}

// Past the text cap the rest of a document is left out, and its text says so wherever it
// is kept: a whole text ends with a line end, a cut one never does, also when the cap
// falls just after one, and also as the cache gives it back.
TEST(DocumentMemory, TheTextStopsAtItsCapAndSaysItWasCut) {
    const std::vector<std::string> lines = {"first line", "second line of the text",
                                            "third and last line"};
    TempDir dir;
    for (const char* extension : {"docx", "odt", "epub", "pdf"}) {
        SCOPED_TRACE(extension);
        const std::string path =
            test::WriteDocumentFixture(dir / ("doc." + std::string(extension)), lines);
        const DocumentKind kind = DocumentKindOf(path);
        DocumentText whole;
        ASSERT_TRUE(ReadDocument(path, kind, whole).ok());
        ASSERT_NE(whole.text.find("third and last line"), std::string::npos) << whole.text;
        EXPECT_FALSE(DocumentWasCut(whole));
        const std::size_t afterFirst = whole.text.find("\r\n") + 2;
        for (const std::size_t cap : {whole.text.size(), whole.text.size() - 1, afterFirst,
                                      afterFirst + 3, std::size_t{4}}) {
            SCOPED_TRACE(cap);
            DocumentLimits limits;
            limits.maxTextBytes = cap;
            DocumentCache cache(dir / ("cache-" + std::to_string(cap) + extension),
                                DocumentCache::kDefaultMaxBytes, kNew);
            DocumentText out, again;
            ASSERT_TRUE(cache.Get(path, kind, out, limits).ok());
            const bool cut = cap < whole.text.size();
            EXPECT_EQ(DocumentWasCut(out), cut) << out.text;
            // The first cap bytes, less a line end cut in two and the line ends at the cut.
            std::string kept = whole.text.substr(0, cap);
            if (cut && kept.ends_with('\r'))
                kept.pop_back();
            while (cut && kept.ends_with("\r\n"))
                kept.resize(kept.size() - 2);
            EXPECT_EQ(out.text, kept);
            ASSERT_TRUE(cache.Get(path, kind, again, limits).ok());
            EXPECT_EQ(cache.Hits(), 1);
            EXPECT_EQ(again.text, out.text);
            EXPECT_EQ(DocumentWasCut(again), DocumentWasCut(out));
        }
    }
}

// One page that nests graphics states (each saved state is a copy of the whole state)
// until the memory limit: the page ends there. A document that gave text before keeps it
// and is cut; one that gave none cannot be read within its limit. With the real limit the
// same documents read whole.
TEST(DocumentMemory, APdfPageStopsAtTheMemoryLimit) {
    std::string nested;
    for (int i = 0; i < 5000; ++i)
        nested += "q ";
    nested += "BT /F1 12 Tf 72 700 Td (deep words) Tj ET ";
    for (int i = 0; i < 5000; ++i)
        nested += "Q ";
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    auto page = [](int contents) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
               std::to_string(contents) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
    };
    const std::string onePage =
        Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", font,
             page(5), PdfStream(nested)},
            "");
    const std::string twoPages =
        Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>",
             font, page(6), page(7), PdfStream("BT /F1 12 Tf 72 700 Td (first page words) Tj ET"),
             PdfStream(nested)},
            "");
    TempDir dir;
    const std::string one = dir.Write("one.pdf", onePage);
    const std::string two = dir.Write("two.pdf", twoPages);

    DocumentLimits limits;
    limits.maxMemoryBytes = 1u << 20;
    DocumentText out;
    const Status refused = ReadDocument(one, DocumentKind::Pdf, out, limits);
    EXPECT_EQ(refused.code(), StatusCode::kInvalidInput);
    EXPECT_EQ(refused.message(),
              "more than 1 MB of memory for page 1 (the limit for one document)");
    EXPECT_EQ(out.text, "");

    ASSERT_TRUE(ReadDocument(two, DocumentKind::Pdf, out, limits).ok());
    EXPECT_NE(out.text.find("first page words"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("deep"), std::string::npos) << out.text;
    EXPECT_TRUE(DocumentWasCut(out)) << out.text;

    for (const std::string& path : {one, two}) {
        ASSERT_TRUE(ReadDocument(path, DocumentKind::Pdf, out).ok()) << path;
        EXPECT_NE(out.text.find("deep words"), std::string::npos) << out.text;
        EXPECT_FALSE(DocumentWasCut(out));
    }

    // The text read so far counts too: pages that each cost well under the limit pass it
    // with the text of the pages before them.
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += "abcdefghi ";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", font};
    std::string kids;
    constexpr int kPages = 1000; // each of 200 characters, whose cost is under the limit
    for (int i = 0; i < kPages; ++i) {
        kids += std::to_string(4 + i) + " 0 R ";
        objects.push_back(page(4 + kPages));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
    objects.push_back(PdfStream("BT /F1 12 Tf 72 700 Td (" + line + ") Tj ET"));
    const std::string many = dir.Write("many.pdf", Pdf(objects, ""));
    limits.maxMemoryBytes = 128u << 10;
    ASSERT_TRUE(ReadDocument(many, DocumentKind::Pdf, out, limits).ok());
    EXPECT_TRUE(DocumentWasCut(out));
    const std::size_t cut = out.text.size();
    EXPECT_GT(cut, 5000u);
    ASSERT_TRUE(ReadDocument(many, DocumentKind::Pdf, out).ok());
    EXPECT_FALSE(DocumentWasCut(out));
    EXPECT_GT(out.text.size(), cut);
}

// libxml2's messages quote the document's bytes ("input conversion failed ... bytes 0x81
// 0xFF"): none reaches standard error, and the document is told as damaged.
TEST(DocumentMemory, LibxmlPrintsNothingOfADamagedDocument) {
    const std::string badBytes = "\x81\xFF\x81 SECRET words";
    const std::string shiftJis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n";
    const std::string word = "<w:document xmlns:w=\"" + kWordNs + "\"><w:body><w:p><w:r><w:t>" +
                             badBytes + "</w:t></w:r></w:p></w:body></w:document>";
    std::vector<Member> book = Epub("", {"chapter"});
    for (Member& m : book)
        if (m.name.ends_with(".xhtml"))
            m.data = shiftJis + "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>" +
                     badBytes + "&nbsp;<p>unclosed</body></html>";
    std::vector<Member> text = Odt("", {"text"});
    for (Member& m : text)
        if (m.name == "meta.xml")
            m.data = shiftJis + "<office:document-meta>" + badBytes + "</office:document-meta>";
    struct Case {
        const char* name;
        std::string bytes;
        DocumentKind kind;
    };
    const std::vector<Case> cases = {
        {"docx", Zip({{"word/document.xml", shiftJis + word}}), DocumentKind::OfficeOpenXml},
        {"epub page", Zip(book), DocumentKind::Epub},
        {"odt metadata", Zip(text), DocumentKind::OpenDocument},
    };
    TempDir dir;
    const std::string captured = dir / "stderr";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fflush(stderr);
        const int saved = ::dup(2);
        const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        ::dup2(file, 2);
        DocumentText out;
        const Status status = ReadZippedDocument(c.bytes, c.kind, out);
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        ::close(file);
        EXPECT_EQ(test::ReadAll(captured), "");
        if (!status.ok()) {
            EXPECT_EQ(status.code(), StatusCode::kInvalidInput) << status.message();
        }
    }
}

// libxml2's allocations, made to fail from the armed-th one on (a parser out of memory
// stays out of it: what it frees gives it nothing back).
std::atomic<long> armed{-1};
void* FailingMalloc(std::size_t size) {
    return armed >= 0 && armed-- == 0 ? (armed = 0, nullptr) : std::malloc(size);
}
void* FailingRealloc(void* p, std::size_t size) {
    return armed >= 0 && armed-- == 0 ? (armed = 0, nullptr) : std::realloc(p, size);
}
char* FailingStrdup(const char* s) {
    if (armed >= 0 && armed-- == 0) {
        armed = 0;
        return nullptr;
    }
    return ::strdup(s);
}

// Wherever the parser's memory runs out, the part is told as short of memory (to be read
// again), never as damaged XML (which is kept for good), even when the parser, stopped
// short, then finds the part ends too soon.
TEST(DocumentMemory, AParserOutOfMemoryAnywhereNeverCallsThePartDamaged) {
    xmlInitParser();
    xmlFreeFunc freeOf = nullptr;
    xmlMallocFunc mallocOf = nullptr;
    xmlReallocFunc reallocOf = nullptr;
    xmlStrdupFunc strdupOf = nullptr;
    ASSERT_EQ(xmlMemGet(&freeOf, &mallocOf, &reallocOf, &strdupOf), 0);
    ASSERT_EQ(xmlMemSetup(std::free, FailingMalloc, FailingRealloc, FailingStrdup), 0);
    const std::string part =
        WordDocument("<w:p><w:r><w:t>alpha</w:t></w:r></w:p><w:p w:rsid=\"00AB\"><w:r><w:t "
                     "xml:space=\"preserve\">beta <![CDATA[gamma]]> delta</w:t></w:r></w:p>"
                     "<!-- note --><w:p><w:r><w:t>epsilon</w:t></w:r></w:p>");
    XmlTextRules rules;
    rules.blocks = {"p"};
    rules.textOnlyIn = {"t"};
    struct Input : XmlInput {
        std::string_view rest;
        int Read(char* buffer, int size) override {
            const std::size_t n = std::min<std::size_t>(rest.size(), 7 + size % 5);
            std::copy_n(rest.data(), n, buffer);
            rest.remove_prefix(n);
            return static_cast<int>(n);
        }
    };
    struct Sink : XmlTextSink {
        std::string text;
        bool Take(std::string_view utf8) override {
            text.append(utf8);
            return true;
        }
    };
    int failures = 0;
    for (long at = 0;; ++at) {
        Input input;
        input.rest = part;
        Sink sink;
        armed = at;
        const Status status = AppendXmlText(input, rules, sink);
        const bool failed = armed == 0;
        armed = -1;
        if (!failed) {
            EXPECT_TRUE(status.ok()) << status.message();
            EXPECT_EQ(sink.text, "alpha\nbeta gamma delta\nepsilon\n");
            break;
        }
        ++failures;
        if (!status.ok()) {
            EXPECT_EQ(status.code(), StatusCode::kOutOfMemory)
                << "allocation " << at << ": " << status.message();
        }
        ASSERT_LT(at, 100000);
    }
    ASSERT_EQ(xmlMemSetup(freeOf, mallocOf, reallocOf, strdupOf), 0);
    EXPECT_GT(failures, 10);
}

// The budget the readers share: a reader asks before it holds more and waits while the
// others hold the budget; the oldest reader never waits (so that no two wait on each
// other), a stop ends a wait, and what a reader held is given back when it ends.
TEST(ReaderMemory, ReadersWaitForTheBudgetButTheOldestGoesOn) {
    constexpr std::uint64_t kGrain = ReaderMemory::kGrain;
    ReaderMemory memory(4 * kGrain);
    std::atomic<bool> stopOldest = false;
    auto oldest = std::make_unique<ReaderMemory::Share>(memory, &stopOldest);
    ASSERT_TRUE(oldest->HoldAtLeast(3 * kGrain));

    // A younger reader that needs more than is left waits for the oldest.
    std::atomic<bool> granted = false;
    std::atomic<bool> stop = false;
    std::thread younger([&] {
        ReaderMemory::Share share(memory, &stop);
        granted = share.HoldAtLeast(2 * kGrain);
        // Holds it while the next part of the test runs.
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(granted) << "the budget was passed by a reader that was not the oldest";
    // The oldest is never held up, even past the budget (a wait here would never end
    // without the stop).
    std::atomic<bool> grown = false, returned = false;
    std::thread growing([&] {
        grown = oldest->HoldAtLeast(5 * kGrain);
        returned = true;
    });
    if (!Eventually([&] { return returned.load(); }))
        stopOldest = true;
    growing.join();
    EXPECT_TRUE(grown);
    EXPECT_EQ(memory.Held(), 5 * kGrain);
    oldest.reset();
    EXPECT_TRUE(Eventually([&] { return granted.load(); }));
    EXPECT_EQ(memory.Held(), 2 * kGrain);

    // A stop ends a wait, and what a share holds is given back when it ends.
    std::atomic<bool> waiting = true;
    std::atomic<bool> stopThird = false;
    std::thread third([&] {
        ReaderMemory::Share share(memory, &stopThird);
        EXPECT_FALSE(share.HoldAtLeast(3 * kGrain));
        EXPECT_EQ(share.Holds(), 0u);
        waiting = false;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(waiting.load());
    stopThird = true;
    third.join();
    stop = true;
    younger.join();
    EXPECT_EQ(memory.Held(), 0u);
}

} // namespace
} // namespace trovella
