/*
 * Trims a project name and, when it holds none of the inadmissible characters, builds the index
 * file's path from it; otherwise it fills a message and title naming the first bad character. An
 * empty trimmed name yields neither.
 */
#include "indexui/ProjectName.h"

#include "shell/Lists.h"
#include "textproc/Letters.h"

namespace trovella {

ProjectNameCheck CheckProjectName(std::string_view name, std::string_view outputFolder) {
    ProjectNameCheck check;
    check.name = std::string(TrimSpaces(name));
    if (check.name.empty())
        return check;
    std::size_t posInSet = 0;
    const std::size_t bad =
        FirstCharFromSet(check.name, 0, kInadmissibleProjectNameChars, posInSet);
    if (bad == std::string::npos) {
        // The output folder is joined without adding a separator. For example, "D:\out\" and
        // "Books" give "D:\out\Books_index.trvl".
        check.indexFilePath = std::string(outputFolder) + check.name + "_index.trvl";
        return check;
    }
    check.message =
        "The project name contains an inadmissible character: " + check.name.substr(bad, 1);
    check.title = kProjectNameTitle;
    return check;
}

} // namespace trovella
