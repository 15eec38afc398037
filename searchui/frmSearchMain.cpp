#include "searchui/frmSearchMain.h"

#include "gui/FormRoutines.h"
#include "gui/ManualLink.h"
#include "gui/Text1252.h"
#include "gui/Twips.h"
#include "shell/ProgramTexts.h"
#include "shell/Software.h"
#include "shell/frmMain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trovella {

namespace {

QLabel* Caption(QWidget* parent, const char* text, int top) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(Px(240), Px(top), Px(1800), Px(315));
    return label;
}

} // namespace

frmSearchMain::frmSearchMain()
    : txbTopFolder(new QLineEdit(this)), txbIndexFile(new QLineEdit(this)),
      lblTitle_1(new QLabel(this)), txbSearchWords(new QLineEdit(this)),
      cmdQuit(new QPushButton(QStringLiteral("Quit"), this)), lblUserManual(new QLabel(this)),
      lblUserManualURL(new QLabel(this)) {
    setObjectName("frmSearchMain");
    txbTopFolder->setObjectName("txbTopFolder");
    txbIndexFile->setObjectName("txbIndexFile");
    lblTitle_1->setObjectName("lblTitle_1");
    txbSearchWords->setObjectName("txbSearchWords");
    cmdQuit->setObjectName("cmdQuit");
    setWindowTitle(FromEngine(MainCaption() + " - " + GetText(5)));
    setFixedSize(Px(9000), Px(3600));
    setFont(WindowFont("Tahoma", 9));
    Caption(this, "Top folder", 240);
    txbTopFolder->setGeometry(Px(2160), Px(240), Px(6480), Px(315));
    Caption(this, "Index file", 720);
    txbIndexFile->setGeometry(Px(2160), Px(720), Px(6480), Px(315));
    lblTitle_1->setGeometry(Px(2160), Px(1200), Px(6480), Px(315));
    Caption(this, "Search words", 1680);
    txbSearchWords->setGeometry(Px(2160), Px(1680), Px(6480), Px(315));
    cmdQuit->setGeometry(Px(6600), Px(2640), Px(2040), Px(500));
    connect(cmdQuit, &QPushButton::clicked, this, &QWidget::close);
    // The address is shown without its "http://"; a manual beside the program has none.
    const std::string address = GetText(3);
    SetManualLink(this, lblUserManual, lblUserManualURL,
                  address.rfind("http://", 0) == 0 ? address.substr(7) : address, address);
    lblUserManual->setGeometry(Px(240), Px(2700), Px(1800), Px(315));
    lblUserManualURL->setGeometry(Px(2160), Px(2700), Px(4200), Px(315));
    SetBackColor(this, Software().backColour);
}

void frmSearchMain::closeEvent(QCloseEvent* event) {
    if (frmMain* launcher = frmMain::Instance())
        launcher->ModuleClosed();
    event->accept();
}

} // namespace trovella
