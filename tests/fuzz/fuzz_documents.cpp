// Bytes as a zipped document of each kind -> its text. Whatever the bytes, a failure
// leaves no text, and the text never holds a raw "<" or ">" (the document's own are
// written as references, so nothing in it reads as markup).

#include "documents/DocumentReaders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trovella;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DocumentLimits limits;
    limits.maxInflatedBytes = 4u << 20;
    limits.maxTextBytes = 1u << 20;
    for (const DocumentKind kind :
         {DocumentKind::OpenDocument, DocumentKind::OfficeOpenXml, DocumentKind::Epub}) {
        DocumentText out;
        const Status status = trvl_document_readers()->readBytes(bytes, kind, out, limits);
        if (!status.ok() && (!out.text.empty() || status.message().empty()))
            std::abort();
        if (out.text.find_first_of("<>") != std::string::npos ||
            out.text.size() > limits.maxTextBytes)
            std::abort();
    }
    return 0;
}
