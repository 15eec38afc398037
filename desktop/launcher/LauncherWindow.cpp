/*
 * Implements the launcher window: the constructor makes its ProgramSession current, Startup loads
 * the program texts and shows the window, and the module windows are made on first use through
 * QPointers and made anew once closed. Opening a module hides the launcher; a module's closing
 * reaches ModuleClosed through the session callback, which shows the launcher again, and showing
 * or activation then hands the index file to the search module when the session asks for a switch.
 * Quit and the close box hide every top-level window before endProgram runs, so that nested waits
 * end.
 */
#include "desktop/launcher/LauncherWindow.h"

#include "base/Letters.h"
#include "base/ProgramFolder.h"
#include "base/ProgramIdentity.h"
#include "base/ProgramTexts.h"
#include "desktop/indexwindow/IndexWindow.h"
#include "desktop/searchwindow/SearchWindow.h"
#include "desktop/widgets/DesktopLaunch.h"
#include "desktop/widgets/ManualLink.h"
#include "desktop/widgets/QtHost.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/TextFit.h"
#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowLife.h"
#include "desktop/widgets/WindowRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace trovella {

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that
// launcher.
LauncherWindow* g_instance = nullptr;

// The form's tag: the product's four-letter acronym, which names the program-text file.
constexpr const char* kTag = "TRVL";
constexpr int kWidth = 9000;  // twips
constexpr int kHeight = 6360; // twips

// Every button is 495 twips high; position and width are twips turned into pixels by Px.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Px(left), Px(top), Px(width), Px(495));
    return button;
}

} // namespace

LauncherWindow::LauncherWindow()
    : introEdit(new QPlainTextEdit(this)),
      indexModuleButton(
          Button(this, "cmdIndexModule", "Call up the index module", 240, 3480, 4140)),
      searchModuleButton(
          Button(this, "cmdSearchModule", "Call up the search module", 4620, 3480, 4140)),
      helpButton(Button(this, "cmdHelp", "User manual", 240, 4200, 4140)),
      quitButton(Button(this, "cmdQuit", "Quit", 4620, 4200, 4140)),
      xButton(Button(this, "cmdX", "", 0, 0, 150)), quillonSystemsLabel(new QLabel(this)),
      webAddressLabel(new QLabel(this)) {
    // Registers the session as the current one and gives it this window and the callback a closing
    // module calls.
    g_instance = this;
    session.mainWindow = this;
    session.moduleClosed = [this] { ModuleClosed(); };
    ProgramSession::MakeCurrent(&session);
    setObjectName("frmMain");
    setProperty("Tag", QString::fromLatin1(kTag));
    setFixedSize(Px(kWidth), Px(kHeight));
    setFont(WindowFont("Tahoma", 9));
    introEdit->setObjectName("txbIntro");
    introEdit->setReadOnly(true);
    introEdit->setGeometry(Px(240), Px(240), Px(8520), Px(3000));
    quillonSystemsLabel->setObjectName("lblQuillonSystems");
    quillonSystemsLabel->setText(QStringLiteral("Quillon Systems"));
    quillonSystemsLabel->setGeometry(Px(240), Px(5040), Px(4140), Px(315));
    quillonSystemsLabel->setCursor(Qt::PointingHandCursor);
    quillonSystemsLabel->installEventFilter(this);
    webAddressLabel->setObjectName("lblWebAddress");
    webAddressLabel->setGeometry(Px(240), Px(5400), Px(8520), Px(315));
    xButton->setFlat(true);

    connect(indexModuleButton, &QPushButton::clicked, this, &LauncherWindow::OpenIndexModule);
    connect(searchModuleButton, &QPushButton::clicked, this, &LauncherWindow::OpenSearchModule);
    connect(helpButton, &QPushButton::clicked, this, &LauncherWindow::ShowUserManual);
    connect(quitButton, &QPushButton::clicked, this, &LauncherWindow::QuitProgram);
    // By default ending the program leaves the event loop with exit code 0.
    endProgram = [] { QCoreApplication::exit(0); };
    KeepTextsWhole(this);
}

