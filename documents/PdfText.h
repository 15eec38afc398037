#pragma once
// The text, title and description of a PDF file, through poppler's own text output (the
// layout poppler's C++ interface gives, page by page), with what a page may cost bounded.
//
// Poppler sets no limit of its own on what a page holds while its text is taken out: a
// saved graphics state costs about a kilobyte and a character on the page some hundred
// bytes, and a content stream of a few kilobytes can unpack to millions of either (a
// 20 KB file took 4.7 GB). Its C++ interface offers no way to stop a page, so the page is
// drawn here through its core interface, whose drawing asks every few operators whether to
// go on: the text output counts the states saved and the characters drawn, and the page's
// cost is held under the reader's share of the memory budget (ReaderMemory.h). A page
// whose cost would pass the limit for one document ends there, and the document is cut
// after it, as a document whose text passes its cap is.

#include "base/Status.h"
#include "documents/DocumentText.h"
#include "documents/ReaderMemory.h"

#include <string>

namespace trovella {

// Once per process, before any PDF is read (on any thread): poppler's global settings,
// and its messages silenced (a skipped document is reported by the caller instead).
void PreparePdfReading();

// Reads the PDF at path into out (empty on failure). memory is the read's share.
Status ReadPdf(const std::string& path, DocumentText& out, const DocumentLimits& limits,
               ReaderMemory::Share& memory);

} // namespace trovella
