#pragma once
// The index module's window: the settings of an index project (project name, title, top
// folder, included subfolders, excluded files and filepath strings, minimum file size,
// the switches, output folder), the settings and clear selectors, the listing of the
// files a run would take, the index run itself with its progress labels, and the ways
// back to the launcher or on to the search module.
//
// The run, the listing pass, the settings files and the project-name check are the
// engine's; the window copies its controls into an IndexSettings, hands the engine a
// host that writes back into its labels, and keeps the displays that follow the top
// folder, the enabling rules and the focus guidance. Closing the window (Quit, the
// switch or the close box) ends a running pass at its next test, hands control back to
// the launcher and discards the window; settings are not saved on the way out.

#include "indexing/IndexRun.h"
#include "indexing/IndexSettings.h"
#include "reports/LargeDisplayBuffer.h"
#include "shell/Host.h"

#include "gui/WindowLife.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace trovella {

class frmIndexMain : public QWidget {
    Q_OBJECT
public:
    frmIndexMain();
    ~frmIndexMain() override;

    // The text a file listing may fill in the large display window (tests lower it).
    std::int32_t fileListMaxOutput = kLargeDisplayMaxOutput;

    // Controls, named as their object names ("cmdListFiles_1" for element 1 of the array).
    QLabel* lblIntro;
    QLabel* lblProjectName;
    QLineEdit* txbProjectName;
    QLabel* lblSearchDomain;
    QLineEdit* txbTitle;
    QPushButton* cmdTopFolder;
    QLineEdit* txbTopFolder;
    QCheckBox* chkExcludeFilesInTopFolder;
    QLabel* lblTopFolderIsEmpty;
    QPushButton* cmdSelectSubfolders;
    QPlainTextEdit* txbIncludedFolders;
    QLabel* lblNumSubfoldersSelected;
    QCheckBox* chkIncludeSubfoldersOfSubfolders;
    QPushButton* cmdExcludeFiles;
    QPlainTextEdit* txbExcludedFiles;
    QLabel* lblNumExcludedFiles;
    QLabel* lblExcludeFilepathsContaining;
    QLineEdit* txbExcludedFilepaths;
    QPushButton* cmdExpandFilepathExclusions;
    QLabel* lblMinFilesize;
    QLineEdit* txbMinimumFilesize;
    QCheckBox* chkExcludeSpecialLetters;
    QPushButton* cmdOutputFolder;
    QLineEdit* txbOutputFolder;
    QPushButton* cmdReset;
    QComboBox* cboClear;
    QPushButton* cmdClear;
    QComboBox* cboSettings;
    QPushButton* cmdSettings;
    QPushButton* cmdListFiles_0;
    QPushButton* cmdListFiles_1;
    QPushButton* cmdExtractData;
    QLabel* lblTotalNumFiles;
    QLabel* lblTotalFileSize;
    QLabel* lblNowProcessingFile;
    QLabel* lblCurrentFile;
    QLabel* lblDifferentWordsFoundSoFar;
    QPushButton* cmdSwitchToSearchModule;
    QPushButton* cmdQuit;
    QLabel* lblUserManual;
    QLabel* lblUserManualURL;
    QLabel* lblQuillonSystems;

    // The load sequence has finished.
    bool blnStartupCompleted = false;
    // The lists behind the two multi-line boxes (one empty entry while the count is 0).
    int intNumExcludedFiles = 0;
    std::vector<std::string> excludedFileList{std::string()};
    int intNumIncludedSubFolders = 0;
    std::vector<std::string> includedSubfolderList{std::string()};
    // output folder + project name + "_index.trvl"; "" while the name is empty or
    // inadmissible. Set by CheckProjectName and by a run only.
    std::string strIndexFile;
    std::string strDataFile;
    // A run has created the index; "List files which were indexed" lists fileList.
    bool indexCreated = false;
    std::vector<std::string> fileList;
    // stop: Cancel in the pause box; abort: the module is being left (the launcher's
    // blnQuit while a launcher exists).
    RunControl indexControl;

    // The window has been closed; it is discarded once the long operation still running
    // in it has returned, and the launcher opens a new one meanwhile.
    bool Closed() const { return closed_; }
    // The caption set at load, shown again when the window comes back from minimized.
    const std::string& FullCaption() const { return fullCaption_; }
    // trvli.usri in the per-user data folder; "" when that folder cannot be known.
    const std::string& DefaultSettingsFile() const { return defaultSettingsFile_; }
    // The settings file last saved or loaded through a dialog; "" at first.
    const std::string& LastSettingsFile() const { return lastSettingsFile_; }

    // "No", "One" ... "Twenty", "Forty two" up to 99; above, the digits grouped.
    static std::string NumberInWords(long long n);

    void AnalyseTopFolder();
    void ShowIncludedSubfolderCount();
    void ShowExcludedFileCount();
    void DropMissingSubfolders();
    void DropMissingExcludedFiles();
    void ClearProgressLabels();
    void GuideFocus();
    void SetControlsEnabled(bool enabled);

    // Every setting and derived value to its default; the displays are not refreshed.
    void SetIndexDefaults();
    // Trims the project name and makes the index file path from it (or says why not).
    void CheckProjectName();
    // Saves the settings to path, or to a file chosen in a dialog when path is empty;
    // announce: the pop-up that confirms the save.
    void SaveIndexSettings(const std::string& path, bool announce);
    // Loads the settings from path, or from a file chosen in a dialog when path is empty.
    void LoadIndexSettings(const std::string& path);
    // The controls as the engine reads them.
    IndexSettings Settings() const;

    void cmdTopFolder_Click();
    // The subfolder selection dialog fills the included subfolders.
    void cmdSelectSubfolders_Click();
    // Files chosen in a dialog join the excluded files, when they lie in an indexed folder.
    void cmdExcludeFiles_Click();
    // The editor of the excluded filepath strings.
    void cmdExpandFilepathExclusions_Click();
    void cmdOutputFolder_Click();
    void cmdExtractData_Click();
    void cmdListFiles_Click(int index);
    void cmdSwitchToSearchModule_Click();
    void cmdQuit_Click();
    void cmdSettings_Click();
    void cboSettings_Click();
    void cmdClear_Click();
    void cboClear_Click();
    void cmdReset_Click();
    // Sorts the excluded files typed into their box and counts them.
    void txbExcludedFiles_LostFocus();
    void lblQuillonSystems_Click();
    void Form_Activate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control of a setting that a refused run points to.
    QWidget* ControlOf(SettingField field) const;
    class WindowHost;

    void Form_Load();
    void ApplySettings(const IndexSettings& s);
    // The enabling and visibility rules that follow the top folder; AnalyseTopFolder
    // also empties the progress labels.
    void ApplyTopFolderRules();
    void IndexCreatedCleared();

    std::string fullCaption_;
    std::string defaultSettingsFile_;
    std::string lastSettingsFile_;
    bool topHasSubfolders_ = false;
    bool running_ = false;
    // A run was asked for and has not yet set its first label.
    bool runStarting_ = false;
    bool listingMode_ = false;
    bool checkingName_ = false;
    bool closed_ = false;
    WindowLife life_{this};
};

} // namespace trovella
