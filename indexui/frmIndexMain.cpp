/*
 * Implements the index module's window. The constructor builds every control at a fixed position
 * in twips and connects the clicks, then Form_Load sets the defaults, loads the per-user settings
 * file when it exists and derives the displays from the result. The top folder drives the enabling
 * and visibility rules: ApplyTopFolderRules counts its files and subfolders and shows, hides or
 * enables the dependent controls. Included subfolders and excluded files are each held twice, as
 * text in a multi-line box and as a list with a count, and the handlers re-split the box text into
 * the list, sort it and write it back. An event filter turns key presses, focus loss and label
 * clicks into the project-name check, the excluded-file sort and the link.
 */
#include "indexui/frmIndexMain.h"

#include "indexui/IndexWindowParts.h"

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

// The window's fixed client size, in twips like every control position below, and passed through
// Px before it reaches Qt.
constexpr int kClientWidth = 9600;  // twips
constexpr int kClientHeight = 8760; // twips
// FollowWindowState shows this short caption while the window is minimized and fullCaption_ again
// once it is restored.
constexpr const char* kMinimizedCaption = "TRVL -- Index Module";
constexpr const char* kCreateIndexFileCaption = "Create index file";

// The index window's labels take Tahoma like its buttons.
QLabel* TahomaLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    // Label builds and places the label; only the font is changed afterwards.
    QLabel* label = Label(parent, name, caption, left, top, width, height);
    label->setFont(WindowFont("Tahoma", 8));
    return label;
}

// A multi-line box for path lists, one path per line: wrapping is off and both scroll bars stay
// on, so a long path stays on its own line and can be scrolled to.
QPlainTextEdit* ListBox(QWidget* parent, const char* name, bool readOnly, int left, int top,
                        int width, int height) {
    auto* box = Place(new QPlainTextEdit(parent), name, left, top, width, height);
    box->setReadOnly(readOnly);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

} // namespace

// The multi-line path boxes hold CR LF between their lines as the engine sees them.
std::string PathBoxText(const QPlainTextEdit* box) {
    // Qt separates the lines of plain text with '\n' alone, and each one is widened to CR LF. For
    // example, "a\nb" becomes "a\r\nb". Any other character, including a lone '\r', is copied as
    // it is.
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

// Does the inverse of PathBoxText. The '\r' of each CR LF pair is dropped, and a '\r' not followed
// by '\n' is kept. For example, "a\r\nb\r\n" becomes "a\nb\n" before it is converted and set.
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
    // Tristate is switched on only for value 2, so a box loaded as 0 or 1 cycles between two
    // states when clicked. Any value other than 1 or 2 shows as unchecked.
    box->setTristate(value == 2);
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

// Sorts only the first count entries, so that entries past the count, such as the single empty
// entry a list keeps while its count is 0, stay where they are. A count of 0 or 1 leaves nothing
// to sort and skips the call.
void SortIgnoringCase(std::vector<std::string>& list, int count) {
    if (count > 1)
        SortAscending(list, 0, count - 1, 0, true);
}

// The folders map to their buttons because their text boxes are read-only. None, and any value
// outside the listed cases, gives nullptr.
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

// Each control is created as a child of this window with its left, top, width and height in twips.
// Members are initialised in their order of declaration in the header, which this list follows.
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
    // The size is fixed, so the twip positions above never need to be recomputed on resize.
    setFixedSize(Px(kClientWidth), Px(kClientHeight));
    setFont(WindowFont("Arial", 8));
    // These are the labels given room for more than one line (600 or 480 twips high), so long
    // texts wrap instead of being cut.
    for (QLabel* label : {lblIntro, lblNumSubfoldersSelected, lblNumExcludedFiles, lblCurrentFile})
        label->setWordWrap(true);
    // The limit applies to typing and to setText alike. Separately, eventFilter turns a typed
    // space into an underscore.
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
    // Only the length is limited, for example 99999 when the text is all digits; other characters
    // are not stopped here.
    txbMinimumFilesize->setMaxLength(5);
    cmdListFiles_1->hide();
    // The label is made to look like a link. QLabel has no click signal, so its clicks come
    // through eventFilter.
    QPalette linkPalette = lblQuillonSystems->palette();
    linkPalette.setColor(QPalette::WindowText, kDarkBlue);
    lblQuillonSystems->setPalette(linkPalette);
    lblQuillonSystems->setCursor(Qt::PointingHandCursor);
    // The filter watches three controls: the label for clicks, the project name for the space key
    // and focus loss, and the excluded-files box for focus loss.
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
    // Both listing buttons share one handler and are told apart by the index passed.
    connect(cmdListFiles_0, &QPushButton::clicked, this, [this] { cmdListFiles_Click(0); });
    connect(cmdListFiles_1, &QPushButton::clicked, this, [this] { cmdListFiles_Click(1); });
    connect(cmdSwitchToSearchModule, &QPushButton::clicked, this,
            &frmIndexMain::cmdSwitchToSearchModule_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmIndexMain::cmdQuit_Click);
    connect(cmdSettings, &QPushButton::clicked, this, &frmIndexMain::cmdSettings_Click);
    // QComboBox::activated is emitted only on the user's choice, so a selection set from code does
    // not run the handler.
    connect(cboSettings, &QComboBox::activated, this, &frmIndexMain::cboSettings_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmIndexMain::cmdClear_Click);
    connect(cboClear, &QComboBox::activated, this, &frmIndexMain::cboClear_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmIndexMain::cmdReset_Click);
    // After the box is clicked, the focus moves on to the first setting still to be filled.
    connect(chkExcludeSpecialLetters, &QCheckBox::clicked, this, &frmIndexMain::GuideFocus);

    Form_Load();
    KeepTextsWhole(this);
}

