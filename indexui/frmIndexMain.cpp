#include "indexui/frmIndexMain.h"

#include "gui/FormRoutines.h"
#include "gui/ManualLink.h"
#include "gui/Text1252.h"
#include "gui/Twips.h"
#include "shell/ProgramTexts.h"
#include "shell/Software.h"
#include "shell/frmMain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace trovella {

frmIndexMain::frmIndexMain()
    : lblIntro(new QLabel(this)), cmdQuit(new QPushButton(QStringLiteral("Quit"), this)),
      lblUserManual(new QLabel(this)), lblUserManualURL(new QLabel(this)) {
    setObjectName("frmIndexMain");
    lblIntro->setObjectName("lblIntro");
    cmdQuit->setObjectName("cmdQuit");
    setWindowTitle(FromEngine(MainCaption() + " - " + GetText(4)));
    setFixedSize(Px(9000), Px(3000));
    setFont(WindowFont("Tahoma", 9));
    lblIntro->setGeometry(Px(240), Px(240), Px(8400), Px(1500));
    lblIntro->setWordWrap(true);
    lblIntro->setText(
        QStringLiteral("The index module's controls come with the next version. "
                       "Meanwhile the command line indexes a folder: trvl index --help."));
    cmdQuit->setGeometry(Px(6600), Px(2040), Px(2040), Px(500));
    connect(cmdQuit, &QPushButton::clicked, this, &QWidget::close);
    SetManualLink(this, lblUserManual, lblUserManualURL, GetText(2), GetText(2));
    lblUserManual->setGeometry(Px(240), Px(2100), Px(1800), Px(315));
    lblUserManualURL->setGeometry(Px(2160), Px(2100), Px(4200), Px(315));
    SetBackColor(this, Software().backColour);
}

void frmIndexMain::closeEvent(QCloseEvent* event) {
    if (frmMain* launcher = frmMain::Instance())
        launcher->ModuleClosed();
    event->accept();
}

} // namespace trovella
