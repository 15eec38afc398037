/*
 * The search module's window: it lays out its controls in twips, wires their signals, and keeps a
 * SearchSession between searches. Each Search click builds a Searcher over the session, a
 * WindowHost and searchControl, then writes the outcome back into the controls and may start an
 * HTML or text report. The index is loaded into session.index by LoadIndex. sessionIndexFile_
 * records which name was loaded, so a box naming another file marks the index unloaded and the
 * next search or listing reloads it. life_ refuses a second load, search or report during the
 * yields of a running one. closed_ and the abort flags of searchControl and reportControl end
 * running work once the window closes, and Timer1 refreshes enabled states every second.
 */
#include "searchui/frmSearchMain.h"

#include "gui/Controls.h"
#include "gui/DesktopLaunch.h"
#include "gui/FormRoutines.h"
#include "gui/ManualLink.h"
#include "gui/QtHost.h"
#include "gui/Text1252.h"
#include "gui/TextFit.h"
#include "gui/Twips.h"
#include "reports/HtmlReport.h"
#include "reports/TextReport.h"
#include "reports/frmLargeDisplay.h"
#include "search/FileListing.h"
#include "search/IndexLoading.h"
#include "search/MaxExtracts.h"
#include "searchui/SearchSettingsFile.h"
#include "shell/DiskProc.h"
#include "shell/ProgramTexts.h"
#include "shell/Software.h"
#include "shell/StrProc.h"
#include "shell/Strings.h"
#include "shell/frmMain.h"
#include "shell/frmPopUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace trovella {

