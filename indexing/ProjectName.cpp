#include "indexing/ProjectName.h"

#include "base/Letters.h"
#include "base/Strings.h"

namespace trovella {

ProjectNameCheck CheckProjectName(std::string_view name, std::string_view outputFolder) {
    ProjectNameCheck check;
    check.name = std::string(TrimSpaces(name));
    if (check.name.empty())
        return check;
    std::size_t posInSet = 0;
    std::size_t bad = FirstCharFromSet(check.name, 0, kInadmissibleProjectNameChars, posInSet);
    // Control characters (a NUL from a settings file would cut the file name short and
    // let the run write over another file) are inadmissible too.
    for (std::size_t i = 0; i < check.name.size() && i < bad; ++i)
        if (static_cast<unsigned char>(check.name[i]) < 32)
            bad = i;
    if (bad == std::string::npos) {
        check.indexFilePath = std::string(outputFolder) + check.name + "_index.trvl";
        return check;
    }
    const unsigned char c = static_cast<unsigned char>(check.name[bad]);
    check.message =
        "The project name contains an inadmissible character: " +
        (c < 32 ? "(character code " + std::to_string(c) + ")" : check.name.substr(bad, 1));
    check.title = kProjectNameTitle;
    return check;
}

} // namespace trovella
