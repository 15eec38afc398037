/*
 * Implements the large display window and the two sinks that write to it. Text reaches the window
 * through Output, where the LargeDisplayBuffer decides whether new text was dropped, appended or
 * made the whole text change; the text box then gets only the appended tail, or the buffer's whole
 * text afresh. The copy button doubles as Pause and Continue: Pause runs a nested event loop
 * inside the click until Continue, a hide or the close box ends it. LargeDisplay keeps one window
 * in a static QPointer and makes a new one once the close box has marked the old one closing,
 * while the sinks hold their own QPointer so a deleted window reads as hidden.
 */
#include "desktop/largedisplay/LargeDisplayWindow.h"

#include "base/ProgramTexts.h"
#include "base/Strings.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/TextFit.h"
#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowRoutines.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace trovella {

namespace {

// The layout's sizes count the whole window, frame and title bar included, as the
// desktop draws them; these stand for that frame around the client area.
constexpr int kFrameWidth = 120;  // twips
constexpr int kFrameHeight = 450; // twips
// Button height, Close width and the margin around the text box, all in twips like the frame
// allowance.
constexpr int kButtonHeight = 375;
constexpr int kCloseWidth = 1200;
constexpr int kMargin = 60;

// Changes only the width, given in twips, and keeps the button's current pixel height.
void SetWidth(QPushButton* button, int twips) {
    button->resize(Px(twips), button->height());
}

} // namespace

// Builds the widgets with fixed twip sizes; their positions come from resizeEvent.
LargeDisplayWindow::LargeDisplayWindow()
    : outputEdit(new QPlainTextEdit(this)),
      copyToClipboardButton(new QPushButton(QStringLiteral("Copy to clipboard"), this)),
      closeButton(new QPushButton(QStringLiteral("Close"), this)) {
    setObjectName("frmLargeDisplay");
    // The close box deletes the window and LargeDisplay makes a new one on next use, whereas the
    // Close button only hides it and keeps the text.
    setAttribute(Qt::WA_DeleteOnClose);
    outputEdit->setObjectName("txbOutput");
    copyToClipboardButton->setObjectName("cmdCopyToClipboard");
    closeButton->setObjectName("cmdClose");
    setFont(WindowFont("Tahoma", 9));
    outputEdit->setFont(WindowFont("Arial", 10));
    outputEdit->setReadOnly(true);
    outputEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    outputEdit->setUndoRedoEnabled(false);
    // Key presses in the box and mouse releases on its viewport go to eventFilter, which copies on
    // Enter and keeps the copy button's caption in step with the selection.
    outputEdit->installEventFilter(this);
    outputEdit->viewport()->installEventFilter(this);
    copyToClipboardButton->resize(Px(2500), Px(kButtonHeight));
    closeButton->resize(Px(kCloseWidth), Px(kButtonHeight));
    // The minimum counts the whole window, so the frame allowance is taken off: 5880 by 2550 twips
    // of client area.
    setMinimumSize(Px(6000 - kFrameWidth), Px(3000 - kFrameHeight));
    resize(Px(9000), Px(6000));
    connect(copyToClipboardButton, &QPushButton::clicked, this,
            &LargeDisplayWindow::CopyOutputToClipboard);
    connect(closeButton, &QPushButton::clicked, this, &LargeDisplayWindow::CloseWindow);
    KeepTextsWhole(this);
}

// Runs on each activation, from changeEvent: undoes maximise or minimise, resets Close's caption,
// picks the copy button's caption, and then sets that button to 2000 twips whichever caption was
// chosen.
void LargeDisplayWindow::RefreshOnActivation() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    closeButton->setText(QStringLiteral("Close"));
    SetCopyToClipboardButton();
    SetWidth(copyToClipboardButton, 2000);
    activated = true;
}

// The caption is compared as engine text with the program texts; while it reads Pause or Continue
// only the width changes, otherwise it offers to copy the selection when there is one, or else the
// whole text.
void LargeDisplayWindow::SetCopyToClipboardButton() {
    const std::string caption = ToEngine(copyToClipboardButton->text());
    if (caption == GetText(TextId::DisplayPause) || caption == GetText(TextId::DisplayContinue)) {
        SetWidth(copyToClipboardButton, 2000);
    } else if (outputEdit->textCursor().hasSelection()) {
        copyToClipboardButton->setText(FromEngine(GetText(TextId::DisplayCopySelection)));
        SetWidth(copyToClipboardButton, 3500);
    } else {
        copyToClipboardButton->setText(FromEngine(GetText(TextId::DisplayCopyToClipboard)));
        SetWidth(copyToClipboardButton, 2500);
        if (isVisible())
            closeButton->setFocus();
    }
}

void LargeDisplayWindow::ShowBeginning() {
    outputEdit->moveCursor(QTextCursor::Start);
    outputEdit->ensureCursorVisible();
    Repaint();
}

