#pragma once
// The search module's window: the index file, the top folder and the single file to
// search, the search words and the search and report options, the results box, the
// report and listing buttons, the settings selector and the links at its foot.
//
// The search itself, the index load, the reports and the listing are the engine's; the
// window copies its controls into a SearchRequest, hands the engine a host that writes
// back into its controls, and keeps the enabling and focus rules. Closing the window
// (Quit or the close box) may delete the data file of the loaded index, hands control
// back to the launcher and discards the window.

#include "base/Host.h"
#include "reports/LargeDisplayBuffer.h"
#include "search/WordSearch.h"

#include "desktop/widgets/WindowLife.h"

#include "desktop/widgets/ModuleWindow.h"

#include <QWidget>

#include <initializer_list>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace trovella {

class SearchWindow : public ModuleWindow {
    Q_OBJECT
public:
    SearchWindow();
    ~SearchWindow() override;

    // The text a file listing may fill in the large display window (tests lower it).
    std::int32_t fileListMaxOutput = kLargeDisplayMaxOutput;

    // Controls, named as their object names ("cmdClear_0" for element 0 of the array).
    QPushButton* indexFileButton;
    QLineEdit* indexFileEdit;
    QPushButton* clearButton0;
    QPushButton* clearButton1;
    QPushButton* clearButton2;
    QPushButton* clearButton3;
    QPushButton* clearButton4;
    QLabel* titleLabel0;
    QLabel* titleLabel1;
    QPushButton* topFolderButton;
    QLineEdit* topFolderEdit;
    QRadioButton* searchAllFilesRadio;
    QRadioButton* searchSingleFileRadio;
    QPushButton* specifyFileButton;
    QLineEdit* singleFileEdit;
    QPushButton* listIndexedFilesButton;
    QFrame* listIndexedFilesByGroup;
    QRadioButton* byFolderRadio;
    QRadioButton* alphabeticallyRadio;
    QLabel* searchWordsLabel;
    QLineEdit* searchWordsEdit;
    QLabel* searchTypeLabel;
    QComboBox* searchTypeCombo;
    QCheckBox* ignoreAccentsCheckBox;
    QLabel* searchableWordsLabel;
    QLabel* numFilesFoundLabel;
    QCheckBox* sortMatchesCheckBox;
    QLabel* maxNumExtractsLabel;
    QLineEdit* maxNumExtractsEdit;
    QLabel* leaveBlankLabel;
    QCheckBox* generateHTMLCheckBox;
    QLabel* sizeOfExtractLabel;
    QComboBox* sizeOfExtractCombo;
    QCheckBox* displayDescriptionsCheckBox;
    QCheckBox* displayFilepathsCheckBox;
    QCheckBox* onQuitDeleteDataFileCheckBox;
    QFrame* reportGroup;
    QRadioButton* htmlReportRadio;
    QRadioButton* textReportRadio;
    QPushButton* searchButton;
    QPushButton* generateHTMLButton;
    QPushButton* settingsButton;
    QComboBox* settingsCombo;
    QPlainTextEdit* filesEdit;
    QPushButton* copyToClipboardButton;
    QPushButton* quitButton;
    QLabel* quillonSystemsLabel;
    QLabel* userManualLabel;
    QLabel* userManualURLLabel;
    QTimer* refreshTimer;

    // The load sequence has finished.
    bool startupCompleted = false;
    // Extracts per file of the last report (-1: no limit).
    int maxExtracts = -1;
    // The search's state between searches: the loaded index, its flags and the results
    // the reports read (whether an index is loaded, its top folder verified, the search
    // words changed, a sorted listing asked for, and the number of files found).
    SearchSession session;
    // stop: the Stop button; abort: the program is leaving this module.
    RunControl searchControl;
    // stop: the report button while it reads "Stop" ; abort: the window
    // closed while a report was being written.
    RunControl reportControl;

    void RefreshControls();
    void GuideSearchFocus();
    void RefreshOnActivation() override;

    void ChooseIndexFile();
    void ChooseTopFolder();
    void ChooseSingleFile();
    void ClearField(int index);
    void StartSearch();
    void GenerateReport();
    void ShowIndexedFiles();
    void CopyOutputToClipboard();
    void SetCopyButtonCaption();
    void UseAllFiles();
    void UseSingleFile();
    void UpdateSortChoice();
    void UpdateReportChoice();
    void OpenWebSite();
    void ShowNotSpecified(const std::string& what);
    // The defaults of every setting; the displayed results are forgotten.
    void ResetSettings();
    // Saves the settings to path, or to a file chosen in a dialog when path is empty;
    // showMessage: the pop-up that confirms the save.
    void SaveSettings(const std::string& path, bool showMessage);
    // Loads the settings from path, or from a file chosen in a dialog when path is empty.
    void LoadSettings(const std::string& path);
    void ApplySettingsAction();
    void SettingsChoiceChanged();
    // The hand-over from the index module: its top folder and index file (file system
    // encoding) replace the boxes, the search words and the old index's title are
    // cleared, and the index is loaded as soon as the window is up.
    void ReceiveIndexFile(const std::string& topFolder, const std::string& indexFile);
    // Loads the index named in the index-file box unless it is loaded already, so that
    // its title and counts show before the first search. An index file that does not
    // exist is left to the search, which says so.
    void LoadNamedIndex();
    // Loads the index file name into the session; false when the window closed meanwhile.
    bool LoadSessionIndex(const std::string& name, Host& host);
    // trvls.usrs in the per-user data folder; "" when that folder cannot be known.
    const std::string& DefaultSettingsFile() const { return defaultSettingsFile_; }

protected:
    void BeforeClose() override;
    void StopOperations() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class WindowHost;

    void PrepareWindow();
    void TopFolderEdited();
    void SearchWordsEdited();
    // The controls as the engine reads them.
    SearchRequest Request() const;
    // The results box's text as engine text (CR LF between lines).
    std::string FilesText() const;
    // Disables the inputs for a long run except those in keep; EnableAfterRun undoes it
    // and applies the enabling rules at once.
    void DisableForRun(std::initializer_list<QWidget*> keep);
    void EnableAfterRun();
    // The found files are forgotten: the report button has nothing to report.
    void ForgetResults();
    void StartReport(int maxNumExtracts);
    void WriteTextReport(const SearchRequest& request, int maxNumExtracts);
    // Shows the single-file controls or the listing controls, as the scope says.
    void ShowScopeControls();
    void FocusFirstEmptyInput();
    // Asks about (or just removes) the data file of the loaded index on quitting.
    void OfferDataFileDeletion();

    std::string defaultSettingsFile_;
    // The index file that session.index was loaded from (or last tried).
    std::string sessionIndexFile_;
};

} // namespace trovella
