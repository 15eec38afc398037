/*
 * Shows long report and listing output in one shared window: a read-only text box above a copy
 * button and a Close button. Text goes first to the window's buffer through Output, and then
 * either only the new tail is appended to the box or, when the buffer rewrote earlier text, the
 * whole text is put back. While a listing runs, the copy button doubles as Pause and Continue, and
 * a Pause click holds its caller in a nested event loop. LargeDisplay keeps one window at a time
 * and builds a new one after a close, while LargeDisplayListing and LargeDisplayReport reach it
 * through window_ and do nothing when it is null.
 */
#include "reports/frmLargeDisplay.h"

#include "gui/FormRoutines.h"
#include "gui/Text1252.h"
#include "gui/TextFit.h"
#include "gui/Twips.h"
#include "shell/ProgramTexts.h"
#include "shell/Strings.h"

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
// Counted in the same units as the frame sizes above.
constexpr int kButtonHeight = 375;
constexpr int kCloseWidth = 1200;
constexpr int kMargin = 60;

// Changes only the width and keeps the button's current height.
void SetWidth(QPushButton* button, int twips) {
    button->resize(Px(twips), button->height());
}

} // namespace

frmLargeDisplay::frmLargeDisplay()
    : txbOutput(new QPlainTextEdit(this)),
      cmdCopyToClipboard(new QPushButton(QStringLiteral("Copy to clipboard"), this)),
      cmdClose(new QPushButton(QStringLiteral("Close"), this)) {
    setObjectName("frmLargeDisplay");
    // A closed window is deleted; closeEvent and LargeDisplay rely on this to start afresh on the
    // next use.
    setAttribute(Qt::WA_DeleteOnClose);
    txbOutput->setObjectName("txbOutput");
    cmdCopyToClipboard->setObjectName("cmdCopyToClipboard");
    cmdClose->setObjectName("cmdClose");
    setFont(WindowFont("Tahoma", 9));
    txbOutput->setFont(WindowFont("Arial", 10));
    txbOutput->setReadOnly(true);
    txbOutput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txbOutput->setUndoRedoEnabled(false);
    // Lets eventFilter turn Enter over a selection into a copy.
    txbOutput->installEventFilter(this);
    // Mouse presses and drags in the text land on the viewport, not the text box, so it needs its
    // own filter to catch the release that ends a selection.
    txbOutput->viewport()->installEventFilter(this);
    cmdCopyToClipboard->resize(Px(2500), Px(kButtonHeight));
    cmdClose->resize(Px(kCloseWidth), Px(kButtonHeight));
    // The minimum is 6000 by 3000 twips for the whole window; taking the frame off leaves 5880 by
    // 2550 for the client area.
    setMinimumSize(Px(6000 - kFrameWidth), Px(3000 - kFrameHeight));
    resize(Px(9000), Px(6000));
    connect(cmdCopyToClipboard, &QPushButton::clicked, this,
            &frmLargeDisplay::cmdCopyToClipboard_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmLargeDisplay::cmdClose_Click);
    KeepTextsWhole(this);
}

void frmLargeDisplay::Form_Activate() {
    // Each activation brings the window back from maximized or minimized to its normal state.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    cmdClose->setText(QStringLiteral("Close"));
    SetCopyToClipboardButton();
    SetWidth(cmdCopyToClipboard, 2000);
    blnActivated = true;
}

void frmLargeDisplay::SetCopyToClipboardButton() {
    const std::string caption = ToEngine(cmdCopyToClipboard->text());
    // While a listing runs, the caption is Pause or Continue; it is kept and only the width is
    // set, so a selection cannot replace the pause control.
    if (caption == GetText(TextId::DisplayPause) || caption == GetText(TextId::DisplayContinue)) {
        SetWidth(cmdCopyToClipboard, 2000);
    } else if (txbOutput->textCursor().hasSelection()) {
        cmdCopyToClipboard->setText(FromEngine(GetText(TextId::DisplayCopySelection)));
        SetWidth(cmdCopyToClipboard, 3500);
    } else {
        cmdCopyToClipboard->setText(FromEngine(GetText(TextId::DisplayCopyToClipboard)));
        SetWidth(cmdCopyToClipboard, 2500);
        // With nothing selected, focus moves to Close, but only once the window is visible.
        if (isVisible())
            cmdClose->setFocus();
    }
}

