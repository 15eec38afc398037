/*
 * A frameless modal message box that closes itself: Show places it relative to the main window,
 * starts a single-shot timer and blocks in exec until the timer fires or the message is clicked,
 * either of which calls Dismiss. PopUp keeps one such window in a static QPointer, parented to the
 * session's main window when a session exists.
 */
#include "desktop/popup/PopUpWindow.h"

#include "desktop/widgets/ProgramSession.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/TextFit.h"
#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowRoutines.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace trovella {

PopUpWindow::PopUpWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), messageLabel(new QLabel(this)),
      closeTimer(new QTimer(this)) {
    setObjectName("frmPopUp");
    messageLabel->setObjectName("lblMessage");
    closeTimer->setObjectName("Timer1");
    messageLabel->move(0, 0);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setFont(WindowFont("Tahoma", 9));
    messageLabel->setAutoFillBackground(true);
    QPalette palette = messageLabel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 192));
    messageLabel->setPalette(palette);
    messageLabel->installEventFilter(this);
    closeTimer->setSingleShot(true);
    connect(closeTimer, &QTimer::timeout, this, &PopUpWindow::Dismiss);
    KeepTextsWhole(this);
}

void PopUpWindow::Show(const std::string& message, int width, int height, int interval, int top,
                       int left) {
    messageLabel->setText(FromEngine(message));
    QPoint origin;
    // Offsets are twips from the main window's position; without a current session they count from
    // the screen's origin.
    if (ProgramSession* shared = ProgramSession::Current())
        origin = shared->mainWindow->pos();
    setGeometry(origin.x() + Px(left), origin.y() + Px(top), Px(width), Px(height));
    messageLabel->resize(Px(width), Px(height));
    // interval is in milliseconds, as QTimer takes it; the timer must start before exec, which
    // blocks until Dismiss.
    closeTimer->start(interval);
    exec();
}

// A click on the message closes it early; the event still goes on.
bool PopUpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == messageLabel && event->type() == QEvent::MouseButtonRelease)
        Dismiss();
    return QDialog::eventFilter(watched, event);
}

void PopUpWindow::Dismiss() {
    // Stopping the timer keeps it from firing after a click has already closed the box.
    closeTimer->stop();
    hide(); // ends exec()
}

// Made once and reused.
void PopUp(const std::string& message, int width, int height, int interval, int top, int left) {
    static QPointer<PopUpWindow> popUp;
    if (!popUp)
        popUp = new PopUpWindow(ProgramSession::Current() ? ProgramSession::Current()->mainWindow
                                                          : nullptr);
    popUp->Show(message, width, height, interval, top, left);
}

} // namespace trovella
