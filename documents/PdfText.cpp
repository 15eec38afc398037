#include "documents/PdfText.h"

#include "base/NumberFormat.h"
#include "base/RegularFile.h"
#include "documents/EngineText.h"

#include <poppler/Catalog.h>
#include <poppler/Error.h>
#include <poppler/ErrorCodes.h>
#include <poppler/GfxState.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>
#include <poppler/TextOutputDev.h>
#include <poppler/UTF.h>
#include <poppler/goo/GooString.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <system_error>
#include <vector>

namespace trovella {

namespace {

// What a page holds while its text is taken out, as poppler 22 keeps it: each saved
// graphics state is a copy of the whole state, and each character drawn keeps its code,
// its Unicode value, its position, its font and its matrix until the page ends.
constexpr std::uint64_t kSavedStateBytes = sizeof(GfxState) + 64;
constexpr std::uint64_t kCharacterBytes = 96;

// UTF-16 as poppler's C++ interface turns it into UTF-8: up to the first NUL, and what is no
// character as the replacement character.
std::string Utf8Of(const std::vector<std::uint16_t>& units) {
    std::string out(static_cast<std::size_t>(utf16CountUtf8Bytes(units.data())), '\0');
    if (!out.empty())
        out.resize(static_cast<std::size_t>(
            utf16ToUtf8(units.data(), out.data(), static_cast<int>(out.size()) + 1)));
    return out;
}

// A text string of the document information (UTF-16 with its byte order mark, or bytes
// taken as Latin-1), as poppler's C++ interface gives it.
std::string Utf8OfTextString(const GooString* string) {
    if (!string)
        return "";
    const std::string& bytes = string->toStr();
    const bool little = string->hasUnicodeMarkerLE();
    const bool unicode = little || string->hasUnicodeMarker();
    std::vector<std::uint16_t> units;
    auto byte = [&](std::size_t i) -> std::uint16_t {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    };
    if (unicode) {
        for (std::size_t i = 2; i < bytes.size(); i += 2)
            units.push_back(little ? static_cast<std::uint16_t>(byte(i + 1) << 8 | byte(i))
                                   : static_cast<std::uint16_t>(byte(i) << 8 | byte(i + 1)));
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            units.push_back(byte(i));
    }
    units.push_back(0);
    return Utf8Of(units);
}

// A page's text as poppler's text output writes it, passed through UTF-16 as its C++
// interface passes it (which ends it at a NUL and replaces what is no UTF-8).
std::string PageUtf8(const std::string& written) {
    std::vector<std::uint16_t> units(
        static_cast<std::size_t>(utf8CountUtf16CodeUnits(written.c_str())) + 1, 0);
    utf8ToUtf16(written.c_str(), units.data(), static_cast<int>(units.size()));
    return Utf8Of(units);
}

// Poppler's text output of one page, in the physical layout its C++ interface gives,
// counting what the page holds.
class PageText : public TextOutputDev {
public:
    explicit PageText(std::string& written)
        : TextOutputDev(&PageText::Write, &written, true, 0, false, false) {}

    std::uint64_t Cost() const {
        return states_ * kSavedStateBytes + characters_ * kCharacterBytes;
    }

    void startPage(int pageNum, GfxState* state, XRef* xref) override {
        states_ = 0;
        characters_ = 0;
        TextOutputDev::startPage(pageNum, state, xref);
    }
    void saveState(GfxState* state) override {
        ++states_;
        TextOutputDev::saveState(state);
    }
    void restoreState(GfxState* state) override {
        if (states_ > 0)
            --states_;
        TextOutputDev::restoreState(state);
    }
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode c, int nBytes, const Unicode* u, int uLen) override {
        ++characters_;
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
    }

private:
    static void Write(void* stream, const char* text, int length) {
        static_cast<std::string*>(stream)->append(text, static_cast<std::size_t>(length));
    }

    std::uint64_t states_ = 0;
    std::uint64_t characters_ = 0;
};

// Asked by poppler every few operators of a page whether to go on.
struct PageWatch {
    const PageText& page;
    const DocumentLimits& limits;
    ReaderMemory::Share& memory;
    std::uint64_t held; // the document's text so far
    bool overLimit = false;
    bool stopped = false;

    static bool Stop(void* data) {
        auto& watch = *static_cast<PageWatch*>(data);
        if (watch.limits.Cancelled()) {
            watch.stopped = true;
            return true;
        }
        const std::uint64_t cost = watch.held + watch.page.Cost();
        if (cost > watch.limits.maxMemoryBytes) {
            watch.overLimit = true;
            return true;
        }
        if (!watch.memory.HoldAtLeast(cost)) {
            watch.stopped = true;
            return true;
        }
        return false;
    }
};

void Quiet(ErrorCategory, Goffset, const char*) {}

} // namespace

void PreparePdfReading() {
    static const bool prepared = [] {
        if (!globalParams)
            globalParams = std::make_unique<GlobalParams>();
        globalParams->setTextEncoding("UTF-8");
        setErrorCallback(&Quiet);
        return true;
    }();
    (void)prepared;
}

Status ReadPdf(const std::string& path, DocumentText& out, const DocumentLimits& limits,
               ReaderMemory::Share& memory) {
    // Only a regular file: a FIFO in a document's place would hang the library's open.
    // The library opens the very file checked, through its descriptor, so that nothing
    // put in its place meanwhile is opened instead.
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return Status::IoError(std::system_category().message(errno));
#if defined(__linux__)
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
#else
    const std::string& opened = path;
#endif
    auto doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(opened));
    close(fd);
    if (!doc->isOk())
        return Status::InvalidInput(doc->getErrorCode() == errEncrypted
                                        ? "the PDF file is encrypted"
                                        : "not a readable PDF file");
    EngineTextWriter text(out.text, limits.maxTextBytes, &memory);
    std::string written;
    const int pages = doc->getNumPages();
    for (int i = 0; i < pages && !text.Cut(); ++i) {
        if (limits.Cancelled())
            return Status::Unavailable("stopped");
        if (!doc->getCatalog()->getPage(i + 1))
            continue;
        written.clear();
        PageText page(written);
        PageWatch watch{page, limits, memory, out.text.capacity()};
        doc->displayPage(&page, i + 1, 72, 72, 0, false, true, false, &PageWatch::Stop, &watch);
        if (watch.stopped)
            return Status::Unavailable("stopped");
        // Poppler ends a page with a form feed: a page break is a line break here, and
        // a page without text leaves no line that holds a control character.
        std::string utf8 = PageUtf8(written);
        std::replace(utf8.begin(), utf8.end(), '\f', '\n');
        utf8 += '\n';
        if (!text.Append(utf8) && !text.status().ok())
            return text.status();
        // What the page gave up to its limit is kept, and the rest of the document is not
        // read; a document that gave nothing before cannot be read within its limit.
        if (watch.overLimit) {
            if (out.text.find_first_not_of("\r\n") == std::string::npos)
                return Status::InvalidInput(
                    "more than " + FormatSize(static_cast<double>(limits.maxMemoryBytes), 0) +
                    " of memory for page " + std::to_string(i + 1) +
                    " (the limit for one document)");
            text.CutHere();
        }
    }
    text.Finish();
    out.title = EngineLine(Utf8OfTextString(doc->getDocInfoTitle().get()));
    out.description = EngineLine(Utf8OfTextString(doc->getDocInfoStringEntry("Subject").get()));
    return Status::Ok();
}

} // namespace trovella
