/*
 * Serves the command line as its host: a message is written to standard error and answered at once
 * from the default answer, with no prompt. When the bar is on, labels and progress reports are
 * stored and redrawn as one line of standard error, at most every 100 ms except when forced.
 * Message and EndProgress clear that line first, so other text never runs into the bar.
 */
#include "cli/CliHost.h"

#include "base/NumberFormat.h"
#include "cli/TerminalText.h"
#include "indexing/RunTexts.h"

#include <algorithm>
#include <cstdio>

namespace trovella {

MsgAnswer CliHost::Message(const std::string& text, const std::string&, MsgIcon,
                           MsgButtons buttons) {
    EndProgress();
    std::fputs((Shown1252(stderr, text) + "\n").c_str(), stderr);
    // A default of No or Cancel gives Cancel to OK/Cancel questions and No to every other pair;
    // Yes or OK gives OK or Yes. A plain OK message always gets OK.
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

void CliHost::Progress(const RunProgress& progress) {
    progress_ = progress;
    if (progressBar_)
        Draw(progress.filesDone == progress.files);
}

void CliHost::Draw(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    // The bar and the share follow the bytes, which the time a run takes follows more
    // closely than the number of files.
    constexpr int kWidth = 24;
    const RunProgress& p = progress_;
    // Example: 3,000,000 of 12,000,000 bytes gives 0.25, so 6 of the 24 cells are filled and "25%"
    // is shown.
    const double share = p.bytes > 0 ? std::min(1.0, p.bytesDone / p.bytes) : 0.0;
    const int filled = static_cast<int>(share * kWidth);
    std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                       std::to_string(static_cast<int>(share * 100)) + "%  " +
                       GroupDigits(p.filesDone) + "/" + GroupDigits(p.files) + " files";
    if (const std::string left = TimeLeftText(p.secondsLeft); !left.empty())
        line += "  " + left;
    if (!words_.empty())
        line += "  " + words_;
    line += "  " + currentFile_;
    // One row of the terminal, the cursor's column left free (the "\r" takes none).
    const int columns = TerminalColumns(stderr);
    // A width of 1 or less, or an unknown one, falls back to 80 columns.
    CutToColumns(line, static_cast<std::size_t>(columns > 1 ? columns : 80));
    // "\x1b[K" erases what a longer earlier line left to the right.
    std::fputs((line + "\x1b[K").c_str(), stderr);
    drawn_ = true;
}

void CliHost::EndProgress() {
    if (drawn_)
        std::fputs("\r\x1b[K", stderr);
    drawn_ = false;
}

} // namespace trovella
