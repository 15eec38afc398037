#pragma once
// The JSON document that `--json` writes instead of the text output: one document on
// standard output, for scripts.
//
// Texts are UTF-8. Paths are the file system's bytes: a path that is not valid UTF-8 is
// written with each byte that is no UTF-8 as U+FFFD, and its object gets a second member
// named KEY_base64 with the exact bytes in base64 (RFC 4648, padded); that member is there
// only for such a path, so that a script can always rebuild the path it names.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella::cli {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member of the open object.
    JsonWriter& Key(std::string_view key);
    JsonWriter& Text(std::string_view utf8);
    // Engine text (Windows-1252, CR LF), as the terminal would show it.
    JsonWriter& Text1252(std::string_view text);
    JsonWriter& Number(std::uint64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // The member key holding path, and key_base64 when path is not valid UTF-8.
    JsonWriter& PathMember(std::string_view key, std::string_view path);
    // An array of objects that each hold one path as the member "path".
    JsonWriter& PathObjects(const std::vector<std::string>& paths);

    // The document, ending with a line break.
    std::string Document() const { return out_ + "\n"; }

private:
    void BeforeValue();
    void Quoted(std::string_view utf8);

    std::string out_;
    // One entry per open object or array: whether it holds a value yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

// The bytes of data in base64 (RFC 4648, padded).
std::string Base64(std::string_view data);

// Whether text is valid UTF-8 throughout.
bool IsUtf8(std::string_view text);

} // namespace trovella::cli