void LargeDisplayWindow::ShowEnd() {
    outputEdit->moveCursor(QTextCursor::End);
    outputEdit->ensureCursorVisible();
    Repaint();
}

void LargeDisplayWindow::Clear() {
    buffer.Clear();
    outputEdit->clear();
    Repaint();
}

// The length before the call lets an append put only the new tail into the box: 500 characters
// before and 520 after means substr(500) inserts the last 20. Replaced refills the box and scrolls
// to the end whatever toEnd says; None leaves the box as it is.
void LargeDisplayWindow::Output(const std::string& text, int lineBreaks, bool toEnd) {
    const std::size_t before = buffer.Text().size();
    switch (buffer.Output(text, lineBreaks)) {
    case LargeDisplayBuffer::Change::None:
        return;
    case LargeDisplayBuffer::Change::Appended: {
        QTextCursor end(outputEdit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(ForTextBox(buffer.Text().substr(before)));
        if (toEnd)
            ShowEnd();
        return;
    }
    case LargeDisplayBuffer::Change::Replaced:
        ShowText();
        ShowEnd();
        return;
    }
}

// The whole list goes out in one Output call under the buffer's limit; cut tells whether the limit
// shortened it, and only an uncut list gets the success message.
void LargeDisplayWindow::DisplayArray(const std::vector<std::string>& entries, std::size_t first,
                                      std::size_t last, const std::string& successMessage,
                                      bool separateFolders, bool tellNotShown) {
    bool cut = false;
    const std::string text =
        DisplayArrayText(entries, first, last, buffer.maxOutput, buffer.bufferFullMessage,
                         separateFolders, &cut, tellNotShown);
    Output(text, 0, true);
    if (!successMessage.empty() && !cut)
        Output(kCrLf + successMessage, 0, false);
}

// One button with three jobs, chosen by its current caption: start a pause, end one, or copy.
void LargeDisplayWindow::CopyOutputToClipboard() {
    const QString caption = copyToClipboardButton->text();
    if (caption == QLatin1String("Pause")) {
        copyToClipboardButton->setText(QStringLiteral("Continue"));
        paused_ = true;
        SetCopyToClipboardButton();
        // The producer that called into this window waits here until Continue, or
        // until the window is hidden or closed.
        QPointer<LargeDisplayWindow> self(this);
        // The close box can delete the window during processEvents; the QPointer then turns null
        // and the loop ends without touching the deleted window.
        while (self && self->paused_) {
            // A hide or the close box also ends the wait with paused_ still set; IsPaused stays
            // false then because it also asks IsShown.
            if (!self->IsShown())
                return;
            // Sleeps until the next event: the overload with a time limit drops
            // WaitForMoreEvents and would spin a whole core for as long as the pause lasts.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return;
    }
    // Clearing paused_ lets the loop still waiting in the earlier Pause click see it on its next
    // turn and return.
    if (caption == QLatin1String("Continue")) {
        copyToClipboardButton->setText(QStringLiteral("Pause"));
        paused_ = false;
        return;
    }
    // Copies the selection when there is one, otherwise the whole text, and then drops the
    // selection so the caption goes back to offering the whole text.
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    QTextCursor cursor = outputEdit->textCursor();
    QString text =
        cursor.hasSelection() ? cursor.selection().toPlainText() : outputEdit->toPlainText();
    clipboard->setText(text);
    cursor.clearSelection();
    outputEdit->setTextCursor(cursor);
    SetCopyToClipboardButton();
}

// Hides the window and keeps its text; clearing paused_ releases a listing that waits in a Pause
// click.
void LargeDisplayWindow::CloseWindow() {
    setWindowState(Qt::WindowNoState);
    paused_ = false;
    hide();
}

// Lays out from the whole-window size by adding the frame allowance back: a client 9000 twips wide
// gives w = 9120, a text box 8820 wide and Close spanning 7590 to 8790.
void LargeDisplayWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Nothing is laid out while minimized; a resize after restoring does it.
    if (isMinimized())
        return;
    const int w = Twips(width()) + kFrameWidth;
    const int h = Twips(height()) + kFrameHeight;
    const int buttonHeight = Twips(closeButton->height());
    outputEdit->setGeometry(Px(kMargin), Px(kMargin), Px(w - 300), Px(h - buttonHeight - 1000));
    // The buttons' top lies 240 twips below the text box's bottom edge, which is at h −
    // buttonHeight − 940.
    const int top = Px(h - buttonHeight - 700);
    copyToClipboardButton->move(Px(kMargin), top);
    closeButton->move(Px(w - Twips(closeButton->width()) - 330), top);
    closeButton->setText(FromEngine(GetText(TextId::CloseButton)));
}

// Clears the pause and marks the window closing, so IsShown, IsPaused and LargeDisplay treat it as
// gone before WA_DeleteOnClose deletes it.
void LargeDisplayWindow::closeEvent(QCloseEvent* event) {
    setWindowState(Qt::WindowNoState);
    paused_ = false;
    closing_ = true;
    event->accept(); // and the window is destroyed: the next use creates it afresh
}

void LargeDisplayWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshOnActivation();
    QWidget::changeEvent(event);
}

