// Bytes as the XML or XHTML of a document -> its text, one element's text and the
// elements of a manifest. The zipped-document target spends most inputs on the zip's
// checksums; this one reaches the XML reading directly, as a stream in pieces of every
// size. Whatever the bytes: no crash, no entity expanded past the input's own size by much.

#include "documents/XmlText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace trovella;

// The bytes in pieces of a size the first byte chose, as an inflater gives them.
class Pieces : public XmlInput {
public:
    Pieces(std::string_view bytes, int piece) : bytes_(bytes), piece_(piece) {}
    int Read(char* buffer, int size) override {
        const std::size_t n =
            std::min<std::size_t>({bytes_.size() - at_, static_cast<std::size_t>(size),
                                   static_cast<std::size_t>(piece_)});
        std::copy_n(bytes_.data() + at_, n, buffer);
        at_ += n;
        return static_cast<int>(n);
    }

private:
    std::string_view bytes_;
    int piece_;
    std::size_t at_ = 0;
};

struct Text : XmlTextSink {
    std::string text;
    bool Take(std::string_view utf8) override {
        text.append(utf8);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
    Text sink;
    Pieces input(bytes, 1 + (data[0] >> 2) * 64);
    Status status = AppendXmlText(input, rules, sink);
    if (!status.ok() && html) {
        sink.text.clear();
        status = AppendHtmlText(bytes, rules, sink);
    }
    // Text comes from the input's own characters (plus a line end per element at most):
    // an expanded entity would make it far longer.
    if (status.ok() && sink.text.size() > 4 * bytes.size() + 16)
        std::abort();
    (void)XmlElementText(bytes, "http://purl.org/dc/elements/1.1/", "title");
    (void)XmlElements(bytes, "item");
    return 0;
}
