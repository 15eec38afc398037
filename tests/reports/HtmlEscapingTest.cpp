/*
 * Checks the report's escaping helpers: extracts with their one allowed bold tag, round trips of
 * the Latin-1 letters, escaping of plain and source text, and file URLs.
 */
#include "reports/HtmlEscaping.h"

#include "text/Entities.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace trovella {
namespace {

// Windows-1252 text with references becomes markup in which only <b> and </b> remain as tags. The
// byte 0x97 and &mdash; become &#8212; with a space added on each side, while &#151; becomes a
// bare &#8212;. &#160; becomes &nbsp;, &euro; becomes the byte 0x80, and the unknown &bogus; has
// its "&" escaped.
TEST(HtmlEscaping, ExtractTransformation) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Caf\xE9 & Co \x97 5 &gt; 3", "Caf&eacute; &amp; Co  &#8212;  5 &gt; 3"},
        {"say &quot;<b>apple</b>&quot; \"now\"", "say &quot;<b>apple</b>&quot; &quot;now&quot;"},
        {"a&#151;b&#160;c &#8217;d &#233;", "a&#8212;b&nbsp;c &#8217;d &#233;"},
        // Named references are shown as the characters they stand for, escaped once.
        {"&amp;gt; &lt;x&gt;", "&gt; &lt;x&gt;"},
        {"Lights &mdash; a story, 5&euro; &lt;folder&gt; &alpha; &bogus;",
         "Lights  &#8212;  a story, 5\x80 &lt;folder&gt; &#945; &amp;bogus;"},
        {"\xC6\xE6\xD7\xF7\xFF", "&AElig;&aelig;\xD7\xF7&yuml;"},
        // Tags other than the bold marking are shown as text.
        {"<script>x</script> <b>y</b> <bb> </b", "&lt;script&gt;x&lt;/script&gt; <b>y</b> "
                                                 "&lt;bb&gt; &lt;/b"},
        // A reference that decodes to the highlight's tag is the text's own.
        {"&lt;b&gt;<b>tall</b>&lt;/b&gt;", "&lt;b&gt;<b>tall</b>&lt;/b&gt;"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TransformExtractForHtml(in), out) << in;
}

TEST(HtmlEscaping, EveryLatin1LetterHasItsEntity) {
    // 0xD7 and 0xF7, the multiplication and division signs, stay as bytes. Every other code in the
    // range gets a reference of the form &...; that DecodeEntities turns back into the same byte.
    for (int c = 0xC0; c <= 0xFF; ++c) {
        const std::string letter(1, static_cast<char>(c));
        std::string encoded = letter;
        EncodeHtmlEntities(encoded);
        if (c == 0xD7 || c == 0xF7) {
            EXPECT_EQ(encoded, letter);
            continue;
        }
        EXPECT_TRUE(encoded.size() > 3 && encoded.front() == '&' && encoded.back() == ';') << c;
        std::string decoded = encoded;
        DecodeEntities(decoded);
        EXPECT_EQ(decoded, letter) << encoded;
    }
}

TEST(HtmlEscaping, EscapingAndFileUrls) {
    // All five of < > & " ' are escaped, the apostrophe as a numeric reference.
    EXPECT_EQ(EscapeHtmlText("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    // Source text keeps anything shaped like a reference, even the unknown &x;. It escapes a bare
    // "&" and the malformed &#; and &#xg;.
    EXPECT_EQ(EscapeHtmlSourceText("Fish &amp; Chips & co &#233; &#xE9; &x; &#; &#xg; <i>\"'"),
              "Fish &amp; Chips &amp; co &#233; &#xE9; &x; &amp;#; &amp;#xg; "
              "&lt;i&gt;&quot;&#39;");
    // A plain file's first line: a character beyond 1252 stays its reference, any other
    // "&" is text.
    EXPECT_EQ(EscapeShownText("&#937;mega &#233; &amp; <b>"),
              "&#937;mega &amp;#233; &amp;amp; &lt;b&gt;");
    EXPECT_EQ(EscapeQuotes("a \"b\""), "a &quot;b&quot;");
    // Backslashes become slashes and a drive path gains a third slash. Every byte outside letters,
    // digits and -_.~/ is percent-encoded, UTF-8 bytes one at a time.
    const std::vector<std::pair<std::string, std::string>> urls = {
        {"C:\\Docs\\a b.txt", "file:///C:/Docs/a%20b.txt"},
        {"/home/ann/a b.txt", "file:///home/ann/a%20b.txt"},
        {"/x/a\"b<script>.txt", "file:///x/a%22b%3Cscript%3E.txt"},
        {"/x/\xC3\xA9#?%&'\\", "file:///x/%C3%A9%23%3F%25%26%27%5C"},
        {"/A-z_0.9~/", "file:///A-z_0.9~/"},
    };
    for (const auto& [path, url] : urls)
        EXPECT_EQ(FileUrl(path), url) << path;
}

} // namespace
} // namespace trovella
