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

#include "reports/LargeDisplayBuffer.h"
#include "search/WordSearch.h"
#include "shell/Host.h"

#include "gui/WindowLife.h"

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

class frmSearchMain : public QWidget {
    Q_OBJECT
public:
    frmSearchMain();
    ~frmSearchMain() override;

    // The text a file listing may fill in the large display window (tests lower it).
    std::int32_t fileListMaxOutput = kLargeDisplayMaxOutput;

    // Controls, named as their object names ("cmdClear_0" for element 0 of the array).
    QPushButton* cmdIndexFile;
    QLineEdit* txbIndexFile;
    QPushButton* cmdClear_0;
    QPushButton* cmdClear_1;
    QPushButton* cmdClear_2;
    QPushButton* cmdClear_3;
    QPushButton* cmdClear_4;
    QLabel* lblTitle_0;
    QLabel* lblTitle_1;
    QPushButton* cmdTopFolder;
    QLineEdit* txbTopFolder;
    QRadioButton* optSearchAllFiles;
    QRadioButton* optSearchSingleFile;
    QPushButton* cmdSpecifyFile;
    QLineEdit* txbSingleFile;
    QPushButton* cmdListIndexedFiles;
    QFrame* fraListIndexedFilesBy;
    QRadioButton* optByFolder;
    QRadioButton* optAlphabetically;
    QLabel* lblSearchWords;
    QLineEdit* txbSearchWords;
    QLabel* lblSearchType;
    QComboBox* cboSearchType;
    QLabel* lblSearchableWords;
    QLabel* lblNumFilesFound;
    QCheckBox* chkSortMatches;
    QLabel* lblMaxNumExtracts;
    QLineEdit* txbMaxNumExtracts;
    QLabel* lblLeaveBlank;
    QCheckBox* chkGenerateHTML;
    QLabel* lblSizeOfExtract;
    QComboBox* cboSizeOfExtract;
    QCheckBox* chkDisplayDescriptions;
    QCheckBox* chkDisplayFilepaths;
    QCheckBox* chkOnQuitDeleteDataFile;
    QFrame* fraReport;
    QRadioButton* optHTMLReport;
    QRadioButton* optTextReport;
    QPushButton* cmdSearch;
    QPushButton* cmdGenerateHTML;
    QPushButton* cmdSettings;
    QComboBox* cboSettings;
    QPlainTextEdit* txbFiles;
    QPushButton* cmdCopyToClipboard;
    QPushButton* cmdQuit;
    QLabel* lblQuillonSystems;
    QLabel* lblUserManual;
    QLabel* lblUserManualURL;
    QTimer* Timer1;

    // The load sequence has finished.
    bool blnStartupCompleted = false;
    // Extracts per file of the last report (-1: no limit).
    int intMaxNumExtracts = -1;
    // The search's state between searches: the loaded index, its flags and the results
    // the reports read (blnIndexLoaded, blnTopFolderVerified, blnSearchWordsChanged,
    // blnSortRequested and intNumFilesFound live here).
    SearchSession session;
    // stop: the Stop button (blnStop); abort: the program is leaving this module.
    RunControl searchControl;
    // stop: the report button while it reads "Stop" (blnStopReport); abort: the window
    // closed while a report was being written.
    RunControl reportControl;

    // The window has been closed; it is discarded once the long operation still running
    // in it has returned, and the launcher opens a new one meanwhile.
    bool Closed() const { return closed_; }
    // The caption set at load, shown again when the window comes back from minimized.
    const std::string& FullCaption() const { return fullCaption_; }

    void Timer1_Timer();
    void GuideSearchFocus();
    void Form_Activate();

    void cmdIndexFile_Click();
    void cmdTopFolder_Click();
    void cmdSpecifyFile_Click();
    void cmdClear_Click(int index);
    void cmdSearch_Click();
    void cmdGenerateHTML_Click();
    void cmdListIndexedFiles_Click();
    void cmdCopyToClipboard_Click();
    void SetCopyButtonCaption();
    void optSearchAllFiles_Click();
    void optSearchSingleFile_Click();
    void chkSortMatches_Click();
    void optReport_Click();
    void lblQuillonSystems_Click();
    void ShowNotSpecified(const std::string& what);
    // The defaults of every setting; the displayed results are forgotten.
    void ResetSettings();
    // Saves the settings to path, or to a file chosen in a dialog when path is empty;
    // showMessage: the pop-up that confirms the save.
    void SaveSettings(const std::string& path, bool showMessage);
    // Loads the settings from path, or from a file chosen in a dialog when path is empty.
    void LoadSettings(const std::string& path);
    void cmdSettings_Click();
    void cboSettings_Click();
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
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class WindowHost;

    void Form_Load();
    void txbTopFolder_Change();
    void txbSearchWords_Change();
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

    std::string fullCaption_;
    std::string defaultSettingsFile_;
    // The index file that session.index was loaded from (or last tried).
    std::string sessionIndexFile_;
    bool closed_ = false;
    WindowLife life_{this};
};

} // namespace trovella
