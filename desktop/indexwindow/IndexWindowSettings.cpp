// The index window's settings: its controls copied to and from an IndexSettings, the
// defaults, the settings selector (save, load) with its settings files, the clear
// selector and the reset.
#include "desktop/indexwindow/IndexWindow.h"

#include "desktop/indexwindow/IndexWindowParts.h"

#include "base/Lists.h"
#include "base/PathNames.h"
#include "base/ProgramTexts.h"
#include "base/Strings.h"
#include "desktop/popup/PopUpWindow.h"
#include "desktop/widgets/DesktopLaunch.h"
#include "desktop/widgets/Text1252.h"
#include "indexing/IndexSettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <initializer_list>

namespace trovella {

namespace {

// Clears the combo, adds the texts in order and selects entry 0. ApplySettingsAction and
// ApplyClearAction act on the selected position, so the order of the texts passed in decides what
// each entry does.
void Refill(QComboBox* box, std::initializer_list<const char*> items) {
    box->clear();
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(0);
}

// A caption up to its first blank: the title of some messages.
std::string FirstWord(const QString& caption) {
    const std::string text = ToEngine(caption);
    // If the caption has no blank, find returns npos and substr keeps the whole caption. If the
    // caption begins with a blank, the title is empty.
    return text.substr(0, text.find(' '));
}

} // namespace

// Resets the window to its starting state: fixed texts, empty boxes, zero counters, default check
// marks and freshly filled selectors. ResetSettings follows it with the same refresh steps that a
// load runs.
void IndexWindow::SetIndexDefaults() {
    IndexCreatedCleared();
    excludeSpecialLettersCheckBox->setText(FromEngine(GetText(TextId::ExcludeAccentedLetters)));
    introLabel->setText(FromEngine(GetText(TextId::IndexIntroduction)));
    numExcludedFilesLabel->clear();
    lastSettingsFile_.clear();
    // This can come back empty; ApplySettingsAction then refuses the entries that save to it.
    defaultSettingsFile_ = DefaultIndexSettingsPath();
    includedSubfolderCount = 0;
    excludedFileCount = 0;
    numSubfoldersSelectedLabel->setText(FromEngine(GetText(TextId::NoSubfoldersIncluded)));
    fileList.clear();
    // These two lists end up holding one empty entry each, not none, while their counts above are
    // 0. ApplySettings rebuilds both from loaded text.
    excludedFileList.assign(1, std::string());
    includedSubfolderList.assign(1, std::string());
    excludedFilesEdit->setToolTip(FromEngine(GetText(TextId::ExcludedFilesTip)));
    // The positions 0 to 3 are the cases in ApplySettingsAction's switch; reordering these texts
    // changes what each choice does.
    Refill(settingsCombo,
           {"Save for next run", "Save to file", "Save in both ways", "Load from file"});
    // Entry 0 ("What?") is a prompt, not an action: ClearChoiceChanged ignores it and
    // ApplyClearAction only shows a message for it. Entries 1 to 8 are its cases.
    Refill(clearCombo,
           {"What?", "Project name", "Title", "Top folder", "Included subfolders", "Excluded files",
            "Excluded filepaths", "Minimum filesize", "Output folder"});
    for (QLabel* label : {totalNumFilesLabel, totalFileSizeLabel, nowProcessingFileLabel,
                          currentFileLabel, differentWordsFoundSoFarLabel})
        label->clear();
    for (QLineEdit* box :
         {outputFolderEdit, topFolderEdit, projectNameEdit, titleEdit, excludedFilepathsEdit})
        box->clear();
    excludedFilesEdit->clear();
    includedFoldersEdit->clear();
    minimumFilesizeEdit->setText(QStringLiteral("1000"));
    SetCheckValue(excludeFilesInTopFolderCheckBox, 0);
    SetCheckValue(includeSubfoldersOfSubfoldersCheckBox, 0);
    SetCheckValue(excludeSpecialLettersCheckBox, 1);
    // A new project reads documents too; one loaded from an older settings file does not.
    SetCheckValue(includeDocumentsCheckBox, 1);
}

// Reads the controls into an IndexSettings without changing them. Folder and file fields pass
// through ToPath and free text through ToEngine. SaveIndexSettings writes the result, and
// LoadIndexSettingsFile is handed it alongside the file.
IndexSettings IndexWindow::Settings() const {
    IndexSettings s;
    // The project name becomes part of a file name: it is kept as the file system writes it.
    s.projectName = ToPath(projectNameEdit->text());
    s.title = ToEngine(titleEdit->text());
    s.excludedFilepaths = ToPath(excludedFilepathsEdit->text());
    s.outputFolder = ToPath(outputFolderEdit->text());
    s.topFolder = ToPath(topFolderEdit->text());
    // The two multi-line boxes are read through PathBoxText rather than text().
    s.excludedFiles = PathBoxText(excludedFilesEdit);
    s.includedFolders = PathBoxText(includedFoldersEdit);
    s.minimumFilesize = ToEngine(minimumFilesizeEdit->text());
    s.excludeFilesInTopFolder = CheckValue(excludeFilesInTopFolderCheckBox);
    s.includeSubfoldersOfSubfolders = CheckValue(includeSubfoldersOfSubfoldersCheckBox);
    s.excludeSpecialLetters = CheckValue(excludeSpecialLettersCheckBox);
    s.includeDocuments = CheckValue(includeDocumentsCheckBox);
    return s;
}

// The reverse of Settings. It also rebuilds the excluded-file and subfolder lists and their counts
// from the loaded texts, so they match the boxes. Labels that depend on them are refreshed
// afterwards by LoadIndexSettings.
void IndexWindow::ApplySettings(const IndexSettings& s) {
    projectNameEdit->setText(FromPath(s.projectName));
    titleEdit->setText(FromEngine(s.title));
    excludedFilepathsEdit->setText(FromPath(s.excludedFilepaths));
    outputFolderEdit->setText(FromPath(s.outputFolder));
    topFolderEdit->setText(FromPath(s.topFolder));
    SetPathBox(excludedFilesEdit, s.excludedFiles);
    // LetterFold::None keeps each excluded file name in its letter case.
    excludedFileCount = SplitLines(s.excludedFiles, excludedFileList, LetterFold::None);
    SetPathBox(includedFoldersEdit, s.includedFolders);
    includedSubfolderCount = SplitFolderNames(s.includedFolders, includedSubfolderList);
    minimumFilesizeEdit->setText(FromEngine(s.minimumFilesize));
    SetCheckValue(excludeFilesInTopFolderCheckBox, s.excludeFilesInTopFolder);
    SetCheckValue(includeSubfoldersOfSubfoldersCheckBox, s.includeSubfoldersOfSubfolders);
    SetCheckValue(excludeSpecialLettersCheckBox, s.excludeSpecialLetters);
    SetCheckValue(includeDocumentsCheckBox, s.includeDocuments);
}

// An empty path means ask the user. The proposed name is the project name plus ".usri", prefixed
// by FolderPart of the last settings file if there is one. With no project name only that folder,
// or nothing, is proposed.
void IndexWindow::SaveIndexSettings(const std::string& path, bool announce) {
    std::string file = path;
    if (file.empty()) {
        const std::string name = ToPath(projectNameEdit->text());
        std::string proposed = name.empty() ? std::string() : name + ".usri";
        if (!lastSettingsFile_.empty())
            proposed = FolderPart(lastSettingsFile_) + proposed;
        file = ChooseSaveFile(this, "Specify file for settings for index module",
                              "Settings file (*.usri)", proposed);
        // Only a file chosen in the dialog is remembered; saves to the default path leave
        // lastSettingsFile_ alone.
        if (!file.empty())
            lastSettingsFile_ = file;
    }
    if (file.empty())
        return;
    // A failed write shows the error and skips both the announcement and the focus move.
    if (const Status error = WriteIndexSettings(file, Settings()); !error.ok()) {
        WindowHost host(this);
        host.Message(error.message(), kSaveSettingsTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // With announce false, case 2 of ApplySettingsAction saves to the default file silently before
    // the file save announces once.
    if (announce)
        PopUp(GetText(TextId::SettingsSaved), 2000, 380, 2000, 4680, 3500);
    if (isVisible() && extractDataButton->isEnabled())
        extractDataButton->setFocus();
}

// An empty path opens a file dialog that starts in the last settings file's folder; cancelling it
// changes nothing. The current settings are passed to LoadIndexSettingsFile along with the file.
void IndexWindow::LoadIndexSettings(const std::string& path) {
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
        if (startupCompleted) {
            WindowHost host(this);
            host.Message(load.message, load.title, MsgIcon::Exclamation, MsgButtons::Ok);
        }
        return;
    }
    // A project loaded from a chosen file is not the one whose index the last run made.
    if (path.empty())
        listFilesButton1->hide();
    ApplySettings(load.settings);
    // Before start-up completes these refresh steps are skipped; GuideFocus runs either way.
    if (startupCompleted) {
        CheckProjectName();
        ClearProgressLabels();
        AnalyseTopFolder();
        ShowExcludedFileCount();
    }
    GuideFocus();
}

// The check comes before the switch, so entry 2 without a default file saves nothing at all rather
// than only the file half. In entry 2, cancelling the file dialog still leaves the default file
// written, but no pop-up appears.
void IndexWindow::ApplySettingsAction() {
    const int entry = settingsCombo->currentIndex();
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

// Choosing an entry only tells the user to press the button; the action itself runs in
// ApplySettingsAction. The message is kept back until start-up has completed and while the button
// is disabled.
void IndexWindow::SettingsChoiceChanged() {
    if (!startupCompleted || !settingsButton->isEnabled())
        return;
    WindowHost host(this);
    host.Message("Now click on the 'Settings' button to do this.",
                 FirstWord(settingsButton->text()), MsgIcon::None, MsgButtons::Ok);
    GuideFocus();
}

// Entry 0 is the prompt entry, so choosing it gives no message. The message is also skipped while
// the window is hidden or the button is disabled.
void IndexWindow::ClearChoiceChanged() {
    if (clearCombo->currentIndex() == 0 || !isVisible() || !clearButton->isEnabled())
        return;
    WindowHost host(this);
    host.Message("Now click on the 'Clear' button to do this.", FirstWord(clearButton->text()),
                 MsgIcon::None, MsgButtons::Ok);
    GuideFocus();
}

// Clears the field chosen in clearCombo. The lambdas share steps: clearing subfolders, excluded
// files or excluded filepaths also blanks the two totals labels.
void IndexWindow::ApplyClearAction() {
    const int entry = clearCombo->currentIndex();
    const auto clearTotals = [this] {
        totalNumFilesLabel->clear();
        totalFileSizeLabel->clear();
    };
    const auto clearSubfolders = [this, &clearTotals] {
        includedFoldersEdit->clear();
        includedSubfolderCount = 0;
        clearTotals();
    };
    const auto clearExcludedFiles = [this, &clearTotals] {
        excludedFilesEdit->clear();
        clearTotals();
        excludedFileCount = 0;
        ShowExcludedFileCount();
    };
    switch (entry) {
    case 0: {
        WindowHost host(this);
        host.Message(GetText(TextId::ChooseWhatToClear), FirstWord(clearButton->text()),
                     MsgIcon::None, MsgButtons::Ok);
        break;
    }
    case 1:
        projectNameEdit->clear();
        // The index and data file names go with the project name.
        indexFile.clear();
        dataFile.clear();
        break;
    case 2:
        titleEdit->clear();
        break;
    // The top folder is the root for the subfolder and excluded-file lists, so those, the progress
    // labels and the created-index state are cleared with it.
    case 3:
        topFolderEdit->clear();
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
        excludedFilepathsEdit->clear();
        clearTotals();
        break;
    case 7:
        minimumFilesizeEdit->clear();
        break;
    case 8:
        outputFolderEdit->clear();
        break;
    default:
        break;
    }
    // Entries 3 to 5 change which files are looked at, so the top folder is analysed again.
    if (entry >= 3 && entry <= 5)
        AnalyseTopFolder();
    GuideFocus();
}

// Runs only on Yes. The refresh after SetIndexDefaults matches the one LoadIndexSettings runs
// after a successful load.
void IndexWindow::ResetSettings() {
    WindowHost host(this);
    if (host.Message(GetText(TextId::ResetQuestion) + kCrLf + GetText(TextId::ResetQuestionEnd),
                     ToEngine(resetButton->text()), MsgIcon::None,
                     MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    SetIndexDefaults();
    CheckProjectName();
    ClearProgressLabels();
    AnalyseTopFolder();
}

} // namespace trovella
