#include "cli/CliHost.h"

#include "cli/TerminalText.h"

#include <cstdio>

namespace trovella {

MsgAnswer CliHost::Message(const std::string& text, const std::string&, MsgIcon,
                           MsgButtons buttons) {
    EndProgress();
    std::fputs((Shown1252(stderr, text) + "\n").c_str(), stderr);
    const bool no = defaultAnswer_ == MsgAnswer::No || defaultAnswer_ == MsgAnswer::Cancel;
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        return no ? MsgAnswer::Cancel : MsgAnswer::Ok;
    default:
        return no ? MsgAnswer::No : MsgAnswer::Yes;
    }
}

void CliHost::SetLabel(Field field, const std::string& text) {
    if (!progressBar_)
        return;
    if (field == Field::CurrentFile)
        currentFile_ = Shown1252(stderr, text);
    else if (field == Field::DifferentWordsFound && !text.empty())
        words_ = Shown1252(stderr, text);
}

void CliHost::Progress(long long done, long long total) {
    done_ = done;
    total_ = total;
    if (progressBar_)
        Draw(done == total);
}

void CliHost::Draw(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    constexpr int kWidth = 24;
    const int filled = total_ > 0 ? static_cast<int>(done_ * kWidth / total_) : 0;
    std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                       std::to_string(done_) + "/" + std::to_string(total_);
    if (!words_.empty())
        line += "  " + words_;
    line += "  " + currentFile_;
    if (line.size() > 150)
        line.resize(150);
    std::fputs((line + "\x1b[K").c_str(), stderr);
    drawn_ = true;
}

void CliHost::EndProgress() {
    if (drawn_)
        std::fputs("\r\x1b[K", stderr);
    drawn_ = false;
}

} // namespace trovella