namespace {

// The fixed client size in twips; Px converts it for setFixedSize, so the window cannot be
// resized.
constexpr int kClientWidth = 9270;  // twips
constexpr int kClientHeight = 8340; // twips
// The caption FollowWindowState gives the window while it is minimized; fullCaption_ is put back
// when it is restored.
constexpr const char* kMinimizedCaption = "TRVL -- Search Module";
// Compared with the captions of cmdSearch and cmdGenerateHTML: while a run shows this caption, a
// click stops that run instead of starting another.
constexpr const char* kStopCaption = "Stop";
// Handed to the large display as its buffer-full message when a listing of indexed files reaches
// fileListMaxOutput.
constexpr const char* kFileListBufferFull = "THE FILE LIST BUFFER IS FULL.";

// Qt makes radio buttons exclusive among siblings with the same parent, so each frame gives its
// options a group of their own, apart from the scope options on the window.
QFrame* Frame(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// Clears the box first, so a reset after a settings load does not add the items twice. For
// example, the extract sizes "1".."9" with selected 4 show "5".
void Refill(QComboBox* box, std::initializer_list<const char*> items, int selected) {
    box->clear();
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(selected);
}

// A caption up to its first blank: the title of some messages.
std::string FirstWord(const QString& caption) {
    // "Settings -->" gives "Settings". A caption without a blank gives npos from find, and substr
    // then returns the whole text.
    const std::string text = ToEngine(caption);
    return text.substr(0, text.find(' '));
}

} // namespace

// The engine's host for this window (QtHost finds its labels, boxes and button captions,
// "lblTitle(1)" as lblTitle_1).
class frmSearchMain::WindowHost : public QtHost {
public:
    // Adds nothing to QtHost: each handler builds one on the stack, and it lives only for that
    // handler.
    explicit WindowHost(frmSearchMain* window) : QtHost(window) {}
};

// Members are initialized in their order of declaration in the class, not in this list.
// optByFolder, optAlphabetically, optHTMLReport and optTextReport take their frames as parent, so
// those frames must be declared before them. The controls placed at 0,0 are moved in Form_Load.
frmSearchMain::frmSearchMain()
    : cmdIndexFile(Button(this, "cmdIndexFile", "Index file", 105, 105, 1380, 360)),
      txbIndexFile(TextBox(this, "txbIndexFile", true, 1575, 105, 6820, 360)),
      cmdClear_0(Button(this, "cmdClear_0", "Clear", 105, 7245, 1000, 360)),
      cmdClear_1(Button(this, "cmdClear_1", "Clear", 8475, 880, 690, 255)),
      cmdClear_2(Button(this, "cmdClear_2", "Clear", 8475, 150, 690, 255)),
      cmdClear_3(Button(this, "cmdClear_3", "Clear", 8475, 2060, 690, 255)),
      cmdClear_4(Button(this, "cmdClear_4", "Clear", 8505, 1620, 690, 255)),
      lblTitle_0(Label(this, "lblTitle_0", "Title:", 105, 520, 1380, 330)),
      lblTitle_1(Label(this, "lblTitle_1", "", 1575, 525, 6795, 330)),
      cmdTopFolder(Button(this, "cmdTopFolder", "Top folder", 105, 840, 1380, 360)),
      txbTopFolder(TextBox(this, "txbTopFolder", true, 1575, 840, 6820, 360)),
      optSearchAllFiles(
          Option(this, "optSearchAllFiles", "Search all indexed files", 1575, 1240, 2850, 330)),
      optSearchSingleFile(Option(this, "optSearchSingleFile", "Search a single indexed file", 4620,
                                 1240, 3795, 330)),
      cmdSpecifyFile(Button(this, "cmdSpecifyFile", "Specify file", 105, 1575, 1380, 360)),
      txbSingleFile(TextBox(this, "txbSingleFile", true, 1575, 1575, 6820, 360)),
      cmdListIndexedFiles(
          Button(this, "cmdListIndexedFiles", kListIndexedFilesCaption, 0, 0, 1905, 360)),
      fraListIndexedFilesBy(Frame(this, "fraListIndexedFilesBy")),
      optByFolder(Option(fraListIndexedFilesBy, "optByFolder", "by folder", 0, 0, 2000, 330)),
      optAlphabetically(
          Option(fraListIndexedFilesBy, "optAlphabetically", "alphabetically", 0, 0, 2000, 330)),
      lblSearchWords(Label(this, "lblSearchWords", "Search words:", 105, 2050, 1380, 330)),
      txbSearchWords(TextBox(this, "txbSearchWords", false, 1575, 2020, 6820, 360)),
      lblSearchType(Label(this, "lblSearchType", "Search type:", 105, 2520, 1380, 330)),
      cboSearchType(DropDown(this, "cboSearchType", 1575, 2460, 1665, 360)),
      lblSearchableWords(Label(this, "lblSearchableWords", "", 4395, 2460, 4905, 330)),
      lblNumFilesFound(Label(this, "lblNumFilesFound", "", 4395, 2775, 4905, 330)),
      chkSortMatches(Check(this, "chkSortMatches", "Sort files found by search word occurrence",
                           105, 2940, 4110, 225)),
      lblMaxNumExtracts(
          Label(this, "lblMaxNumExtracts", "Maximum number of extracts:", 4395, 3150, 2640, 330)),
      txbMaxNumExtracts(TextBox(this, "txbMaxNumExtracts", false, 7100, 3105, 630, 360)),
      lblLeaveBlank(Label(this, "lblLeaveBlank", "Leave blank if no limit.", 7800, 3075, 990, 675)),
      chkGenerateHTML(Check(this, "chkGenerateHTML", "Generate report on completion of search", 105,
                            3255, 4110, 225)),
      lblSizeOfExtract(Label(this, "lblSizeOfExtract", "Size of extract:", 4395, 3495, 1485, 330)),
      cboSizeOfExtract(DropDown(this, "cboSizeOfExtract", 5780, 3465, 645, 360)),
      chkDisplayDescriptions(Check(this, "chkDisplayDescriptions", "Include descriptions in report",
                                   105, 3570, 3480, 225)),
      chkDisplayFilepaths(Check(this, "chkDisplayFilepaths", "Include filepaths in HTML report",
                                105, 3885, 3480, 225)),
      chkOnQuitDeleteDataFile(Check(this, "chkOnQuitDeleteDataFile", "On quit delete the data file",
                                    6300, 3990, 2745, 240)),
      fraReport(Place(Frame(this, "fraReport"), "fraReport", 4000, 4150, 1100, 680)),
      optHTMLReport(Option(fraReport, "optHTMLReport", "HTML", 0, 0, 1000, 330)),
      optTextReport(Option(fraReport, "optTextReport", "Text", 0, 300, 1000, 360)),
      cmdSearch(Button(this, "cmdSearch", "Search", 105, 4305, 1516, 360)),
      cmdGenerateHTML(Button(this, "cmdGenerateHTML", "Report ->", 2400, 4305, 1516, 360)),
      cmdSettings(Button(this, "cmdSettings", "Settings -->", 5300, 4305, 1516, 360)),
      cboSettings(DropDown(this, "cboSettings", 6930, 4305, 2220, 360)),
      txbFiles(Place(new QPlainTextEdit(this), "txbFiles", 105, 4800, 9045, 2325)),
      cmdCopyToClipboard(
          Button(this, "cmdCopyToClipboard", "Copy to clipboard", 3360, 7245, 2400, 360)),
      cmdQuit(Button(this, "cmdQuit", "Quit", 8150, 7245, 1000, 360)),
      lblQuillonSystems(Label(this, "lblQuillonSystems", "Quillon Systems", 1995, 7770, 2010, 330)),
      lblUserManual(Label(this, "lblUserManual", "", 4100, 7770, 1275, 330)),
      lblUserManualURL(Label(this, "lblUserManualURL", "", 5355, 7770, 3795, 330)),
      Timer1(new QTimer(this)) {
    // QtHost finds this window's controls by their object names, so each control and the window
    // carry one.
    setObjectName("frmSearchMain");
    setFixedSize(Px(kClientWidth), Px(kClientHeight));
    setFont(WindowFont("Arial", 8));
    for (QLabel* label : {lblQuillonSystems, lblUserManual, lblUserManualURL})
        label->setFont(WindowFont("Tahoma", 8));
    for (QLabel* label : {lblTitle_1, lblSearchableWords, lblNumFilesFound})
        SetTextColour(label, kDarkRed);
    for (QLabel* label : {lblQuillonSystems, lblUserManualURL})
        SetTextColour(label, kDarkBlue);
    // The hint label is wrapped over its height, since its width holds only part of the text.
    lblLeaveBlank->setWordWrap(true);
    txbFiles->setReadOnly(true);
    txbFiles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Mouse releases in the results box reach eventFilter, which re-captions the copy button when
    // a selection is made.
    txbFiles->viewport()->installEventFilter(this);
    lblQuillonSystems->setCursor(Qt::PointingHandCursor);
    lblQuillonSystems->setToolTip(QStringLiteral("Click here to visit our web site."));
    // A left-button release on this label opens the web address through eventFilter and
    // lblQuillonSystems_Click.
    lblQuillonSystems->installEventFilter(this);
    Timer1->setObjectName("Timer1");
    // One tick a second; Timer1_Timer keeps the enabled states and the index-box tooltip current.
    Timer1->setInterval(1000);

    connect(Timer1, &QTimer::timeout, this, &frmSearchMain::Timer1_Timer);
    connect(cmdIndexFile, &QPushButton::clicked, this, &frmSearchMain::cmdIndexFile_Click);
    connect(cmdTopFolder, &QPushButton::clicked, this, &frmSearchMain::cmdTopFolder_Click);
    connect(cmdSpecifyFile, &QPushButton::clicked, this, &frmSearchMain::cmdSpecifyFile_Click);
    // The lambda captures i by value, so each Clear button passes its own index to cmdClear_Click.
    // The index matches the digit of the button's name.
    const QPushButton* clears[] = {cmdClear_0, cmdClear_1, cmdClear_2, cmdClear_3, cmdClear_4};
    for (int i = 0; i < 5; ++i)
        connect(clears[i], &QPushButton::clicked, this, [this, i] { cmdClear_Click(i); });
    connect(cmdSearch, &QPushButton::clicked, this, &frmSearchMain::cmdSearch_Click);
    // Enter in the words box acts as a click on Search. cmdSearch_Click returns at once while
    // another run holds life_.
    connect(txbSearchWords, &QLineEdit::returnPressed, this, &frmSearchMain::cmdSearch_Click);
    connect(cmdGenerateHTML, &QPushButton::clicked, this, &frmSearchMain::cmdGenerateHTML_Click);
    connect(cmdListIndexedFiles, &QPushButton::clicked, this,
            &frmSearchMain::cmdListIndexedFiles_Click);
    connect(cmdCopyToClipboard, &QPushButton::clicked, this,
            &frmSearchMain::cmdCopyToClipboard_Click);
    // Quit only closes the window; closeEvent does the work of quitting.
    connect(cmdQuit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSettings, &QPushButton::clicked, this, &frmSearchMain::cmdSettings_Click);
    // activated fires only on the user's choice. The choice is carried out later by the Settings
    // button, so here the window only tells the user to click it.
    connect(cboSettings, &QComboBox::activated, this, &frmSearchMain::cboSettings_Click);
    connect(optSearchAllFiles, &QRadioButton::clicked, this,
            &frmSearchMain::optSearchAllFiles_Click);
    connect(optSearchSingleFile, &QRadioButton::clicked, this,
            &frmSearchMain::optSearchSingleFile_Click);
    connect(optHTMLReport, &QRadioButton::clicked, this, &frmSearchMain::optReport_Click);
    connect(optTextReport, &QRadioButton::clicked, this, &frmSearchMain::optReport_Click);
    connect(chkSortMatches, &QCheckBox::clicked, this, &frmSearchMain::chkSortMatches_Click);
    // These boxes are read only when a search or report starts; clicking them only moves the focus
    // on.
    for (QCheckBox* box :
         {chkGenerateHTML, chkDisplayDescriptions, chkDisplayFilepaths, chkOnQuitDeleteDataFile})
        connect(box, &QCheckBox::clicked, this, &frmSearchMain::GuideSearchFocus);
    for (QComboBox* box : {cboSearchType, cboSizeOfExtract})
        connect(box, &QComboBox::activated, this, &frmSearchMain::GuideSearchFocus);
    connect(txbTopFolder, &QLineEdit::textChanged, this, &frmSearchMain::txbTopFolder_Change);
    connect(txbSearchWords, &QLineEdit::textChanged, this, &frmSearchMain::txbSearchWords_Change);
    // Fires on every change of the index box, including the setText calls made by the settings,
    // the timer's trimming and the index module.
    connect(txbIndexFile, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Another index named in the box (by the settings or the index module) is loaded
        // by the next search or listing; an emptied box keeps the index loaded.
        const std::string named(TrimSpaces(ToPath(text)));
        // A name equal to sessionIndexFile_ keeps the loaded index, so trimming or retyping the
        // same file does not cause a reload.
        if (!named.empty() && named != sessionIndexFile_)
            session.indexLoaded = false;
        // Any change of the index box means the top folder must be checked again against the index
        // named.
        session.topFolderVerified = false;
    });