frmIndexMain::~frmIndexMain() = default;

void frmIndexMain::Form_Load() {
    // While this flag is false, GuideFocus and the focus-loss handling in eventFilter do nothing,
    // so the load can set controls without triggering them.
    blnStartupCompleted = false;
    if (frmMain* launcher = frmMain::Instance())
        setWindowIcon(launcher->windowIcon());
    // Kept so that changeEvent can restore the full caption after the window is minimized.
    fullCaption_ = MainCaption() + " -- " + GetText(TextId::IndexModuleName);
    setWindowTitle(FromEngine(fullCaption_));
    SetManualLink(this, lblUserManual, lblUserManualURL, GetText(TextId::IndexManualPage),
                  GetText(TextId::IndexManualPage));
    // Defaults come first, so any setting the file lacks keeps its default. The file path is empty
    // when the per-user data folder cannot be known.
    SetIndexDefaults();
    if (!defaultSettingsFile_.empty() && FileExists(defaultSettingsFile_))
        LoadIndexSettings(defaultSettingsFile_);
    // Derives strIndexFile from the name and output folder as loaded, and trims the name.
    CheckProjectName();
    ClearProgressLabels();
    AnalyseTopFolder();
    // The loaded excluded files are sorted and counted only when the box has text.
    if (!txbExcludedFiles->toPlainText().isEmpty())
        txbExcludedFiles_LostFocus();
    // The empty-folder label sits 40 twips above the check box's own top, in the same place.
    lblTopFolderIsEmpty->move(chkExcludeFilesInTopFolder->x(),
                              chkExcludeFilesInTopFolder->y() - Px(40));
    // The two share one place and are never shown together; the box must stay clickable.
    chkExcludeFilesInTopFolder->raise();
    SetBackColor(this, Software().backColour);
    blnStartupCompleted = true;
}

// Worked example for 42: kTens[42 / 10 - 2] is "Forty"; the remainder 2 gives "Two", whose first
// letter is lowered by ASCII arithmetic, giving "Forty two". 0 gives "No" and 30 gives "Thirty".
// Negative values and values from 100 up fall through to GroupDigits.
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

