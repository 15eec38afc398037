#include "gui/ManualLink.h"

#include "gui/DesktopLaunch.h"
#include "gui/QtHost.h"
#include "gui/Text1252.h"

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
    QObject::connect(lblUserManualURL, &QLabel::linkActivated, window, [window, address] {
        QtHost host(window);
        LaunchBrowser(ManualAddress(address), host);
    });
}

} // namespace trovella