    // Form_Load runs once every control exists; KeepTextsWhole then runs after the settings have
    // set the texts.
    Form_Load();
    KeepTextsWhole(this);
}

frmSearchMain::~frmSearchMain() = default;

void frmSearchMain::Form_Load() {
    // While false, LoadSettings shows no messages and cboSettings_Click does nothing, so start-up
    // loads the remembered settings silently.
    blnStartupCompleted = false;
    if (frmMain* launcher = frmMain::Instance())
        setWindowIcon(launcher->windowIcon());
    // Also given to every search as its window caption (Request) and restored by changeEvent when
    // the window leaves the minimized state.
    fullCaption_ = MainCaption() + " -- " + GetText(TextId::SearchModuleName);
    setWindowTitle(FromEngine(fullCaption_));
    // The address is shown without its "http://"; a manual beside the program has none.
    const std::string address = GetText(TextId::SearchManualPage);
    SetManualLink(this, lblUserManual, lblUserManualURL,
                  address.rfind("http://", 0) == 0 ? address.substr(7) : address, address);
    lblUserManual->setText(QStringLiteral("User manual: "));
    // The defaults are set first, so a missing or refused default settings file leaves the window
    // in its default state.
    ResetSettings();
    if (FileExists(defaultSettingsFile_))
        LoadSettings(defaultSettingsFile_);
    // The remembered index is loaded once the window is up, so that its messages (and
    // the data file's progress) show over it.
    if (!txbIndexFile->text().isEmpty())
        QTimer::singleShot(0, this, &frmSearchMain::LoadNamedIndex);

    // The listing controls take the place of the single-file box; the scope option says
    // which of the two sets is shown.
    cmdListIndexedFiles->move(txbSingleFile->pos());
    // The frame sits 300 twips right of the list button, on the single-file row, with the
    // single-file box's width.
    fraListIndexedFilesBy->setGeometry(
        cmdListIndexedFiles->x() + cmdListIndexedFiles->width() + Px(300), txbSingleFile->y(),
        txbSingleFile->width(), optByFolder->height() + Px(10));
    // Within the frame, the second order option sits 1400 twips from the left, level with the
    // first.
    optAlphabetically->move(Px(1400), optByFolder->y());
    // Run after the moves so that only one of the two control sets shows, as the scope option
    // says.
    ShowScopeControls();

    // Messages are allowed from here on, and the timer starts keeping the controls current.
    blnStartupCompleted = true;
    SetBackColor(this, Software().backColour);
    Timer1->start();
}

// Clearing txbIndexFile fires the index-box lambda, but an empty name changes nothing there;
// indexLoaded is cleared below instead, so the next search reloads the index.
void frmSearchMain::ResetSettings() {
    txbIndexFile->clear();
    txbTopFolder->clear();
    txbSearchWords->clear();
    lblNumFilesFound->clear();
    lblSearchableWords->clear();
    lblTitle_1->clear();
    // Looked up once. An empty result means the per-user folder is unknown, which
    // cmdSettings_Click refuses for the choices that use it.
    if (defaultSettingsFile_.empty())
        defaultSettingsFile_ = DefaultSearchSettingsPath();
    optSearchAllFiles->setChecked(true);
    optAlphabetically->setChecked(true);
    optHTMLReport->setChecked(true);
    // Request casts this index straight to SearchType, so the items must stay in that enum's
    // order. Index 1, "All words", is the default.
    Refill(cboSearchType, {"Any word", "All words", "Exact phrase"}, 1);
    txbMaxNumExtracts->clear();
    // Index 4 selects "5"; Request falls back to the same index when nothing is selected.
    Refill(cboSizeOfExtract, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 4);
    // The item order is the case order of cmdSettings_Click: 0 default file, 1 chosen file, 2
    // both, 3 load.
    Refill(cboSettings,
           {"Save for next run", "Save to file", "Save in both ways", "Load from file"}, 0);
    ForgetResults();
    chkSortMatches->setChecked(false);
    chkGenerateHTML->setChecked(false);
    chkDisplayDescriptions->setChecked(true);
    chkDisplayFilepaths->setChecked(false);
    chkOnQuitDeleteDataFile->setChecked(false);
    session.indexLoaded = false;
    session.topFolderVerified = false;
    // cmdClear_0 is not hidden: Timer1_Timer enables it whenever the results box holds text.
    for (QPushButton* clear : {cmdClear_1, cmdClear_2, cmdClear_3, cmdClear_4})
        clear->hide();
    ShowScopeControls();
}