void frmLargeDisplay::ShowBeginning() {
    txbOutput->moveCursor(QTextCursor::Start);
    txbOutput->ensureCursorVisible();
    Repaint();
}

void frmLargeDisplay::ShowEnd() {
    txbOutput->moveCursor(QTextCursor::End);
    txbOutput->ensureCursorVisible();
    Repaint();
}

void frmLargeDisplay::Clear() {
    buffer.Clear();
    txbOutput->clear();
    Repaint();
}

void frmLargeDisplay::Output(const std::string& strText, int intNumCRLFs, bool blnToEnd) {
    // The length before the call marks where the new text begins, so an append inserts only the
    // part of buffer.Text() from there on.
    const std::size_t before = buffer.Text().size();
    switch (buffer.Output(strText, intNumCRLFs)) {
    case LargeDisplayBuffer::Change::None:
        return;
    case LargeDisplayBuffer::Change::Appended: {
        QTextCursor end(txbOutput->document());
        end.movePosition(QTextCursor::End);
        end.insertText(ForTextBox(buffer.Text().substr(before)));
        if (blnToEnd)
            ShowEnd();
        return;
    }
    // The buffer rewrote earlier text, so the box is refilled whole and scrolled to the end
    // whatever blnToEnd says.
    case LargeDisplayBuffer::Change::Replaced:
        ShowText();
        ShowEnd();
        return;
    }
}

void frmLargeDisplay::DisplayArray(const std::vector<std::string>& strArray, std::size_t lngStart,
                                   std::size_t lngEnd, const std::string& strSuccessMessage,
                                   bool blnSeparateFolders, bool blnTellNotShown) {
    bool cut = false;
    const std::string text =
        DisplayArrayText(strArray, lngStart, lngEnd, buffer.lngMaxOutput,
                         buffer.strBufferFullMessage, blnSeparateFolders, &cut, blnTellNotShown);
    // No line breaks added, and scrolled to the end.
    Output(text, 0, true);
    // The success message is left out when DisplayArrayText reported through cut that the array
    // was not shown in full.
    if (!strSuccessMessage.empty() && !cut)
        Output(kCrLf + strSuccessMessage, 0, false);
}

void frmLargeDisplay::cmdCopyToClipboard_Click() {
    const QString caption = cmdCopyToClipboard->text();
    // Pressed as Pause: the caption becomes Continue and this click does not return until the
    // pause ends.
    if (caption == QLatin1String("Pause")) {
        cmdCopyToClipboard->setText(QStringLiteral("Continue"));
        paused_ = true;
        SetCopyToClipboardButton();
        // The producer that called into this window waits here until Continue, or
        // until the window is hidden or closed.
        QPointer<frmLargeDisplay> self(this);
        // self turns null if the window is deleted during processEvents; Close and closeEvent
        // clear paused_, and a hidden window fails IsShown, so each of these ends the wait.
        while (self && self->paused_) {
            if (!self->IsShown())
                return;
            // Sleeps until the next event: the overload with a time limit drops
            // WaitForMoreEvents and would spin a whole core for as long as the pause lasts.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return;
    }
    // Pressed as Continue: clearing paused_ lets the waiting loop of the earlier click return.
    if (caption == QLatin1String("Continue")) {
        cmdCopyToClipboard->setText(QStringLiteral("Pause"));
        paused_ = false;
        return;
    }
    // Otherwise a copy of the selection, or of the whole text if none; clearing the selection
    // afterwards lets SetCopyToClipboardButton put the plain copy caption back.
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    QTextCursor cursor = txbOutput->textCursor();
    QString text =
        cursor.hasSelection() ? cursor.selection().toPlainText() : txbOutput->toPlainText();
    clipboard->setText(text);
    cursor.clearSelection();
    txbOutput->setTextCursor(cursor);
    SetCopyToClipboardButton();
}

void frmLargeDisplay::cmdClose_Click() {
    // Hiding rather than closing keeps the window and its text; clearing paused_ releases a
    // waiting Pause click.
    setWindowState(Qt::WindowNoState);
    paused_ = false;
    hide();
}

void frmLargeDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    // With Twips(width()) at 9000, Twips(height()) at 6000 and a 375-tall Close button, w is 9120
    // and h 6450: the text box is 8820 by 5075, the buttons' top 5375 and Close's left 7590.
    const int w = Twips(width()) + kFrameWidth;
    const int h = Twips(height()) + kFrameHeight;
    const int buttonHeight = Twips(cmdClose->height());
    txbOutput->setGeometry(Px(kMargin), Px(kMargin), Px(w - 300), Px(h - buttonHeight - 1000));
    const int top = Px(h - buttonHeight - 700);
    cmdCopyToClipboard->move(Px(kMargin), top);
    cmdClose->move(Px(w - Twips(cmdClose->width()) - 330), top);
    cmdClose->setText(FromEngine(GetText(TextId::CloseButton)));
}

