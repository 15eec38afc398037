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

#include "base/Host.h"
#include "indexing/IndexRun.h"
#include "indexing/IndexSettings.h"
#include "reports/LargeDisplayBuffer.h"

#include "desktop/widgets/WindowLife.h"

#include "desktop/widgets/ModuleWindow.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace trovella {

class IndexWindow : public ModuleWindow {
    Q_OBJECT
public:
    IndexWindow();
    ~IndexWindow() override;

    // The text a file listing may fill in the large display window (tests lower it).
    std::int32_t fileListMaxOutput = kLargeDisplayMaxOutput;

    // Controls, named as their object names ("cmdListFiles_1" for element 1 of the array).
    QLabel* introLabel;
    QLabel* projectNameLabel;
    QLineEdit* projectNameEdit;
    QLabel* searchDomainLabel;
    QLineEdit* titleEdit;
    QPushButton* topFolderButton;
    QLineEdit* topFolderEdit;
    QCheckBox* excludeFilesInTopFolderCheckBox;
    QLabel* topFolderIsEmptyLabel;
    QPushButton* selectSubfoldersButton;
    QPlainTextEdit* includedFoldersEdit;
    QLabel* numSubfoldersSelectedLabel;
    QCheckBox* includeSubfoldersOfSubfoldersCheckBox;
    QPushButton* excludeFilesButton;
    QPlainTextEdit* excludedFilesEdit;
    QLabel* numExcludedFilesLabel;
    QLabel* excludeFilepathsContainingLabel;
    QLineEdit* excludedFilepathsEdit;
    QPushButton* expandFilepathExclusionsButton;
    QLabel* minFilesizeLabel;
    QLineEdit* minimumFilesizeEdit;
    QCheckBox* excludeSpecialLettersCheckBox;
    QCheckBox* includeDocumentsCheckBox;
    QProgressBar* runProgressBar = nullptr;
    QLabel* timeLeftLabel = nullptr;
    QPushButton* outputFolderButton;
    QLineEdit* outputFolderEdit;
    QPushButton* resetButton;
    QComboBox* clearCombo;
    QPushButton* clearButton;
    QComboBox* settingsCombo;
    QPushButton* settingsButton;
    QPushButton* listFilesButton0;
    QPushButton* listFilesButton1;
    QPushButton* extractDataButton;
    // Read every file again, none taken as unchanged since the last run: for this window's
    // runs only, never in a settings file.
    QCheckBox* rereadCheckBox = nullptr;
    QLabel* totalNumFilesLabel;
    QLabel* totalFileSizeLabel;
    QLabel* nowProcessingFileLabel;
    QLabel* currentFileLabel;
    QLabel* differentWordsFoundSoFarLabel;
    QPushButton* switchToSearchModuleButton;
    QPushButton* quitButton;
    QLabel* userManualLabel;
    QLabel* userManualURLLabel;
    QLabel* quillonSystemsLabel;

    // The load sequence has finished.
    bool startupCompleted = false;
    // The lists behind the two multi-line boxes (one empty entry while the count is 0).
    int excludedFileCount = 0;
    std::vector<std::string> excludedFileList{std::string()};
    int includedSubfolderCount = 0;
    std::vector<std::string> includedSubfolderList{std::string()};
    // output folder + project name + "_index.trvl"; "" while the name is empty or
    // inadmissible. Set by CheckProjectName and by a run only.
    std::string indexFile;
    std::string dataFile;
    // A run has created the index; "List files which were indexed" lists fileList.
    bool indexCreated = false;
    std::vector<std::string> fileList;
    // stop: Cancel in the pause box; abort: the module is being left (the launcher's
    // quitRequested while a launcher exists).
    RunControl indexControl;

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

    void ChooseTopFolder();
    // The subfolder selection dialog fills the included subfolders.
    void SelectSubfolders();
    // Files chosen in a dialog join the excluded files, when they lie in an indexed folder.
    void EditExcludedFiles();
    // The editor of the excluded filepath strings.
    void EditFilepathExclusions();
    void ChooseOutputFolder();
    void BuildIndex();
    void ShowFileList(int index);
    void SwitchToSearchModule();
    void QuitModule();
    void ApplySettingsAction();
    void SettingsChoiceChanged();
    void ApplyClearAction();
    void ClearChoiceChanged();
    void ResetSettings();
    // Sorts the excluded files typed into their box and counts them.
    void TidyExcludedFiles();
    void OpenWebSite();
    void RefreshOnActivation() override;

protected:
    void StopOperations() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control of a setting that a refused run points to.
    QWidget* ControlOf(SettingField field) const;
    class WindowHost;

    void PrepareWindow();
    void ApplySettings(const IndexSettings& s);
    // The enabling and visibility rules that follow the top folder; AnalyseTopFolder
    // also empties the progress labels.
    void ApplyTopFolderRules();
    void IndexCreatedCleared();

    std::string defaultSettingsFile_;
    std::string lastSettingsFile_;
    bool topHasSubfolders_ = false;
    bool running_ = false;
    // A run was asked for and has not yet set its first label.
    bool runStarting_ = false;
    bool listingMode_ = false;
    bool checkingName_ = false;
};

} // namespace trovella
