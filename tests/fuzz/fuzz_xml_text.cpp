// Bytes as the XML or XHTML of a document -> its text, one element's text and the
// elements of a manifest. The zipped-document target spends most inputs on the zip's
// checksums; this one reaches the XML walker directly. Whatever the bytes: no crash, no
// entity expanded past the input's own size by much.

#include "documents/XmlText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trovella;
    if (size < 1)
        return 0;
    const bool html = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    XmlTextRules rules;
    rules.blocks = {"p", "h", "div", "si"};
    rules.breaks = {"br", "line-break"};
    rules.spaces = {"s", "tab"};
    rules.skipped = {"script", "head"};
    if (data[0] & 2)
        rules.textOnlyIn = {"t"};
    std::string text;
    const Status status = AppendXmlText(bytes, html, rules, text);
    // Text comes from the input's own characters (plus a line end per element at most):
    // an expanded entity would make it far longer.
    if (status.ok() && text.size() > 4 * bytes.size() + 16)
        std::abort();
    (void)XmlElementText(bytes, "http://purl.org/dc/elements/1.1/", "title");
    (void)XmlElements(bytes, "item");
    return 0;
}
