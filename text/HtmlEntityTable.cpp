// Writes the named character references of HTML, as libxml2 knows them, as a C++ table
// sorted by name: the build runs it once, so that the programs look the names up
// without loading libxml2 (and the libraries it needs) at every start.

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

int main() {
    std::vector<std::pair<std::string, unsigned>> entities;
    // Every named reference of HTML 4 stands for a character of the first plane, and no
    // two for the same one.
    for (unsigned value = 1; value <= 0xFFFF; ++value)
        if (const htmlEntityDesc* entity = htmlEntityValueLookup(value))
            entities.emplace_back(reinterpret_cast<const char*>(entity->name), entity->value);
    std::sort(entities.begin(), entities.end());
    // HTML 4 names 253 characters: fewer would mean that two names share one and the
    // lookup by value lost one of them.
    if (entities.size() != 253) {
        std::fprintf(stderr, "html_entity_table: %zu named references, not 253\n", entities.size());
        return 1;
    }
    std::printf("// Made by HtmlEntityTable from libxml2's table: do not edit.\n");
    for (const auto& [name, value] : entities)
        std::printf("{\"%s\", %u},\n", name.c_str(), value);
    return 0;
}
