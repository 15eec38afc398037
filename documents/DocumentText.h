#pragma once
// The text of a document (PDF, OpenDocument, Office Open XML, EPUB), for the word model
// and the displays: what the user reads in it, paragraph by paragraph, with its title and
// description. The libraries that read each kind are well kept and made for the job:
// poppler for PDF, libzip for the zipped kinds and libxml2 for their XML and XHTML.
//
// The text is engine text as a decoded file gives it (FileEncoding.h): Windows-1252, a
// character 1252 lacks as "&#N;". So that nothing in it reads as markup or a reference
// that the document did not hold, "&", "<" and ">" are written as "&amp;", "&lt;" and
// "&gt;". Paragraphs, headings, table cells, list items and pages end with CR LF.

#include "base/Status.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace trovella {

enum class DocumentKind : std::uint8_t {
    None,          // not a document: read as a text file
    Pdf,           // .pdf
    OpenDocument,  // .odt .ods .odp .ott
    OfficeOpenXml, // .docx .xlsx .pptx
    Epub,          // .epub
};

// The kind a file's extension (compared without regard to case) names.
DocumentKind DocumentKindOf(const std::string& path);

struct DocumentText {
    std::string text;
    std::string title;       // "" when the document names none
    std::string description; // "" when the document gives none
};

// Whether the text stops short of the document's end (at the text cap or the memory
// limit, DocumentLimits): a whole document's text ends with a line end, a cut one never
// does. The text itself says so, wherever it was kept.
inline bool DocumentWasCut(const DocumentText& document) {
    return !document.text.empty() && !document.text.ends_with("\r\n");
}

struct DocumentLimits {
    // The most bytes the zipped kinds may inflate, over all members read together: a
    // "zip bomb" stops there and the document is skipped.
    std::uint64_t maxInflatedBytes = 256ull << 20;
    // The most text kept; past it the rest of the document is left out (DocumentWasCut).
    // 32 MiB is some five million words, ten times the longest books; a document beyond
    // it is most likely data written out as text (logs, exported tables), whose first
    // part indexes as well as the rest, and each document read at once holds its text
    // several times over (read, kept in the cache, its words taken out).
    std::size_t maxTextBytes = 32u << 20;
    // The most memory one document may hold while it is read (its text, and what a PDF
    // page holds: PdfText.h); a page that would need more ends there, and the rest of the
    // document is left out as past the text cap.
    std::uint64_t maxMemoryBytes = 256ull << 20;
    // Set from another thread to end a read early (between pages and chunks): the read
    // then fails as Unavailable.
    const std::atomic<bool>* cancel = nullptr;

    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// Reads the document at path. A document that cannot be read (corrupt, truncated,
// encrypted, over a limit, rejected by its library) gives a Status that says why, and
// out is left empty; a document may hold no text at all and still be ok.
Status ReadDocument(const std::string& path, DocumentKind kind, DocumentText& out,
                    const DocumentLimits& limits = {});

// Whether the file at path begins as a document of this kind does (a PDF header, a zip
// archive): a document that cannot be read is then still one, and its bytes are no text
// to show; a text file that only bears a document's name is not.
bool LooksLikeDocument(const std::string& path, DocumentKind kind);

// The same for a zipped kind held in memory (tests and the fuzzer use it).
Status ReadZippedDocument(const std::string& bytes, DocumentKind kind, DocumentText& out,
                          const DocumentLimits& limits = {});

} // namespace trovella