void frmLargeDisplay::closeEvent(QCloseEvent* event) {
    setWindowState(Qt::WindowNoState);
    paused_ = false;
    // closing_ makes LargeDisplay build a new window instead of handing out this one, which is
    // about to be deleted.
    closing_ = true;
    event->accept(); // and the window is destroyed: the next use creates it afresh
}

void frmLargeDisplay::changeEvent(QEvent* event) {
    // Runs Form_Activate each time the window becomes the active one, not when it loses
    // activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

bool frmLargeDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txbOutput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            txbOutput->textCursor().hasSelection()) {
            cmdCopyToClipboard_Click();
            // Returning true keeps this Enter from reaching the text box.
            return true;
        }
    }
    // A left-button release may have made or dropped a selection, so the copy caption and width
    // are updated; the event itself still goes on.
    if (watched == txbOutput->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        SetCopyToClipboardButton();
    return QWidget::eventFilter(watched, event);
}

void frmLargeDisplay::ShowText() {
    txbOutput->setPlainText(ForTextBox(buffer.Text()));
}

void frmLargeDisplay::Repaint() {
    // repaint paints at once instead of waiting for the event loop, so text shows while a long
    // producer runs; a hidden window is skipped.
    if (isVisible())
        repaint();
}

namespace {

QPointer<frmLargeDisplay>& CurrentLargeDisplay() {
    // QPointer turns null once the closed window is deleted.
    static QPointer<frmLargeDisplay> window;
    return window;
}

} // namespace

frmLargeDisplay& LargeDisplay() {
    QPointer<frmLargeDisplay>& window = CurrentLargeDisplay();
    // A null pointer and a closing window both get a fresh window.
    if (!window || window->IsClosing())
        window = new frmLargeDisplay();
    return *window;
}

bool LargeDisplayPaused() {
    const QPointer<frmLargeDisplay>& window = CurrentLargeDisplay();
    // No window means no pause.
    return window && window->IsPaused();
}

bool HintIfListingPaused(Host& host, const std::string& title) {
    // true means the paused message was shown.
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

// Each line gets kCrLf, and pending text goes to the window in one Output call on the 1000th line
// or once 100 ms have passed since the last flush; anything left waits for the next Flush.
void LargeDisplayListing::OutputLine(const std::string& text) {
    pending_ += text;
    pending_ += kCrLf;
    // Often enough that the listing is seen to grow, seldom enough to stay quick.
    if (++pendingLines_ >= 1000 ||
        std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::milliseconds(100))
        Flush();
}

// With no window, pending text is dropped; the count and the time restart either way.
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

void LargeDisplayReport::Start(const std::string& caption, const std::string& bufferFullMessage) {
    if (!window_)
        return;
    // Readies the window for a new report: normal state, caption, plain copy caption and
    // buffer-full message, then empties the buffer and box before it is shown and painted.
    window_->setWindowState(Qt::WindowNoState);
    window_->setWindowTitle(FromEngine(caption));
    // A listing ended by hiding the window may have left its Pause caption behind.
    window_->cmdCopyToClipboard->setText(FromEngine(GetText(TextId::DisplayCopyToClipboard)));
    window_->SetCopyToClipboardButton();
    window_->buffer.strBufferFullMessage = bufferFullMessage;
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

bool LargeDisplayReport::BufferFull() const {
    // With no window the buffer counts as full, so a report that checks this stops.
    return !window_ || window_->buffer.blnReportBufferFull;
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
    // 0 when there is no window.
    return window_ ? window_->buffer.Text().size() : 0;
}

void LargeDisplayReport::CutTo(std::size_t length) {
    if (!window_)
        return;
    window_->buffer.CutTo(length);
    // Cutting changes earlier text, so the box is refilled whole, as Output does on Replaced.
    window_->txbOutput->setPlainText(ForTextBox(window_->buffer.Text()));
}

} // namespace trovella
