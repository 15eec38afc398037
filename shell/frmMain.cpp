#include "shell/frmMain.h"

#include "gui/DesktopLaunch.h"
#include "gui/FormRoutines.h"
#include "gui/ManualLink.h"
#include "gui/QtHost.h"
#include "gui/Text1252.h"
#include "gui/TextFit.h"
#include "gui/Twips.h"
#include "gui/WindowLife.h"
#include "indexui/frmIndexMain.h"
#include "searchui/frmSearchMain.h"
#include "shell/ProgramFolder.h"
#include "shell/ProgramTexts.h"
#include "shell/Software.h"
#include "textproc/Letters.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace trovella {

namespace {

frmMain* g_instance = nullptr;

// The form's tag: the product's four-letter acronym, which names the program-text file.
constexpr const char* kTag = "TRVL";
constexpr int kWidth = 9000;  // twips
constexpr int kHeight = 6360; // twips

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Px(left), Px(top), Px(width), Px(495));
    return button;
}

} // namespace

frmMain::frmMain()
    : txbIntro(new QPlainTextEdit(this)),
      cmdIndexModule(Button(this, "cmdIndexModule", "Call up the index module", 240, 3480, 4140)),
      cmdSearchModule(
          Button(this, "cmdSearchModule", "Call up the search module", 4620, 3480, 4140)),
      cmdHelp(Button(this, "cmdHelp", "User manual", 240, 4200, 4140)),
      cmdQuit(Button(this, "cmdQuit", "Quit", 4620, 4200, 4140)),
      cmdX(Button(this, "cmdX", "", 0, 0, 150)), lblQuillonSystems(new QLabel(this)),
      lblWebAddress(new QLabel(this)) {
    g_instance = this;
    setObjectName("frmMain");
    setProperty("Tag", QString::fromLatin1(kTag));
    setFixedSize(Px(kWidth), Px(kHeight));
    setFont(WindowFont("Tahoma", 9));
    txbIntro->setObjectName("txbIntro");
    txbIntro->setReadOnly(true);
    txbIntro->setGeometry(Px(240), Px(240), Px(8520), Px(3000));
    lblQuillonSystems->setObjectName("lblQuillonSystems");
    lblQuillonSystems->setText(QStringLiteral("Quillon Systems"));
    lblQuillonSystems->setGeometry(Px(240), Px(5040), Px(4140), Px(315));
    lblQuillonSystems->setCursor(Qt::PointingHandCursor);
    lblQuillonSystems->installEventFilter(this);
    lblWebAddress->setObjectName("lblWebAddress");
    lblWebAddress->setGeometry(Px(240), Px(5400), Px(8520), Px(315));
    cmdX->setFlat(true);

    connect(cmdIndexModule, &QPushButton::clicked, this, &frmMain::cmdIndexModule_Click);
    connect(cmdSearchModule, &QPushButton::clicked, this, &frmMain::cmdSearchModule_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmMain::cmdHelp_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmMain::cmdQuit_Click);
    endProgram = [] { QCoreApplication::exit(0); };
    KeepTextsWhole(this);
}

frmMain::~frmMain() {
    // The module windows are windows of their own; ending the program ends them without
    // their closing steps.
    delete index_.data();
    delete search_.data();
    if (g_instance == this)
        g_instance = nullptr;
}

frmMain* frmMain::Instance() {
    return g_instance;
}

bool frmMain::Startup() {
    blnStartupCompleted = false;
    strProgramTextFile = LowerCase(kTag) + ".dat";
    const std::string textFile = programTextFolder.empty()
                                     ? strProgramTextFile
                                     : JoinPath(programTextFolder, strProgramTextFile);
    if (std::string failure = LoadProgramTexts(textFile); !failure.empty()) {
        ShowMessage(nullptr, failure, "", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    SpecifySoftware();
    SetMainCaption();
    txbIntro->setPlainText(ForTextBox(IntroductionText()));
    lblWebAddress->setText(FromEngine(GetText(TextId::WebAddress)));
    // cmdX only holds the keyboard focus, out of sight below the window's edge.
    cmdX->move(cmdX->x(), Px(kHeight + 500));
    SetBackColor(this, Software().backColour);
    show();
    cmdX->setFocus();
    blnStartupCompleted = true;
    return true;
}

void frmMain::SetMainCaption() {
    setWindowTitle(FromEngine(MainCaption()));
}

// A module window closed while a long operation (a paused listing, say) still runs in it
// goes once that has returned; it is not shown again meanwhile.
frmIndexMain& frmMain::IndexWindow() {
    if (!index_ || index_->Closed())
        index_ = new frmIndexMain();
    return *index_;
}

frmSearchMain& frmMain::SearchWindow() {
    if (!search_ || search_->Closed())
        search_ = new frmSearchMain();
    return *search_;
}

void frmMain::cmdIndexModule_Click() {
    hide();
    blnQuit = false;
    blnIndexModuleToSearchModule = false;
    IndexWindow().show();
}

void frmMain::cmdSearchModule_Click() {
    hide();
    blnQuit = false;
    blnIndexModuleToSearchModule = false;
    SearchWindow().show();
}

void frmMain::cmdHelp_Click() {
    OpenUserManual(this, ToEngine(cmdHelp->text()));
}

void frmMain::cmdQuit_Click() {
    // A wait nested in an event handler (a paused listing) would hold the program up past
    // the end of its event loop; it ends when its window is hidden.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    endProgram();
}

void frmMain::lblQuillonSystems_Click() {
    QtHost host(this);
    LaunchBrowser(GetText(TextId::WebAddress), host);
}

void frmMain::Form_Activate() {
    if (!blnIndexModuleToSearchModule)
        return;
    SearchWindow().ReceiveIndexFile(strTopFolder, strIndexFile);
    cmdSearchModule_Click();
}

void frmMain::ModuleClosed() {
    blnQuit = true;
    show();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The close box ends the program as Quit does.
    event->ignore();
    cmdQuit_Click();
}

void frmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The hand-over to the search module must not wait for the desktop to activate us.
    ActivateWhenShown(this, [this] { Form_Activate(); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblQuillonSystems && event->type() == QEvent::MouseButtonRelease)
        lblQuillonSystems_Click();
    return QWidget::eventFilter(watched, event);
}

} // namespace trovella