LauncherWindow::~LauncherWindow() {
    // The module windows are windows of their own; ending the program ends them without
    // their closing steps.
    delete index_.data();
    delete search_.data();
    // Clears the static pointer and the current session only when they still name this launcher,
    // so a newer one is left alone.
    if (g_instance == this)
        g_instance = nullptr;
    if (ProgramSession::Current() == &session)
        ProgramSession::MakeCurrent(nullptr);
}

LauncherWindow* LauncherWindow::Instance() {
    return g_instance;
}

// The text file is named by the tag in lower case plus .dat, joined to programTextFolder when one
// is set; startupCompleted turns true only after every step has succeeded.
bool LauncherWindow::Startup() {
    session.startupCompleted = false;
    session.programTextFile = LowerCase(kTag) + ".dat";
    const std::string textFile = programTextFolder.empty()
                                     ? session.programTextFile
                                     : JoinPath(programTextFolder, session.programTextFile);
    if (const Status failure = LoadProgramTexts(textFile); !failure.ok()) {
        // The message has no parent window, since the launcher is not shown yet.
        ShowMessage(nullptr, failure.message(), "", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    SetProgramIdentity();
    SetMainCaption();
    introEdit->setPlainText(ForTextBox(IntroductionText()));
    webAddressLabel->setText(FromEngine(GetText(TextId::WebAddress)));
    // xButton only holds the keyboard focus, out of sight below the window's edge.
    xButton->move(xButton->x(), Px(kHeight + 500));
    SetBackColor(this, ProgramIdentity().backColour);
    show();
    xButton->setFocus();
    session.startupCompleted = true;
    return true;
}

void LauncherWindow::SetMainCaption() {
    setWindowTitle(FromEngine(MainCaption()));
}

// A module window closed while a long operation (a paused listing, say) still runs in it
// goes once that has returned; it is not shown again meanwhile.
IndexWindow& LauncherWindow::IndexModule() {
    if (!index_ || index_->Closed())
        index_ = new IndexWindow();
    return *index_;
}

SearchWindow& LauncherWindow::SearchModule() {
    if (!search_ || search_->Closed())
        search_ = new SearchWindow();
    return *search_;
}

// Both session flags are cleared before the module shows, so a quit or switch request left from an
// earlier module does not act on this one.
void LauncherWindow::OpenIndexModule() {
    hide();
    session.quitRequested = false;
    session.switchToSearchModule = false;
    IndexModule().show();
}

void LauncherWindow::OpenSearchModule() {
    hide();
    session.quitRequested = false;
    session.switchToSearchModule = false;
    SearchModule().show();
}

void LauncherWindow::ShowUserManual() {
    OpenUserManual(this, ToEngine(helpButton->text()));
}

void LauncherWindow::QuitProgram() {
    // A wait nested in an event handler (a paused listing) would hold the program up past
    // the end of its event loop; it ends when its window is hidden.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    endProgram();
}

void LauncherWindow::OpenWebSite() {
    QtHost host(this);
    LaunchBrowser(GetText(TextId::WebAddress), host);
}

// Acts only when the index module asked for a switch: the search module receives the session's
// folder and index file, and OpenSearchModule then hides the launcher and clears the flag, so the
// hand-over runs once.
void LauncherWindow::RefreshOnActivation() {
    if (!session.switchToSearchModule)
        return;
    SearchModule().ReceiveIndexFile(session.topFolder, session.indexFile);
    OpenSearchModule();
}

// show() leads through showEvent to RefreshOnActivation, which takes up a pending switch.
void LauncherWindow::ModuleClosed() {
    session.quitRequested = true;
    show();
}

void LauncherWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the program as Quit does.
    event->ignore();
    QuitProgram();
}

void LauncherWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshOnActivation();
    QWidget::changeEvent(event);
}

void LauncherWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The hand-over to the search module must not wait for the desktop to activate us.
    ActivateWhenShown(this, [this] { RefreshOnActivation(); });
}

// The label is not a link: a mouse release on it opens the web address from the program texts in
// the browser.
bool LauncherWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == quillonSystemsLabel && event->type() == QEvent::MouseButtonRelease)
        OpenWebSite();
    return QWidget::eventFilter(watched, event);
}

} // namespace trovella