void frmIndexMain::CheckProjectName() {
    // Stops a nested call while a check is in progress, for example one started by a focus event
    // delivered while the check's message box runs.
    if (checkingName_)
        return;
    checkingName_ = true;
    const ProjectNameCheck check =
        trovella::CheckProjectName(ToPath(txbProjectName->text()), ToPath(txbOutputFolder->text()));
    // The text is replaced only when the check changed the name, so an unchanged name keeps its
    // cursor and undo history.
    if (FromPath(check.name) != txbProjectName->text())
        txbProjectName->setText(FromPath(check.name));
    // Set on every check; per the header, it is "" when the name is empty or not admissible.
    strIndexFile = check.indexFilePath;
    if (!check.message.empty()) {
        WindowHost host(this);
        host.Message(check.message, check.title, MsgIcon::Exclamation, MsgButtons::Ok);
    }
    checkingName_ = false;
}

void frmIndexMain::ClearProgressLabels() {
    // lblDifferentWordsFoundSoFar is not among these and keeps its text.
    for (QLabel* label : {lblTotalNumFiles, lblTotalFileSize, lblNowProcessingFile, lblCurrentFile})
        label->clear();
}

// The order of steps matters: later steps re-enable what earlier ones disabled. Without a top
// folder, everything that depends on it is hidden or disabled and the top-file exclusion is reset
// to 0.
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
    // Counts the files in the top folder. The count decides the empty-folder message and the
    // wording of the top-file check box.
    CountMatchingFiles(top, false, false, files, total);
    if (files == 0) {
        lblTopFolderIsEmpty->setText(FromEngine(GetText(TextId::TopFolderHasNoFiles)));
        cmdExcludeFiles->setEnabled(false);
    }
    std::int64_t subfolders = 0;
    CountSubfolders(top, subfolders);
    topHasSubfolders_ = subfolders > 0;
    cmdSelectSubfolders->setEnabled(topHasSubfolders_);
    // The top-file check box appears only when there are both files to exclude and subfolders that
    // would remain.
    chkExcludeFilesInTopFolder->setVisible(files > 0 && subfolders > 0);
    chkExcludeFilesInTopFolder->setText(
        files == 1 ? QStringLiteral("Exclude the single file in the top folder.")
                   : FromEngine("Exclude the" + Str(files) + " files in the top folder."));
    lblNumSubfoldersSelected->show();
    // With no subfolders, the check is reset and the function returns before the
    // included-subfolder controls are set up, so those stay hidden or disabled.
    if (subfolders == 0) {
        SetCheckValue(chkExcludeFilesInTopFolder, 0);
        chkIncludeSubfoldersOfSubfolders->hide();
        txbIncludedFolders->setEnabled(false);
        lblNumSubfoldersSelected->setText(FromEngine(GetText(TextId::TopFolderHasNoSubfolders)));
        return;
    }
    txbIncludedFolders->setEnabled(true);
    chkExcludeFilesInTopFolder->setEnabled(true);
    // The subfolders-of-subfolders box appears only once at least one subfolder is included, with
    // singular wording for exactly one.
    chkIncludeSubfoldersOfSubfolders->setVisible(intNumIncludedSubFolders > 0);
    if (intNumIncludedSubFolders > 0)
        chkIncludeSubfoldersOfSubfolders->setText(FromEngine(
            GetText(intNumIncludedSubFolders == 1 ? TextId::IncludeSubfoldersOfSubfolder
                                                  : TextId::IncludeSubfoldersOfSubfolders)));
    // With no subfolder included, the top-file exclusion cannot stay set and is reset to 0.
    if (intNumIncludedSubFolders == 0) {
        lblNumSubfoldersSelected->setText(FromEngine(GetText(TextId::NoSubfoldersIncluded)));
        SetCheckValue(chkExcludeFilesInTopFolder, 0);
    } else {
        // Re-enables the button even when the top folder has no files, a case that disabled it
        // above, because included subfolders still hold files that can be excluded.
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
    // Exactly one uses its own text. Any other count is put into words, for example 3 gives "Three
    // " followed by the plural text.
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
        // From two files up, each "99" in the text is replaced by the count, for example by "7".
        text = GetText(TextId::FilesExcluded);
        ReplaceAll(text, "99", std::to_string(n));
    }
    lblNumExcludedFiles->setText(FromEngine(text));
    // The label is painted at once, so the count updates while cmdExcludeFiles_Click is still
    // looping over files.
    lblNumExcludedFiles->repaint();
}

