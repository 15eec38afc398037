/*
 * Works out a file's document kind from its extension, checks its first kilobyte for a PDF header
 * or zip signature, and hands the reading itself to the readers module. Both read functions clear
 * out, then get the module through BoundReaders, which loads it from the program's library folder
 * at the first call, looks up its one exported entry point, and keeps either the readers or the
 * error for the rest of the process. Without the module each read returns Unavailable with the
 * reason.
 */
#include "documents/DocumentText.h"

#include "base/PathNames.h"
#include "base/ProgramFolder.h"
#include "base/RegularFile.h"
#include "base/SharedLibrary.h"
#include "documents/DocumentReaders.h"

#include <unistd.h>

#include <string_view>

namespace trovella {

namespace {

// The readers, bound from the program's library folder at the first call and kept for the life
// of the process; null with why set when the module cannot be loaded.
const DocumentReaders* BoundReaders(std::string& why) {
    static std::string error;
    // The lambda runs once, guarded by static initialization; a failure is kept as well, so a
    // missing module is never looked for again.
    static const DocumentReaders* const readers = []() -> const DocumentReaders* {
        const std::string path =
            JoinPath(ProgramLibraryFolder(), SharedLibraryFileName(kDocumentReadersModule));
        void* module = OpenSharedLibrary(path);
        if (!module) {
            error =
                "the document reader " + path + " cannot be loaded (" + SharedLibraryError() + ")";
            return nullptr;
        }
        using Entry = const DocumentReaders* (*)();
        const auto entry =
            reinterpret_cast<Entry>(FindSharedSymbol(module, "trvl_document_readers"));
        // A module whose entry point is absent or gives null is closed again; only a module that
        // gives readers stays loaded.
        if (!entry || !entry()) {
            error = "the document reader " + path + " lacks its entry point";
            CloseSharedLibrary(module);
            return nullptr;
        }
        // The module is never closed: the readers' function pointers point into it.
        return entry();
    }();
    // error is written only inside the one-time initializer, so every call copies the same
    // message.
    why = error;
    return readers;
}

} // namespace

DocumentKind DocumentKindOf(const std::string& path) {
    const std::string ext = FileExtension(path, true);
    if (ext == "pdf")
        return DocumentKind::Pdf;
    // The template .ott is read as a text document too.
    if (ext == "odt" || ext == "ods" || ext == "odp" || ext == "ott")
        return DocumentKind::OpenDocument;
    if (ext == "docx" || ext == "xlsx" || ext == "pptx")
        return DocumentKind::OfficeOpenXml;
    if (ext == "epub")
        return DocumentKind::Epub;
    return DocumentKind::None;
}

bool LooksLikeDocument(const std::string& path, DocumentKind kind) {
    if (kind == DocumentKind::None)
        return false;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    // Readers accept a PDF header anywhere in the first kilobyte.
    char head[1024];
    std::size_t got = 0;
    // read may return fewer bytes than asked, so it is called until the buffer is full, the file
    // ends or a read fails; a 300-byte file is checked on its 300 bytes.
    while (got < sizeof head) {
        const ssize_t n = read(fd, head + got, sizeof head - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    const std::string_view bytes(head, got);
    if (kind == DocumentKind::Pdf)
        return bytes.find("%PDF-") != std::string_view::npos;
    // Every zipped kind begins with a zip local file header.
    return bytes.starts_with("PK\x03\x04");
}

Status ReadDocument(const std::string& path, DocumentKind kind, DocumentText& out,
                    const DocumentLimits& limits) {
    // out is cleared before the module is bound, so a failing load still leaves it empty.
    out = DocumentText();
    std::string why;
    const DocumentReaders* readers = BoundReaders(why);
    return readers ? readers->readFile(path, kind, out, limits) : Status::Unavailable(why);
}

Status ReadZippedDocument(const std::string& bytes, DocumentKind kind, DocumentText& out,
                          const DocumentLimits& limits) {
    out = DocumentText();
    std::string why;
    const DocumentReaders* readers = BoundReaders(why);
    return readers ? readers->readBytes(bytes, kind, out, limits) : Status::Unavailable(why);
}

} // namespace trovella
