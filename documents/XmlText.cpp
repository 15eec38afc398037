#include "documents/XmlText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>

namespace trovella {

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// No entity is substituted (XML_PARSE_NOENT is not given), no DTD or anything else is
// loaded from outside, and libxml2's own limits on depth and text size stay in force.
Doc Parse(std::string_view bytes, bool html) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const int size = static_cast<int>(bytes.size());
    Doc doc(xmlReadMemory(bytes.data(), size, nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A page that declares entities and still is no XML (libxml2 refuses an entity
    // bomb) is damaged: read as HTML, its declarations would become text.
    if (doc || !html || bytes.find("<!ENTITY") != std::string_view::npos)
        return doc;
    // A page that is no well-formed XML (HTML's named entities, unclosed tags) is read as
    // HTML, leniently: UTF-8 unless a byte order mark says UTF-16.
    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                             (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    return Doc(htmlReadMemory(bytes.data(), size, nullptr, utf16 ? nullptr : "UTF-8",
                              HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                  HTML_PARSE_NOWARNING));
}

std::string_view LocalName(const xmlNode* node) {
    return node->name ? std::string_view(reinterpret_cast<const char*>(node->name))
                      : std::string_view();
}

// Whitespace with a line break in it, between elements: the layout of the file, not text.
bool IsIndentation(const xmlChar* content) {
    bool lineBreak = false;
    for (const xmlChar* c = content; *c; ++c) {
        if (*c == '\n' || *c == '\r')
            lineBreak = true;
        else if (*c != ' ' && *c != '\t')
            return false;
    }
    return lineBreak;
}

void EndLine(std::string& text) {
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

void Walk(const xmlNode* node, const XmlTextRules& rules, bool taking, std::string& text) {
    for (; node; node = node->next) {
        switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (taking && node->content && !IsIndentation(node->content)) {
                // A line break inside a text is a space, as a reader (or a browser)
                // sees it; lines end at the elements.
                for (const xmlChar* c = node->content; *c; ++c)
                    text += *c == '\n' || *c == '\r' || *c == '\t' ? ' ' : static_cast<char>(*c);
            }
            break;
        case XML_ELEMENT_NODE: {
            const std::string_view name = LocalName(node);
            if (rules.skipped.count(name))
                break;
            if (rules.breaks.count(name)) {
                text += '\n';
                break;
            }
            if (rules.spaces.count(name)) {
                text += ' ';
                break;
            }
            const bool inside = taking || rules.textOnlyIn.count(name) > 0;
            Walk(node->children, rules, inside, text);
            if (rules.blocks.count(name))
                EndLine(text);
            break;
        }
        default:
            // Entity references, comments, processing instructions, DTDs: not text the
            // reader sees (and an entity is never expanded).
            break;
        }
    }
}

std::string Collapsed(std::string_view s) {
    std::string out;
    bool space = false;
    for (const char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

const xmlNode* FindElement(const xmlNode* node, std::string_view ns, std::string_view name) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (LocalName(node) == name &&
            (ns.empty() ||
             (node->ns && node->ns->href && reinterpret_cast<const char*>(node->ns->href) == ns)))
            return node;
        if (const xmlNode* found = FindElement(node->children, ns, name))
            return found;
    }
    return nullptr;
}

std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

void CollectElements(const xmlNode* node, std::string_view name, std::vector<XmlElement>& out) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (LocalName(node) == name)
            out.push_back({Attribute(node, "id"), Attribute(node, "href"), Attribute(node, "idref"),
                           Attribute(node, "full-path")});
        CollectElements(node->children, name, out);
    }
}

} // namespace

Status AppendXmlText(std::string_view bytes, bool html, const XmlTextRules& rules,
                     std::string& text) {
    const Doc doc = Parse(bytes, html);
    if (!doc)
        return Status::InvalidInput("damaged XML");
    Walk(xmlDocGetRootElement(doc.get()), rules, rules.textOnlyIn.empty(), text);
    EndLine(text);
    return Status::Ok();
}

std::string XmlElementText(std::string_view bytes, std::string_view ns, std::string_view name) {
    const Doc doc = Parse(bytes, false);
    if (!doc)
        return "";
    const xmlNode* element = FindElement(xmlDocGetRootElement(doc.get()), ns, name);
    if (!element)
        return "";
    std::string text;
    Walk(element->children, XmlTextRules{}, true, text);
    return Collapsed(text);
}

std::vector<XmlElement> XmlElements(std::string_view bytes, std::string_view name) {
    std::vector<XmlElement> out;
    const Doc doc = Parse(bytes, false);
    if (doc)
        CollectElements(xmlDocGetRootElement(doc.get()), name, out);
    return out;
}

} // namespace trovella
