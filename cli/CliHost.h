#pragma once
// The command line's host: message texts go to standard error as worded (shown as
// TerminalText.h describes); questions
// take the answer given by an option; on a terminal an optional progress bar.

#include "base/Host.h"

#include <chrono>
#include <string>

namespace trovella {

class CliHost : public Host {
public:
    // defaultAnswer: what a Yes/No question gets (Yes or No); OK/Cancel questions get
    // OK unless the answer is No. progressBar: draw a bar on standard error.
    explicit CliHost(MsgAnswer defaultAnswer = MsgAnswer::Yes, bool progressBar = false)
        : defaultAnswer_(defaultAnswer), progressBar_(progressBar) {}
    ~CliHost() override { EndProgress(); }

    void Yield() override {}
    MsgAnswer Message(const std::string& text, const std::string& title, MsgIcon icon,
                      MsgButtons buttons) override;
    void SetLabel(Field field, const std::string& text) override;
    void Progress(const RunProgress& progress) override;

    // Clears the progress bar's line, so that normal output starts on a clean line.
    void EndProgress();

private:
    void Draw(bool force);

    MsgAnswer defaultAnswer_;
    bool progressBar_;
    bool drawn_ = false;
    RunProgress progress_;
    std::string currentFile_, words_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

} // namespace trovella
