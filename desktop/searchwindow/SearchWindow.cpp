/*
 * Builds and runs the search window. It is a fixed-size form whose controls are placed by twip
 * coordinates and wired in the constructor to handlers. Those handlers gather the boxes into a
 * SearchRequest and hand it to Searcher, the index loader, the report writers or the large display
 * window. Shared state lives in session (loaded index, results, flags such as indexLoaded and
 * topFolderVerified) and in sessionIndexFile_, the name of the index the session holds; edits of
 * the index box compare against it so that the next search or listing reloads. life_ turns away a
 * second load, search or report while one is still running, and closed_ is checked after each long
 * call so a closed window is left alone. A one-second timer keeps enablement and the trimmed index
 * name current, and settings go to and from files, with a per-user default file read at start-up.
 */
#include "desktop/searchwindow/SearchWindow.h"

#include "base/FileSystemQueries.h"
#include "base/NumberFormat.h"
#include "base/ProgramIdentity.h"
#include "base/ProgramTexts.h"
#include "base/Strings.h"
#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "desktop/popup/PopUpWindow.h"
#include "desktop/widgets/Controls.h"
#include "desktop/widgets/DesktopLaunch.h"
#include "desktop/widgets/ManualLink.h"
#include "desktop/widgets/ProgramSession.h"
#include "desktop/widgets/QtHost.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/TextFit.h"
#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowRoutines.h"
#include "reports/HtmlReport.h"
#include "reports/TextReport.h"
#include "search/FileListing.h"
#include "search/IndexLoading.h"
#include "search/MaxExtracts.h"
#include "search/SearchSettingsFile.h"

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

// Client area size; the window is fixed at this size, so every twip rectangle passed to the
// control helpers below is laid out inside it.
constexpr int kClientWidth = 9270;  // twips
constexpr int kClientHeight = 8340; // twips
// Caption handed to ModuleWindow at construction; PrepareWindow later sets the module caption from
// the program texts.
constexpr const char* kMinimizedCaption = "TRVL -- Search Module";
constexpr const char* kStopCaption = "Stop";
// Shown by the large display when a file listing outgrows the output limit set for listings in
// ShowIndexedFiles.
constexpr const char* kFileListBufferFull = "THE FILE LIST BUFFER IS FULL.";

// A borderless, named container; radio buttons made with it as parent form their own exclusive
// set, apart from the window's other options.
QFrame* Frame(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// Replaces a combo's items and selects one by zero-based position, so Refill(box, {"1", ..., "9"},
// 4) shows "5".
void Refill(QComboBox* box, std::initializer_list<const char*> items, int selected) {
    box->clear();
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(selected);
}

// A caption up to its first blank: the title of some messages.
std::string FirstWord(const QString& caption) {
    // Cuts the engine text at the first blank: "Settings -->" gives "Settings" and "Report ->"
    // gives "Report"; a caption with no blank comes back whole, since find returns npos and substr
    // then takes everything.
    const std::string text = ToEngine(caption);
    return text.substr(0, text.find(' '));
}

} // namespace

// The engine's host for this window (QtHost finds its labels, boxes and button captions,
// "lblTitle(1)" as titleLabel1).
class SearchWindow::WindowHost : public QtHost {
public:
    // Adds nothing to QtHost; each handler builds one on the stack for the messages and labels of
    // a single action.
    explicit WindowHost(SearchWindow* window) : QtHost(window) {}
};

