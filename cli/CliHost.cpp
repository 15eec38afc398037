#include "cli/CliHost.h"

#include "textproc/Codec1252.h"

#include <cstdio>

namespace trovella {

std::string ToTerminal(const std::string& text1252) {
    return Utf8From1252(text1252);
}

MsgAnswer CliHost::Message(const std::string& text, const std::string& title, MsgIcon icon,
                           MsgButtons buttons) {
    const char* kind = icon == MsgIcon::Critical      ? "error"
                       : icon == MsgIcon::Exclamation ? "warning"
                                                      : "note";
    std::string line = std::string("trvl: ") + kind;
    if (!title.empty())
        line += " [" + ToTerminal(title) + "]";
    line += ": " + ToTerminal(text) + "\n";
    std::fputs(line.c_str(), stderr);
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (buttons == MsgButtons::OkCancel)
        return defaultAnswer_ == MsgAnswer::No || defaultAnswer_ == MsgAnswer::Cancel
                   ? MsgAnswer::Cancel
                   : MsgAnswer::Ok;
    return defaultAnswer_ == MsgAnswer::Ok ? MsgAnswer::Yes : defaultAnswer_;
}

} // namespace trovella
