#pragma once
// The command line's host: messages go to standard error, titles in brackets;
// questions take the answer given by an option (default: yes).

#include "shell/Host.h"

namespace trovella {

class CliHost : public Host {
public:
    explicit CliHost(MsgAnswer defaultAnswer = MsgAnswer::Yes) : defaultAnswer_(defaultAnswer) {}
    void Yield() override {}
    MsgAnswer Message(const std::string& text, const std::string& title, MsgIcon icon,
                      MsgButtons buttons) override;
    void SetLabel(std::string_view, const std::string&) override {}

private:
    MsgAnswer defaultAnswer_;
};

// Writes Windows-1252 engine text to a terminal that expects UTF-8.
std::string ToTerminal(const std::string& text1252);

} // namespace trovella
