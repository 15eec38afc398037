/*
 * Wires a module window's user-manual labels so that a click opens the manual address in the
 * browser through a QtHost, and opens the local user manual file, showing a message when it cannot
 * be opened.
 */
#include "gui/ManualLink.h"

#include "gui/DesktopLaunch.h"
#include "gui/QtHost.h"
#include "gui/Text1252.h"
#include "shell/Software.h"

#include <QFileInfo>

namespace trovella {

void SetManualLink(QWidget* window, QLabel* lblUserManual, QLabel* lblUserManualURL,
                   const std::string& shown, const std::string& address) {
    lblUserManual->setObjectName("lblUserManual");
    lblUserManualURL->setObjectName("lblUserManualURL");
    lblUserManual->setText(QStringLiteral("Online user manual:"));
    lblUserManualURL->setTextFormat(Qt::RichText);
    lblUserManualURL->setText(
        QStringLiteral("<a href=\"#\">%1</a>").arg(FromEngine(shown).toHtmlEscaped()));
    lblUserManualURL->setToolTip(QStringLiteral("Click here for the online user manual."));
    // address is captured by value, so the slot keeps its own copy after the caller's string is
    // gone; each click makes a new QtHost for window.
    QObject::connect(lblUserManualURL, &QLabel::linkActivated, window, [window, address] {
        QtHost host(window);
        LaunchBrowser(ManualAddress(address), host);
    });
}

void OpenUserManual(QWidget* window, const std::string& title) {
    const std::string manual = UserManualFile();
    QtHost host(window);
    if (OpenFile(manual, false, host))
        return;
    // Reached only when OpenFile fails; the message text is told whether the manual path is an
    // existing regular file.
    host.Message(UserManualNotShownText(manual, QFileInfo(FromPath(manual)).isFile()), title,
                 MsgIcon::Information, MsgButtons::Ok);
}

} // namespace trovella