// Each control is made by a helper with its object name, caption and twip rectangle; the listing
// button and its options start at 0,0 because PrepareWindow moves them into the single-file row.
SearchWindow::SearchWindow()
    : ModuleWindow(kMinimizedCaption),
      indexFileButton(Button(this, "cmdIndexFile", "Index file", 105, 105, 1380, 360)),
      indexFileEdit(TextBox(this, "txbIndexFile", true, 1575, 105, 6820, 360)),
      clearButton0(Button(this, "cmdClear_0", "Clear", 105, 7245, 1000, 360)),
      clearButton1(Button(this, "cmdClear_1", "Clear", 8475, 880, 690, 255)),
      clearButton2(Button(this, "cmdClear_2", "Clear", 8475, 150, 690, 255)),
      clearButton3(Button(this, "cmdClear_3", "Clear", 8475, 2060, 690, 255)),
      clearButton4(Button(this, "cmdClear_4", "Clear", 8505, 1620, 690, 255)),
      titleLabel0(Label(this, "lblTitle_0", "Title:", 105, 520, 1380, 330)),
      titleLabel1(Label(this, "lblTitle_1", "", 1575, 525, 6795, 330)),
      topFolderButton(Button(this, "cmdTopFolder", "Top folder", 105, 840, 1380, 360)),
      topFolderEdit(TextBox(this, "txbTopFolder", true, 1575, 840, 6820, 360)),
      searchAllFilesRadio(
          Option(this, "optSearchAllFiles", "Search all indexed files", 1575, 1240, 2850, 330)),
      searchSingleFileRadio(Option(this, "optSearchSingleFile", "Search a single indexed file",
                                   4620, 1240, 3795, 330)),
      specifyFileButton(Button(this, "cmdSpecifyFile", "Specify file", 105, 1575, 1380, 360)),
      singleFileEdit(TextBox(this, "txbSingleFile", true, 1575, 1575, 6820, 360)),
      listIndexedFilesButton(
          Button(this, "cmdListIndexedFiles", kListIndexedFilesCaption, 0, 0, 1905, 360)),
      listIndexedFilesByGroup(Frame(this, "fraListIndexedFilesBy")),
      byFolderRadio(Option(listIndexedFilesByGroup, "optByFolder", "by folder", 0, 0, 2000, 330)),
      alphabeticallyRadio(
          Option(listIndexedFilesByGroup, "optAlphabetically", "alphabetically", 0, 0, 2000, 330)),
      searchWordsLabel(Label(this, "lblSearchWords", "Search words:", 105, 2050, 1380, 330)),
      searchWordsEdit(TextBox(this, "txbSearchWords", false, 1575, 2020, 6820, 360)),
      searchTypeLabel(Label(this, "lblSearchType", "Search type:", 105, 2520, 1380, 330)),
      searchTypeCombo(DropDown(this, "cboSearchType", 1575, 2460, 1665, 360)),
      ignoreAccentsCheckBox(
          Check(this, "chkIgnoreAccents", "Ignore accents", 3310, 2527, 1420, 225)),
      searchableWordsLabel(Label(this, "lblSearchableWords", "", 4760, 2460, 4540, 330)),
      numFilesFoundLabel(Label(this, "lblNumFilesFound", "", 4760, 2775, 4540, 330)),
      sortMatchesCheckBox(Check(this, "chkSortMatches",
                                "Sort files found by search word occurrence", 105, 2940, 4110,
                                225)),
      maxNumExtractsLabel(
          Label(this, "lblMaxNumExtracts", "Maximum number of extracts:", 4395, 3150, 2640, 330)),
      maxNumExtractsEdit(TextBox(this, "txbMaxNumExtracts", false, 7100, 3105, 630, 360)),
      leaveBlankLabel(
          Label(this, "lblLeaveBlank", "Leave blank if no limit.", 7800, 3075, 990, 675)),
      generateHTMLCheckBox(Check(this, "chkGenerateHTML", "Generate report on completion of search",
                                 105, 3255, 4110, 225)),
      sizeOfExtractLabel(
          Label(this, "lblSizeOfExtract", "Size of extract:", 4395, 3495, 1485, 330)),
      sizeOfExtractCombo(DropDown(this, "cboSizeOfExtract", 5780, 3465, 645, 360)),
      displayDescriptionsCheckBox(Check(this, "chkDisplayDescriptions",
                                        "Include descriptions in report", 105, 3570, 3480, 225)),
      displayFilepathsCheckBox(Check(this, "chkDisplayFilepaths",
                                     "Include filepaths in HTML report", 105, 3885, 3480, 225)),
      onQuitDeleteDataFileCheckBox(Check(this, "chkOnQuitDeleteDataFile",
                                         "On quit delete the data file", 6300, 3990, 2745, 240)),
      reportGroup(Place(Frame(this, "fraReport"), "fraReport", 4000, 4150, 1100, 680)),
      htmlReportRadio(Option(reportGroup, "optHTMLReport", "HTML", 0, 0, 1000, 330)),
      textReportRadio(Option(reportGroup, "optTextReport", "Text", 0, 300, 1000, 360)),
      searchButton(Button(this, "cmdSearch", "Search", 105, 4305, 1516, 360)),
      generateHTMLButton(Button(this, "cmdGenerateHTML", "Report ->", 2400, 4305, 1516, 360)),
      settingsButton(Button(this, "cmdSettings", "Settings -->", 5300, 4305, 1516, 360)),
      settingsCombo(DropDown(this, "cboSettings", 6930, 4305, 2220, 360)),
      filesEdit(Place(new QPlainTextEdit(this), "txbFiles", 105, 4800, 9045, 2325)),
      copyToClipboardButton(
          Button(this, "cmdCopyToClipboard", "Copy to clipboard", 3360, 7245, 2400, 360)),
      quitButton(Button(this, "cmdQuit", "Quit", 8150, 7245, 1000, 360)),
      quillonSystemsLabel(
          Label(this, "lblQuillonSystems", "Quillon Systems", 1995, 7770, 2010, 330)),
      userManualLabel(Label(this, "lblUserManual", "", 4100, 7770, 1275, 330)),
      userManualURLLabel(Label(this, "lblUserManualURL", "", 5355, 7770, 3795, 330)),
      refreshTimer(new QTimer(this)) {
    setObjectName("frmSearchMain");
    setFixedSize(Px(kClientWidth), Px(kClientHeight));
    setFont(WindowFont("Arial", 8));
    for (QLabel* label : {quillonSystemsLabel, userManualLabel, userManualURLLabel})
        label->setFont(WindowFont("Tahoma", 8));
    for (QLabel* label : {titleLabel1, searchableWordsLabel, numFilesFoundLabel})
        SetTextColour(label, kDarkRed);
    for (QLabel* label : {quillonSystemsLabel, userManualURLLabel})
        SetTextColour(label, kDarkBlue);
    leaveBlankLabel->setWordWrap(true);
    filesEdit->setReadOnly(true);
    filesEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Mouse releases on the output's viewport reach eventFilter, where a finished selection
    // switches the copy button's caption and width.
    filesEdit->viewport()->installEventFilter(this);
    quillonSystemsLabel->setCursor(Qt::PointingHandCursor);
    quillonSystemsLabel->setToolTip(QStringLiteral("Click here to visit our web site."));
    // The web-site label has no click signal of its own, so its releases are caught in eventFilter
    // too.
    quillonSystemsLabel->installEventFilter(this);
    refreshTimer->setObjectName("Timer1");
    // Drives RefreshControls once a second from the end of PrepareWindow until StopOperations
    // stops it.
    refreshTimer->setInterval(1000);

    connect(refreshTimer, &QTimer::timeout, this, &SearchWindow::RefreshControls);
    connect(indexFileButton, &QPushButton::clicked, this, &SearchWindow::ChooseIndexFile);
    connect(topFolderButton, &QPushButton::clicked, this, &SearchWindow::ChooseTopFolder);
    connect(specifyFileButton, &QPushButton::clicked, this, &SearchWindow::ChooseSingleFile);
    const QPushButton* clears[] = {clearButton0, clearButton1, clearButton2, clearButton3,
                                   clearButton4};
    // i is captured by value so each Clear button passes its own number to ClearField: 0 output, 1
    // top folder, 2 index file, 3 search words, 4 single file.
    for (int i = 0; i < 5; ++i)
        connect(clears[i], &QPushButton::clicked, this, [this, i] { ClearField(i); });
    connect(searchButton, &QPushButton::clicked, this, &SearchWindow::StartSearch);
    // Enter in the words box starts a search just as the button does, which is why StartSearch
    // itself turns away a run while another holds the window.
    connect(searchWordsEdit, &QLineEdit::returnPressed, this, &SearchWindow::StartSearch);
    connect(generateHTMLButton, &QPushButton::clicked, this, &SearchWindow::GenerateReport);
    connect(listIndexedFilesButton, &QPushButton::clicked, this, &SearchWindow::ShowIndexedFiles);
    connect(copyToClipboardButton, &QPushButton::clicked, this,
            &SearchWindow::CopyOutputToClipboard);
    connect(quitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(settingsButton, &QPushButton::clicked, this, &SearchWindow::ApplySettingsAction);
    connect(settingsCombo, &QComboBox::activated, this, &SearchWindow::SettingsChoiceChanged);
    connect(searchAllFilesRadio, &QRadioButton::clicked, this, &SearchWindow::UseAllFiles);
    connect(searchSingleFileRadio, &QRadioButton::clicked, this, &SearchWindow::UseSingleFile);
    connect(htmlReportRadio, &QRadioButton::clicked, this, &SearchWindow::UpdateReportChoice);
    connect(textReportRadio, &QRadioButton::clicked, this, &SearchWindow::UpdateReportChoice);
    connect(sortMatchesCheckBox, &QCheckBox::clicked, this, &SearchWindow::UpdateSortChoice);
    // After any of these options changes, focus goes back to the first input still empty, or to
    // Search.
    for (QCheckBox* box : {ignoreAccentsCheckBox, generateHTMLCheckBox, displayDescriptionsCheckBox,
                           displayFilepathsCheckBox, onQuitDeleteDataFileCheckBox})
        connect(box, &QCheckBox::clicked, this, &SearchWindow::GuideSearchFocus);
    for (QComboBox* box : {searchTypeCombo, sizeOfExtractCombo})
        connect(box, &QComboBox::activated, this, &SearchWindow::GuideSearchFocus);
    connect(topFolderEdit, &QLineEdit::textChanged, this, &SearchWindow::TopFolderEdited);
    connect(searchWordsEdit, &QLineEdit::textChanged, this, &SearchWindow::SearchWordsEdited);
    connect(indexFileEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Another index named in the box (by the settings or the index module) is loaded
        // by the next search or listing; an emptied box keeps the index loaded.
        const std::string named(TrimSpaces(ToPath(text)));
        if (!named.empty() && named != sessionIndexFile_)
            session.indexLoaded = false;
        // Any change of the index box, emptying included, means the top folder must be checked
        // again.
        session.topFolderVerified = false;
    });

    // PrepareWindow runs before KeepTextsWhole, so the captions and the settings it loads are
    // already in place.
    PrepareWindow();
    KeepTextsWhole(this);
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::PrepareWindow() {
    // Kept false while the default settings load, so LoadSettings refuses a bad file or a missing
    // folder without a message; set true below so later loads and the settings combo speak to the
    // user.
    startupCompleted = false;
    SetModuleCaption(GetText(TextId::SearchModuleName));
    // The address is shown without its "http://"; a manual beside the program has none.
    const std::string address = GetText(TextId::SearchManualPage);
    SetManualLink(this, userManualLabel, userManualURLLabel,
                  address.rfind("http://", 0) == 0 ? address.substr(7) : address, address);
    userManualLabel->setText(QStringLiteral("User manual: "));
    ResetSettings();
    if (FileExists(defaultSettingsFile_))
        LoadSettings(defaultSettingsFile_);
    // The remembered index is loaded once the window is up, so that its messages (and
    // the data file's progress) show over it.
    if (!indexFileEdit->text().isEmpty())
        QTimer::singleShot(0, this, &SearchWindow::LoadNamedIndex);

    // The listing controls take the place of the single-file box; the scope option says
    // which of the two sets is shown.
    listIndexedFilesButton->move(singleFileEdit->pos());
    // The options group sits Px(300) to the right of the listing button, in the single-file row,
    // as wide as that box and a little taller than one option.
    listIndexedFilesByGroup->setGeometry(
        listIndexedFilesButton->x() + listIndexedFilesButton->width() + Px(300),
        singleFileEdit->y(), singleFileEdit->width(), byFolderRadio->height() + Px(10));
    alphabeticallyRadio->move(Px(1400), byFolderRadio->y());
    // Shows one set or the other according to the scope option the settings have just set.
    ShowScopeControls();

    startupCompleted = true;
    SetBackColor(this, ProgramIdentity().backColour);
    // From here RefreshControls runs every second.
    refreshTimer->start();
}

// Puts the controls back to their defaults and drops the loaded index and results: scope all
// files, alphabetical listing, HTML report, search type "All words", extract size "5", first
// settings action. LoadSettings relies on this to start from a known state.
void SearchWindow::ResetSettings() {
    indexFileEdit->clear();
    topFolderEdit->clear();
    searchWordsEdit->clear();
    numFilesFoundLabel->clear();
    searchableWordsLabel->clear();
    titleLabel1->clear();
    // The default settings path is looked up only while it is still empty; later resets keep it.
    if (defaultSettingsFile_.empty())
        defaultSettingsFile_ = DefaultSearchSettingsPath();
    searchAllFilesRadio->setChecked(true);
    alphabeticallyRadio->setChecked(true);
    htmlReportRadio->setChecked(true);
    Refill(searchTypeCombo, {"Any word", "All words", "Exact phrase"}, 1);
    ignoreAccentsCheckBox->setChecked(false);
    maxNumExtractsEdit->clear();
    Refill(sizeOfExtractCombo, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 4);
    Refill(settingsCombo,
           {"Save for next run", "Save to file", "Save in both ways", "Load from file"}, 0);
    ForgetResults();
    sortMatchesCheckBox->setChecked(false);
    generateHTMLCheckBox->setChecked(false);
    displayDescriptionsCheckBox->setChecked(true);
    displayFilepathsCheckBox->setChecked(false);
    onQuitDeleteDataFileCheckBox->setChecked(false);
    // Clearing the index box above does not drop the loaded index, since the box's handler ignores
    // an empty name, so that is done here.
    session.indexLoaded = false;
    session.topFolderVerified = false;
    // clearButton0 is left alone: RefreshControls enables it according to the output.
    for (QPushButton* clear : {clearButton1, clearButton2, clearButton3, clearButton4})
        clear->hide();
    ShowScopeControls();
}

void SearchWindow::SaveSettings(const std::string& path, bool showMessage) {
    std::string file = path;
    // An empty path asks the user for a file, proposing a name built from the index file;
    // cancelling returns with nothing written and no message.
    if (file.empty()) {
        file = ChooseSaveFile(this, "Specify file for settings for search module",
                              "Settings file (*.usrs)",
                              ProposedSettingsFileName(ToPath(indexFileEdit->text())));
        if (file.empty())
            return;
    }
    // Combo positions are stored as indexes, and the flags held as numbers get 1 or 0;
    // LoadSettings reads them back the same way.
    SearchSettings s;
    s.searchType = searchTypeCombo->currentIndex();
    s.maxNumExtracts = ToEngine(maxNumExtractsEdit->text());
    s.sizeOfExtract = sizeOfExtractCombo->currentIndex();
    s.sortMatches = sortMatchesCheckBox->isChecked() ? 1 : 0;
    s.generateReport = generateHTMLCheckBox->isChecked() ? 1 : 0;
    s.displayDescriptions = displayDescriptionsCheckBox->isChecked() ? 1 : 0;
    s.displayFilepaths = displayFilepathsCheckBox->isChecked() ? 1 : 0;
    s.onQuitDeleteDataFile = onQuitDeleteDataFileCheckBox->isChecked() ? 1 : 0;
    s.indexFile = ToPath(indexFileEdit->text());
    s.topFolder = ToPath(topFolderEdit->text());
    s.indexTitle = ToEngine(titleLabel1->text());
    s.htmlReport = htmlReportRadio->isChecked();
    s.searchAllFiles = searchAllFilesRadio->isChecked();
    s.singleFile = ToPath(singleFileEdit->text());
    s.searchWords = ToEngine(searchWordsEdit->text());
    s.ignoreAccents = ignoreAccentsCheckBox->isChecked();
    // A failed write is reported under kSaveStateTitle and skips both the confirmation and the
    // focus move.
    if (const Status error = WriteSearchSettings(file, s); !error.ok()) {
        WindowHost host(this);
        host.Message(error.message(), kSaveStateTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    if (showMessage)
        PopUp(GetText(TextId::SettingsSaved), 2000, 380, 2000, 3300, 4300);
    if (searchButton->isEnabled())
        searchButton->setFocus();
}

void SearchWindow::LoadSettings(const std::string& path) {
    std::string file = path;
    // An empty path asks for a file; cancelling only repaints.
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
        if (startupCompleted) {
            WindowHost host(this);
            host.Message(load.message, load.title, MsgIcon::Exclamation, MsgButtons::Ok);
        }
        update();
        return;
    }
    // Reset first so that anything the file leaves out falls back to its default, then each
    // control takes the file's value.
    ResetSettings();
    const SearchSettings& s = load.settings;
    searchTypeCombo->setCurrentIndex(s.searchType);
    ignoreAccentsCheckBox->setChecked(s.ignoreAccents);
    maxNumExtractsEdit->setText(FromEngine(s.maxNumExtracts));
    sizeOfExtractCombo->setCurrentIndex(s.sizeOfExtract);
    sortMatchesCheckBox->setChecked(s.sortMatches != 0);
    generateHTMLCheckBox->setChecked(s.generateReport != 0);
    displayDescriptionsCheckBox->setChecked(s.displayDescriptions != 0);
    displayFilepathsCheckBox->setChecked(s.displayFilepaths != 0);
    onQuitDeleteDataFileCheckBox->setChecked(s.onQuitDeleteDataFile != 0);
    titleLabel1->setText(FromEngine(s.indexTitle));
    (s.htmlReport ? htmlReportRadio : textReportRadio)->setChecked(true);
    (s.searchAllFiles ? searchAllFilesRadio : searchSingleFileRadio)->setChecked(true);
    singleFileEdit->setText(FromPath(s.singleFile));
    searchWordsEdit->setText(FromEngine(s.searchWords));
    ShowScopeControls();
    // The warning names the folder as the file gave it (load.fileTopFolder) and shows only after
    // start-up; the box still takes s.topFolder.
    if (load.topFolderMissing && startupCompleted) {
        WindowHost host(this);
        host.Message(TopFolderNotFoundMessage(load.fileTopFolder), "Folder not found",
                     MsgIcon::Exclamation, MsgButtons::Ok);
    }
    topFolderEdit->setText(FromPath(s.topFolder));
    clearButton1->setVisible(!s.topFolder.empty());
    // Setting the index box runs its textChanged handler, which marks the index unloaded when the
    // name differs from the one the session holds, so the next search or listing loads it.
    indexFileEdit->setText(FromPath(s.indexFile));
    clearButton2->setVisible(!s.indexFile.empty());
    session.topFolderVerified = false;
    // Its Clear button shows only when a single file is both chosen as the scope and named.
    clearButton4->setVisible(searchSingleFileRadio->isChecked() &&
                             !singleFileEdit->text().isEmpty());
    update();
}

void SearchWindow::ApplySettingsAction() {
    // Actions 0 and 2 write the per-user default file and need its path; 1 (save to a chosen file)
    // and 3 (load from a file) do not, so only those two run while the path is unknown.
    if (defaultSettingsFile_.empty() && settingsCombo->currentIndex() != 1 &&
        settingsCombo->currentIndex() != 3) {
        WindowHost host(this);
        host.Message(std::string(kSaveSearchSettingsError) + "the per-user data folder is unknown.",
                     kSaveStateTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    switch (settingsCombo->currentIndex()) {
    case 0:
        SaveSettings(defaultSettingsFile_, true);
        break;
    case 1:
        SaveSettings(std::string(), true);
        break;
    // Saves to the default file quietly, then asks for a second file and confirms once.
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

// Choosing an action only gives a hint, titled with the first word of the Settings caption; the
// action itself runs on the Settings button.
void SearchWindow::SettingsChoiceChanged() {
    if (!startupCompleted)
        return;
    WindowHost host(this);
    host.Message("Now click on the 'Settings' button to do this.",
                 FirstWord(settingsButton->text()), MsgIcon::None, MsgButtons::Ok);
    GuideSearchFocus();
}

void SearchWindow::ForgetResults() {
    session.numFilesFound = 0;
    session.results = SearchResults{};
}

SearchRequest SearchWindow::Request() const {
    SearchRequest r;
    r.indexFile = std::string(TrimSpaces(ToPath(indexFileEdit->text())));
    r.topFolder = ToPath(topFolderEdit->text());
    // A trailing '/' is added, so "C:/Docs" becomes "C:/Docs/"; ChooseSingleFile's prefix check
    // uses this form.
    if (!r.topFolder.empty() && r.topFolder.back() != '/')
        r.topFolder += '/';
    r.searchWordsText = ToEngine(searchWordsEdit->text());
    const int type = searchTypeCombo->currentIndex();
    // A type outside 0..2, such as -1 from an empty combo, falls back to AllWords.
    r.type = type >= 0 && type <= 2 ? static_cast<SearchType>(type) : SearchType::AllWords;
    r.ignoreAccents = ignoreAccentsCheckBox->isChecked();
    r.searchSingleFile = searchSingleFileRadio->isChecked();
    r.singleFile = ToPath(singleFileEdit->text());
    r.sortMatches = sortMatchesCheckBox->isChecked();
    r.generateReport = generateHTMLCheckBox->isChecked();
    r.htmlReport = htmlReportRadio->isChecked();
    r.displayDescriptions = displayDescriptionsCheckBox->isChecked();
    r.displayFilepaths = displayFilepathsCheckBox->isChecked();
    const int size = sizeOfExtractCombo->currentIndex();
    // With nothing selected the extract size falls back to index 4, the default "5".
    r.sizeOfExtractIndex = size >= 0 ? size : 4;
    r.maxNumExtractsText = ToEngine(maxNumExtractsEdit->text());
    r.windowCaption = fullCaption_;
    r.searchButtonCaption = ToEngine(searchButton->text());
    return r;
}

// Returns the output box's text with each '\n' replaced by kCrLf, so "a\nb" becomes "a", kCrLf,
// "b"; the HTML report receives it as keptFilesText.
std::string SearchWindow::FilesText() const {
    std::string text = ToEngine(filesEdit->toPlainText());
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

void SearchWindow::DisableForRun(std::initializer_list<QWidget*> keep) {
    // Turns controls off through EnableControls, re-enables only those listed in keep (Stop, Quit
    // and the output for a run), and repaints at once so the change shows before the run takes
    // over.
    EnableControls(this, false);
    for (QWidget* widget : keep)
        widget->setEnabled(true);
    repaint();
}

void SearchWindow::EnableAfterRun() {
    EnableControls(this, true);
    // The list button needs a named index; RefreshControls then sets the scope options and the
    // Clear and Copy buttons.
    listIndexedFilesButton->setEnabled(!indexFileEdit->text().isEmpty());
    RefreshControls();
}

void SearchWindow::RefreshControls() {
    // Runs each second and after each run; the listing options follow the list button only while
    // the listing set is shown.
    if (!listIndexedFilesButton->isHidden()) {
        byFolderRadio->setEnabled(listIndexedFilesButton->isEnabled());
        alphabeticallyRadio->setEnabled(listIndexedFilesButton->isEnabled());
    }
    // Blanks around the index name are removed; setText fires the box's handler, which then sees
    // the trimmed name.
    const QString trimmed = FromPath(std::string(TrimSpaces(ToPath(indexFileEdit->text()))));
    if (trimmed != indexFileEdit->text())
        indexFileEdit->setText(trimmed);
    const bool indexNamed = !indexFileEdit->text().isEmpty();
    searchAllFilesRadio->setEnabled(indexNamed);
    searchSingleFileRadio->setEnabled(indexNamed);
    // Clear and Copy are enabled only while there is output to act on.
    clearButton0->setEnabled(!filesEdit->toPlainText().isEmpty());
    copyToClipboardButton->setEnabled(clearButton0->isEnabled());
    indexFileEdit->setToolTip(indexNamed
                                  ? QString()
                                  : QStringLiteral("Click on the 'Index file' button to "
                                                   "specify the location of the index file"));
}

void SearchWindow::FocusFirstEmptyInput() {
    // Focus goes to the first thing still missing, in this order: top folder button, index file
    // button, words box, then Search; a disabled control is passed over.
    if (topFolderEdit->text().isEmpty() && topFolderButton->isEnabled())
        topFolderButton->setFocus();
    else if (indexFileEdit->text().isEmpty() && indexFileButton->isEnabled())
        indexFileButton->setFocus();
    else if (searchWordsEdit->text().isEmpty() && searchWordsEdit->isEnabled())
        searchWordsEdit->setFocus();
    else if (searchButton->isEnabled())
        searchButton->setFocus();
    // Runs whichever branch was taken, so the list button also follows the index box here.
    listIndexedFilesButton->setEnabled(!indexFileEdit->text().isEmpty());
}

void SearchWindow::GuideSearchFocus() {
    // Focus is not set while the window is hidden, as it is during construction.
    if (!isVisible())
        return;
    FocusFirstEmptyInput();
}

void SearchWindow::RefreshOnActivation() {
    // Shows the Clear buttons of the top folder, index and words boxes only where their box holds
    // text, then guides focus.
    clearButton1->setVisible(!topFolderEdit->text().isEmpty());
    clearButton2->setVisible(!indexFileEdit->text().isEmpty());
    clearButton3->setVisible(!searchWordsEdit->text().isEmpty());
    GuideSearchFocus();
}

void SearchWindow::TopFolderEdited() {
    // The checked scope option turns bold only while a top folder is named; the unchecked one is
    // always plain. Any call marks the folder unverified.
    const bool named = !topFolderEdit->text().isEmpty();
    for (QRadioButton* option : {searchAllFilesRadio, searchSingleFileRadio}) {
        QFont font = option->font();
        font.setBold(named && option->isChecked());
        option->setFont(font);
    }
    session.topFolderVerified = false;
}

void SearchWindow::SearchWordsEdited() {
    // Marks the words as changed, so GenerateReport refuses to report until a new search has run.
    session.searchWordsChanged = true;
    const QString text = searchWordsEdit->text();
    clearButton3->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    const std::string words = ToEngine(text);
    const std::string converted = ConvertQuoteUmlauts(words);
    if (converted != words) {
        const int cursor = searchWordsEdit->cursorPosition();
        // setText fires textChanged again, so this method runs once more on the converted text.
        searchWordsEdit->setText(FromEngine(converted));
        // Each conversion takes one character out of the text before the caret at most.
        searchWordsEdit->setCursorPosition(
            std::min<int>(cursor, static_cast<int>(searchWordsEdit->text().size())));
    }
}

void SearchWindow::ShowScopeControls() {
    // The single-file box and its buttons show for a single-file scope, the listing button and its
    // options for an all-files scope.
    const bool single = searchSingleFileRadio->isChecked();
    singleFileEdit->setVisible(single);
    specifyFileButton->setVisible(single);
    clearButton4->setVisible(single && !singleFileEdit->text().isEmpty());
    listIndexedFilesButton->setVisible(!single);
    listIndexedFilesByGroup->setVisible(!single);
    // Called so that the bolding of the chosen option follows the scope.
    TopFolderEdited();
}

void SearchWindow::UseSingleFile() {
    ShowScopeControls();
    if (specifyFileButton->isEnabled())
        specifyFileButton->setFocus();
}

void SearchWindow::UseAllFiles() {
    ShowScopeControls();
    FocusFirstEmptyInput();
}

void SearchWindow::UpdateSortChoice() {
    // True only when files were found, the scope is all files and sorting is now on; clicking it
    // off clears the flag. While it is set, GenerateReport asks for a new search before reporting.
    session.sortSwitchedOnAfterListing = session.numFilesFound > 0 &&
                                         searchAllFilesRadio->isChecked() &&
                                         sortMatchesCheckBox->isChecked();
    GuideSearchFocus();
}

void SearchWindow::UpdateReportChoice() {
    // A change of report type moves focus to the report button, ready to use it.
    if (isVisible() && generateHTMLButton->isEnabled())
        generateHTMLButton->setFocus();
}

void SearchWindow::ShowNotSpecified(const std::string& what) {
    WindowHost host(this);
    // Builds a Searcher on this window's session and host to tell the user which field is missing.
    Searcher(session, host, searchControl).ShowNotSpecified(what);
}

void SearchWindow::ChooseIndexFile() {
    // A load or listing is still running in this window (its load yields while the data
    // file is built): a second load in its yields would leave the session and the box at
    // odds.
    if (life_.Busy())
        return;
    const std::string chosen = ChooseOpenFile(this, GetText(TextId::SpecifyIndexFile),
                                              "TRVL index files (*.trvl)", std::string());
    if (chosen.empty())
        return;
    // busy holds life_ until this method returns, so LoadNamedIndex and a second choice made
    // during the load's yields turn away.
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    // Output and results belong to the previous index and are dropped before the new name is
    // checked.
    filesEdit->clear();
    numFilesFoundLabel->clear();
    ForgetResults();
    const std::string name(TrimSpaces(chosen));
    // A refused name empties the box, hides its Clear button and turns listing off.
    if (!CheckIndexFileName(name, host)) {
        indexFileEdit->clear();
        clearButton2->hide();
        listIndexedFilesButton->setEnabled(false);
        FocusFirstEmptyInput();
        return;
    }
    indexFileEdit->setText(FromPath(name));
    clearButton2->show();
    // False here means the window closed during the load, so nothing more is touched.
    if (!LoadSessionIndex(name, host))
        return;
    listIndexedFilesButton->setEnabled(session.indexLoaded);
    // With a single file already named, a file the new index does not hold returns here before
    // focus is moved.
    if (session.indexLoaded && searchSingleFileRadio->isChecked() &&
        !singleFileEdit->text().isEmpty() &&
        !Searcher(session, host, searchControl)
             .CheckSingleFileIndexed(Request(), GetText(TextId::SearchSingleFile)))
        return;
    FocusFirstEmptyInput();
}

// Takes a top folder and an index from elsewhere and clears what described the old index. The load
// is deferred with a zero-delay timer so the caller returns first.
void SearchWindow::ReceiveIndexFile(const std::string& topFolder, const std::string& indexFile) {
    topFolderEdit->setText(FromPath(topFolder));
    indexFileEdit->setText(FromPath(indexFile));
    titleLabel1->clear();
    searchableWordsLabel->clear();
    searchWordsEdit->clear();
    QTimer::singleShot(0, this, &SearchWindow::LoadNamedIndex);
}

void SearchWindow::LoadNamedIndex() {
    // Loads only when the window is open, the name passes IsIndexFileName and the file exists.
    const std::string name(TrimSpaces(ToPath(indexFileEdit->text())));
    if (closed_ || name.empty() || !IsIndexFileName(name) || !FileExists(name))
        return;
    // The index the session already holds is not loaded again.
    if (session.indexLoaded && name == sessionIndexFile_)
        return;
    // A load or a run holds the window: the next search or listing loads the index.
    if (life_.Busy())
        return;
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    LoadSessionIndex(name, host);
}

bool SearchWindow::LoadSessionIndex(const std::string& name, Host& host) {
    IndexLoadRequest load;
    load.indexFile = name;
    load.searchButtonCaption = ToEngine(searchButton->text());
    // sessionIndexFile_ records the name even when loading fails; indexLoaded then stays false, so
    // a later search or listing loads again.
    session.indexLoaded = LoadIndex(load, host, session.index);
    sessionIndexFile_ = name;
    if (closed_)
        return false;
    // The box changed during the load (settings loaded, box cleared): the next search or
    // listing loads what it names.
    if (std::string(TrimSpaces(ToPath(indexFileEdit->text()))) != name)
        session.indexLoaded = false;
    session.topFolderVerified = false;
    // Returns false only when the window closed during the load; otherwise true, whether or not
    // the index loaded.
    return true;
}

void SearchWindow::ChooseTopFolder() {
    std::string folder =
        ChooseFolder(this, GetText(TextId::SpecifyIndexedTopFolder), std::string());
    if (folder.empty())
        return;
    // The '/' keeps the single-file prefix check from matching a sibling folder: "C:/Docs/" does
    // not begin "C:/Docsx/a.txt".
    if (folder.back() != '/')
        folder += '/';
    topFolderEdit->setText(FromPath(folder));
    clearButton1->show();
    session.topFolderVerified = false;
    // Counts and results found under the old folder are dropped.
    numFilesFoundLabel->clear();
    ForgetResults();
    filesEdit->clear();
}

void SearchWindow::ChooseSingleFile() {
    WindowHost host(this);
    const std::string title = ToEngine(specifyFileButton->text());
    // The top folder has to be named first, because the chosen file must lie beneath it.
    if (topFolderEdit->text().isEmpty()) {
        host.Message(GetText(TextId::SpecifyTopFolderFirst), title, MsgIcon::None, MsgButtons::Ok);
        return;
    }
    // before holds the top folder with its trailing '/', used for the prefix check below.
    const SearchRequest before = Request();
    const std::string chosen =
        ChooseOpenFile(this, GetText(TextId::SpecifyFileToSearch), std::string(), before.topFolder);
    if (chosen.empty())
        return;
    filesEdit->clear();
    numFilesFoundLabel->clear();
    ForgetResults();
    session.topFolderVerified = false;
    const std::string name(TrimSpaces(chosen));
    singleFileEdit->setText(FromPath(name));
    // File names differ by letter case here: the file must lie under the top folder as
    // it is written.
    if (name.compare(0, before.topFolder.size(), before.topFolder) != 0) {
        host.Message(GetText(TextId::FileOutsideTopFolder), title, MsgIcon::Exclamation,
                     MsgButtons::Ok);
        // With top folder "C:/Docs/", "C:/Docs/sub/a.txt" is kept, while "C:/docs/a.txt" and
        // "D:/a.txt" are refused and the box is emptied.
        singleFileEdit->clear();
        clearButton4->hide();
        return;
    }
    // Whether the file is indexed is checked only while an index is loaded.
    if (!indexFileEdit->text().isEmpty() && session.indexLoaded &&
        !Searcher(session, host, searchControl)
             .CheckSingleFileIndexed(Request(), GetText(TextId::SpecifyFile)))
        return;
    clearButton4->setVisible(!singleFileEdit->text().isEmpty());
}

void SearchWindow::ClearField(int index) {
    switch (index) {
    case 0:
        filesEdit->clear();
        break;
    case 1:
        topFolderEdit->clear();
        filesEdit->clear();
        clearButton1->hide();
        if (topFolderButton->isEnabled())
            topFolderButton->setFocus();
        break;
    case 2:
        // Emptying the index box keeps the loaded index (the box's handler ignores an empty name)
        // but clears its title, word count and file count and turns listing off.
        indexFileEdit->clear();
        filesEdit->clear();
        searchableWordsLabel->clear();
        numFilesFoundLabel->clear();
        titleLabel1->clear();
        clearButton2->hide();
        if (indexFileButton->isEnabled())
            indexFileButton->setFocus();
        listIndexedFilesButton->setEnabled(false);
        break;
    case 3:
        searchWordsEdit->clear();
        clearButton3->hide();
        if (searchWordsEdit->isEnabled())
            searchWordsEdit->setFocus();
        break;
    case 4:
        // After the single file is cleared, focus goes to the words box, not to Specify file.
        singleFileEdit->clear();
        clearButton4->hide();
        if (searchWordsEdit->isEnabled())
            searchWordsEdit->setFocus();
        break;
    default:
        break;
    }
}

void SearchWindow::StartSearch() {
    WindowHost host(this);
    // While a search runs the button is captioned Stop, so a click then goes to ClickStop with the
    // shared searchControl.
    if (searchButton->text() == QLatin1String(kStopCaption)) {
        Searcher(session, host, searchControl).ClickStop();
        return;
    }
    // A paused file listing keeps the search from starting; HintIfListingPaused decides whether it
    // is paused.
    if (HintIfListingPaused(host, ToEngine(searchButton->text())))
        return;
    if (life_.Busy())
        return; // Enter in the words box while another run holds the window
    WindowLife::Operation busy(life_);
    // stop starts cleared; abort starts set if the window has already closed.
    searchControl.stop = false;
    searchControl.abort = closed_;
    const SearchRequest request = Request();
    // Only Stop, Quit and the output stay usable during the run.
    DisableForRun({searchButton, quitButton, filesEdit});
    const SearchOutcome outcome = Searcher(session, host, searchControl).ClickSearch(request);
    // The search may have loaded the boxed index; the session then records that name.
    if (session.indexLoaded)
        sessionIndexFile_ = request.indexFile;
    // A closed window, or an outcome asking for the window to close, gets no further updates.
    if (closed_ || outcome.closeWindow)
        return;
    EnableAfterRun();
    // The boxes show the search type and extract limit the search actually used.
    searchTypeCombo->setCurrentIndex(static_cast<int>(outcome.searchType));
    if (FromEngine(outcome.maxNumExtractsText) != maxNumExtractsEdit->text())
        maxNumExtractsEdit->setText(FromEngine(outcome.maxNumExtractsText));
    filesEdit->moveCursor(QTextCursor::Start);
    // A report set to follow the search starts with the limit the search checked.
    if (outcome.reportDue)
        StartReport(outcome.maxNumExtracts);
}

void SearchWindow::GenerateReport() {
    // The report button reads Stop while an HTML report runs; a click then only sets
    // reportControl.stop, which WriteHtmlReport was given.
    if (generateHTMLButton->text() == QLatin1String(kStopCaption)) {
        reportControl.stop = true;
        return;
    }
    WindowHost host(this);
    const std::string title = ToEngine(generateHTMLButton->text());
    // A text report is written into the large display window.
    if (textReportRadio->isChecked() && HintIfListingPaused(host, title))
        return;
    if (life_.Busy())
        return; // a text report or a load is still running
    // Checks run in order, each with its own message: index named, top folder named, files found,
    // words unchanged since the search, sorting not switched on after it, then a valid extract
    // limit.
    if (indexFileEdit->text().isEmpty()) {
        ShowNotSpecified("Index file");
        return;
    }
    if (topFolderEdit->text().isEmpty()) {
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
    const MaxExtractsCheck check = ValidateMaxNumExtracts(
        ToEngine(maxNumExtractsEdit->text()), FirstWord(generateHTMLButton->text()), host);
    // The box takes the checked text even when the check fails.
    maxNumExtractsEdit->setText(FromEngine(check.boxText));
    if (!check.valid)
        return;
    StartReport(check.maxNumExtracts);
}

void SearchWindow::StartReport(int maxNumExtracts) {
    // maxExtracts keeps the limit; a text report goes to the large display, while an HTML report
    // is written here and opened in the browser.
    maxExtracts = maxNumExtracts;
    const SearchRequest request = Request();
    if (!request.htmlReport) {
        WriteTextReport(request, maxNumExtracts);
        return;
    }
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    reportControl.stop = false;
    reportControl.abort = closed_;
    DisableForRun({generateHTMLButton, quitButton, filesEdit});
    HtmlReportOptions options;
    options.keptFilesText = FilesText();
    // The report reads its own copy: a click during its yields may forget the results.
    const SearchResults results = session.results;
    const HtmlReportResult result =
        WriteHtmlReport(request, results, maxNumExtracts, host, reportControl, options);
    // Cleared so that a Stop click arriving after the report ended does not carry over to the next
    // one.
    reportControl.stop = false;
    if (closed_)
        return;
    EnableAfterRun();
    // The browser opens only for a report that was not stopped, succeeded and has a path.
    if (!result.stopped && result.status.ok() && !result.path.empty())
        LaunchBrowser(FileUrl(result.path), host);
}

void SearchWindow::WriteTextReport(const SearchRequest& request, int maxNumExtracts) {
    WindowLife::Operation busy(life_);
    WindowHost host(this);
    LargeDisplayWindow& display = LargeDisplay();
    // A minimized display is restored before it is placed.
    if (display.windowState() & Qt::WindowMinimized)
        display.setWindowState(display.windowState() & ~Qt::WindowMinimized);
    const QRect own = geometry();
    int left = own.x() + Px(150);
    int width = own.width() - Px(300);
    // From the fourth size ("4") up the display widens to 80% of the screen, starting a tenth in:
    // a screen 1920 wide gives left 192 and width 1536, and the 1024 fallback gives 102 and 820.
    // Smaller sizes keep it within this window, Px(150) in from each side.
    if (request.sizeOfExtractIndex >= 3) {
        const QRect screenArea = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
        left = screenArea.width() / 10;
        width = screenArea.width() - screenArea.width() / 5;
    }
    display.setGeometry(left, own.y() + Px(400), width, own.height() - Px(600));
    display.outputEdit->setFont(WindowFont("Arial", 10));
    display.setWindowIcon(windowIcon());
    // The report ends when its window is hidden, and also once this window has closed,
    // as the HTML report does.
    class Sink : public LargeDisplayReport {
    public:
        explicit Sink(const SearchWindow* owner) : owner_(owner) {}
        bool IsVisible() const override {
            return !owner_->closed_ && LargeDisplayReport::IsVisible();
        }

    private:
        const SearchWindow* owner_;
    } sink(this);
    // A copy of the results, as in StartReport.
    const SearchResults results = session.results;
    ShowTextReport(request, results, maxNumExtracts, sink, host);
}

void SearchWindow::ShowIndexedFiles() {
    WindowHost host(this);
    if (HintIfListingPaused(host, ToEngine(listIndexedFilesButton->text())))
        return;
    if (indexFileEdit->text().isEmpty()) {
        ShowNotSpecified("Index file");
        return;
    }
    WindowLife::Operation busy(life_);
    // The boxed index is loaded first when the session does not hold it.
    if (!session.indexLoaded) {
        host.SetLabel(Field::SearchResults, "Now reading index file ...");
        IndexLoadRequest load;
        load.indexFile = std::string(TrimSpaces(ToPath(indexFileEdit->text())));
        load.searchButtonCaption = ToEngine(searchButton->text());
        session.indexLoaded = LoadIndex(load, host, session.index);
        sessionIndexFile_ = load.indexFile;
        // A window closed during the load shows nothing more.
        if (closed_)
            return;
        filesEdit->clear();
        if (std::string(TrimSpaces(ToPath(indexFileEdit->text()))) != load.indexFile) {
            // Another index was named during the load: list nothing from this one.
            session.indexLoaded = false;
            return;
        }
        if (!session.indexLoaded) {
            ShowCannotListIndexedFiles(host);
            return;
        }
    }
    const ListOrder order =
        byFolderRadio->isChecked() ? ListOrder::ByFolder : ListOrder::Alphabetically;
    // The listing reads sessionIndexFile_, the index the session holds, not the box.
    IndexLoadRequest reload;
    reload.indexFile = sessionIndexFile_;
    reload.searchButtonCaption = ToEngine(searchButton->text());
    const std::optional<FileListing> listed = ListLoadedIndex(reload, host, session.index, order);
    // No listing means the index could not be read; the session then counts it as unloaded.
    if (!listed) {
        session.indexLoaded = false;
        ShowCannotListIndexedFiles(host);
        return;
    }
    const FileListing& listing = *listed;
    // A message in place of files is shown alone and nothing is listed.
    if (!listing.message.empty()) {
        host.Message(listing.message, kListIndexedFilesCaption, MsgIcon::Information,
                     MsgButtons::Ok);
        return;
    }
    // QPointer turns null if the display is destroyed while the listing is written, which the
    // checks below test.
    QPointer<LargeDisplayWindow> display = &LargeDisplay();
    if (display->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        display->setWindowState(Qt::WindowNoState);
    const QRect own = geometry();
    const int top = singleFileEdit->y() + own.y() + Px(310);
    const int left = singleFileEdit->x() + own.x() + Px(40);
    // The display covers the window from the single-file row down and to the right, ending Px(150)
    // short of its right edge and Px(200) short of its bottom.
    display->setGeometry(left, top, own.width() + own.x() - left - Px(150),
                         own.height() + own.y() - top - Px(200));
    display->outputEdit->setReadOnly(true);
    display->setWindowIcon(windowIcon());
    // File listings get their own output limit and full-buffer message.
    display->buffer.maxOutput = fileListMaxOutput;
    display->buffer.bufferFullMessage = kFileListBufferFull;
    display->Clear();
    display->RefreshOnActivation();
    display->show();
    // The copy button reads Pause while the lines are written and takes back its copy caption
    // afterwards.
    display->copyToClipboardButton->setText(FromEngine(GetText(TextId::DisplayPause)));
    display->setWindowTitle(FromEngine(listing.caption));
    display->Output(listing.notice, 2, false);
    // The display holds engine text; a path shows as far as Windows-1252 can hold it.
    std::vector<std::string> lines;
    lines.reserve(listing.files.size());
    for (const std::string& path : listing.files)
        lines.push_back(ToEngine(FromPath(path)));
    // lines.size() - 1 is taken only for a non-empty list, since on an empty one the unsigned
    // subtraction would wrap around.
    if (display && !lines.empty())
        display->DisplayArray(lines, 0, lines.size() - 1, listing.closing, listing.separateFolders,
                              true);
    if (!display)
        return;
    display->copyToClipboardButton->setText(FromEngine(GetText(TextId::DisplayCopyToClipboard)));
    display->SetCopyToClipboardButton();
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(Qt::WindowNoState);
}

void SearchWindow::SetCopyButtonCaption() {
    // The caption says whether the selection or the whole output will be copied. The button is
    // re-centred across the window at its new width: Px(3700) with a selection, Px(2400) without.
    const bool selected = filesEdit->textCursor().hasSelection();
    copyToClipboardButton->setText(
        FromEngine(GetText(selected ? TextId::CopySelectionToClipboard : TextId::CopyToClipboard)));
    const int width = Px(selected ? 3700 : 2400);
    copyToClipboardButton->setGeometry((this->width() - width) / 2, copyToClipboardButton->y(),
                                       width, copyToClipboardButton->height());
}

void SearchWindow::CopyOutputToClipboard() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    QTextCursor cursor = filesEdit->textCursor();
    clipboard->setText(cursor.hasSelection() ? cursor.selection().toPlainText()
                                             : filesEdit->toPlainText());
    // The selection is dropped after copying, so the caption returns to its whole-output form.
    cursor.clearSelection();
    filesEdit->setTextCursor(cursor);
    SetCopyButtonCaption();
    if (isVisible() && clearButton0->isEnabled())
        clearButton0->setFocus();
}

void SearchWindow::OpenWebSite() {
    WindowHost host(this);
    LaunchBrowser(GetText(TextId::WebAddress), host);
}

void SearchWindow::OfferDataFileDeletion() {
    if (!onQuitDeleteDataFileCheckBox->isChecked())
        return;
    const std::string& dataFile = session.index.dataFile;
    // Nothing is asked when the option is off, no data file is named, the file is missing or its
    // size cannot be read.
    if (dataFile.empty() || !FileExists(dataFile))
        return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(dataFile, ec);
    if (ec)
        return;
    // An empty data file is deleted without asking; a larger one only after Yes.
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

void SearchWindow::BeforeClose() {
    // Runs as the window closes; offering to delete the data file is its only step.
    OfferDataFileDeletion();
}

void SearchWindow::StopOperations() {
    // Sets the abort flags that a running search and report were given, and stops the refresh
    // timer.
    searchControl.abort = true;
    reportControl.abort = true;
    refreshTimer->stop();
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    // Acts only on left-button releases: on the web-site label it opens the site, and on the
    // output it updates the copy caption once a selection is made. The event is always passed on
    // to the base filter, so the output still handles the click itself.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == quillonSystemsLabel && mouse->button() == Qt::LeftButton)
            OpenWebSite();
        else if (watched == filesEdit->viewport() && mouse->button() == Qt::LeftButton)
            SetCopyButtonCaption();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace trovella
