#pragma once
// The text of an XML or XHTML document as a reader sees it: text nodes in document order,
// a line end after each block (a paragraph, heading, cell, list item) and nowhere else (a
// line break inside a text is a space, and the layout between elements is nothing),
// nothing of what is skipped (scripts, styles, field codes). Entities are never expanded and
// nothing is fetched from outside: a document is data, not a program.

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

// Appends the text of the XML (html: an XHTML page, or an HTML one parsed leniently) in bytes
// to text, as UTF-8, with "\n" for each line end. Fails on XML that cannot be parsed.
Status AppendXmlText(std::string_view bytes, bool html, const XmlTextRules& rules,
                     std::string& text);

// The text of the first element of the namespace ns with the local name name, spaces
// collapsed and trimmed (UTF-8); "" when there is none or the XML cannot be parsed.
std::string XmlElementText(std::string_view bytes, std::string_view ns, std::string_view name);

// The value of attribute attr of every element with the local name name, in document
// order (for manifests and spines).
struct XmlElement {
    std::string id, href, idref, fullPath;
};
std::vector<XmlElement> XmlElements(std::string_view bytes, std::string_view name);

} // namespace trovella
