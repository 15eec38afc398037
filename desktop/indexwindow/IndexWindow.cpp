/*
 * The index window builds all its controls at fixed twip positions in the constructor, connects
 * buttons and combo boxes to their slots, and then runs PrepareWindow. PrepareWindow sets
 * defaults, loads the default settings file when one exists, and analyses the top folder. The
 * included subfolders and excluded files are kept twice: in the path boxes, and in vectors with
 * separate counts that can be shorter than the vectors. PathBoxText and SetPathBox translate
 * between the boxes' LF lines and the engine's CR LF. ApplyTopFolderRules re-derives which
 * controls are enabled and what the labels say whenever the top folder or the subfolder selection
 * changes.
 */
#include "desktop/indexwindow/IndexWindow.h"

#include "desktop/indexwindow/IndexWindowParts.h"

#include "base/FileSystemQueries.h"
#include "base/Letters.h"
#include "base/Lists.h"
#include "base/NumberFormat.h"
#include "base/PathNames.h"
#include "base/ProgramIdentity.h"
#include "base/ProgramTexts.h"
#include "base/QuickSort.h"
#include "base/Strings.h"
#include "desktop/indexwindow/ExclusionsDialog.h"
#include "desktop/indexwindow/SubfolderDialog.h"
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
#include "indexing/ExclusionEditing.h"
#include "indexing/FileSelection.h"
#include "indexing/FolderStatistics.h"
#include "indexing/IndexRun.h"
#include "indexing/IndexSettingsFile.h"
#include "indexing/ProjectName.h"
#include "indexing/SubfolderCaptions.h"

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
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <initializer_list>

