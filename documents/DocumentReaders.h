#pragma once
// The readers of the documents live in a module of their own, loaded at the first
// document a process reads: poppler and libzip bring some thirty libraries with them, and
// loading those at every start would slow each trvl command several times over,
// documents or not. ReadDocument (DocumentText.h) binds the module; the fuzz targets
// build its sources in and call the readers directly.

#include "base/Status.h"
#include "documents/DocumentText.h"

#include <string>

namespace trovella {

struct DocumentReaders {
    // ReadDocument and ReadZippedDocument, as DocumentText.h describes them.
    Status (*readFile)(const std::string& path, DocumentKind kind, DocumentText& out,
                       const DocumentLimits& limits);
    Status (*readBytes)(const std::string& bytes, DocumentKind kind, DocumentText& out,
                        const DocumentLimits& limits);
};

// The module's name without its platform's prefix and suffix (libtrvldocs.so on Linux).
inline constexpr const char* kDocumentReadersModule = "trvldocs";

} // namespace trovella

// The module's one entry point, the one symbol it exports.
#if defined(_WIN32)
extern "C" __declspec(dllexport) const trovella::DocumentReaders* trvl_document_readers();
#else
extern "C" __attribute__((visibility("default"))) const trovella::DocumentReaders*
trvl_document_readers();
#endif