// An empty path asks the user for a file, and cancelling does nothing. Combo boxes are stored as
// indexes and check boxes as 0 or 1.
void frmSearchMain::SaveSettings(const std::string& path, bool showMessage) {
    std::string file = path;
    if (file.empty()) {
        // The proposed file name comes from the index file in the box.
        file = ChooseSaveFile(this, "Specify file for settings for search module",
                              "Settings file (*.usrs)",
                              ProposedSettingsFileName(ToPath(txbIndexFile->text())));
        if (file.empty())
            return;
    }
    SearchSettings s;
    s.searchType = cboSearchType->currentIndex();
    s.maxNumExtracts = ToEngine(txbMaxNumExtracts->text());
    s.sizeOfExtract = cboSizeOfExtract->currentIndex();
    s.sortMatches = chkSortMatches->isChecked() ? 1 : 0;
    s.generateReport = chkGenerateHTML->isChecked() ? 1 : 0;
    s.displayDescriptions = chkDisplayDescriptions->isChecked() ? 1 : 0;
    s.displayFilepaths = chkDisplayFilepaths->isChecked() ? 1 : 0;
    s.onQuitDeleteDataFile = chkOnQuitDeleteDataFile->isChecked() ? 1 : 0;
    s.indexFile = ToPath(txbIndexFile->text());
    s.topFolder = ToPath(txbTopFolder->text());
    s.indexTitle = ToEngine(lblTitle_1->text());
    s.htmlReport = optHTMLReport->isChecked();
    s.searchAllFiles = optSearchAllFiles->isChecked();
    s.singleFile = ToPath(txbSingleFile->text());
    s.searchWords = ToEngine(txbSearchWords->text());
    // WriteSearchSettings returns error text, or "" on success; after a failure no confirmation is
    // shown and the focus is left alone.
    if (const std::string error = WriteSearchSettings(file, s); !error.empty()) {
        WindowHost host(this);
        host.Message(error, kSaveStateTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // The confirmation is shown only when asked for, so case 2 of cmdSettings_Click confirms only
    // once.
    if (showMessage)
        PopUp(GetText(TextId::SettingsSaved), 2000, 380, 2000, 3300, 4300);
    if (cmdSearch->isEnabled())
        cmdSearch->setFocus();
}

// An empty path asks the user for a file. A refused file changes nothing; an accepted one resets
// every control before its values are applied.
void frmSearchMain::LoadSettings(const std::string& path) {
    std::string file = path;
    if (file.empty()) {
        file = ChooseOpenFile(this, "Specify search module settings file", "Settings file (*.usrs)",
                              std::string());
        if (file.empty()) {
            update();
            return;
        }
    }
    const SearchSettingsLoad load = LoadSearchSettingsFile(file);
    if (!load.complete) {
        // The file was read and checked whole: a refused one leaves every control as it
        // was (at start-up, the defaults, silently).
        if (blnStartupCompleted) {
            WindowHost host(this);
            host.Message(load.message, load.title, MsgIcon::Exclamation, MsgButtons::Ok);
        }
        update();
        return;
    }
    // The reset clears indexLoaded, so after a settings load the next search or listing loads the
    // index again, even when the file is the same.
    ResetSettings();
    const SearchSettings& s = load.settings;
    cboSearchType->setCurrentIndex(s.searchType);
    txbMaxNumExtracts->setText(FromEngine(s.maxNumExtracts));
    cboSizeOfExtract->setCurrentIndex(s.sizeOfExtract);
    chkSortMatches->setChecked(s.sortMatches != 0);
    chkGenerateHTML->setChecked(s.generateReport != 0);
    chkDisplayDescriptions->setChecked(s.displayDescriptions != 0);
    chkDisplayFilepaths->setChecked(s.displayFilepaths != 0);
    chkOnQuitDeleteDataFile->setChecked(s.onQuitDeleteDataFile != 0);
    lblTitle_1->setText(FromEngine(s.indexTitle));
    (s.htmlReport ? optHTMLReport : optTextReport)->setChecked(true);
    (s.searchAllFiles ? optSearchAllFiles : optSearchSingleFile)->setChecked(true);
    txbSingleFile->setText(FromPath(s.singleFile));
    txbSearchWords->setText(FromEngine(s.searchWords));
    // Run after the scope option and the single-file box are set, so the right control set and its
    // Clear button show.
    ShowScopeControls();
    // The top folder is still set from the file, so the user can see the missing path in the box.
    if (load.topFolderMissing && blnStartupCompleted) {
        WindowHost host(this);
        host.Message(TopFolderNotFoundMessage(load.fileTopFolder), "Folder not found",
                     MsgIcon::Exclamation, MsgButtons::Ok);
    }
    // Set late, and the index box last. Each setText fires its change handler, and the index-box
    // lambda compares the new name with sessionIndexFile_.
    txbTopFolder->setText(FromPath(s.topFolder));
    cmdClear_1->setVisible(!s.topFolder.empty());
    txbIndexFile->setText(FromPath(s.indexFile));
    cmdClear_2->setVisible(!s.indexFile.empty());
    session.topFolderVerified = false;
    cmdClear_4->setVisible(optSearchSingleFile->isChecked() && !txbSingleFile->text().isEmpty());
    update();
}

// Cases 1 and 3 choose a file through a dialog; only cases 0 and 2 need the default path, so only
// they are refused when it is unknown.
void frmSearchMain::cmdSettings_Click() {
    if (defaultSettingsFile_.empty() && cboSettings->currentIndex() != 1 &&
        cboSettings->currentIndex() != 3) {
        WindowHost host(this);
        host.Message(std::string(kSaveSearchSettingsError) + "the per-user data folder is unknown.",
                     kSaveStateTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // Case 2 saves to the default file without a message, then asks for a file and confirms once.
    switch (cboSettings->currentIndex()) {
    case 0:
        SaveSettings(defaultSettingsFile_, true);
        break;
    case 1:
        SaveSettings(std::string(), true);
        break;
    case 2:
        SaveSettings(defaultSettingsFile_, false);
        SaveSettings(std::string(), true);
        break;
    case 3:
        LoadSettings(std::string());
        break;
    default:
        break;
    }
}

// The list's choice is carried out only by the Settings button; this message says so.
void frmSearchMain::cboSettings_Click() {
    if (!blnStartupCompleted)
        return;
    WindowHost host(this);
    host.Message("Now click on the 'Settings' button to do this.", FirstWord(cmdSettings->text()),
                 MsgIcon::None, MsgButtons::Ok);
    GuideSearchFocus();
}

// With numFilesFound at 0, cmdGenerateHTML_Click refuses with "Nothing to report", so no report
// reads results belonging to other inputs.
void frmSearchMain::ForgetResults() {
    session.numFilesFound = 0;
    session.results = SearchResults{};
}

// A snapshot of the controls for one search or check. The index name is trimmed, but the top
// folder and the single file are taken as typed.
SearchRequest frmSearchMain::Request() const {
    SearchRequest r;
    r.indexFile = std::string(TrimSpaces(ToPath(txbIndexFile->text())));
    r.topFolder = ToPath(txbTopFolder->text());
    // The slash lets the top folder serve as a path prefix: "C:/docs" becomes "C:/docs/", and
    // "C:/docs/" stays as it is.
    if (!r.topFolder.empty() && r.topFolder.back() != '/')
        r.topFolder += '/';
    r.searchWordsText = ToEngine(txbSearchWords->text());
    const int type = cboSearchType->currentIndex();
    // An index out of 0..2, such as -1 from an empty box, falls back to All words.
    r.type = type >= 0 && type <= 2 ? static_cast<SearchType>(type) : SearchType::AllWords;
    r.searchSingleFile = optSearchSingleFile->isChecked();
    r.singleFile = ToPath(txbSingleFile->text());
    r.sortMatches = chkSortMatches->isChecked();
    r.generateReport = chkGenerateHTML->isChecked();
    r.htmlReport = optHTMLReport->isChecked();
    r.displayDescriptions = chkDisplayDescriptions->isChecked();
    r.displayFilepaths = chkDisplayFilepaths->isChecked();
    const int size = cboSizeOfExtract->currentIndex();
    r.sizeOfExtractIndex = size >= 0 ? size : 4;
    r.maxNumExtractsText = ToEngine(txbMaxNumExtracts->text());
    r.windowCaption = fullCaption_;
    // The Searcher reads this caption to know whether the button stands for Search or Stop.
    r.searchButtonCaption = ToEngine(cmdSearch->text());
    return r;
}

// The plain text of the results box has '\n' line ends. Each one becomes kCrLf, so "a\nb" gives
// "a", kCrLf, "b". The HTML report receives this as its kept text.
std::string frmSearchMain::FilesText() const {
    std::string text = ToEngine(txbFiles->toPlainText());
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += kCrLf;
        else
            out += c;
    }
    return out;
}

// Disables every control, then re-enables those the run still needs, such as Stop, Quit and the
// results box. repaint draws the disabled state before the run starts.
void frmSearchMain::DisableForRun(std::initializer_list<QWidget*> keep) {
    EnableControls(this, false);
    for (QWidget* widget : keep)
        widget->setEnabled(true);
    repaint();
}

// EnableControls turns everything on, so the controls that depend on the boxes are set again:
// listing needs an index name, and Timer1_Timer does the rest at once.
void frmSearchMain::EnableAfterRun() {
    EnableControls(this, true);
    cmdListIndexedFiles->setEnabled(!txbIndexFile->text().isEmpty());
    Timer1_Timer();
}

// Also called by EnableAfterRun. The order options follow the list button only while the listing
// controls are shown.
void frmSearchMain::Timer1_Timer() {
    if (!cmdListIndexedFiles->isHidden()) {
        optByFolder->setEnabled(cmdListIndexedFiles->isEnabled());
        optAlphabetically->setEnabled(cmdListIndexedFiles->isEnabled());
    }
    // Trailing or leading blanks are removed from the index box. The setText fires the lambda,
    // which keeps the index loaded because the trimmed name is the one loaded.
    const QString trimmed = FromPath(std::string(TrimSpaces(ToPath(txbIndexFile->text()))));
    if (trimmed != txbIndexFile->text())
        txbIndexFile->setText(trimmed);
    // The scope options need an index to choose a file from.
    const bool indexNamed = !txbIndexFile->text().isEmpty();
    optSearchAllFiles->setEnabled(indexNamed);
    optSearchSingleFile->setEnabled(indexNamed);
    // Clear and copy are useful only while the results box holds text.
    cmdClear_0->setEnabled(!txbFiles->toPlainText().isEmpty());
    cmdCopyToClipboard->setEnabled(cmdClear_0->isEnabled());
    txbIndexFile->setToolTip(indexNamed ? QString()
                                        : QStringLiteral("Click on the 'Index file' button to "
                                                         "specify the location of the index file"));
}

// Focuses the first thing the user still has to supply: top folder, then index file, then search
// words, and otherwise the Search button.
void frmSearchMain::FocusFirstEmptyInput() {
    if (txbTopFolder->text().isEmpty() && cmdTopFolder->isEnabled())
        cmdTopFolder->setFocus();
    else if (txbIndexFile->text().isEmpty() && cmdIndexFile->isEnabled())
        cmdIndexFile->setFocus();
    else if (txbSearchWords->text().isEmpty() && txbSearchWords->isEnabled())
        txbSearchWords->setFocus();
    else if (cmdSearch->isEnabled())
        cmdSearch->setFocus();
    // Also keeps the list button in step with the index box, since this runs after most changes of
    // input.
    cmdListIndexedFiles->setEnabled(!txbIndexFile->text().isEmpty());
}

// Focus is moved only while the window is visible, which excludes the signals fired during
// construction.
void frmSearchMain::GuideSearchFocus() {
    if (!isVisible())
        return;
    FocusFirstEmptyInput();
}

// The Clear buttons of the top folder, index and words boxes are shown only when their box holds
// text.
void frmSearchMain::Form_Activate() {
    cmdClear_1->setVisible(!txbTopFolder->text().isEmpty());
    cmdClear_2->setVisible(!txbIndexFile->text().isEmpty());
    cmdClear_3->setVisible(!txbSearchWords->text().isEmpty());
    GuideSearchFocus();
}

// Only the checked scope option is bold, and only once a top folder is named.
void frmSearchMain::txbTopFolder_Change() {
    const bool named = !txbTopFolder->text().isEmpty();
    for (QRadioButton* option : {optSearchAllFiles, optSearchSingleFile}) {
        QFont font = option->font();
        font.setBold(named && option->isChecked());
        option->setFont(font);
    }
    // A changed top folder must be checked against the index again before the next search.
    session.topFolderVerified = false;
}

// Marks the words changed, so a report is refused until a search has run with the new words.
void frmSearchMain::txbSearchWords_Change() {
    session.searchWordsChanged = true;
    const QString text = txbSearchWords->text();
    cmdClear_3->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    const std::string words = ToEngine(text);
    const std::string converted = ConvertQuoteUmlauts(words);
    // The setText below fires this handler again with the converted text.
    if (converted != words) {
        // setText moves the caret to the end, so its place is taken before and restored after,
        // within the new length: a caret at 10 in a text now 8 long goes to 8.
        const int cursor = txbSearchWords->cursorPosition();
        txbSearchWords->setText(FromEngine(converted));
        // Each conversion takes one character out of the text before the caret at most.
        txbSearchWords->setCursorPosition(
            std::min<int>(cursor, static_cast<int>(txbSearchWords->text().size())));
    }
}

// The single-file box with its button and the listing controls share one place; the scope option
// decides which set shows. txbTopFolder_Change restyles the options, and it also clears
// topFolderVerified.
void frmSearchMain::ShowScopeControls() {
    const bool single = optSearchSingleFile->isChecked();
    txbSingleFile->setVisible(single);
    cmdSpecifyFile->setVisible(single);
    cmdClear_4->setVisible(single && !txbSingleFile->text().isEmpty());
    cmdListIndexedFiles->setVisible(!single);
    fraListIndexedFilesBy->setVisible(!single);
    txbTopFolder_Change();
}

void frmSearchMain::optSearchSingleFile_Click() {
    ShowScopeControls();
    if (cmdSpecifyFile->isEnabled())
        cmdSpecifyFile->setFocus();
}

void frmSearchMain::optSearchAllFiles_Click() {
    ShowScopeControls();
    FocusFirstEmptyInput();
}

// Set only when files are listed, the scope is all files and sorting is now on; any other click
// clears it. While set, a report is refused until a new search lists the files in sorted order.
void frmSearchMain::chkSortMatches_Click() {
    session.sortSwitchedOnAfterListing =
        session.numFilesFound > 0 && optSearchAllFiles->isChecked() && chkSortMatches->isChecked();
    GuideSearchFocus();
}

// After a report type is chosen, the focus goes to the report button.
void frmSearchMain::optReport_Click() {
    if (isVisible() && cmdGenerateHTML->isEnabled())
        cmdGenerateHTML->setFocus();
}

// Builds a Searcher only to show its message; the session is not changed.
void frmSearchMain::ShowNotSpecified(const std::string& what) {
    WindowHost host(this);
    Searcher(session, host, searchControl).ShowNotSpecified(what);
}

void frmSearchMain::cmdIndexFile_Click() {
    // A load or listing is still running in this window (its load yields while the data
    // file is built): a second load in its yields would leave the session and the box at
    // odds.
    if (life_.Busy())
        return;
    // The check comes before the dialog, so no file is chosen that could not be loaded.
    const std::string chosen = ChooseOpenFile(this, GetText(TextId::SpecifyIndexFile),
                                              "TRVL index files (*.trvl)", std::string());
    if (chosen.empty())
        return;
    // Held for the rest of the handler, so Busy() refuses other loads and runs during the yields
    // of this load.
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    // Earlier results belong to the index being replaced, so they are cleared before the name is
    // checked.
    txbFiles->clear();
    lblNumFilesFound->clear();
    ForgetResults();
    const std::string name(TrimSpaces(chosen));
    // A refused name empties the box, hides its Clear button and disables listing, since no index
    // is named.
    if (!CheckIndexFileName(name, host)) {
        txbIndexFile->clear();
        cmdClear_2->hide();
        cmdListIndexedFiles->setEnabled(false);
        FocusFirstEmptyInput();
        return;
    }
    // This setText fires the lambda; a name other than sessionIndexFile_ clears indexLoaded before
    // the load below.
    txbIndexFile->setText(FromPath(name));
    cmdClear_2->show();
    // False only when the window closed during the load; nothing more is touched then.
    if (!LoadSessionIndex(name, host))
        return;
    cmdListIndexedFiles->setEnabled(session.indexLoaded);
    // A single file chosen earlier is checked against the new index's file list. On failure
    // CheckSingleFileIndexed has shown its message, and the focus stays where it is.
    if (session.indexLoaded && optSearchSingleFile->isChecked() &&
        !txbSingleFile->text().isEmpty() &&
        !Searcher(session, host, searchControl)
             .CheckSingleFileIndexed(Request(), GetText(TextId::SearchSingleFile)))
        return;
    FocusFirstEmptyInput();
}

// The index module hands over a folder and an index. The load is queued with singleShot(0) so it
// runs after the caller returns, with the window up.
void frmSearchMain::ReceiveIndexFile(const std::string& topFolder, const std::string& indexFile) {
    txbTopFolder->setText(FromPath(topFolder));
    txbIndexFile->setText(FromPath(indexFile));
    lblTitle_1->clear();
    lblSearchableWords->clear();
    txbSearchWords->clear();
    QTimer::singleShot(0, this, &frmSearchMain::LoadNamedIndex);
}

// Does nothing silently when the window is closed, the name is not an index file that exists, or
// that index is already loaded.
void frmSearchMain::LoadNamedIndex() {
    const std::string name(TrimSpaces(ToPath(txbIndexFile->text())));
    if (closed_ || name.empty() || !IsIndexFileName(name) || !FileExists(name))
        return;
    if (session.indexLoaded && name == sessionIndexFile_)
        return;
    // A load or a run holds the window: the next search or listing loads the index.
    if (life_.Busy())
        return;
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    LoadSessionIndex(name, host);
}

// Loads name into the session and records it as sessionIndexFile_ even when the load fails, so the
// index-box lambda does not treat the same name as new.
bool frmSearchMain::LoadSessionIndex(const std::string& name, Host& host) {
    IndexLoadRequest load;
    load.indexFile = name;
    load.searchButtonCaption = ToEngine(cmdSearch->text());
    session.indexLoaded = LoadIndex(load, host, session.index);
    sessionIndexFile_ = name;
    // A window closed during the load is not touched further.
    if (closed_)
        return false;
    // The box changed during the load (settings loaded, box cleared): the next search or
    // listing loads what it names.
    if (std::string(TrimSpaces(ToPath(txbIndexFile->text()))) != name)
        session.indexLoaded = false;
    // The top folder has not been checked against the index now loaded.
    session.topFolderVerified = false;
    return true;
}

// The chosen folder gets a trailing slash, as in Request. Earlier results are cleared, since their
// paths lie under another folder.
void frmSearchMain::cmdTopFolder_Click() {
    std::string folder =
        ChooseFolder(this, GetText(TextId::SpecifyIndexedTopFolder), std::string());
    if (folder.empty())
        return;
    if (folder.back() != '/')
        folder += '/';
    txbTopFolder->setText(FromPath(folder));
    cmdClear_1->show();
    session.topFolderVerified = false;
    lblNumFilesFound->clear();
    ForgetResults();
    txbFiles->clear();
}

// The single file must lie under the top folder, so the folder is required first, and the dialog
// opens in it.
void frmSearchMain::cmdSpecifyFile_Click() {
    WindowHost host(this);
    const std::string title = ToEngine(cmdSpecifyFile->text());
    if (txbTopFolder->text().isEmpty()) {
        host.Message(GetText(TextId::SpecifyTopFolderFirst), title, MsgIcon::None, MsgButtons::Ok);
        return;
    }
    // Taken before the dialog, so topFolder already has its trailing slash for the prefix test
    // below.
    const SearchRequest before = Request();
    const std::string chosen =
        ChooseOpenFile(this, GetText(TextId::SpecifyFileToSearch), std::string(), before.topFolder);
    if (chosen.empty())
        return;
    txbFiles->clear();
    lblNumFilesFound->clear();
    ForgetResults();
    session.topFolderVerified = false;
    // The prefix test is exact: with top folder "/docs/", "/docs/a.txt" passes, while
    // "/Docs/a.txt" and any path shorter than the folder fail.
    const std::string name(TrimSpaces(chosen));
    txbSingleFile->setText(FromPath(name));
    // File names differ by letter case here: the file must lie under the top folder as
    // it is written.
    if (name.compare(0, before.topFolder.size(), before.topFolder) != 0) {
        host.Message(GetText(TextId::FileOutsideTopFolder), title, MsgIcon::Exclamation,
                     MsgButtons::Ok);
        txbSingleFile->clear();
        cmdClear_4->hide();
        return;
    }
    // The file list is consulted only when an index is loaded. On failure CheckSingleFileIndexed
    // has shown its message, and the box keeps the name.
    if (!txbIndexFile->text().isEmpty() && session.indexLoaded &&
        !Searcher(session, host, searchControl)
             .CheckSingleFileIndexed(Request(), GetText(TextId::SpecifyFile)))
        return;
    cmdClear_4->setVisible(!txbSingleFile->text().isEmpty());
}

// Each case empties its box and hides its own Clear button. Clearing the index box keeps the
// loaded index, because the lambda ignores an empty name.
void frmSearchMain::cmdClear_Click(int index) {
    switch (index) {
    case 0:
        txbFiles->clear();
        break;
    case 1:
        txbTopFolder->clear();
        txbFiles->clear();
        cmdClear_1->hide();
        if (cmdTopFolder->isEnabled())
            cmdTopFolder->setFocus();
        break;
    case 2:
        txbIndexFile->clear();
        txbFiles->clear();
        lblSearchableWords->clear();
        lblNumFilesFound->clear();
        lblTitle_1->clear();
        cmdClear_2->hide();
        if (cmdIndexFile->isEnabled())
            cmdIndexFile->setFocus();
        cmdListIndexedFiles->setEnabled(false);
        break;
    case 3:
        txbSearchWords->clear();
        cmdClear_3->hide();
        if (txbSearchWords->isEnabled())
            txbSearchWords->setFocus();
        break;
    case 4:
        txbSingleFile->clear();
        cmdClear_4->hide();
        if (txbSearchWords->isEnabled())
            txbSearchWords->setFocus();
        break;
    default:
        break;
    }
}

// The Stop caption is tested first: during a search life_ is busy, so the Busy check below would
// otherwise swallow the Stop click.
void frmSearchMain::cmdSearch_Click() {
    WindowHost host(this);
    if (cmdSearch->text() == QLatin1String(kStopCaption)) {
        Searcher(session, host, searchControl).ClickStop();
        return;
    }
    if (HintIfListingPaused(host, ToEngine(cmdSearch->text())))
        return;
    if (life_.Busy())
        return; // Enter in the words box while another run holds the window
    WindowLife::Operation busy(life_);
    // stop is cleared for the new search; abort starts as closed_, so a search started after
    // closing ends at once.
    searchControl.stop = false;
    searchControl.abort = closed_;
    const SearchRequest request = Request();
    // Only Stop (cmdSearch), Quit and the results box stay usable during the search.
    DisableForRun({cmdSearch, cmdQuit, txbFiles});
    const SearchOutcome outcome = Searcher(session, host, searchControl).ClickSearch(request);
    // The session now holds the index named by this request, so the lambda will not unload it when
    // the box shows the same name.
    if (session.indexLoaded)
        sessionIndexFile_ = request.indexFile;
    // Nothing is touched after the window closed, or when the abort request ended the search and
    // the window is to close.
    if (closed_ || outcome.closeWindow)
        return;
    EnableAfterRun();
    // The search may have switched the search type by a rule of the words, and its check may have
    // rewritten the extracts box, for example emptied it after a zero.
    cboSearchType->setCurrentIndex(static_cast<int>(outcome.searchType));
    if (FromEngine(outcome.maxNumExtractsText) != txbMaxNumExtracts->text())
        txbMaxNumExtracts->setText(FromEngine(outcome.maxNumExtractsText));
    // Shows the top of the listing.
    txbFiles->moveCursor(QTextCursor::Start);
    // The limit was checked by the search; the report reads session.results.
    if (outcome.reportDue)
        StartReport(outcome.maxNumExtracts);
}

// While a report runs, the button reads Stop, and a click only sets the flag the report checks.
void frmSearchMain::cmdGenerateHTML_Click() {
    if (cmdGenerateHTML->text() == QLatin1String(kStopCaption)) {
        reportControl.stop = true;
        return;
    }
    WindowHost host(this);
    const std::string title = ToEngine(cmdGenerateHTML->text());
    // A text report is written into the large display window.
    if (optTextReport->isChecked() && HintIfListingPaused(host, title))
        return;
    if (life_.Busy())
        return; // a text report or a load is still running
    // Checked in this order: index named, top folder named, something found, words unchanged since
    // the search, no sorting asked for since the listing, then the extracts limit.
    if (txbIndexFile->text().isEmpty()) {
        ShowNotSpecified("Index file");
        return;
    }
    if (txbTopFolder->text().isEmpty()) {
        ShowNotSpecified("Top folder");
        return;
    }
    if (session.numFilesFound == 0) {
        host.Message(std::string("Nothing to report.  Either there are no matches") + kCrLf +
                         "or a search has not yet been performed.",
                     title, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    if (session.searchWordsChanged) {
        host.Message(GetText(TextId::SearchWordsChanged) + kCrLf +
                         GetText(TextId::SearchBeforeReport),
                     title, MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (session.sortSwitchedOnAfterListing) {
        host.Message(std::string("Sorting has been requested.") + kCrLf +
                         GetText(TextId::SearchBeforeReport),
                     title, MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // The box receives the checked text even when the check fails, for example trimmed.
    const MaxExtractsCheck check = ValidateMaxNumExtracts(ToEngine(txbMaxNumExtracts->text()),
                                                          FirstWord(cmdGenerateHTML->text()), host);
    txbMaxNumExtracts->setText(FromEngine(check.boxText));
    if (!check.valid)
        return;
    StartReport(check.maxNumExtracts);
}

// The limit is kept in intMaxNumExtracts, and the request is taken again here, so the report uses
// the controls as they are now.
void frmSearchMain::StartReport(int maxNumExtracts) {
    intMaxNumExtracts = maxNumExtracts;
    const SearchRequest request = Request();
    if (!request.htmlReport) {
        WriteTextReport(request, maxNumExtracts);
        return;
    }
    // A text report holds life_ in WriteTextReport instead, which returns before this line.
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    reportControl.stop = false;
    reportControl.abort = closed_;
    DisableForRun({cmdGenerateHTML, cmdQuit, txbFiles});
    HtmlReportOptions options;
    options.keptFilesText = FilesText();
    // The report reads its own copy: a click during its yields may forget the results.
    const SearchResults results = session.results;
    const HtmlReportResult result =
        WriteHtmlReport(request, results, maxNumExtracts, host, reportControl, options);
    // Cleared so that a Stop that ended this report does not stop the next one.
    reportControl.stop = false;
    if (closed_)
        return;
    EnableAfterRun();
    // The browser opens only for a report that ran to its end without error and wrote a file.
    if (!result.stopped && result.error.empty() && !result.path.empty())
        LaunchBrowser(FileUrl(result.path), host);
}

void frmSearchMain::WriteTextReport(const SearchRequest& request, int maxNumExtracts) {
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    frmLargeDisplay& display = LargeDisplay();
    if (display.windowState() & Qt::WindowMinimized)
        display.setWindowState(display.windowState() & ~Qt::WindowMinimized);
    const QRect own = geometry();
    int left = own.x() + Px(150);
    int width = own.width() - Px(300);
    // Extract sizes 4 to 9 (index 3 and up) get 80% of the screen width, centred: on a 1920-wide
    // screen left is 192 and width is 1536. Smaller extracts use this window's width less 300
    // twips.
    if (request.sizeOfExtractIndex >= 3) {
        // Without a screen, a 1024 by 768 area is assumed.
        const QRect screenArea = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
        left = screenArea.width() / 10;
        width = screenArea.width() - screenArea.width() / 5;
    }
    display.setGeometry(left, own.y() + Px(400), width, own.height() - Px(600));
    display.txbOutput->setFont(WindowFont("Arial", 10));
    display.setWindowIcon(windowIcon());
    // The report ends when its window is hidden, and also once this window has closed,
    // as the HTML report does.
    class Sink : public LargeDisplayReport {
    public:
        explicit Sink(const frmSearchMain* owner) : owner_(owner) {}
        // The report checks IsVisible to go on, so it ends once this window has closed as well as
        // when its own window is hidden.
        bool IsVisible() const override {
            return !owner_->closed_ && LargeDisplayReport::IsVisible();
        }

    private:
        const frmSearchMain* owner_;
    } sink(this);
    // A copy, as in StartReport, so a click during the report's yields cannot change what it
    // reads.
    const SearchResults results = session.results;
    ShowTextReport(request, results, maxNumExtracts, sink, host);
}

void frmSearchMain::cmdListIndexedFiles_Click() {
    WindowHost host(this);
    if (HintIfListingPaused(host, ToEngine(cmdListIndexedFiles->text())))
        return;
    if (txbIndexFile->text().isEmpty()) {
        ShowNotSpecified("Index file");
        return;
    }
    WindowLife::Operation busy(life_);
    // When the index is not loaded it is loaded here first, and the results box says so during the
    // load.
    if (!session.indexLoaded) {
        host.SetLabel(Field::SearchResults, "Now reading index file ...");
        IndexLoadRequest load;
        load.indexFile = std::string(TrimSpaces(ToPath(txbIndexFile->text())));
        load.searchButtonCaption = ToEngine(cmdSearch->text());
        session.indexLoaded = LoadIndex(load, host, session.index);
        // Recorded even after a failed load, as in LoadSessionIndex.
        sessionIndexFile_ = load.indexFile;
        // A window closed during the load shows nothing more.
        if (closed_)
            return;
        // Clears the loading notice from the results box.
        txbFiles->clear();
        if (std::string(TrimSpaces(ToPath(txbIndexFile->text()))) != load.indexFile) {
            // Another index was named during the load: list nothing from this one.
            session.indexLoaded = false;
            return;
        }
        if (!session.indexLoaded) {
            ShowCannotListIndexedFiles(host);
            return;
        }
    }
    // The listing's message means there is nothing to list; it is shown instead of the display.
    const FileListing listing = ListIndexedFiles(
        session.index, optByFolder->isChecked() ? ListOrder::ByFolder : ListOrder::Alphabetically);
    if (!listing.message.empty()) {
        host.Message(listing.message, kListIndexedFilesCaption, MsgIcon::Information,
                     MsgButtons::Ok);
        return;
    }
    // The QPointer becomes null if the display is destroyed while the listing yields; it is tested
    // after DisplayArray before the display is used again.
    QPointer<frmLargeDisplay> display = &LargeDisplay();
    // A minimized or maximized display is restored before it is placed.
    if (display->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        display->setWindowState(Qt::WindowNoState);
    const QRect own = geometry();
    // The display opens below the single-file row and reaches to 150 twips from this window's
    // right edge and 200 twips from its bottom.
    const int top = txbSingleFile->y() + own.y() + Px(310);
    const int left = txbSingleFile->x() + own.x() + Px(40);
    display->setGeometry(left, top, own.width() + own.x() - left - Px(150),
                         own.height() + own.y() - top - Px(200));
    display->txbOutput->setReadOnly(true);
    display->setWindowIcon(windowIcon());
    // The buffer's limit and its full message apply to file listings; they are set before each
    // listing.
    display->buffer.lngMaxOutput = fileListMaxOutput;
    display->buffer.strBufferFullMessage = kFileListBufferFull;
    display->Clear();
    display->Form_Activate();
    display->show();
    // During the listing the copy button carries the pause caption; it is set back to copying once
    // the listing ends.
    display->cmdCopyToClipboard->setText(FromEngine(GetText(TextId::DisplayPause)));
    display->setWindowTitle(FromEngine(listing.caption));
    display->Output(listing.notice, 2, false);
    // The display holds engine text; a path shows as far as Windows-1252 can hold it.
    std::vector<std::string> lines;
    lines.reserve(listing.files.size());
    for (const std::string& path : listing.files)
        lines.push_back(ToEngine(FromPath(path)));
    // The empty check keeps lines.size() - 1 from wrapping around; the last index passed is
    // inclusive.
    if (display && !lines.empty())
        display->DisplayArray(lines, 0, lines.size() - 1, listing.closing, listing.separateFolders,
                              true);
    if (!display)
        return;
    display->cmdCopyToClipboard->setText(FromEngine(GetText(TextId::DisplayCopyToClipboard)));
    display->SetCopyToClipboardButton();
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(Qt::WindowNoState);
}

void frmSearchMain::SetCopyButtonCaption() {
    const bool selected = txbFiles->textCursor().hasSelection();
    cmdCopyToClipboard->setText(
        FromEngine(GetText(selected ? TextId::CopySelectionToClipboard : TextId::CopyToClipboard)));
    // With a selection, the caption is longer and the button is 3700 twips wide instead of 2400.
    // It is kept centred: x is (window width - button width) / 2.
    const int width = Px(selected ? 3700 : 2400);
    cmdCopyToClipboard->setGeometry((this->width() - width) / 2, cmdCopyToClipboard->y(), width,
                                    cmdCopyToClipboard->height());
}

void frmSearchMain::cmdCopyToClipboard_Click() {
    QClipboard* clipboard = QApplication::clipboard();
    // The text copied is the selection when there is one, or else the whole results box.
    clipboard->clear();
    QTextCursor cursor = txbFiles->textCursor();
    clipboard->setText(cursor.hasSelection() ? cursor.selection().toPlainText()
                                             : txbFiles->toPlainText());
    // The selection is dropped after copying, so the caption returns to copying the whole text.
    cursor.clearSelection();
    txbFiles->setTextCursor(cursor);
    SetCopyButtonCaption();
    if (isVisible() && cmdClear_0->isEnabled())
        cmdClear_0->setFocus();
}

void frmSearchMain::lblQuillonSystems_Click() {
    WindowHost host(this);
    LaunchBrowser(GetText(TextId::WebAddress), host);
}

// Runs only when "On quit delete the data file" is checked and the data file exists with a
// readable size.
void frmSearchMain::OfferDataFileDeletion() {
    if (!chkOnQuitDeleteDataFile->isChecked())
        return;
    const std::string& dataFile = session.index.dataFile;
    if (dataFile.empty() || !FileExists(dataFile))
        return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(dataFile, ec);
    if (ec)
        return;
    // An empty data file is deleted without asking; a larger one only when the user answers Yes.
    if (size > 0) {
        WindowHost host(this);
        const MsgAnswer answer = host.Message(
            "The data file currently occupies " + FormatKB(static_cast<std::int64_t>(size)) +
                ". Do you wish to delete it?" + kCrLf +
                "(If so, it will be recreated next time you search.)",
            "Delete data file?", MsgIcon::None, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes)
            return;
    }
    // A failed deletion is not reported: the next load rebuilds or reuses the file.
    DeleteFileForce(dataFile, true, true, true);
}

void frmSearchMain::closeEvent(QCloseEvent* event) {
    // The close is always accepted; closed_ makes a second close event do nothing.
    event->accept();
    if (closed_)
        return;
    // Asked before closed_ is set, while session.index still names the data file.
    OfferDataFileDeletion();
    closed_ = true;
    // A running search or report ends at its next check; handlers that resume after its yields see
    // closed_ and return without touching the window.
    searchControl.abort = true;
    reportControl.abort = true;
    Timer1->stop();
    if (frmMain* launcher = frmMain::Instance())
        launcher->ModuleClosed();
    // The launcher is told first, then life_ is discarded as the window's last step.
    life_.Discard();
}

void frmSearchMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // The caption follows the window state: the short caption while minimized, the full one
        // otherwise.
        FollowWindowState(this, kMinimizedCaption, fullCaption_);
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Form_Activate();
    }
    QWidget::changeEvent(event);
}

void frmSearchMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Form_Activate sets the Clear buttons and the focus when the window is shown.
    ActivateWhenShown(this, [this] { Form_Activate(); });
}

bool frmSearchMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only left-button releases count: on the web label they open the address, and in the
        // results box they re-caption the copy button.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == lblQuillonSystems && mouse->button() == Qt::LeftButton)
            lblQuillonSystems_Click();
        else if (watched == txbFiles->viewport() && mouse->button() == Qt::LeftButton)
            SetCopyButtonCaption();
    }
    // The base result is returned, so the watched widgets still receive every event.
    return QWidget::eventFilter(watched, event);
}

} // namespace trovella