namespace trovella {

namespace {

// The fixed client size in twips; the constructor converts it with Px.
constexpr int kClientWidth = 9600;  // twips
constexpr int kClientHeight = 9500; // twips
// The module's minimized caption and the run button's caption; SetControlsEnabled restores the
// latter.
constexpr const char* kMinimizedCaption = "TRVL -- Index Module";
constexpr const char* kCreateIndexFileCaption = "Create index file";

// The index window's labels take Tahoma like its buttons.
QLabel* TahomaLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    QLabel* label = Label(parent, name, caption, left, top, width, height);
    label->setFont(WindowFont("Tahoma", 8));
    return label;
}

// A multi-line box without wrapping whose scroll bars are always shown. The position arguments are
// twips, as for the other controls.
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

// Drops the CR of each CR LF, so the box holds plain LF lines. A lone CR is kept.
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
    // Unchecked, and any other state, gives 0.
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
    // Tristate is enabled only for a greyed value. A box set to 0 or 1 therefore cannot be clicked
    // into the greyed state, while a box loaded as 2 can cycle through it.
    box->setTristate(value == 2);
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

// Sorts only the first count entries, over the inclusive range 0 to count - 1; entries beyond
// count are left as they are. With fewer than two entries there is nothing to sort.
void SortIgnoringCase(std::vector<std::string>& list, int count) {
    if (count > 1)
        SortAscending(list, 0, count - 1, 0, true);
}

// Maps each setting field to the control that shows it. None gives nullptr, and so does any value
// outside the listed cases, through the return after the switch.
QWidget* IndexWindow::ControlOf(SettingField field) const {
    switch (field) {
    case SettingField::None:
        return nullptr;
    case SettingField::ProjectName:
        return projectNameEdit;
    case SettingField::Title:
        return titleEdit;
    case SettingField::TopFolder:
        return topFolderButton;
    case SettingField::OutputFolder:
        return outputFolderButton;
    case SettingField::ExcludedFiles:
        return excludedFilesEdit;
    case SettingField::MinimumFileSize:
        return minimumFilesizeEdit;
    }
    return nullptr;
}

// Each control is created with its name, caption and left, top, width and height in twips, in the
// order of the initialiser list.
IndexWindow::IndexWindow()
    : ModuleWindow(kMinimizedCaption),
      introLabel(TahomaLabel(this, "lblIntro", "", 120, 90, 9360, 600)),
      projectNameLabel(TahomaLabel(this, "lblProjectName", "Project name:", 120, 780, 1500, 300)),
      projectNameEdit(TextBox(this, "txbProjectName", false, 1680, 740, 2400, 330)),
      searchDomainLabel(TahomaLabel(this, "lblSearchDomain", "Title:", 4320, 780, 700, 300)),
      titleEdit(TextBox(this, "txbTitle", false, 5040, 740, 4440, 330)),
      topFolderButton(Button(this, "cmdTopFolder", "Top folder", 120, 1200, 1620, 360)),
      topFolderEdit(TextBox(this, "txbTopFolder", true, 1800, 1200, 7680, 360)),
      excludeFilesInTopFolderCheckBox(
          Check(this, "chkExcludeFilesInTopFolder", "", 1800, 1650, 7680, 300)),
      topFolderIsEmptyLabel(TahomaLabel(this, "lblTopFolderIsEmpty", "", 1800, 1610, 7680, 300)),
      selectSubfoldersButton(
          Button(this, "cmdSelectSubfolders", "Include subfolders", 120, 2040, 1620, 360)),
      includedFoldersEdit(ListBox(this, "txbIncludedFolders", true, 1800, 2040, 4440, 960)),
      numSubfoldersSelectedLabel(
          TahomaLabel(this, "lblNumSubfoldersSelected", "", 6360, 2040, 3120, 600)),
      includeSubfoldersOfSubfoldersCheckBox(
          Check(this, "chkIncludeSubfoldersOfSubfolders", "", 1800, 3060, 7680, 300)),
      excludeFilesButton(Button(this, "cmdExcludeFiles", "Exclude files", 120, 3480, 1620, 360)),
      excludedFilesEdit(ListBox(this, "txbExcludedFiles", false, 1800, 3480, 4440, 960)),
      numExcludedFilesLabel(TahomaLabel(this, "lblNumExcludedFiles", "", 6360, 3480, 3120, 600)),
      excludeFilepathsContainingLabel(TahomaLabel(this, "lblExcludeFilepathsContaining",
                                                  "Exclude filepaths containing:", 120, 4580, 2700,
                                                  300)),
      excludedFilepathsEdit(TextBox(this, "txbExcludedFilepaths", false, 2880, 4540, 5400, 330)),
      expandFilepathExclusionsButton(
          Button(this, "cmdExpandFilepathExclusions", "Expand", 8400, 4530, 1080, 350)),
      minFilesizeLabel(TahomaLabel(
          this, "lblMinFilesize", "Minimum filesize (bytes) for inclusion:", 120, 5000, 3600, 300)),
      minimumFilesizeEdit(TextBox(this, "txbMinimumFilesize", false, 3780, 4960, 900, 330)),
      excludeSpecialLettersCheckBox(
          Check(this, "chkExcludeSpecialLetters", "", 4900, 5000, 4580, 300)),
      includeDocumentsCheckBox(Check(this, "chkIncludeDocuments",
                                     "Include documents (PDF, ODF, Office, EPUB)", 4900, 5340, 4580,
                                     300)),
      outputFolderButton(Button(this, "cmdOutputFolder", "Output folder", 120, 5800, 1620, 360)),
      outputFolderEdit(TextBox(this, "txbOutputFolder", true, 1800, 5800, 7680, 360)),
      resetButton(Button(this, "cmdReset", "Reset", 120, 6340, 1000, 360)),
      clearCombo(DropDown(this, "cboClear", 2440, 6340, 1960, 360)),
      clearButton(Button(this, "cmdClear", "Clear -->", 1260, 6340, 1100, 360)),
      settingsCombo(DropDown(this, "cboSettings", 6980, 6340, 2500, 360)),
      settingsButton(Button(this, "cmdSettings", "Settings -->", 5560, 6340, 1340, 360)),
      listFilesButton0(Button(this, "cmdListFiles_0", "List files", 120, 6880, 1500, 360)),
      listFilesButton1(
          Button(this, "cmdListFiles_1", "List files which were indexed", 1740, 6880, 2700, 360)),
      extractDataButton(
          Button(this, "cmdExtractData", kCreateIndexFileCaption, 4560, 6880, 2000, 360)),
      totalNumFilesLabel(TahomaLabel(this, "lblTotalNumFiles", "", 120, 7720, 4600, 300)),
      totalFileSizeLabel(TahomaLabel(this, "lblTotalFileSize", "", 4800, 7720, 4680, 300)),
      nowProcessingFileLabel(TahomaLabel(this, "lblNowProcessingFile", "", 120, 8020, 9360, 300)),
      currentFileLabel(TahomaLabel(this, "lblCurrentFile", "", 120, 8320, 9360, 480)),
      differentWordsFoundSoFarLabel(
          TahomaLabel(this, "lblDifferentWordsFoundSoFar", "", 120, 8800, 9360, 300)),
      switchToSearchModuleButton(
          Button(this, "cmdSwitchToSearchModule", "Go to search module", 6680, 6880, 1900, 360)),
      quitButton(Button(this, "cmdQuit", "Quit", 8680, 6880, 800, 360)),
      userManualLabel(TahomaLabel(this, "lblUserManual", "", 3000, 9140, 1700, 300)),
      userManualURLLabel(TahomaLabel(this, "lblUserManualURL", "", 4700, 9140, 4780, 300)),
      quillonSystemsLabel(
          TahomaLabel(this, "lblQuillonSystems", "Quillon Systems", 120, 9140, 2000, 300)) {
    setObjectName("frmIndexMain");
    setFixedSize(Px(kClientWidth), Px(kClientHeight));
    // Below the buttons while a run goes: its share of bytes and the time it still takes.
    runProgressBar = new QProgressBar(this);
    // The bar and timeLeftLabel start hidden and share the row at 7340 with rereadCheckBox at
    // 7300.
    PlaceWidget(runProgressBar, kRunProgressBar, 120, 7340, 6000, 260);
    runProgressBar->setTextVisible(false);
    runProgressBar->hide();
    timeLeftLabel = TahomaLabel(this, kTimeLeftLabel, "", 6240, 7340, 3240, 300);
    timeLeftLabel->hide();
    // Under the run button; the progress bar takes its row while a run goes.
    rereadCheckBox =
        Check(this, "chkReadEveryFileAgain", "Read every file again", 4560, 7300, 2700, 300);
    rereadCheckBox->setToolTip(
        QStringLiteral("Read every file, also those that look unchanged since the last run "
                       "(a file changed through a memory map can keep its times)."));
    setFont(WindowFont("Arial", 8));
    for (QLabel* label :
         {introLabel, numSubfoldersSelectedLabel, numExcludedFilesLabel, currentFileLabel})
        label->setWordWrap(true);
    // The tooltip states the limit of 17 characters, but the real limit is kMaxProjectNameLength.
    projectNameEdit->setMaxLength(kMaxProjectNameLength);
    projectNameEdit->setToolTip(QStringLiteral("Maximum 17 characters."));
    titleEdit->setToolTip(QStringLiteral("This is a title for the project."));
    topFolderEdit->setToolTip(QStringLiteral("This is the folder containing top-level files.  "
                                             "Click on 'Top folder' to specify."));
    outputFolderEdit->setToolTip(QStringLiteral("This is the folder where the index file will be "
                                                "created.  Click on 'Output folder' to specify."));
    excludedFilepathsEdit->setToolTip(
        QStringLiteral("Filepaths containing these character strings will be excluded.  "
                       "Separate strings with comma."));
    // At most five characters, so the minimum file size can be typed as at most 99999.
    minimumFilesizeEdit->setMaxLength(5);
    listFilesButton1->hide();
    QPalette linkPalette = quillonSystemsLabel->palette();
    linkPalette.setColor(QPalette::WindowText, kDarkBlue);
    quillonSystemsLabel->setPalette(linkPalette);
    quillonSystemsLabel->setCursor(Qt::PointingHandCursor);
    // Three widgets are watched. eventFilter opens the web site on a left click on this label,
    // turns a typed space in the project name into an underscore, and reacts when the name or
    // excluded files box loses focus.
    quillonSystemsLabel->installEventFilter(this);
    projectNameEdit->installEventFilter(this);
    excludedFilesEdit->installEventFilter(this);

    connect(topFolderButton, &QPushButton::clicked, this, &IndexWindow::ChooseTopFolder);
    connect(outputFolderButton, &QPushButton::clicked, this, &IndexWindow::ChooseOutputFolder);
    connect(selectSubfoldersButton, &QPushButton::clicked, this, &IndexWindow::SelectSubfolders);
    connect(excludeFilesButton, &QPushButton::clicked, this, &IndexWindow::EditExcludedFiles);
    connect(expandFilepathExclusionsButton, &QPushButton::clicked, this,
            &IndexWindow::EditFilepathExclusions);
    connect(extractDataButton, &QPushButton::clicked, this, &IndexWindow::BuildIndex);
    // Both list buttons share one slot and are told apart by the argument, 0 or 1. The second
    // button starts hidden.
    connect(listFilesButton0, &QPushButton::clicked, this, [this] { ShowFileList(0); });
    connect(listFilesButton1, &QPushButton::clicked, this, [this] { ShowFileList(1); });
    connect(switchToSearchModuleButton, &QPushButton::clicked, this,
            &IndexWindow::SwitchToSearchModule);
    connect(quitButton, &QPushButton::clicked, this, &IndexWindow::QuitModule);
    connect(settingsButton, &QPushButton::clicked, this, &IndexWindow::ApplySettingsAction);
    connect(settingsCombo, &QComboBox::activated, this, &IndexWindow::SettingsChoiceChanged);
    connect(clearButton, &QPushButton::clicked, this, &IndexWindow::ApplyClearAction);
    connect(clearCombo, &QComboBox::activated, this, &IndexWindow::ClearChoiceChanged);
    connect(resetButton, &QPushButton::clicked, this, &IndexWindow::ResetSettings);
    connect(excludeSpecialLettersCheckBox, &QCheckBox::clicked, this, &IndexWindow::GuideFocus);
    connect(includeDocumentsCheckBox, &QCheckBox::clicked, this, &IndexWindow::GuideFocus);

    // Runs after every control exists and every connection is made, because PrepareWindow fills
    // controls and may trigger their slots.
    PrepareWindow();
    KeepTextsWhole(this);
}

IndexWindow::~IndexWindow() = default;

void IndexWindow::PrepareWindow() {
    // While this is false, GuideFocus and the focus-out handling in eventFilter do nothing. This
    // keeps defaults and loaded settings from setting off checks or moving the focus halfway
    // through.
    startupCompleted = false;
    SetModuleCaption(GetText(TextId::IndexModuleName));
    SetManualLink(this, userManualLabel, userManualURLLabel, GetText(TextId::IndexManualPage),
                  GetText(TextId::IndexManualPage));
    SetIndexDefaults();
    // The settings file is loaded only when a name is set and the file exists; otherwise the
    // defaults just set stand.
    if (!defaultSettingsFile_.empty() && FileExists(defaultSettingsFile_))
        LoadIndexSettings(defaultSettingsFile_);
    CheckProjectName();
    ClearProgressLabels();
    AnalyseTopFolder();
    // Sorts and counts the excluded files a loaded settings file may have put in the box.
    if (!excludedFilesEdit->toPlainText().isEmpty())
        TidyExcludedFiles();
    // The empty-folder label sits 40 twips above the check box, in the same place.
    topFolderIsEmptyLabel->move(excludeFilesInTopFolderCheckBox->x(),
                                excludeFilesInTopFolderCheckBox->y() - Px(40));
    // The two share one place and are never shown together; the box must stay clickable.
    excludeFilesInTopFolderCheckBox->raise();
    SetBackColor(this, ProgramIdentity().backColour);
    startupCompleted = true;
}

std::string IndexWindow::NumberInWords(long long n) {
    static const char* const kUnits[] = {
        "No",       "One",     "Two",     "Three",     "Four",     "Five",     "Six",
        "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
        "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty"};
    static const char* const kTens[] = {"Twenty", "Thirty",  "Forty",  "Fifty",
                                        "Sixty",  "Seventy", "Eighty", "Ninety"};
    // 0 to 20 come from the table, so 0 gives "No". 21 to 99 join a tens word with a lowercased
    // unit: 47 gives kTens[47 / 10 - 2] = "Forty", then "Forty seven". Anything else, including
    // negative numbers, is written as grouped digits.
    if (n >= 0 && n <= 20)
        return kUnits[n];
    if (n > 20 && n <= 99) {
        std::string words = kTens[n / 10 - 2];
        if (n % 10 != 0) {
            std::string unit = kUnits[n % 10];
            // Lowercases the first letter by ASCII arithmetic; every unit word starts with an
            // uppercase ASCII letter.
            unit[0] = static_cast<char>(unit[0] - 'A' + 'a');
            words += " " + unit;
        }
        return words;
    }
    return GroupDigits(n);
}

void IndexWindow::CheckProjectName() {
    // Guards against re-entry while a check is running, for example from an event delivered while
    // its message box is open.
    if (checkingName_)
        return;
    checkingName_ = true;
    const ProjectNameCheck check = trovella::CheckProjectName(ToPath(projectNameEdit->text()),
                                                              ToPath(outputFolderEdit->text()));
    // The name is written back only when the check changed it, so an unchanged box keeps its
    // cursor.
    if (FromPath(check.name) != projectNameEdit->text())
        projectNameEdit->setText(FromPath(check.name));
    // indexFile follows every check, even when a message is shown.
    indexFile = check.indexFilePath;
    if (!check.message.empty()) {
        WindowHost host(this);
        host.Message(check.message, check.title, MsgIcon::Exclamation, MsgButtons::Ok);
    }
    checkingName_ = false;
}

void IndexWindow::ClearProgressLabels() {
    for (QLabel* label :
         {totalNumFilesLabel, totalFileSizeLabel, nowProcessingFileLabel, currentFileLabel})
        label->clear();
}

void IndexWindow::ApplyTopFolderRules() {
    // With no top folder, every control that depends on it is disabled or hidden and the top-files
    // exclusion is reset to 0.
    topFolderIsEmptyLabel->clear();
    const std::string top = ToPath(topFolderEdit->text());
    const bool hasTop = !top.empty();
    excludeFilesButton->setEnabled(hasTop);
    numExcludedFilesLabel->setVisible(hasTop);
    topFolderIsEmptyLabel->setVisible(hasTop);
    excludedFilesEdit->setEnabled(hasTop);
    if (!hasTop) {
        topHasSubfolders_ = false;
        SetCheckValue(excludeFilesInTopFolderCheckBox, 0);
        excludeFilesInTopFolderCheckBox->hide();
        selectSubfoldersButton->setEnabled(false);
        includeSubfoldersOfSubfoldersCheckBox->hide();
        numSubfoldersSelectedLabel->hide();
        return;
    }
    std::int64_t files = 0;
    double total = 0;
    // A top folder that cannot be listed shows as one without files and subfolders.
    (void)CountMatchingFiles(top, false, false, files, total);
    // The empty-folder text goes into the label that shares its place with the hidden top-files
    // check box, and excluding files is disabled.
    if (files == 0) {
        topFolderIsEmptyLabel->setText(FromEngine(GetText(TextId::TopFolderHasNoFiles)));
        excludeFilesButton->setEnabled(false);
    }
    std::int64_t subfolders = 0;
    (void)CountSubfolders(top, subfolders);
    topHasSubfolders_ = subfolders > 0;
    selectSubfoldersButton->setEnabled(topHasSubfolders_);
    // The top-files check box is shown only when the top folder has both files and subfolders. Its
    // caption is singular for one file.
    excludeFilesInTopFolderCheckBox->setVisible(files > 0 && subfolders > 0);
    excludeFilesInTopFolderCheckBox->setText(
        files == 1 ? QStringLiteral("Exclude the single file in the top folder.")
                   : FromEngine("Exclude the" + Str(files) + " files in the top folder."));
    numSubfoldersSelectedLabel->show();
    // Without subfolders, the subfolder controls stay inactive and the top-files exclusion is
    // reset.
    if (subfolders == 0) {
        SetCheckValue(excludeFilesInTopFolderCheckBox, 0);
        includeSubfoldersOfSubfoldersCheckBox->hide();
        includedFoldersEdit->setEnabled(false);
        numSubfoldersSelectedLabel->setText(FromEngine(GetText(TextId::TopFolderHasNoSubfolders)));
        return;
    }
    includedFoldersEdit->setEnabled(true);
    excludeFilesInTopFolderCheckBox->setEnabled(true);
    // The option for subfolders of subfolders appears only once a subfolder is included, worded
    // for one or for several.
    includeSubfoldersOfSubfoldersCheckBox->setVisible(includedSubfolderCount > 0);
    if (includedSubfolderCount > 0)
        includeSubfoldersOfSubfoldersCheckBox->setText(FromEngine(
            GetText(includedSubfolderCount == 1 ? TextId::IncludeSubfoldersOfSubfolder
                                                : TextId::IncludeSubfoldersOfSubfolders)));
    // With no subfolder included, the top-files exclusion is reset to 0.
    if (includedSubfolderCount == 0) {
        numSubfoldersSelectedLabel->setText(FromEngine(GetText(TextId::NoSubfoldersIncluded)));
        SetCheckValue(excludeFilesInTopFolderCheckBox, 0);
    } else {
        // Re-enables excluding files even when the top folder itself was found empty, because
        // included subfolders are then part of the run.
        excludeFilesButton->setEnabled(true);
        ShowIncludedSubfolderCount();
    }
}

void IndexWindow::AnalyseTopFolder() {
    // Recomputes the controls first and then clears every count and progress label.
    ApplyTopFolderRules();
    totalNumFilesLabel->clear();
    totalFileSizeLabel->clear();
    ClearProgressLabels();
}

void IndexWindow::ShowIncludedSubfolderCount() {
    const int n = includedSubfolderCount;
    numSubfoldersSelectedLabel->setText(
        FromEngine(n == 1 ? GetText(TextId::OneSubfolderIncluded)
                          : NumberInWords(n) + " " + GetText(TextId::SubfoldersIncluded)));
}

void IndexWindow::ShowExcludedFileCount() {
    const int n = excludedFileCount;
    std::string text;
    if (n == 0) {
        text = "No files are excluded.";
    } else if (n == 1) {
        text = "One file is excluded.";
    } else {
        text = GetText(TextId::FilesExcluded);
        // The text's "99" stands for the count, so 5 excluded files put "5" in its place.
        ReplaceAll(text, "99", std::to_string(n));
    }
    numExcludedFilesLabel->setText(FromEngine(text));
    numExcludedFilesLabel->repaint();
}

void IndexWindow::DropMissingSubfolders() {
    // The order matters: the list is rebuilt from the box, then pruned against the current top
    // folder, then written back. The box is what the user may have changed.
    includedSubfolderCount =
        SplitFolderNames(PathBoxText(includedFoldersEdit), includedSubfolderList);
    includedSubfolderCount = trovella::DropMissingSubfolders(
        ToPath(topFolderEdit->text()), includedSubfolderList, includedSubfolderCount);
    SetPathBox(includedFoldersEdit,
               includedSubfolderCount > 0 ? JoinLines(includedSubfolderList, false) : "");
    ShowIncludedSubfolderCount();
}

void IndexWindow::DropMissingExcludedFiles() {
    // Works on excludedFileList as it stands, not on a fresh reading of the box; TidyExcludedFiles
    // is what re-reads it.
    excludedFileCount = trovella::DropMissingExcludedFiles(ToPath(topFolderEdit->text()),
                                                           excludedFileList, excludedFileCount);
    SetPathBox(excludedFilesEdit, excludedFileCount > 0 ? JoinLines(excludedFileList, false) : "");
    ShowExcludedFileCount();
}

void IndexWindow::TidyExcludedFiles() {
    excludedFileCount =
        SplitLines(PathBoxText(excludedFilesEdit), excludedFileList, LetterFold::None);
    SortIgnoringCase(excludedFileList, excludedFileCount);
    const QString sorted =
        excludedFileCount > 0 ? FromPath(JoinList(excludedFileList, "\n", false)) : QString();
    if (sorted != excludedFilesEdit->toPlainText())
        excludedFilesEdit->setPlainText(sorted);
    ShowExcludedFileCount();
}

void IndexWindow::GuideFocus() {
    // Does nothing while the window is hidden or still being prepared.
    if (!isVisible() || !startupCompleted)
        return;
    // The focus goes to the first empty required field, in the order name, top folder, title,
    // output folder. It goes to the search module button only after an index has been created, and
    // otherwise to List files.
    if (projectNameEdit->text().isEmpty() && projectNameEdit->isEnabled())
        projectNameEdit->setFocus();
    else if (topFolderEdit->text().isEmpty() && topFolderButton->isEnabled())
        topFolderButton->setFocus();
    else if (titleEdit->text().isEmpty() && titleEdit->isEnabled())
        titleEdit->setFocus();
    else if (outputFolderEdit->text().isEmpty() && outputFolderButton->isEnabled())
        outputFolderButton->setFocus();
    else if (indexCreated && switchToSearchModuleButton->isEnabled())
        switchToSearchModuleButton->setFocus();
    else if (listFilesButton0->isEnabled())
        listFilesButton0->setFocus();
}

void IndexWindow::SetControlsEnabled(bool enabled) {
    EnableControls(this, enabled);
    // Outside listing mode, the run button is enabled again and focused, whatever EnableControls
    // did. Quit stays enabled in every case, and the run button's caption is always restored.
    if (!listingMode_) {
        extractDataButton->setEnabled(true);
        if (isVisible())
            extractDataButton->setFocus();
    }
    quitButton->setEnabled(true);
    extractDataButton->setText(QString::fromLatin1(kCreateIndexFileCaption));
}

void IndexWindow::ChooseTopFolder() {
    std::string folder =
        ChooseFolder(this, "Specify top folder containing files and subfolders to be indexed",
                     ToPath(topFolderEdit->text()));
    if (folder.empty())
        return;
    // The separator is added before the folder is stored, so EditExcludedFiles can take paths
    // relative to it by cutting off its length. The subfolders and excluded files are then checked
    // against the new top folder.
    EnsureTrailingSeparator(folder);
    topFolderEdit->setText(FromPath(folder));
    DropMissingSubfolders();
    DropMissingExcludedFiles();
    SetCheckValue(excludeFilesInTopFolderCheckBox, 0);
    AnalyseTopFolder();
    IndexCreatedCleared();
    differentWordsFoundSoFarLabel->clear();
}

void IndexWindow::SelectSubfolders() {
    WindowHost host(this);
    if (topFolderEdit->text().isEmpty()) {
        // Without a top folder there is nothing to choose from. The message is titled with the
        // button's caption.
        host.Message(GetText(TextId::SpecifyTopFolderFirst),
                     ToEngine(selectSubfoldersButton->text()), MsgIcon::None, MsgButtons::Ok);
        return;
    }
    SubfolderDialog dialog(this);
    dialog.folderSelectionAccepted = false;
    dialog.caption = GetText(TextId::SelectSubfoldersCaption);
    dialog.topFolder = ToPath(topFolderEdit->text());
    dialog.maxCheckboxes = 13;
    dialog.setWindowIcon(windowIcon());
    const QRect own = geometry();
    // The dialog's top-left corner is 50 twips above and 50 right of the button's corner. It
    // reaches to 150 twips short of the window's right edge and 200 short of its bottom.
    const int top = own.y() + selectSubfoldersButton->y() - Px(50);
    const int left = own.x() + selectSubfoldersButton->x() + Px(50);
    dialog.setGeometry(left, top, own.width() + own.x() - left - Px(150),
                       own.height() + own.y() - top - Px(200));
    // The current selection is handed over as lines, or as empty when none is included.
    dialog.foldersForSubfolderDialog =
        includedSubfolderCount == 0 ? std::string() : JoinLines(includedSubfolderList, false);
    dialog.Run();
    if (dialog.folderSelectionAccepted) {
        // Only on acceptance: trailing line ends are trimmed, and the box, the list and the count
        // are replaced before the controls are recomputed with the new count.
        const std::string chosen = TrimTrailingLineEnds(dialog.foldersFromSubfolderDialog);
        SetPathBox(includedFoldersEdit, chosen);
        includedSubfolderCount = SplitFolderNames(chosen, includedSubfolderList);
        AnalyseTopFolder();
        ShowExcludedFileCount();
    }
    GuideFocus();
}

void IndexWindow::EditExcludedFiles() {
    const std::string top = ToPath(topFolderEdit->text());
    const std::vector<std::string> chosen =
        ChooseOpenFiles(this, GetText(TextId::SelectFilesToExclude), std::string(), top);
    // A cancelled choice or a missing top folder does nothing.
    if (chosen.empty() || top.empty())
        return;
    WindowHost host(this);
    const std::string title = ToEngine(excludeFilesButton->text());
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
            // The text's "N" is replaced by the count in words, for example "Three", and then the
            // whole message is lowercased.
            ReplaceAll(text, "N", NumberInWords(static_cast<long long>(chosen.size())));
            text = LowerCase(text);
        }
        host.Message(text, title, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    bool extensionShown = false;
    for (const std::string& path : chosen) {
        const std::string extension = FileExtension(path, true);
        // The never-indexed message appears once per choice, naming the first such extension.
        // Every file with an excluded extension is skipped.
        if (IsExcludedExtension(extension)) {
            if (!extensionShown) {
                std::string text = GetText(TextId::ExtensionNeverIndexed);
                ReplaceAll(text, "ocx", extension);
                host.Message(text, title, MsgIcon::Information, MsgButtons::Ok);
            }
            extensionShown = true;
            continue;
        }
        // The box is re-read for each file, trimmed, rewritten and split again, so the list always
        // matches the box before the duplicate check.
        const std::string box = std::string(TrimSpaces(PathBoxText(excludedFilesEdit)));
        SetPathBox(excludedFilesEdit, box);
        excludedFileCount = SplitLines(box, excludedFileList, LetterFold::None);
        // A file outside the top folder cannot be named relative to it.
        if (path.compare(0, top.size(), top) != 0)
            continue;
        // For example, top "C:\data\" and path "C:\data\a\b.txt" give "a\b.txt". This relies on
        // the trailing separator that ChooseTopFolder adds.
        const std::string relative = path.substr(top.size());
        // The run looks excluded files up by their exact paths: "a.txt" is not "A.txt". The
        // box may not be sorted yet, and paths need not be in Windows-1252, whose folding
        // the sorted search relies on: the whole list is searched.
        if (IsInList(relative, excludedFileList, 0, excludedFileCount, false, true)) {
            host.Message(GetText(TextId::TheFile) + " " + shown(path) + kCrLf +
                             GetText(TextId::AlreadyExcluded),
                         title, MsgIcon::Information, MsgButtons::Ok);
            continue;
        }
        // Drops any stale entries beyond the count before the new path is appended, so the new
        // path lands at index excludedFileCount.
        excludedFileList.resize(static_cast<std::size_t>(excludedFileCount));
        excludedFileList.push_back(relative);
        ++excludedFileCount;
        // The list is re-sorted, and the box and count label redrawn, after each added file.
        SortIgnoringCase(excludedFileList, excludedFileCount);
        SetPathBox(excludedFilesEdit, JoinLines(excludedFileList, false));
        ShowExcludedFileCount();
    }
}

void IndexWindow::EditFilepathExclusions() {
    // The editor writes confirmed strings straight into excludedFilepathsEdit; nothing else here
    // needs updating.
    ExclusionsDialog editor(this, excludedFilepathsEdit);
    editor.Run();
}

void IndexWindow::ChooseOutputFolder() {
    std::string folder =
        ChooseFolder(this, "Specify folder for output files", ToPath(outputFolderEdit->text()));
    if (folder.empty())
        return;
    EnsureTrailingSeparator(folder);
    outputFolderEdit->setText(FromPath(folder));
    ClearProgressLabels();
    // Starts as unknown in case GetDriveInfo leaves it unset. Only a CD-ROM drive is refused, and
    // then the box is emptied again.
    int driveType = kDriveUnknown;
    std::uint64_t serial = 0;
    GetDriveInfo(folder, driveType, serial);
    if (driveType == kDriveCdRom) {
        WindowHost host(this);
        host.Message("The output folder cannot be located on a CD-ROM.", "Error",
                     MsgIcon::Exclamation, MsgButtons::Ok);
        outputFolderEdit->clear();
        return;
    }
    if (extractDataButton->isEnabled())
        extractDataButton->setFocus();
}

void IndexWindow::QuitModule() {
    // Marks the quit request in the shared session, when there is one, and asks any running index
    // run to stop before the window closes.
    if (ProgramSession* shared = ProgramSession::Current())
        shared->quitRequested = true;
    indexControl.abort = true;
    close();
}

void IndexWindow::OpenWebSite() {
    WindowHost host(this);
    LaunchBrowser(GetText(TextId::WebAddress), host);
}

void IndexWindow::RefreshOnActivation() {
    GuideFocus();
}

void IndexWindow::StopOperations() {
    indexControl.abort = true;
}

bool IndexWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == projectNameEdit && event->type() == QEvent::KeyPress) {
        // A typed space would split the index file's name; pasted text is taken as it is.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the key, so only the underscore is inserted.
        if (key->text() == QLatin1String(" ")) {
            projectNameEdit->insert(QStringLiteral("_"));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && startupCompleted &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Only the user's move to another control counts, not a message box or another
        // window taking the focus.
        if (watched == projectNameEdit)
            CheckProjectName();
        else if (watched == excludedFilesEdit)
            TidyExcludedFiles();
    } else if (watched == quillonSystemsLabel && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenWebSite();
    }
    // Every event except a typed space is passed on, including the focus-outs handled above.
    return QWidget::eventFilter(watched, event);
}

} // namespace trovella