// Enter with a selection copies it and the key is consumed; a left-button release may have made or
// dropped a selection, so the caption is picked again, and the release still goes on to the box.
bool LargeDisplayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == outputEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            outputEdit->textCursor().hasSelection()) {
            CopyOutputToClipboard();
            return true;
        }
    }
    if (watched == outputEdit->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        SetCopyToClipboardButton();
    return QWidget::eventFilter(watched, event);
}

void LargeDisplayWindow::ShowText() {
    outputEdit->setPlainText(ForTextBox(buffer.Text()));
}

// Paints at once rather than on a later turn of the event loop, so output during long work shows;
// a hidden window is skipped.
void LargeDisplayWindow::Repaint() {
    if (isVisible())
        repaint();
}

namespace {

// QPointer turns null when the close box deletes the window, so the next LargeDisplay call makes a
// new one.
QPointer<LargeDisplayWindow>& CurrentLargeDisplay() {
    static QPointer<LargeDisplayWindow> window;
    return window;
}

} // namespace

// A window marked closing is only deleted later, so a new window is made at once rather than
// writing into the old one.
LargeDisplayWindow& LargeDisplay() {
    QPointer<LargeDisplayWindow>& window = CurrentLargeDisplay();
    if (!window || window->IsClosing())
        window = new LargeDisplayWindow();
    return *window;
}

// Reads the static pointer without making a window.
bool LargeDisplayPaused() {
    const QPointer<LargeDisplayWindow>& window = CurrentLargeDisplay();
    return window && window->IsPaused();
}

bool HintIfListingPaused(Host& host, const std::string& title) {
    if (!LargeDisplayPaused())
        return false;
    host.Message(kListingPausedText, title, MsgIcon::Information, MsgButtons::Ok);
    return true;
}

void LargeDisplayListing::Show() {
    if (window_)
        window_->show();
}

void LargeDisplayListing::Hide() {
    if (window_)
        window_->hide();
}

// Flushes at the 1000th pending line or once 100 ms have passed since the last flush, whichever
// comes first; time is checked only when a line arrives, so the last lines wait for Flush.
void LargeDisplayListing::OutputLine(const std::string& text) {
    pending_ += text;
    pending_ += kCrLf;
    // Often enough that the listing is seen to grow, seldom enough to stay quick.
    if (++pendingLines_ >= 1000 ||
        std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::milliseconds(100))
        Flush();
}

// Resets the count and the clock even when the window is gone, dropping the pending text.
void LargeDisplayListing::Flush() {
    if (window_ && !pending_.empty())
        window_->Output(pending_, 0, true);
    pending_.clear();
    pendingLines_ = 0;
    lastFlush_ = std::chrono::steady_clock::now();
}

bool LargeDisplayListing::IsVisible() const {
    return window_ && window_->IsShown();
}

// Without a window a report does nothing; otherwise it resets the state, sets the limit message,
// empties the text and shows the window, painted at once.
void LargeDisplayReport::Start(const std::string& caption, const std::string& bufferFullMessage) {
    if (!window_)
        return;
    window_->setWindowState(Qt::WindowNoState);
    window_->setWindowTitle(FromEngine(caption));
    // A listing ended by hiding the window may have left its Pause caption behind.
    window_->copyToClipboardButton->setText(FromEngine(GetText(TextId::DisplayCopyToClipboard)));
    window_->SetCopyToClipboardButton();
    window_->buffer.bufferFullMessage = bufferFullMessage;
    window_->Clear();
    window_->show();
    window_->repaint();
}

void LargeDisplayReport::Output(const std::string& text, int numCrLfs, bool toEnd) {
    if (window_)
        window_->Output(text, numCrLfs, toEnd);
}

bool LargeDisplayReport::IsVisible() const {
    return window_ && window_->IsShown();
}

// A missing window counts as full.
bool LargeDisplayReport::BufferFull() const {
    return !window_ || window_->buffer.reportBufferFull;
}

void LargeDisplayReport::ShowEnd() {
    if (window_)
        window_->ShowEnd();
}

void LargeDisplayReport::ShowBeginning() {
    if (window_)
        window_->ShowBeginning();
}

void LargeDisplayReport::Repaint() {
    if (window_)
        window_->repaint();
}

std::size_t LargeDisplayReport::TextLength() const {
    return window_ ? window_->buffer.Text().size() : 0;
}

// Shortens the buffer, then refills the box with the buffer's whole text.
void LargeDisplayReport::CutTo(std::size_t length) {
    if (!window_)
        return;
    window_->buffer.CutTo(length);
    window_->outputEdit->setPlainText(ForTextBox(window_->buffer.Text()));
}

} // namespace trovella
