#include "indexui/frmIndexMain.h"

#include "gui/Controls.h"
#include "gui/DesktopLaunch.h"
#include "gui/FormRoutines.h"
#include "gui/ManualLink.h"
#include "gui/QtHost.h"
#include "gui/Text1252.h"
#include "gui/TextFit.h"
#include "gui/Twips.h"
#include "indexing/FileSelection.h"
#include "indexing/FolderStatistics.h"
#include "indexing/IndexRun.h"
#include "indexui/ExclusionEditing.h"
#include "indexui/IndexSettingsFile.h"
#include "indexui/ProjectName.h"
#include "indexui/SubfolderCaptions.h"
#include "indexui/frmFilepathExclusions.h"
#include "indexui/frmSelectSubfolders.h"
#include "reports/frmLargeDisplay.h"
#include "shell/DiskProc.h"
#include "shell/Lists.h"
#include "shell/NumberFormat.h"
#include "shell/PathNames.h"
#include "shell/ProgramTexts.h"
#include "shell/QuickSort.h"
#include "shell/Software.h"
#include "shell/Strings.h"
#include "shell/frmMain.h"
#include "shell/frmPopUp.h"
#include "textproc/Letters.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <initializer_list>

namespace trovella {

namespace {

constexpr int kClientWidth = 9600;  // twips
constexpr int kClientHeight = 8760; // twips
constexpr const char* kMinimizedCaption = "TRVL -- Index Module";
constexpr const char* kCreateIndexFileCaption = "Create index file";
constexpr const char* kFileListBufferFull = "THE FILE LIST BUFFER IS FULL.";

// The index window's labels take Tahoma like its buttons.
QLabel* TahomaLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    QLabel* label = Label(parent, name, caption, left, top, width, height);
    label->setFont(WindowFont("Tahoma", 8));
    return label;
}

QPlainTextEdit* ListBox(QWidget* parent, const char* name, bool readOnly, int left, int top,
                        int width, int height) {
    auto* box = Place(new QPlainTextEdit(parent), name, left, top, width, height);
    box->setReadOnly(readOnly);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

void Refill(QComboBox* box, std::initializer_list<const char*> items) {
    box->clear();
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(0);
}

// A caption up to its first blank: the title of some messages.
std::string FirstWord(const QString& caption) {
    const std::string text = ToEngine(caption);
    return text.substr(0, text.find(' '));
}

// The multi-line path boxes hold CR LF between their lines as the engine sees them.
std::string PathBoxText(const QPlainTextEdit* box) {
    const std::string text = ToPath(box->toPlainText());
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

void SetPathBox(QPlainTextEdit* box, const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lines += text[i];
    }
    box->setPlainText(FromPath(lines));
}

// A check box's value as the settings hold it: 0, 1, or 2 for greyed.
int CheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void SetCheckValue(QCheckBox* box, int value) {
    box->setTristate(value == 2);
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

void SortIgnoringCase(std::vector<std::string>& list, int count) {
    if (count > 1)
        SortAscending(list, 0, count - 1, 0, true);
}

} // namespace

// The engine's host for this window: labels and buttons are found by their control
// names, and every yield lets the launcher's quit request reach the running pass.
class frmIndexMain::WindowHost : public QtHost {
public:
    explicit WindowHost(frmIndexMain* window) : QtHost(window), window_(window) {}

    void Yield() override {
        QtHost::Yield();
        if (!window_)
            return;
        const frmMain* launcher = frmMain::Instance();
        if (window_->closed_ || (launcher && launcher->blnQuit))
            window_->indexControl.abort = true;
    }

    void SetLabel(Field field, const std::string& text) override {
        if (!window_)
            return;
        // The run's first label tells that the questions before it were passed: the
        // index of the previous run is no longer the one to list.
        if (window_->runStarting_) {
            window_->runStarting_ = false;
            window_->IndexCreatedCleared();
        }
        QtHost::SetLabel(field, text);
    }

private:
    QPointer<frmIndexMain> window_;
};

QWidget* frmIndexMain::ControlOf(SettingField field) const {
    switch (field) {
    case SettingField::None:
        return nullptr;
    case SettingField::ProjectName:
        return txbProjectName;
    case SettingField::Title:
        return txbTitle;
    case SettingField::TopFolder:
        return cmdTopFolder;
    case SettingField::OutputFolder:
        return cmdOutputFolder;
    case SettingField::ExcludedFiles:
        return txbExcludedFiles;
    case SettingField::MinimumFileSize:
        return txbMinimumFilesize;
    }
    return nullptr;
}

frmIndexMain::frmIndexMain()
    : lblIntro(TahomaLabel(this, "lblIntro", "", 120, 90, 9360, 600)),
      lblProjectName(TahomaLabel(this, "lblProjectName", "Project name:", 120, 780, 1500, 300)),
      txbProjectName(TextBox(this, "txbProjectName", false, 1680, 740, 2400, 330)),
      lblSearchDomain(TahomaLabel(this, "lblSearchDomain", "Title:", 4320, 780, 700, 300)),
      txbTitle(TextBox(this, "txbTitle", false, 5040, 740, 4440, 330)),
      cmdTopFolder(Button(this, "cmdTopFolder", "Top folder", 120, 1200, 1620, 360)),
      txbTopFolder(TextBox(this, "txbTopFolder", true, 1800, 1200, 7680, 360)),
      chkExcludeFilesInTopFolder(
          Check(this, "chkExcludeFilesInTopFolder", "", 1800, 1650, 7680, 300)),
      lblTopFolderIsEmpty(TahomaLabel(this, "lblTopFolderIsEmpty", "", 1800, 1610, 7680, 300)),
      cmdSelectSubfolders(
          Button(this, "cmdSelectSubfolders", "Include subfolders", 120, 2040, 1620, 360)),
      txbIncludedFolders(ListBox(this, "txbIncludedFolders", true, 1800, 2040, 4440, 960)),
      lblNumSubfoldersSelected(
          TahomaLabel(this, "lblNumSubfoldersSelected", "", 6360, 2040, 3120, 600)),
      chkIncludeSubfoldersOfSubfolders(
          Check(this, "chkIncludeSubfoldersOfSubfolders", "", 1800, 3060, 7680, 300)),
      cmdExcludeFiles(Button(this, "cmdExcludeFiles", "Exclude files", 120, 3480, 1620, 360)),
      txbExcludedFiles(ListBox(this, "txbExcludedFiles", false, 1800, 3480, 4440, 960)),
      lblNumExcludedFiles(TahomaLabel(this, "lblNumExcludedFiles", "", 6360, 3480, 3120, 600)),
      lblExcludeFilepathsContaining(TahomaLabel(this, "lblExcludeFilepathsContaining",
                                                "Exclude filepaths containing:", 120, 4580, 2700,
                                                300)),
      txbExcludedFilepaths(TextBox(this, "txbExcludedFilepaths", false, 2880, 4540, 5400, 330)),
      cmdExpandFilepathExclusions(
          Button(this, "cmdExpandFilepathExclusions", "Expand", 8400, 4530, 1080, 350)),
      lblMinFilesize(TahomaLabel(this, "lblMinFilesize",
                                 "Minimum filesize (bytes) for inclusion:", 120, 5000, 3600, 300)),
      txbMinimumFilesize(TextBox(this, "txbMinimumFilesize", false, 3780, 4960, 900, 330)),
      chkExcludeSpecialLetters(Check(this, "chkExcludeSpecialLetters", "", 4900, 5000, 4580, 300)),
      cmdOutputFolder(Button(this, "cmdOutputFolder", "Output folder", 120, 5420, 1620, 360)),
      txbOutputFolder(TextBox(this, "txbOutputFolder", true, 1800, 5420, 7680, 360)),
      cmdReset(Button(this, "cmdReset", "Reset", 120, 5960, 1000, 360)),
      cboClear(DropDown(this, "cboClear", 2440, 5960, 1960, 360)),
      cmdClear(Button(this, "cmdClear", "Clear -->", 1260, 5960, 1100, 360)),
      cboSettings(DropDown(this, "cboSettings", 6980, 5960, 2500, 360)),
      cmdSettings(Button(this, "cmdSettings", "Settings -->", 5560, 5960, 1340, 360)),
      cmdListFiles_0(Button(this, "cmdListFiles_0", "List files", 120, 6500, 1500, 360)),
      cmdListFiles_1(
          Button(this, "cmdListFiles_1", "List files which were indexed", 1740, 6500, 2700, 360)),
      cmdExtractData(
          Button(this, "cmdExtractData", kCreateIndexFileCaption, 4560, 6500, 2000, 360)),
      lblTotalNumFiles(TahomaLabel(this, "lblTotalNumFiles", "", 120, 6980, 4600, 300)),
      lblTotalFileSize(TahomaLabel(this, "lblTotalFileSize", "", 4800, 6980, 4680, 300)),
      lblNowProcessingFile(TahomaLabel(this, "lblNowProcessingFile", "", 120, 7280, 9360, 300)),
      lblCurrentFile(TahomaLabel(this, "lblCurrentFile", "", 120, 7580, 9360, 480)),
      lblDifferentWordsFoundSoFar(
          TahomaLabel(this, "lblDifferentWordsFoundSoFar", "", 120, 8060, 9360, 300)),
      cmdSwitchToSearchModule(
          Button(this, "cmdSwitchToSearchModule", "Go to search module", 6680, 6500, 1900, 360)),
      cmdQuit(Button(this, "cmdQuit", "Quit", 8680, 6500, 800, 360)),
      lblUserManual(TahomaLabel(this, "lblUserManual", "", 3000, 8400, 1700, 300)),
      lblUserManualURL(TahomaLabel(this, "lblUserManualURL", "", 4700, 8400, 4780, 300)),
      lblQuillonSystems(
          TahomaLabel(this, "lblQuillonSystems", "Quillon Systems", 120, 8400, 2000, 300)) {
    setObjectName("frmIndexMain");
    setFixedSize(Px(kClientWidth), Px(kClientHeight));
    setFont(WindowFont("Arial", 8));
    for (QLabel* label : {lblIntro, lblNumSubfoldersSelected, lblNumExcludedFiles, lblCurrentFile})
        label->setWordWrap(true);
    txbProjectName->setMaxLength(17);
    txbProjectName->setToolTip(QStringLiteral("Maximum 17 characters."));
    txbTitle->setToolTip(QStringLiteral("This is a title for the project."));
    txbTopFolder->setToolTip(QStringLiteral("This is the folder containing top-level files.  "
                                            "Click on 'Top folder' to specify."));
    txbOutputFolder->setToolTip(QStringLiteral("This is the folder where the index file will be "
                                               "created.  Click on 'Output folder' to specify."));
    txbExcludedFilepaths->setToolTip(
        QStringLiteral("Filepaths containing these character strings will be excluded.  "
                       "Separate strings with comma."));
    txbMinimumFilesize->setMaxLength(5);
    cmdListFiles_1->hide();
    QPalette linkPalette = lblQuillonSystems->palette();
    linkPalette.setColor(QPalette::WindowText, kDarkBlue);
    lblQuillonSystems->setPalette(linkPalette);
    lblQuillonSystems->setCursor(Qt::PointingHandCursor);
    lblQuillonSystems->installEventFilter(this);
    txbProjectName->installEventFilter(this);
    txbExcludedFiles->installEventFilter(this);

    connect(cmdTopFolder, &QPushButton::clicked, this, &frmIndexMain::cmdTopFolder_Click);
    connect(cmdOutputFolder, &QPushButton::clicked, this, &frmIndexMain::cmdOutputFolder_Click);
    connect(cmdSelectSubfolders, &QPushButton::clicked, this,
            &frmIndexMain::cmdSelectSubfolders_Click);
    connect(cmdExcludeFiles, &QPushButton::clicked, this, &frmIndexMain::cmdExcludeFiles_Click);
    connect(cmdExpandFilepathExclusions, &QPushButton::clicked, this,
            &frmIndexMain::cmdExpandFilepathExclusions_Click);
    connect(cmdExtractData, &QPushButton::clicked, this, &frmIndexMain::cmdExtractData_Click);
    connect(cmdListFiles_0, &QPushButton::clicked, this, [this] { cmdListFiles_Click(0); });
    connect(cmdListFiles_1, &QPushButton::clicked, this, [this] { cmdListFiles_Click(1); });
    connect(cmdSwitchToSearchModule, &QPushButton::clicked, this,
            &frmIndexMain::cmdSwitchToSearchModule_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmIndexMain::cmdQuit_Click);
    connect(cmdSettings, &QPushButton::clicked, this, &frmIndexMain::cmdSettings_Click);
    connect(cboSettings, &QComboBox::activated, this, &frmIndexMain::cboSettings_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmIndexMain::cmdClear_Click);
    connect(cboClear, &QComboBox::activated, this, &frmIndexMain::cboClear_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmIndexMain::cmdReset_Click);
    connect(chkExcludeSpecialLetters, &QCheckBox::clicked, this, &frmIndexMain::GuideFocus);

    Form_Load();
    KeepTextsWhole(this);
}

frmIndexMain::~frmIndexMain() = default;

void frmIndexMain::Form_Load() {
    blnStartupCompleted = false;
    if (frmMain* launcher = frmMain::Instance())
        setWindowIcon(launcher->windowIcon());
    fullCaption_ = MainCaption() + " -- " + GetText(TextId::IndexModuleName);
    setWindowTitle(FromEngine(fullCaption_));
    SetManualLink(this, lblUserManual, lblUserManualURL, GetText(TextId::IndexManualPage),
                  GetText(TextId::IndexManualPage));
    SetIndexDefaults();
    if (!defaultSettingsFile_.empty() && FileExists(defaultSettingsFile_))
        LoadIndexSettings(defaultSettingsFile_);
    CheckProjectName();
    ClearProgressLabels();
    AnalyseTopFolder();
    if (!txbExcludedFiles->toPlainText().isEmpty())
        txbExcludedFiles_LostFocus();
    lblTopFolderIsEmpty->move(chkExcludeFilesInTopFolder->x(),
                              chkExcludeFilesInTopFolder->y() - Px(40));
    // The two share one place and are never shown together; the box must stay clickable.
    chkExcludeFilesInTopFolder->raise();
    SetBackColor(this, Software().backColour);
    blnStartupCompleted = true;
}

std::string frmIndexMain::NumberInWords(long long n) {
    static const char* const kUnits[] = {
        "No",       "One",     "Two",     "Three",     "Four",     "Five",     "Six",
        "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
        "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty"};
    static const char* const kTens[] = {"Twenty", "Thirty",  "Forty",  "Fifty",
                                        "Sixty",  "Seventy", "Eighty", "Ninety"};
    if (n >= 0 && n <= 20)
        return kUnits[n];
    if (n > 20 && n <= 99) {
        std::string words = kTens[n / 10 - 2];
        if (n % 10 != 0) {
            std::string unit = kUnits[n % 10];
            unit[0] = static_cast<char>(unit[0] - 'A' + 'a');
            words += " " + unit;
        }
        return words;
    }
    return GroupDigits(n);
}

void frmIndexMain::SetIndexDefaults() {
    IndexCreatedCleared();
    chkExcludeSpecialLetters->setText(FromEngine(GetText(TextId::ExcludeAccentedLetters)));
    lblIntro->setText(FromEngine(GetText(TextId::IndexIntroduction)));
    lblNumExcludedFiles->clear();
    lastSettingsFile_.clear();
    defaultSettingsFile_ = DefaultIndexSettingsPath();
    intNumIncludedSubFolders = 0;
    intNumExcludedFiles = 0;
    lblNumSubfoldersSelected->setText(FromEngine(GetText(TextId::NoSubfoldersIncluded)));
    fileList.clear();
    excludedFileList.assign(1, std::string());
    includedSubfolderList.assign(1, std::string());
    txbExcludedFiles->setToolTip(FromEngine(GetText(TextId::ExcludedFilesTip)));
    Refill(cboSettings,
           {"Save for next run", "Save to file", "Save in both ways", "Load from file"});
    Refill(cboClear, {"What?", "Project name", "Title", "Top folder", "Included subfolders",
                      "Excluded files", "Excluded filepaths", "Minimum filesize", "Output folder"});
    for (QLabel* label : {lblTotalNumFiles, lblTotalFileSize, lblNowProcessingFile, lblCurrentFile,
                          lblDifferentWordsFoundSoFar})
        label->clear();
    for (QLineEdit* box :
         {txbOutputFolder, txbTopFolder, txbProjectName, txbTitle, txbExcludedFilepaths})
        box->clear();
    txbExcludedFiles->clear();
    txbIncludedFolders->clear();
    txbMinimumFilesize->setText(QStringLiteral("1000"));
    SetCheckValue(chkExcludeFilesInTopFolder, 0);
    SetCheckValue(chkIncludeSubfoldersOfSubfolders, 0);
    SetCheckValue(chkExcludeSpecialLetters, 1);
}

void frmIndexMain::IndexCreatedCleared() {
    indexCreated = false;
    cmdListFiles_1->hide();
}

IndexSettings frmIndexMain::Settings() const {
    IndexSettings s;
    // The project name becomes part of a file name: it is kept as the file system writes it.
    s.projectName = ToPath(txbProjectName->text());
    s.title = ToEngine(txbTitle->text());
    s.excludedFilepaths = ToPath(txbExcludedFilepaths->text());
    s.outputFolder = ToPath(txbOutputFolder->text());
    s.topFolder = ToPath(txbTopFolder->text());
    s.excludedFiles = PathBoxText(txbExcludedFiles);
    s.includedFolders = PathBoxText(txbIncludedFolders);
    s.minimumFilesize = ToEngine(txbMinimumFilesize->text());
    s.excludeFilesInTopFolder = CheckValue(chkExcludeFilesInTopFolder);
    s.includeSubfoldersOfSubfolders = CheckValue(chkIncludeSubfoldersOfSubfolders);
    s.excludeSpecialLetters = CheckValue(chkExcludeSpecialLetters);
    return s;
}

void frmIndexMain::ApplySettings(const IndexSettings& s) {
    txbProjectName->setText(FromPath(s.projectName));
    txbTitle->setText(FromEngine(s.title));
    txbExcludedFilepaths->setText(FromPath(s.excludedFilepaths));
    txbOutputFolder->setText(FromPath(s.outputFolder));
    txbTopFolder->setText(FromPath(s.topFolder));
    SetPathBox(txbExcludedFiles, s.excludedFiles);
    intNumExcludedFiles = SplitLines(s.excludedFiles, excludedFileList, LetterFold::None);
    SetPathBox(txbIncludedFolders, s.includedFolders);
    intNumIncludedSubFolders = SplitFolderNames(s.includedFolders, includedSubfolderList);
    txbMinimumFilesize->setText(FromEngine(s.minimumFilesize));
    SetCheckValue(chkExcludeFilesInTopFolder, s.excludeFilesInTopFolder);
    SetCheckValue(chkIncludeSubfoldersOfSubfolders, s.includeSubfoldersOfSubfolders);
    SetCheckValue(chkExcludeSpecialLetters, s.excludeSpecialLetters);
}

void frmIndexMain::CheckProjectName() {
    if (checkingName_)
        return;
    checkingName_ = true;
    const ProjectNameCheck check =
        trovella::CheckProjectName(ToPath(txbProjectName->text()), ToPath(txbOutputFolder->text()));
    if (FromPath(check.name) != txbProjectName->text())
        txbProjectName->setText(FromPath(check.name));
    strIndexFile = check.indexFilePath;
    if (!check.message.empty()) {
        WindowHost host(this);
        host.Message(check.message, check.title, MsgIcon::Exclamation, MsgButtons::Ok);
    }
    checkingName_ = false;
}

void frmIndexMain::ClearProgressLabels() {
    for (QLabel* label : {lblTotalNumFiles, lblTotalFileSize, lblNowProcessingFile, lblCurrentFile})
        label->clear();
}

void frmIndexMain::ApplyTopFolderRules() {
    lblTopFolderIsEmpty->clear();
    const std::string top = ToPath(txbTopFolder->text());
    const bool hasTop = !top.empty();
    cmdExcludeFiles->setEnabled(hasTop);
    lblNumExcludedFiles->setVisible(hasTop);
    lblTopFolderIsEmpty->setVisible(hasTop);
    txbExcludedFiles->setEnabled(hasTop);
    if (!hasTop) {
        topHasSubfolders_ = false;
        SetCheckValue(chkExcludeFilesInTopFolder, 0);
        chkExcludeFilesInTopFolder->hide();
        cmdSelectSubfolders->setEnabled(false);
        chkIncludeSubfoldersOfSubfolders->hide();
        lblNumSubfoldersSelected->hide();
        return;
    }
    std::int64_t files = 0;
    double total = 0;
    CountMatchingFiles(top, false, false, files, total);
    if (files == 0) {
        lblTopFolderIsEmpty->setText(FromEngine(GetText(TextId::TopFolderHasNoFiles)));
        cmdExcludeFiles->setEnabled(false);
    }
    std::int64_t subfolders = 0;
    CountSubfolders(top, subfolders);
    topHasSubfolders_ = subfolders > 0;
    cmdSelectSubfolders->setEnabled(topHasSubfolders_);
    chkExcludeFilesInTopFolder->setVisible(files > 0 && subfolders > 0);
    chkExcludeFilesInTopFolder->setText(
        files == 1 ? QStringLiteral("Exclude the single file in the top folder.")
                   : FromEngine("Exclude the" + Str(files) + " files in the top folder."));
    lblNumSubfoldersSelected->show();
    if (subfolders == 0) {
        SetCheckValue(chkExcludeFilesInTopFolder, 0);
        chkIncludeSubfoldersOfSubfolders->hide();
        txbIncludedFolders->setEnabled(false);
        lblNumSubfoldersSelected->setText(FromEngine(GetText(TextId::TopFolderHasNoSubfolders)));
        return;
    }
    txbIncludedFolders->setEnabled(true);
    chkExcludeFilesInTopFolder->setEnabled(true);
    chkIncludeSubfoldersOfSubfolders->setVisible(intNumIncludedSubFolders > 0);
    if (intNumIncludedSubFolders > 0)
        chkIncludeSubfoldersOfSubfolders->setText(FromEngine(
            GetText(intNumIncludedSubFolders == 1 ? TextId::IncludeSubfoldersOfSubfolder
                                                  : TextId::IncludeSubfoldersOfSubfolders)));
    if (intNumIncludedSubFolders == 0) {
        lblNumSubfoldersSelected->setText(FromEngine(GetText(TextId::NoSubfoldersIncluded)));
        SetCheckValue(chkExcludeFilesInTopFolder, 0);
    } else {
        cmdExcludeFiles->setEnabled(true);
        ShowIncludedSubfolderCount();
    }
}

void frmIndexMain::AnalyseTopFolder() {
    ApplyTopFolderRules();
    lblTotalNumFiles->clear();
    lblTotalFileSize->clear();
    ClearProgressLabels();
}

void frmIndexMain::ShowIncludedSubfolderCount() {
    const int n = intNumIncludedSubFolders;
    lblNumSubfoldersSelected->setText(
        FromEngine(n == 1 ? GetText(TextId::OneSubfolderIncluded)
                          : NumberInWords(n) + " " + GetText(TextId::SubfoldersIncluded)));
}

void frmIndexMain::ShowExcludedFileCount() {
    const int n = intNumExcludedFiles;
    std::string text;
    if (n == 0) {
        text = "No files are excluded.";
    } else if (n == 1) {
        text = "One file is excluded.";
    } else {
        text = GetText(TextId::FilesExcluded);
        ReplaceAll(text, "99", std::to_string(n));
    }
    lblNumExcludedFiles->setText(FromEngine(text));
    lblNumExcludedFiles->repaint();
}

void frmIndexMain::DropMissingSubfolders() {
    intNumIncludedSubFolders =
        SplitFolderNames(PathBoxText(txbIncludedFolders), includedSubfolderList);
    intNumIncludedSubFolders = trovella::DropMissingSubfolders(
        ToPath(txbTopFolder->text()), includedSubfolderList, intNumIncludedSubFolders);
    SetPathBox(txbIncludedFolders,
               intNumIncludedSubFolders > 0 ? JoinLines(includedSubfolderList, false) : "");
    ShowIncludedSubfolderCount();
}

void frmIndexMain::DropMissingExcludedFiles() {
    intNumExcludedFiles = trovella::DropMissingExcludedFiles(ToPath(txbTopFolder->text()),
                                                             excludedFileList, intNumExcludedFiles);
    SetPathBox(txbExcludedFiles, intNumExcludedFiles > 0 ? JoinLines(excludedFileList, false) : "");
    ShowExcludedFileCount();
}

void frmIndexMain::txbExcludedFiles_LostFocus() {
    intNumExcludedFiles =
        SplitLines(PathBoxText(txbExcludedFiles), excludedFileList, LetterFold::None);
    SortIgnoringCase(excludedFileList, intNumExcludedFiles);
    const QString sorted =
        intNumExcludedFiles > 0 ? FromPath(JoinList(excludedFileList, "\n", false)) : QString();
    if (sorted != txbExcludedFiles->toPlainText())
        txbExcludedFiles->setPlainText(sorted);
    ShowExcludedFileCount();
}

void frmIndexMain::GuideFocus() {
    if (!isVisible() || !blnStartupCompleted)
        return;
    if (txbProjectName->text().isEmpty() && txbProjectName->isEnabled())
        txbProjectName->setFocus();
    else if (txbTopFolder->text().isEmpty() && cmdTopFolder->isEnabled())
        cmdTopFolder->setFocus();
    else if (txbTitle->text().isEmpty() && txbTitle->isEnabled())
        txbTitle->setFocus();
    else if (txbOutputFolder->text().isEmpty() && cmdOutputFolder->isEnabled())
        cmdOutputFolder->setFocus();
    else if (indexCreated && cmdSwitchToSearchModule->isEnabled())
        cmdSwitchToSearchModule->setFocus();
    else if (cmdListFiles_0->isEnabled())
        cmdListFiles_0->setFocus();
}

void frmIndexMain::SetControlsEnabled(bool enabled) {
    EnableControls(this, enabled);
    if (!listingMode_) {
        cmdExtractData->setEnabled(true);
        if (isVisible())
            cmdExtractData->setFocus();
    }
    cmdQuit->setEnabled(true);
    cmdExtractData->setText(QString::fromLatin1(kCreateIndexFileCaption));
}

void frmIndexMain::cmdTopFolder_Click() {
    std::string folder =
        ChooseFolder(this, "Specify top folder containing files and subfolders to be indexed",
                     ToPath(txbTopFolder->text()));
    if (folder.empty())
        return;
    EnsureTrailingSeparator(folder);
    txbTopFolder->setText(FromPath(folder));
    DropMissingSubfolders();
    DropMissingExcludedFiles();
    SetCheckValue(chkExcludeFilesInTopFolder, 0);
    AnalyseTopFolder();
    IndexCreatedCleared();
    lblDifferentWordsFoundSoFar->clear();
}

void frmIndexMain::cmdSelectSubfolders_Click() {
    WindowHost host(this);
    if (txbTopFolder->text().isEmpty()) {
        host.Message(GetText(TextId::SpecifyTopFolderFirst), ToEngine(cmdSelectSubfolders->text()),
                     MsgIcon::None, MsgButtons::Ok);
        return;
    }
    frmSelectSubfolders dialog(this);
    dialog.blnFolderSelectionAccepted = false;
    dialog.strCaption = GetText(TextId::SelectSubfoldersCaption);
    dialog.strTopFolder = ToPath(txbTopFolder->text());
    dialog.intMaxNumCheckboxes = 13;
    dialog.setWindowIcon(windowIcon());
    const QRect own = geometry();
    const int top = own.y() + cmdSelectSubfolders->y() - Px(50);
    const int left = own.x() + cmdSelectSubfolders->x() + Px(50);
    dialog.setGeometry(left, top, own.width() + own.x() - left - Px(150),
                       own.height() + own.y() - top - Px(200));
    dialog.strFoldersPassedToSelectFoldersForm =
        intNumIncludedSubFolders == 0 ? std::string() : JoinLines(includedSubfolderList, false);
    dialog.Run();
    if (dialog.blnFolderSelectionAccepted) {
        const std::string chosen =
            TrimTrailingLineEnds(dialog.strFoldersReturnedFromSelectFoldersForm);
        SetPathBox(txbIncludedFolders, chosen);
        intNumIncludedSubFolders = SplitFolderNames(chosen, includedSubfolderList);
        AnalyseTopFolder();
        ShowExcludedFileCount();
    }
    GuideFocus();
}

void frmIndexMain::cmdExcludeFiles_Click() {
    const std::string top = ToPath(txbTopFolder->text());
    const std::vector<std::string> chosen =
        ChooseOpenFiles(this, GetText(TextId::SelectFilesToExclude), std::string(), top);
    if (chosen.empty() || top.empty())
        return;
    WindowHost host(this);
    const std::string title = ToEngine(cmdExcludeFiles->text());
    // The files must lie where the run would look for them.
    const SelectionRules rules = SelectionRulesFor(Settings());
    const FileSelection selection(rules);
    const auto shown = [](const std::string& path) { return ToEngine(FromPath(path)); };
    if (!selection.IsFolderIncluded(FolderPart(chosen[0]))) {
        std::string text;
        if (chosen.size() == 1) {
            text = GetText(TextId::TheFile) + " " + shown(chosen[0]) + kCrLf +
                   GetText(TextId::NotInIndexedFolder);
        } else {
            text = GetText(TextId::ChosenFilesNotInIndexedFolder);
            ReplaceAll(text, "N", NumberInWords(static_cast<long long>(chosen.size())));
            text = LowerCase(text);
        }
        host.Message(text, title, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    bool extensionShown = false;
    for (const std::string& path : chosen) {
        const std::string extension = FileExtension(path, true);
        if (IsExcludedExtension(extension)) {
            if (!extensionShown) {
                std::string text = GetText(TextId::ExtensionNeverIndexed);
                ReplaceAll(text, "ocx", extension);
                host.Message(text, title, MsgIcon::Information, MsgButtons::Ok);
            }
            extensionShown = true;
            continue;
        }
        const std::string box = std::string(TrimSpaces(PathBoxText(txbExcludedFiles)));
        SetPathBox(txbExcludedFiles, box);
        intNumExcludedFiles = SplitLines(box, excludedFileList, LetterFold::None);
        // A file outside the top folder cannot be named relative to it.
        if (path.compare(0, top.size(), top) != 0)
            continue;
        const std::string relative = path.substr(top.size());
        // The run looks excluded files up by their exact paths: "a.txt" is not "A.txt". The
        // box may not be sorted yet, and paths need not be in Windows-1252, whose folding
        // the sorted search relies on: the whole list is searched.
        if (IsInList(relative, excludedFileList, 0, intNumExcludedFiles, false, true)) {
            host.Message(GetText(TextId::TheFile) + " " + shown(path) + kCrLf +
                             GetText(TextId::AlreadyExcluded),
                         title, MsgIcon::Information, MsgButtons::Ok);
            continue;
        }
        excludedFileList.resize(static_cast<std::size_t>(intNumExcludedFiles));
        excludedFileList.push_back(relative);
        ++intNumExcludedFiles;
        SortIgnoringCase(excludedFileList, intNumExcludedFiles);
        SetPathBox(txbExcludedFiles, JoinLines(excludedFileList, false));
        ShowExcludedFileCount();
    }
}

void frmIndexMain::cmdExpandFilepathExclusions_Click() {
    frmFilepathExclusions editor(this, txbExcludedFilepaths);
    editor.Run();
}

void frmIndexMain::cmdOutputFolder_Click() {
    std::string folder =
        ChooseFolder(this, "Specify folder for output files", ToPath(txbOutputFolder->text()));
    if (folder.empty())
        return;
    EnsureTrailingSeparator(folder);
    txbOutputFolder->setText(FromPath(folder));
    ClearProgressLabels();
    int driveType = kDriveUnknown;
    std::uint64_t serial = 0;
    GetDriveInfo(folder, driveType, serial);
    if (driveType == kDriveCdRom) {
        WindowHost host(this);
        host.Message("The output folder cannot be located on a CD-ROM.", "Error",
                     MsgIcon::Exclamation, MsgButtons::Ok);
        txbOutputFolder->clear();
        return;
    }
    if (cmdExtractData->isEnabled())
        cmdExtractData->setFocus();
}

void frmIndexMain::cmdExtractData_Click() {
    WindowHost host(this);
    if (running_) {
        // The pause button: the run waits in this click's yield until the box is answered.
        if (host.Message(GetText(TextId::IndexRunPaused), "Paused", MsgIcon::None,
                         MsgButtons::OkCancel) == MsgAnswer::Cancel)
            indexControl.stop = true;
        return;
    }
    if (HintIfListingPaused(host, ToEngine(cmdExtractData->text())))
        return;
    if (life_.Busy())
        return;
    WindowLife::Operation busy(life_);
    // The quit request is cleared at the start of every run.
    if (frmMain* launcher = frmMain::Instance())
        launcher->blnQuit = false;
    indexControl = RunControl{};
    IndexRunRequest request;
    request.settings = Settings();
    request.storedIndexFilePath = strIndexFile;
    listingMode_ = false;
    running_ = true;
    runStarting_ = true;
    SetControlsEnabled(false);
    const IndexRunOutcome outcome = StartIndexRun(request, host, indexControl);
    running_ = false;
    runStarting_ = false;
    if (closed_)
        return;
    // The checks trim the boxes and may empty the minimum size.
    const IndexSettings& s = outcome.settings;
    txbProjectName->setText(FromPath(s.projectName));
    txbTitle->setText(FromEngine(s.title));
    txbOutputFolder->setText(FromPath(s.outputFolder));
    txbMinimumFilesize->setText(FromEngine(s.minimumFilesize));
    txbExcludedFilepaths->setText(FromPath(s.excludedFilepaths));
    if (outcome.indexCreated) {
        indexCreated = true;
        fileList = outcome.files;
        strIndexFile = outcome.indexFilePath;
        strDataFile = outcome.dataFilePath;
    }
    SetControlsEnabled(true);
    ApplyTopFolderRules();
    cmdListFiles_1->setVisible(indexCreated);
    cmdListFiles_1->setEnabled(indexCreated);
    QWidget* focus = ControlOf(outcome.focus);
    if (!focus)
        focus = indexCreated ? static_cast<QWidget*>(cmdListFiles_1) : cmdExtractData;
    if (isVisible() && focus->isEnabled())
        focus->setFocus();
}

void frmIndexMain::cmdListFiles_Click(int index) {
    WindowHost host(this);
    QPushButton* button = index == 0 ? cmdListFiles_0 : cmdListFiles_1;
    if (HintIfListingPaused(host, ToEngine(button->text())))
        return;
    if (life_.Busy())
        return;
    if (index == 0 && intNumIncludedSubFolders == 0 &&
        CheckValue(chkExcludeFilesInTopFolder) == 1) {
        host.Message("No files are included.", ToEngine(button->text()), MsgIcon::Exclamation,
                     MsgButtons::Ok);
        return;
    }
    if (index == 1 && fileList.size() == 1) {
        host.Message("Only one file was indexed:" + std::string(kCrLf) +
                         ToEngine(FromPath(fileList[0])),
                     ToEngine(button->text()), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (index == 1 && fileList.empty())
        return;
    WindowLife::Operation busy(life_);
    QPointer<frmLargeDisplay> display = &LargeDisplay();
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(display->windowState() & ~Qt::WindowMinimized);
    if (!display->blnActivated) {
        const QRect own = geometry();
        const int top = chkExcludeFilesInTopFolder->y() + own.y() + Px(380);
        const int left = chkExcludeFilesInTopFolder->x() + own.x() + Px(250);
        display->setGeometry(left, top, own.width() + own.x() - left - Px(150),
                             own.height() + own.y() - top - Px(200));
    }
    display->txbOutput->setFont(WindowFont("Arial", 10));
    display->setWindowIcon(windowIcon());
    display->txbOutput->setReadOnly(true);
    display->cmdCopyToClipboard->setText(QStringLiteral("Pause"));
    display->buffer.lngMaxOutput = fileListMaxOutput;
    display->setWindowTitle(cmdListFiles_0->text());
    display->buffer.strBufferFullMessage = kFileListBufferFull;
    display->Clear();

    std::vector<std::string> files;
    if (index == 0) {
        if (frmMain* launcher = frmMain::Instance())
            launcher->blnQuit = false;
        indexControl = RunControl{};
        IndexRunRequest request;
        request.settings = Settings();
        request.storedIndexFilePath = strIndexFile;
        request.listingMode = true;
        listingMode_ = true;
        running_ = true;
        SetControlsEnabled(false);
        LargeDisplayListing listing;
        IndexRunOutcome outcome = RunIndex(request, host, indexControl, &listing);
        running_ = false;
        listingMode_ = false;
        if (closed_)
            return;
        SetControlsEnabled(true);
        ApplyTopFolderRules();
        cmdListFiles_1->setEnabled(indexCreated);
        if (outcome.end != IndexRunEnd::Listed && outcome.end != IndexRunEnd::TooManyFiles)
            return;
        files = std::move(outcome.files);
    } else {
        files = fileList;
        display->show();
    }
    // A display that filled up during the walk ends the listing as its natural end does:
    // the sorted list as far as it holds, and the window ready to copy it.
    if (!display || !display->IsShown() || files.empty())
        return;
    SortIgnoringCase(files, static_cast<int>(files.size()));
    display->Clear();
    display->cmdCopyToClipboard->setText(QStringLiteral("Pause"));
    const std::string n = std::to_string(files.size());
    if (index == 0)
        display->setWindowTitle(FromEngine(files.size() == 1
                                               ? std::string("One file is to be indexed")
                                               : n + " files are to be indexed"));
    else
        display->setWindowTitle(FromEngine(n + " files were indexed"));
    // The display holds engine text; a path shows as far as Windows-1252 can hold it.
    std::vector<std::string> lines;
    lines.reserve(files.size());
    for (const std::string& path : files)
        lines.push_back(ToEngine(FromPath(path)));
    display->DisplayArray(lines, 0, lines.size() - 1, GetText(TextId::ThatsAll), false, true);
    if (!display)
        return;
    display->cmdCopyToClipboard->setText(QStringLiteral("Copy to clipboard"));
    display->SetCopyToClipboardButton();
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(display->windowState() & ~Qt::WindowMinimized);
}

void frmIndexMain::cmdSwitchToSearchModule_Click() {
    if (frmMain* launcher = frmMain::Instance()) {
        launcher->blnQuit = true;
        launcher->blnIndexModuleToSearchModule = true;
        launcher->strTopFolder = ToPath(txbTopFolder->text());
        launcher->strIndexFile = strIndexFile;
    }
    indexControl.abort = true;
    close();
}

void frmIndexMain::cmdQuit_Click() {
    if (frmMain* launcher = frmMain::Instance())
        launcher->blnQuit = true;
    indexControl.abort = true;
    close();
}

void frmIndexMain::SaveIndexSettings(const std::string& path, bool announce) {
    std::string file = path;
    if (file.empty()) {
        const std::string name = ToPath(txbProjectName->text());
        std::string proposed = name.empty() ? std::string() : name + ".usri";
        if (!lastSettingsFile_.empty())
            proposed = FolderPart(lastSettingsFile_) + proposed;
        file = ChooseSaveFile(this, "Specify file for settings for index module",
                              "Settings file (*.usri)", proposed);
        if (!file.empty())
            lastSettingsFile_ = file;
    }
    if (file.empty())
        return;
    if (const std::string error = WriteIndexSettings(file, Settings()); !error.empty()) {
        WindowHost host(this);
        host.Message(error, kSaveSettingsTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    if (announce)
        PopUp(GetText(TextId::SettingsSaved), 2000, 380, 2000, 4680, 3500);
    if (isVisible() && cmdExtractData->isEnabled())
        cmdExtractData->setFocus();
}

void frmIndexMain::LoadIndexSettings(const std::string& path) {
    std::string file = path;
    if (file.empty()) {
        file = ChooseOpenFile(this, "Specify index module settings file", "Settings file (*.usri)",
                              lastSettingsFile_.empty() ? std::string()
                                                        : FolderPart(lastSettingsFile_));
        if (file.empty())
            return;
        lastSettingsFile_ = file;
    }
    const IndexSettingsLoad load = LoadIndexSettingsFile(file, Settings());
    if (load.outcome != SettingsLoadOutcome::Ok) {
        // The file was read and checked whole: a refused one leaves every control as it
        // was (at start-up, the defaults, silently).
        if (blnStartupCompleted) {
            WindowHost host(this);
            host.Message(load.message, load.title, MsgIcon::Exclamation, MsgButtons::Ok);
        }
        return;
    }
    // A project loaded from a chosen file is not the one whose index the last run made.
    if (path.empty())
        cmdListFiles_1->hide();
    ApplySettings(load.settings);
    if (blnStartupCompleted) {
        CheckProjectName();
        ClearProgressLabels();
        AnalyseTopFolder();
        ShowExcludedFileCount();
    }
    GuideFocus();
}

void frmIndexMain::cmdSettings_Click() {
    const int entry = cboSettings->currentIndex();
    if (defaultSettingsFile_.empty() && (entry == 0 || entry == 2)) {
        WindowHost host(this);
        host.Message(std::string(kSaveSettingsError) + "the per-user data folder is unknown.",
                     kSaveSettingsTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    switch (entry) {
    case 0:
        SaveIndexSettings(defaultSettingsFile_, true);
        break;
    case 1:
        SaveIndexSettings(std::string(), true);
        break;
    case 2:
        SaveIndexSettings(defaultSettingsFile_, false);
        SaveIndexSettings(std::string(), true);
        break;
    case 3:
        LoadIndexSettings(std::string());
        break;
    default:
        break;
    }
}

void frmIndexMain::cboSettings_Click() {
    if (!blnStartupCompleted || !cmdSettings->isEnabled())
        return;
    WindowHost host(this);
    host.Message("Now click on the 'Settings' button to do this.", FirstWord(cmdSettings->text()),
                 MsgIcon::None, MsgButtons::Ok);
    GuideFocus();
}

void frmIndexMain::cboClear_Click() {
    if (cboClear->currentIndex() == 0 || !isVisible() || !cmdClear->isEnabled())
        return;
    WindowHost host(this);
    host.Message("Now click on the 'Clear' button to do this.", FirstWord(cmdClear->text()),
                 MsgIcon::None, MsgButtons::Ok);
    GuideFocus();
}

void frmIndexMain::cmdClear_Click() {
    const int entry = cboClear->currentIndex();
    const auto clearTotals = [this] {
        lblTotalNumFiles->clear();
        lblTotalFileSize->clear();
    };
    const auto clearSubfolders = [this, &clearTotals] {
        txbIncludedFolders->clear();
        intNumIncludedSubFolders = 0;
        clearTotals();
    };
    const auto clearExcludedFiles = [this, &clearTotals] {
        txbExcludedFiles->clear();
        clearTotals();
        intNumExcludedFiles = 0;
        ShowExcludedFileCount();
    };
    switch (entry) {
    case 0: {
        WindowHost host(this);
        host.Message(GetText(TextId::ChooseWhatToClear), FirstWord(cmdClear->text()), MsgIcon::None,
                     MsgButtons::Ok);
        break;
    }
    case 1:
        txbProjectName->clear();
        strIndexFile.clear();
        strDataFile.clear();
        break;
    case 2:
        txbTitle->clear();
        break;
    case 3:
        txbTopFolder->clear();
        clearSubfolders();
        clearExcludedFiles();
        ClearProgressLabels();
        IndexCreatedCleared();
        break;
    case 4:
        clearSubfolders();
        break;
    case 5:
        clearExcludedFiles();
        break;
    case 6:
        txbExcludedFilepaths->clear();
        clearTotals();
        break;
    case 7:
        txbMinimumFilesize->clear();
        break;
    case 8:
        txbOutputFolder->clear();
        break;
    default:
        break;
    }
    if (entry >= 3 && entry <= 5)
        AnalyseTopFolder();
    GuideFocus();
}

void frmIndexMain::cmdReset_Click() {
    WindowHost host(this);
    if (host.Message(GetText(TextId::ResetQuestion) + kCrLf + GetText(TextId::ResetQuestionEnd),
                     ToEngine(cmdReset->text()), MsgIcon::None,
                     MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    SetIndexDefaults();
    CheckProjectName();
    ClearProgressLabels();
    AnalyseTopFolder();
}

void frmIndexMain::lblQuillonSystems_Click() {
    WindowHost host(this);
    LaunchBrowser(GetText(TextId::WebAddress), host);
}

void frmIndexMain::Form_Activate() {
    GuideFocus();
}

void frmIndexMain::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_)
        return;
    closed_ = true;
    indexControl.abort = true;
    if (frmMain* launcher = frmMain::Instance())
        launcher->ModuleClosed();
    life_.Discard();
}

void frmIndexMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        FollowWindowState(this, kMinimizedCaption, fullCaption_);
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Form_Activate();
    }
    QWidget::changeEvent(event);
}

void frmIndexMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ActivateWhenShown(this, [this] { Form_Activate(); });
}

bool frmIndexMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txbProjectName && event->type() == QEvent::KeyPress) {
        // A typed space would split the index file's name; pasted text is taken as it is.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QLatin1String(" ")) {
            txbProjectName->insert(QStringLiteral("_"));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && blnStartupCompleted &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Only the user's move to another control counts, not a message box or another
        // window taking the focus.
        if (watched == txbProjectName)
            CheckProjectName();
        else if (watched == txbExcludedFiles)
            txbExcludedFiles_LostFocus();
    } else if (watched == lblQuillonSystems && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblQuillonSystems_Click();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace trovella
