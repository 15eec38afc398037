/*
 * The Qt side of the engine's Host and the shared message and dialog helpers. Each helper first
 * asks a process-wide answerer that tests may install, and builds a real Qt dialog only when none
 * is set. QtHost writes engine fields into its window's child controls, found by the object names
 * from ControlNameOf, with text converted by the Text1252 functions. It also drives the run's
 * progress bar and time-left label. YieldToWindows limits event processing with one static timer.
 */
#include "desktop/widgets/QtHost.h"

#include "indexing/RunTexts.h"

#include "desktop/widgets/Text1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>

#include <algorithm>

namespace trovella {

namespace {

// A function-local static is built on first use, so it exists whatever the order of static
// initialisation; it stays empty until SetMessageAnswerer.
MessageAnswerer& Answerer() {
    static MessageAnswerer answerer;
    return answerer;
}

DialogAnswerer& DialogAnswers() {
    static DialogAnswerer answerer;
    return answerer;
}

// Exclamation maps to Qt's Warning icon; None gives NoIcon.
QMessageBox::Icon IconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void SetMessageAnswerer(MessageAnswerer answerer) {
    Answerer() = std::move(answerer);
}

void SetDialogAnswerer(DialogAnswerer answerer) {
    DialogAnswers() = std::move(answerer);
}

MsgAnswer ShowMessage(QWidget* parent, const std::string& text, const std::string& title,
                      MsgIcon icon, MsgButtons buttons) {
    // An installed answerer replies at once and no box is built, so no modal loop runs.
    if (Answerer())
        return Answerer()(text, title, icon, buttons);
    QMessageBox box(IconOf(icon), FromEngine(title), ForTextBox(text), QMessageBox::NoButton,
                    parent);
    // Plain text, so engine text such as "<b>" is shown as written, not as markup.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec returns the clicked standard button. Ok has no case of its own and reaches default,
    // which gives Ok for every button set except YesNo.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        // Escape on a Yes/No box closes it: read as the safe answer.
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
}

std::string ChooseOpenFile(QWidget* parent, const std::string& title, const std::string& filter,
                           const std::string& proposed) {
    // The test answerer receives only the kind and the title; filter and proposed path play no
    // part on this path.
    if (DialogAnswers())
        return DialogAnswers()(DialogKind::OpenFile, title);
    // A cancelled dialog returns an empty QString, which ToPath turns into "".
    return ToPath(QFileDialog::getOpenFileName(parent, FromEngine(title), FromPath(proposed),
                                               FromEngine(filter)));
}

std::vector<std::string> ChooseOpenFiles(QWidget* parent, const std::string& title,
                                         const std::string& filter, const std::string& start) {
    std::vector<std::string> paths;
    if (DialogAnswers()) {
        const std::string answer = DialogAnswers()(DialogKind::OpenFile, title);
        std::size_t from = 0;
        while (from < answer.size()) {
            // find gives npos after the last line feed, and min clamps it to size so the last
            // piece runs to the end. For "a\n\nb": "a", then an empty piece that is skipped, then
            // "b". A trailing or doubled feed adds nothing, and "" gives no paths.
            const std::size_t end = std::min(answer.find('\n', from), answer.size());
            if (end > from)
                paths.push_back(answer.substr(from, end - from));
            // end is at most size, so from passes size and the loop ends.
            from = end + 1;
        }
        return paths;
    }
    for (const QString& path : QFileDialog::getOpenFileNames(parent, FromEngine(title),
                                                             FromPath(start), FromEngine(filter)))
        paths.push_back(ToPath(path));
    return paths;
}

std::string ChooseSaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                           const std::string& proposed) {
    if (DialogAnswers())
        return DialogAnswers()(DialogKind::SaveFile, title);
    return ToPath(QFileDialog::getSaveFileName(parent, FromEngine(title), FromPath(proposed),
                                               FromEngine(filter)));
}

std::string ChooseFolder(QWidget* parent, const std::string& title, const std::string& start) {
    if (DialogAnswers())
        return DialogAnswers()(DialogKind::Folder, title);
    return ToPath(QFileDialog::getExistingDirectory(parent, FromEngine(title), FromPath(start)));
}

void YieldToWindows() {
    // One timer for all callers. It is invalid until first started, so the first call always
    // processes events. Calls at 3 ms and 7 ms after that return at once; a call at 10 ms or later
    // processes events and restarts the timer.
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 10)
        return;
    QCoreApplication::processEvents();
    since.start();
}

MsgAnswer QtHost::Message(const std::string& text, const std::string& title, MsgIcon icon,
                          MsgButtons buttons) {
    // The QPointer turns null once the window is destroyed; the active window is used instead, and
    // may itself be null.
    QWidget* parent = window_ ? window_.data() : QApplication::activeWindow();
    return ShowMessage(parent, text, title, icon, buttons);
}

QString ControlNameOf(Field field) {
    switch (field) {
    case Field::IndexRunButton:
        return QStringLiteral("cmdExtractData");
    case Field::TotalNumFiles:
        return QStringLiteral("lblTotalNumFiles");
    case Field::TotalFileSize:
        return QStringLiteral("lblTotalFileSize");
    case Field::NowProcessingFile:
        return QStringLiteral("lblNowProcessingFile");
    case Field::CurrentFile:
        return QStringLiteral("lblCurrentFile");
    case Field::DifferentWordsFound:
        return QStringLiteral("lblDifferentWordsFoundSoFar");
    case Field::SearchResults:
        return QStringLiteral("txbFiles");
    case Field::SearchButton:
        return QStringLiteral("cmdSearch");
    case Field::ReportButton:
        return QStringLiteral("cmdGenerateHTML");
    case Field::NumFilesFound:
        return QStringLiteral("lblNumFilesFound");
    case Field::IndexTitle:
        return QStringLiteral("lblTitle_1");
    case Field::SearchableWords:
        return QStringLiteral("lblSearchableWords");
    }
    return {};
}

void QtHost::SetLabel(Field field, const std::string& text) {
    if (!window_)
        return;
    const QString name = ControlNameOf(field);
    // The window itself is the control when its own object name matches; children are searched
    // only otherwise.
    QWidget* widget =
        window_->objectName() == name ? window_.data() : window_->findChild<QWidget*>(name);
    // Text boxes get ForTextBox, so CR LF shows as line breaks. A control of none of these types
    // returns without repainting.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(FromEngine(text));
    else if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(FromEngine(text));
    else if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        box->setPlainText(ForTextBox(text));
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        rich->setPlainText(ForTextBox(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(FromEngine(text)); // a caption the engine changes ("Search"/"Stop")
    else
        return;
    // repaint paints now rather than waiting for the event loop, so the new text shows between the
    // engine's yields.
    widget->repaint();
}

void QtHost::Progress(const RunProgress& progress) {
    if (!window_)
        return;
    if (auto* bar = window_->findChild<QProgressBar*>(QString::fromLatin1(kRunProgressBar))) {
        // Capped at 1. Example: bytes 400 and bytesDone 100 give share 0.25, shown as 250 on the
        // 0..1000 range. With bytes 0 the bar shows 0.
        const double share =
            progress.bytes > 0 ? std::min(1.0, progress.bytesDone / progress.bytes) : 0.0;
        bar->setRange(0, 1000);
        bar->setValue(static_cast<int>(share * 1000));
        bar->show();
    }
    if (auto* label = window_->findChild<QLabel*>(QString::fromLatin1(kTimeLeftLabel))) {
        label->setText(FromEngine(TimeLeftText(progress.secondsLeft)));
        label->show();
    }
}

} // namespace trovella
