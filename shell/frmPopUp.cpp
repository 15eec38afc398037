/*
 * A frameless modal dialog shows a message in a white label with blue text. It closes when its
 * single-shot timer fires or when the label is clicked. PopUp keeps one such dialog and reuses it,
 * and Show blocks in exec() until Dismiss hides it.
 */
#include "shell/frmPopUp.h"

#include "gui/FormRoutines.h"
#include "gui/Text1252.h"
#include "gui/TextFit.h"
#include "gui/Twips.h"
#include "shell/frmMain.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace trovella {

frmPopUp::frmPopUp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), lblMessage(new QLabel(this)),
      Timer1(new QTimer(this)) {
    setObjectName("frmPopUp");
    lblMessage->setObjectName("lblMessage");
    Timer1->setObjectName("Timer1");
    lblMessage->move(0, 0);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblMessage->setFont(WindowFont("Tahoma", 9));
    lblMessage->setAutoFillBackground(true);
    QPalette palette = lblMessage->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 192));
    lblMessage->setPalette(palette);
    lblMessage->installEventFilter(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmPopUp::Dismiss);
    KeepTextsWhole(this);
}

void frmPopUp::Show(const std::string& message, int width, int height, int interval, int top,
                    int left) {
    lblMessage->setText(FromEngine(message));
    QPoint origin;
    // With no launcher the origin stays at (0,0), so top and left become screen positions.
    // Otherwise they are twip offsets from the launcher's corner.
    if (frmMain* launcher = frmMain::Instance())
        origin = launcher->pos();
    setGeometry(origin.x() + Px(left), origin.y() + Px(top), Px(width), Px(height));
    lblMessage->resize(Px(width), Px(height));
    // QTimer takes the interval in milliseconds, and the timer is started before exec() because
    // exec() blocks.
    Timer1->start(interval);
    exec();
}

bool frmPopUp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblMessage && event->type() == QEvent::MouseButtonRelease)
        Dismiss();
    return QDialog::eventFilter(watched, event);
}

void frmPopUp::Dismiss() {
    // After a click this stops the pending timeout, so it cannot hide the dialog later.
    Timer1->stop();
    hide(); // ends exec()
}

void PopUp(const std::string& strMessage, int intWidth, int intHeight, int intInterval, int intTop,
           int intLeft) {
    // QPointer turns null if the dialog is destroyed along with its parent, and then a new one is
    // made.
    static QPointer<frmPopUp> popUp;
    if (!popUp)
        popUp = new frmPopUp(frmMain::Instance());
    popUp->Show(strMessage, intWidth, intHeight, intInterval, intTop, intLeft);
}

} // namespace trovella
