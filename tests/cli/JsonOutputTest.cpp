// --json on trvl search, list and list-files: one document a JSON parser reads, with the
// paths a script needs to open the files, also when a name is not UTF-8.

#include "cli/JsonOutput.h"
#include "cli/Commands.h"
#include "tests/cli/CommandCall.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace trovella::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempDir;

// The bytes a base64 text stands for (for the tests' checks only).
std::string FromBase64(const std::string& text) {
    // The 64 letters are in value order, so the position of a letter is its 6-bit value.
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0, value = 0;
    // Each letter appends 6 bits, and once 8 or more are pending the top 8 are emitted. For
    // "Zg==": Z is 25, then g is 32, so value is 25<<6|32 = 1632 with 12 bits pending; 4 remain,
    // and (1632>>4)&0xFF = 102, which is 'f'. The mask discards older bits that pile up in value,
    // and "=" ends the text.
    for (const char c : text) {
        if (c == '=')
            break;
        value = value << 6 | static_cast<unsigned>(alphabet.find(c));
        if ((bits += 6) >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

TEST(JsonOutput, TextsAreEscapedAndBytesThatAreNoUtf8Replaced) {
    const struct {
        std::string text, written;
    } cases[] = {
        {"plain", "\"plain\""},
        {"quote \" and \\", R"("quote \" and \\")"},
        {"tab\tline\nreturn\r", R"("tab\tline\nreturn\r")"},
        {std::string("nul\0esc\x1b del\x7f", 13), R"("nul\u0000esc\u001b del\u007f")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        // A lone byte, an overlong form, a surrogate, a cut sequence.
        {"a\xFFz \xC0\xAF \xED\xA0\x80 \xE2\x82", "\"a\xEF\xBF\xBDz \xEF\xBF\xBD\xEF\xBF\xBD "
                                                  "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD "
                                                  "\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        JsonWriter writer;
        writer.Text(c.text);
        EXPECT_EQ(writer.Document(), c.written + "\n") << c.text;
        EXPECT_TRUE(json::accept(writer.Document())) << c.text;
    }
}

TEST(JsonOutput, Base64AndThePathMember) {
    // RFC 4648's test vectors.
    const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : vectors)
        EXPECT_EQ(Base64(bytes), text);
    // A string_view with an explicit length keeps the embedded NUL, showing that Base64 encodes
    // any byte, zero and high bytes included.
    EXPECT_EQ(Base64(std::string_view("\xFF\x00\x80", 3)), "/wCA");

    JsonWriter writer;
    // Each call returns the writer so calls can be chained. PathMember writes a valid UTF-8 path
    // once; a path with an invalid byte gets replacement characters plus a sibling member, named
    // after the key with "_base64", that holds the exact bytes.
    writer.BeginObject()
        .PathMember("good", "d/caf\xC3\xA9")
        .PathMember("bad", "d/x\xFFy")
        .Key("list")
        .BeginArray()
        .Number(1)
        .Bool(false)
        .Null()
        .EndArray()
        .EndObject();
    const json doc = json::parse(writer.Document());
    EXPECT_EQ(doc["good"], "d/caf\xC3\xA9");
    EXPECT_FALSE(doc.contains("good_base64"));
    EXPECT_EQ(doc["bad"], "d/x\xEF\xBF\xBDy");
    EXPECT_EQ(FromBase64(doc["bad_base64"]), "d/x\xFFy");
    EXPECT_EQ(doc["list"].dump(), "[1,false,null]");
}

// A small tree indexed with trvl index, one file name of it not UTF-8.
struct Indexed {
    TempDir dir;
    std::string top = dir / "top";
    std::string out = dir / "out";
    std::string index = out + "/proj_index.trvl";
    // The 0xFF byte makes this file name invalid UTF-8, so its JSON path needs the base64 member.
    const std::string oddName = "odd\xFF.txt";
    Indexed() {
        fs::create_directories(out);
        // The title and description use character references, which the JSON output must decode.
        dir.Write("top/a.html", "<html><head><title>Caf&eacute; &amp; co</title>"
                                "<meta name=\"description\" content=\"A &quot;page&quot;\">"
                                "</head><body>alpha alpha alpha beta</body></html>\r\n");
        dir.Write("top/sub/b.txt", "Plain notes\r\nalphabet alpha\r\n");
        dir.Write("top/sub/" + oddName, "alpha once, and more words than alpha here\r\n");
        const Output o =
            Call(Index, {"--name", "proj", "--title", "T\xC3\xADtle", "--top", top, "--out", out,
                         "--subfolder", "sub", "--min-size", "0", "--quiet"});
        EXPECT_EQ(o.status, 0) << o.err;
    }
};

TEST(JsonOutput, SearchListsWhatTheResultsBoxListsWithValuesAndTitles) {
    Indexed t;
    // "--" ends the options so that "alph*" is taken as a word; it expands to alpha and alphabet,
    // which match all three files.
    Output o =
        Call(Search, {t.index, "--top", t.top, "--type", "any", "--sort", "--json", "--", "alph*"});
    ASSERT_EQ(o.status, 0) << o.err;
    const json doc = json::parse(o.out);
    EXPECT_EQ(doc["index"], t.index);
    EXPECT_EQ(doc["top_folder"], t.top + "/");
    EXPECT_EQ(doc["type"], "any");
    EXPECT_EQ(doc["ignore_accents"], false);
    EXPECT_EQ(doc["words"], json({"alph*"}));
    EXPECT_EQ(doc["expanded_words"], json({"alpha", "alphabet"}));
    EXPECT_EQ(doc["count"], 3);
    EXPECT_EQ(doc["max_files_reached"], false);
    EXPECT_EQ(doc["unreadable_files"], 0);
    EXPECT_FALSE(doc.contains("report"));
    const json& files = doc["files"];
    ASSERT_EQ(files.size(), 3u);
    // Sorted by decreasing value, as the results box lists them.
    for (std::size_t k = 1; k < files.size(); ++k)
        EXPECT_GE(files[k - 1]["occurrence_value"], files[k]["occurrence_value"]);
    bool sawHtml = false, sawOdd = false;
    for (const json& f : files) {
        // The base64 member is preferred when present, because the plain member may hold
        // replacement characters; joined to top, the relative path must name an existing file.
        const std::string relative = f.contains("relative_path_base64")
                                         ? FromBase64(f["relative_path_base64"])
                                         : f["relative_path"].get<std::string>();
        const std::string path =
            f.contains("path_base64") ? FromBase64(f["path_base64"]) : f["path"].get<std::string>();
        EXPECT_EQ(path, t.top + "/" + relative);
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_GT(f["occurrence_value"], 0);
        EXPECT_TRUE(f.contains("description"));
        // Only the HTML file has a title; the others have a null title and an opening_text member
        // instead.
        if (relative == "a.html") {
            sawHtml = true;
            EXPECT_EQ(f["title"], "Caf\xC3\xA9 & co");
            EXPECT_EQ(f["description"], "A \"page\"");
            EXPECT_FALSE(f.contains("opening_text"));
        } else {
            EXPECT_TRUE(f["title"].is_null());
            EXPECT_TRUE(f.contains("opening_text"));
        }
        if (relative == "sub/" + t.oddName) {
            sawOdd = true;
            // The plain member shows the replacement character, so only the base64 member leads to
            // the real file.
            EXPECT_EQ(f["relative_path"], "sub/odd\xEF\xBF\xBD.txt");
        }
    }
    EXPECT_TRUE(sawHtml);
    EXPECT_TRUE(sawOdd);

    // Without descriptions, the member is left out; nothing found is a document too.
    o = Call(Search, {t.index, "--top", t.top, "--no-descriptions", "--json", "beta"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(json::parse(o.out)["files"][0].contains("description"));
    // The words as typed, also one that Windows-1252 cannot hold.
    o = Call(Search, {t.index, "--top", t.top, "--json", "zulu \xE2\x82\xAC\xE2\x98\x83"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(json::parse(o.out)["words"], json({"zulu", "\xE2\x82\xAC\xE2\x98\x83"}));
    EXPECT_EQ(json::parse(o.out)["count"], 0);
    EXPECT_EQ(json::parse(o.out)["files"], json::array());

    // The HTML report's path joins the document; the text report cannot.
    o = Call(Search, {t.index, "--top", t.top, "--json", "--report", "html=" + t.dir / "report.htm",
                      "beta"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(json::parse(o.out)["report"], t.dir / "report.htm");
    o = Call(Search, {t.index, "--top", t.top, "--json", "--report", "text", "beta"});
    // Combining a text report with --json is a usage error: status 2, with nothing on standard
    // output.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("trvl: --json cannot be given with --report text", 0), 0u) << o.err;
}

TEST(JsonOutput, ListAndListFiles) {
    Indexed t;
    // Listed by folder, a.html in top comes first and the file with the odd name comes third,
    // where its exact bytes are in path_base64.
    Output o = Call(List, {t.index, "--by-folder", "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    json doc = json::parse(o.out);
    EXPECT_EQ(doc["title"], "T\xC3\xADtle");
    EXPECT_EQ(doc["order"], "by_folder");
    EXPECT_EQ(doc["count"], 3);
    ASSERT_EQ(doc["files"].size(), 3u);
    EXPECT_EQ(doc["files"][0]["path"], "a.html");
    EXPECT_EQ(FromBase64(doc["files"][2]["path_base64"]), "sub/" + t.oddName);

    o = Call(ListFiles, {"--top", t.top, "--subfolder", "sub", "--min-size", "0", "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    doc = json::parse(o.out);
    EXPECT_EQ(doc["top_folder"], t.top + "/");
    EXPECT_EQ(doc["count"], 3);
    EXPECT_EQ(doc["files"][1]["path"], "sub/b.txt");
    EXPECT_EQ(doc["skipped_folders"], json::array());

    o = Call(List, {t.index, "--bogus"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("trvl: unknown option '--bogus'\n", 0), 0u) << o.err;
}

} // namespace
} // namespace trovella::cli
