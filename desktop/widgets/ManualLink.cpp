/*
 * Wires the manual link and the launcher's way to the manual. The link's href is only "#": the
 * click handler ignores it, resolves the captured address through ManualAddress, and launches it
 * with a host made for that click.
 */
#include "desktop/widgets/ManualLink.h"

#include "base/ProgramIdentity.h"
#include "desktop/widgets/DesktopLaunch.h"
#include "desktop/widgets/QtHost.h"
#include "desktop/widgets/Text1252.h"

#include <QFileInfo>

namespace trovella {

void SetManualLink(QWidget* window, QLabel* userManualLabel, QLabel* userManualURLLabel,
                   const std::string& shown, const std::string& address) {
    userManualLabel->setObjectName("lblUserManual");
    userManualURLLabel->setObjectName("lblUserManualURL");
    userManualLabel->setText(QStringLiteral("Online user manual:"));
    userManualURLLabel->setTextFormat(Qt::RichText);
    userManualURLLabel->setText(
        QStringLiteral("<a href=\"#\">%1</a>").arg(FromEngine(shown).toHtmlEscaped()));
    userManualURLLabel->setToolTip(QStringLiteral("Click here for the online user manual."));
    // Giving window as context ends the connection when the window is destroyed.
    QObject::connect(userManualURLLabel, &QLabel::linkActivated, window, [window, address] {
        QtHost host(window);
        LaunchBrowser(ManualAddress(address), host);
    });
}

void OpenUserManual(QWidget* window, const std::string& title) {
    const std::string manual = UserManualFile();
    QtHost host(window);
    // showError is false, so a failed open shows only the message below, whose wording depends on
    // whether the manual file exists.
    if (OpenFile(manual, false, host))
        return;
    host.Message(UserManualNotShownText(manual, QFileInfo(FromPath(manual)).isFile()), title,
                 MsgIcon::Information, MsgButtons::Ok);
}

} // namespace trovella