void frmIndexMain::DropMissingSubfolders() {
    // The list is re-read from the box first, so paths typed into the box count too. Entries no
    // longer found under the current top folder are dropped, and a count of 0 empties the box.
    intNumIncludedSubFolders =
        SplitFolderNames(PathBoxText(txbIncludedFolders), includedSubfolderList);
    intNumIncludedSubFolders = trovella::DropMissingSubfolders(
        ToPath(txbTopFolder->text()), includedSubfolderList, intNumIncludedSubFolders);
    SetPathBox(txbIncludedFolders,
               intNumIncludedSubFolders > 0 ? JoinLines(includedSubfolderList, false) : "");
    ShowIncludedSubfolderCount();
}

void frmIndexMain::DropMissingExcludedFiles() {
    // Works from excludedFileList as held, not from the box text.
    intNumExcludedFiles = trovella::DropMissingExcludedFiles(ToPath(txbTopFolder->text()),
                                                             excludedFileList, intNumExcludedFiles);
    SetPathBox(txbExcludedFiles, intNumExcludedFiles > 0 ? JoinLines(excludedFileList, false) : "");
    ShowExcludedFileCount();
}

void frmIndexMain::txbExcludedFiles_LostFocus() {
    // The box text is split into lines, sorted and written back joined by "\n". The write happens
    // only when the order or text changed, so the cursor and undo history survive an unchanged
    // box.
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
    // Does nothing while the window is hidden or still loading. Otherwise the focus goes to the
    // first empty setting whose control is enabled, then to the search module once an index
    // exists, then to the listing button.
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
    // All controls follow the flag, but Quit always stays enabled and the create button gets its
    // fixed caption back. Outside listing mode, the create button is also enabled and focused.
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
    // An empty result means the dialog was cancelled, and nothing changes.
    if (folder.empty())
        return;
    // The trailing separator lets a relative path be appended directly, and lets
    // cmdExcludeFiles_Click test files by plain prefix comparison.
    EnsureTrailingSeparator(folder);
    txbTopFolder->setText(FromPath(folder));
    // The lists are pruned before AnalyseTopFolder runs, so its rules see counts that already fit
    // the new folder. The earlier index and word count no longer match this folder and are
    // cleared.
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
    // The subfolder dialog shows at most 13 check boxes.
    dialog.intMaxNumCheckboxes = 13;
    dialog.setWindowIcon(windowIcon());
    // Places the dialog 50 twips above and to the right of the button's top-left corner,
    // stretching to 150 twips short of this window's right edge and 200 twips short of its bottom.
    const QRect own = geometry();
    const int top = own.y() + cmdSelectSubfolders->y() - Px(50);
    const int left = own.x() + cmdSelectSubfolders->x() + Px(50);
    dialog.setGeometry(left, top, own.width() + own.x() - left - Px(150),
                       own.height() + own.y() - top - Px(200));
    // The list is passed only when the count is above 0, so the leftover empty entry is never
    // sent.
    dialog.strFoldersPassedToSelectFoldersForm =
        intNumIncludedSubFolders == 0 ? std::string() : JoinLines(includedSubfolderList, false);
    dialog.Run();
    if (dialog.blnFolderSelectionAccepted) {
        // Trailing line ends are trimmed so the split gives no empty last folder.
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
    // An empty result means the dialog was cancelled. Without a top folder, no relative path can
    // be formed.
    if (chosen.empty() || top.empty())
        return;
    WindowHost host(this);
    const std::string title = ToEngine(cmdExcludeFiles->text());
    // The files must lie where the run would look for them.
    const SelectionRules rules = SelectionRulesFor(Settings());
    const FileSelection selection(rules);
    const auto shown = [](const std::string& path) { return ToEngine(FromPath(path)); };
    // Only the first file's folder is tested. The files of one open-file dialog all come from one
    // folder.
    if (!selection.IsFolderIncluded(FolderPart(chosen[0]))) {
        std::string text;
        if (chosen.size() == 1) {
            text = GetText(TextId::TheFile) + " " + shown(chosen[0]) + kCrLf +
                   GetText(TextId::NotInIndexedFolder);
        } else {
            text = GetText(TextId::ChosenFilesNotInIndexedFolder);
            // Each "N" in the text becomes the count in words, and then the whole message is
            // lowered.
            ReplaceAll(text, "N", NumberInWords(static_cast<long long>(chosen.size())));
            text = LowerCase(text);
        }
        host.Message(text, title, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    bool extensionShown = false;
    for (const std::string& path : chosen) {
        const std::string extension = FileExtension(path, true);
        // A never-indexed extension is reported once per batch; later files with such extensions
        // are skipped without a message.
        if (IsExcludedExtension(extension)) {
            if (!extensionShown) {
                std::string text = GetText(TextId::ExtensionNeverIndexed);
                ReplaceAll(text, "ocx", extension);
                host.Message(text, title, MsgIcon::Information, MsgButtons::Ok);
            }
            extensionShown = true;
            continue;
        }
        // The box is re-read and trimmed on every pass, so paths typed into it since the last sort
        // take part in the duplicate test.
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
        // Resizing to the count drops the placeholder before appending. For example, with count 0
        // the list {""} becomes {} and then {relative}, with count 1.
        excludedFileList.resize(static_cast<std::size_t>(intNumExcludedFiles));
        excludedFileList.push_back(relative);
        ++intNumExcludedFiles;
        SortIgnoringCase(excludedFileList, intNumExcludedFiles);
        SetPathBox(txbExcludedFiles, JoinLines(excludedFileList, false));
        ShowExcludedFileCount();
    }
}

void frmIndexMain::cmdExpandFilepathExclusions_Click() {
    // The editor writes into the filepath box only on Confirm.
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
    // The drive is checked after the box is set, and the box is cleared again when the folder lies
    // on a CD-ROM.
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

void frmIndexMain::cmdQuit_Click() {
    // Tells the launcher to quit as well, and sets abort so that a running pass stops at its next
    // test; close() then runs closeEvent.
    if (frmMain* launcher = frmMain::Instance())
        launcher->blnQuit = true;
    indexControl.abort = true;
    close();
}

void frmIndexMain::lblQuillonSystems_Click() {
    WindowHost host(this);
    LaunchBrowser(GetText(TextId::WebAddress), host);
}

void frmIndexMain::Form_Activate() {
    GuideFocus();
}

void frmIndexMain::closeEvent(QCloseEvent* event) {
    // The close is always accepted. closed_ makes a second close do nothing, so the launcher is
    // told only once.
    event->accept();
    if (closed_)
        return;
    closed_ = true;
    // Abort is set before the launcher is told, and discarding comes last, after the launcher has
    // been handed control.
    indexControl.abort = true;
    if (frmMain* launcher = frmMain::Instance())
        launcher->ModuleClosed();
    life_.Discard();
}

void frmIndexMain::changeEvent(QEvent* event) {
    // Minimizing and restoring swap the short and full captions. Gaining activation re-runs the
    // focus guidance.
    if (event->type() == QEvent::WindowStateChange) {
        FollowWindowState(this, kMinimizedCaption, fullCaption_);
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Form_Activate();
    }
    QWidget::changeEvent(event);
}

void frmIndexMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Form_Activate runs once the shown window is active, so the first focus guidance sees visible
    // controls.
    ActivateWhenShown(this, [this] { Form_Activate(); });
}

bool frmIndexMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txbProjectName && event->type() == QEvent::KeyPress) {
        // A typed space would split the index file's name; pasted text is taken as it is.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the space key, so only the underscore is inserted.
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
        // Only a left-button release on the link label opens the address; all other events,
        // handled or not, go on to the base class.
        lblQuillonSystems_Click();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace trovella
