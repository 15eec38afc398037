#pragma once
// The large display window: one read-only text box under a size limit and two buttons,
// used for everything long (index listings, file listings, the text report). One window
// for the program, created on first use; the close button hides it with its text, the
// close box destroys it so that the next use starts afresh.
//
// The text and its limit live in a LargeDisplayBuffer; the box shows the same text.

#include "base/Host.h"
#include "indexing/IndexRun.h"
#include "reports/LargeDisplayBuffer.h"
#include "reports/TextReport.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace trovella {

class LargeDisplayWindow : public QWidget {
    Q_OBJECT
public:
    LargeDisplayWindow();

    // maxOutput, bufferFullMessage and reportBufferFull.
    LargeDisplayBuffer buffer;
    bool activated = false;

    QPlainTextEdit* outputEdit;
    QPushButton* copyToClipboardButton;
    QPushButton* closeButton;

    void RefreshOnActivation();
    void SetCopyToClipboardButton();
    void ShowBeginning();
    void ShowEnd();
    void Clear();
    void Output(const std::string& text, int lineBreaks, bool toEnd);
    // Entries first..last (0-based, inclusive), one per line, in one piece; then
    // successMessage after a blank line unless the limit cut the list. A cut list
    // ends with the buffer-full message and, with tellNotShown, the line that says
    // how many entries were left out (FilesNotShownLine).
    void DisplayArray(const std::vector<std::string>& entries, std::size_t first, std::size_t last,
                      const std::string& successMessage, bool separateFolders,
                      bool tellNotShown = false);

    void CopyOutputToClipboard();
    void CloseWindow();

    // Whether the window is shown and has not been closed by its close box.
    bool IsShown() const { return isVisible() && !closing_; }
    bool IsClosing() const { return closing_; }
    // Whether a listing waits in this window for Continue (the producer's click is still
    // running): nothing else may write to the window meanwhile.
    bool IsPaused() const { return paused_ && IsShown(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowText(); // the box shows the buffer's text afresh
    void Repaint();

    bool paused_ = false;
    bool closing_ = false;
};

// The program's large display window, created on first use (and afresh after its close
// box destroyed it). The close box destroys it during any Yield: code that keeps it
// across one holds a QPointer (as the two sinks below do), never this reference.
LargeDisplayWindow& LargeDisplay();

// Whether the program's large display window holds a paused listing; asks without
// creating the window.
bool LargeDisplayPaused();

// What the module windows' buttons that would start a run, a search or a listing show
// while a listing is paused.
inline constexpr const char* kListingPausedText =
    "The listing in the large display window is paused.  Click on 'Continue' there, or "
    "close that window, first.";

// For those buttons: while a listing is paused, shows kListingPausedText through host,
// titled title, and returns true. The paused listing waits in a click further down the
// stack, so a run or a listing started now would run inside that wait and write over it.
bool HintIfListingPaused(Host& host, const std::string& title);

// The large display window as the index run's listing sink. Bound to the window that
// exists when it is made: once that one is closed the listing sees it as hidden.
class LargeDisplayListing : public ListingDisplay {
public:
    LargeDisplayListing() : window_(&LargeDisplay()) {}
    void Show() override;
    void Hide() override;
    // Lines are gathered and shown in batches: one text-view update per line would make
    // a listing of thousands of files crawl.
    void OutputLine(const std::string& text) override;
    bool IsVisible() const override;
    void Flush() override;

private:
    QPointer<LargeDisplayWindow> window_;
    std::string pending_;
    int pendingLines_ = 0;
    std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
};

// The large display window as the text report's sink, bound like LargeDisplayListing.
class LargeDisplayReport : public ReportDisplay {
public:
    LargeDisplayReport() : window_(&LargeDisplay()) {}
    void Start(const std::string& caption, const std::string& bufferFullMessage) override;
    void Output(const std::string& text, int numCrLfs, bool toEnd) override;
    bool IsVisible() const override;
    bool BufferFull() const override;
    void ShowEnd() override;
    void ShowBeginning() override;
    void Repaint() override;
    std::size_t TextLength() const override;
    void CutTo(std::size_t length) override;

private:
    QPointer<LargeDisplayWindow> window_;
};

} // namespace trovella
