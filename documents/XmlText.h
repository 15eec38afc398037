#pragma once
// The text of an XML or XHTML document as a reader sees it: text nodes in document order,
// a line end after each block (a paragraph, heading, cell, list item) and nowhere else (a
// line break inside a text is a space, and the layout between elements is nothing),
// nothing of what is skipped (scripts, styles, field codes). Entities are never expanded and
// nothing is fetched from outside: a document is data, not a program.
//
// The XML is read as a stream (libxml2's reader, and its SAX parser for HTML), never built
// into a tree: what a part costs to read does not grow with its size, however large its
// body of paragraphs. libxml2 tells nothing on standard error (its messages would quote
// the document); running out of memory is told as such, never as damage.

#include "base/Status.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

struct XmlTextRules {
    // Local names (no prefix) of elements after which a line ends.
    std::set<std::string, std::less<>> blocks;
    // Local names of elements that stand for a line end (a break) or a space (a tab).
    std::set<std::string, std::less<>> breaks;
    std::set<std::string, std::less<>> spaces;
    // Local names of elements whose content is left out.
    std::set<std::string, std::less<>> skipped;
    // Take text only inside these elements (empty: everywhere).
    std::set<std::string, std::less<>> textOnlyIn;
};

// Where the bytes of an XML part come from, piece by piece (a member of a zip archive, as
// it is inflated).
class XmlInput {
public:
    virtual ~XmlInput() = default;
    // Puts the next bytes, size at most, in buffer: how many, 0 at the end, -1 when they
    // cannot be had (the input knows why).
    virtual int Read(char* buffer, int size) = 0;
};

// Where the text goes as it is read: UTF-8, with "\n" for each line end. Take returns false
// when no more is wanted (the text is full): the reading then ends there, and is ok.
class XmlTextSink {
public:
    virtual ~XmlTextSink() = default;
    virtual bool Take(std::string_view utf8) = 0;
};

// Gives sink the text of the XML that input holds. Fails on XML that cannot be parsed
// ("damaged XML", InvalidInput), on an input that failed (whose own reason then counts:
// the caller holds it), and for lack of memory (OutOfMemory).
Status AppendXmlText(XmlInput& input, const XmlTextRules& rules, XmlTextSink& sink);

// The same for an (X)HTML page that is no well-formed XML, read leniently as HTML: UTF-8
// unless a byte order mark says UTF-16.
Status AppendHtmlText(std::string_view bytes, const XmlTextRules& rules, XmlTextSink& sink);

// The text of the first element of the namespace ns with the local name name, spaces
// collapsed and trimmed (UTF-8, enough of it for a line of 64 KiB of engine text); "" when
// there is none or the XML cannot be parsed.
std::string XmlElementText(std::string_view bytes, std::string_view ns, std::string_view name);

// The value of attribute attr of every element with the local name name, in document
// order (for manifests and spines).
struct XmlElement {
    std::string id, href, idref, fullPath;
};
std::vector<XmlElement> XmlElements(std::string_view bytes, std::string_view name);

} // namespace trovella
