// The index window's settings: its controls copied to and from an IndexSettings, the
// defaults, the settings selector (save, load) with its settings files, the clear
// selector and the reset.
#include "indexui/frmIndexMain.h"

#include "indexui/IndexWindowParts.h"

#include "gui/DesktopLaunch.h"
#include "gui/Text1252.h"
#include "indexui/IndexSettingsFile.h"
#include "shell/Lists.h"
#include "shell/PathNames.h"
#include "shell/ProgramTexts.h"
#include "shell/Strings.h"
#include "shell/frmPopUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <initializer_list>

namespace trovella {

namespace {

// Replaces a combo box's entries and selects the first, so no entry from before the refill stays
// chosen.
void Refill(QComboBox* box, std::initializer_list<const char*> items) {
    box->clear();
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(0);
}

// A caption up to its first blank: the title of some messages.
std::string FirstWord(const QString& caption) {
    const std::string text = ToEngine(caption);
    // Without a blank, find gives npos and the whole caption is returned.
    return text.substr(0, text.find(' '));
}

} // namespace

// Puts every control, count and list back to its start state and reloads the texts and selector
// entries. The excluded-file and subfolder lists keep one empty entry and not zero entries.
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
    // The default minimum file size; the special-letters box starts ticked.
    txbMinimumFilesize->setText(QStringLiteral("1000"));
    SetCheckValue(chkExcludeFilesInTopFolder, 0);
    SetCheckValue(chkIncludeSubfoldersOfSubfolders, 0);
    SetCheckValue(chkExcludeSpecialLetters, 1);
}

// Reads the controls into an IndexSettings. Paths and the project name go through ToPath, while
// the title and minimum size go through ToEngine.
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

// The reverse of Settings. It also rebuilds the excluded-file and subfolder lists and their counts
// from the texts, because the rest of the window works from those.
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

// With an empty path, a save dialog proposes "<project name>.usri" in the folder of the last
// settings file. Cancelling the dialog saves nothing.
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
    // A failed write shows its error and skips the announcement and the focus change.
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
    // The checks and messages that follow a load run only once start-up has completed; at
    // start-up, only the values are applied.
    if (blnStartupCompleted) {
        CheckProjectName();
        ClearProgressLabels();
        AnalyseTopFolder();
        ShowExcludedFileCount();
    }
    GuideFocus();
}

void frmIndexMain::cmdSettings_Click() {
    // Entries: 0 saves to the default file, 1 saves to a chosen file, 2 does both, and 3 loads.
    const int entry = cboSettings->currentIndex();
    // Entries 0 and 2 both write the default file, which is unknown when its path came back empty.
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
        // The default file is written silently, so the chosen-file save announces it only once.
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

// Choosing an entry only points to the Settings button; nothing is saved or loaded until that
// button is clicked.
void frmIndexMain::cboSettings_Click() {
    if (!blnStartupCompleted || !cmdSettings->isEnabled())
        return;
    WindowHost host(this);
    host.Message("Now click on the 'Settings' button to do this.", FirstWord(cmdSettings->text()),
                 MsgIcon::None, MsgButtons::Ok);
    GuideFocus();
}

void frmIndexMain::cboClear_Click() {
    // Entry 0, "What?", gives no hint.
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
    // Clearing the subfolders or the excluded files also empties the totals, which depend on which
    // files are included.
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
        // The index and data file paths follow from the project name, so they go with it.
        strIndexFile.clear();
        strDataFile.clear();
        break;
    case 2:
        txbTitle->clear();
        break;
    case 3:
        // Clearing the top folder also clears everything that was chosen inside it, and forgets
        // the index made from it.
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
    // Entries 3 to 5 change which files are included, so the top folder is analysed again.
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
    // After Yes, the defaults are checked and analysed as a load would be.
    SetIndexDefaults();
    CheckProjectName();
    ClearProgressLabels();
    AnalyseTopFolder();
}

} // namespace trovella
