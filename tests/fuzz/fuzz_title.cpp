// Bytes as a web page -> the title and meta readers; and as a plain file -> the first
// text. Results must be one of the described texts or come from the file.

#include "base/Codec1252.h"
#include "text/Entities.h"
#include "text/HtmlHead.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trovella;
    static const std::string base =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_title-" +
        std::to_string(getpid());
    const std::string html = base + ".htm", text = base + ".txt";
    for (const std::string& path : {html, text}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string first;
    std::string title = GetHtmlTitle(html, first, 80);
    if (title.empty() || !first.empty())
        std::abort();
    DecodeEntities(title);
    BlankUnknownEntities(title);
    std::string content = GetMetaContent(html, "description", 6144);
    if (content.size() > 6144)
        std::abort();
    std::string encoded = content;
    EncodeEntities(encoded);
    // 80 characters shown: a character beyond 1252 is one, however long its reference.
    if (GetHtmlTitle(text, first, 80) != "Not HTML file" || ShownCharacterCount(first) > 80)
        std::abort();
    for (unsigned char c : first)
        if (c < 32)
            std::abort();
    std::remove(html.c_str());
    std::remove(text.c_str());
    return 0;
}
