/*
 * Words launch failures as Windows-1252 text, with CR LF between the parts.
 */
#include "desktop/widgets/LaunchMessages.h"

#include "base/Codec1252.h"
#include "base/NumberFormat.h"
#include "base/PathNames.h"

namespace trovella {

std::string BrowserLaunchError(int code, const std::string& url) {
    std::string message = "Error launching web browser, error code =" + Str(code) + ".";
    std::string second;
    // Code 31 names the extension of url. Codes other than 31, 8 and 2 leave second empty, so the
    // first line stands alone.
    if (code == kLaunchNoAssociation)
        second = "File extension '" + FileExtension(url, true) +
                 "' is not associated with any application program.";
    else if (code == kLaunchOutOfMemory)
        second = "Out of memory.";
    else if (code == kLaunchFileNotFound)
        second = "Please try once more.";
    if (!second.empty())
        message += "\r\n\r\n" + second;
    return message;
}

std::string OpenFileError(const std::string& path) {
    // Utf8To1252 converts the path so that the whole message is Windows-1252.
    return "Error opening file " + Utf8To1252(path) +
           ".\r\nPerhaps the file extension is incorrect.";
}

} // namespace trovella
