// The index window's runs: the index run, the listing of the files a run would take or
// took, and the switch to the search module.
#include "indexui/frmIndexMain.h"

#include "indexui/IndexWindowParts.h"

#include "gui/DesktopLaunch.h"
#include "gui/FormRoutines.h"
#include "gui/Text1252.h"
#include "gui/Twips.h"
#include "indexing/IndexRun.h"
#include "reports/frmLargeDisplay.h"
#include "shell/ProgramTexts.h"
#include "shell/Strings.h"
#include "shell/frmMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace trovella {

namespace {

// Given to the display's buffer as the text it shows once fileListMaxOutput is reached.
constexpr const char* kFileListBufferFull = "THE FILE LIST BUFFER IS FULL.";

} // namespace

// Forgets that a run made an index: the flag drops and the button that lists the indexed files is
// hidden.
void frmIndexMain::IndexCreatedCleared() {
    indexCreated = false;
    cmdListFiles_1->hide();
}

// The same button starts a run and, while a run is under way, pauses it. A click during the run
// arrives through the run's yield with running_ still set.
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
    // busy marks the window as occupied for the rest of this click, so a second click arriving
    // through the run's yields is turned away by the Busy check above.
    WindowLife::Operation busy(life_);
    // The quit request is cleared at the start of every run.
    if (frmMain* launcher = frmMain::Instance())
        launcher->blnQuit = false;
    // A fresh control record, so a stop set from an earlier pause answered with Cancel, or an
    // abort, cannot end this run at once.
    indexControl = RunControl{};
    IndexRunRequest request;
    request.settings = Settings();
    request.storedIndexFilePath = strIndexFile;
    listingMode_ = false;
    // Set before the controls are disabled, so that a click on this button during the run shows
    // the pause box instead of starting another run.
    running_ = true;
    runStarting_ = true;
    SetControlsEnabled(false);
    const IndexRunOutcome outcome = StartIndexRun(request, host, indexControl);
    running_ = false;
    runStarting_ = false;
    // The window may have been closed during the run; after that none of its controls may be
    // touched.
    if (closed_)
        return;
    // The checks trim the boxes and may empty the minimum size.
    const IndexSettings& s = outcome.settings;
    txbProjectName->setText(FromPath(s.projectName));
    txbTitle->setText(FromEngine(s.title));
    txbOutputFolder->setText(FromPath(s.outputFolder));
    txbMinimumFilesize->setText(FromEngine(s.minimumFilesize));
    txbExcludedFilepaths->setText(FromPath(s.excludedFilepaths));
    // Only a created index replaces the file list and the index and data paths; a stopped or
    // failed run keeps those of the last index.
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
    // The control the outcome names takes focus. Otherwise the indexed-files button takes it after
    // a new index, or the start button does.
    QWidget* focus = ControlOf(outcome.focus);
    if (!focus)
        focus = indexCreated ? static_cast<QWidget*>(cmdListFiles_1) : cmdExtractData;
    if (isVisible() && focus->isEnabled())
        focus->setFocus();
}

// Entry 0 lists the files a run would take by running the index in listing mode. Entry 1 lists
// fileList from the last run. Both end in the large display, sorted and titled with their count.
void frmIndexMain::cmdListFiles_Click(int index) {
    WindowHost host(this);
    QPushButton* button = index == 0 ? cmdListFiles_0 : cmdListFiles_1;
    if (HintIfListingPaused(host, ToEngine(button->text())))
        return;
    if (life_.Busy())
        return;
    // With no subfolder included and the top folder's files excluded, there is nothing to walk.
    if (index == 0 && intNumIncludedSubFolders == 0 &&
        CheckValue(chkExcludeFilesInTopFolder) == 1) {
        host.Message("No files are included.", ToEngine(button->text()), MsgIcon::Exclamation,
                     MsgButtons::Ok);
        return;
    }
    // A single indexed file is shown in a message box instead of the display.
    if (index == 1 && fileList.size() == 1) {
        host.Message("Only one file was indexed:" + std::string(kCrLf) +
                         ToEngine(FromPath(fileList[0])),
                     ToEngine(button->text()), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (index == 1 && fileList.empty())
        return;
    WindowLife::Operation busy(life_);
    // A guarded pointer, because the display can be closed while the listing run yields; it is
    // tested before every later use.
    QPointer<frmLargeDisplay> display = &LargeDisplay();
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(display->windowState() & ~Qt::WindowMinimized);
    // Placed from this window's geometry and the checkbox only while the display has not been
    // activated, so a place it already has is kept.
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
        // The same request a run builds, marked as a listing.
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
        // Only a completed listing, or one stopped by too many files, goes on to the sorted list;
        // any other end leaves the display as the walk left it.
        if (outcome.end != IndexRunEnd::Listed && outcome.end != IndexRunEnd::TooManyFiles)
            return;
        files = std::move(outcome.files);
    } else {
        // A copy, so the sort below does not reorder the stored fileList.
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
    // One file gives "One file is to be indexed"; 5 give "5 files are to be indexed".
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
    // files is known to be non-empty here, so size() - 1 cannot wrap around.
    display->DisplayArray(lines, 0, lines.size() - 1, GetText(TextId::ThatsAll), false, true);
    // The display can be closed while DisplayArray runs.
    if (!display)
        return;
    display->cmdCopyToClipboard->setText(QStringLiteral("Copy to clipboard"));
    display->SetCopyToClipboardButton();
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(display->windowState() & ~Qt::WindowMinimized);
}

// Hands the launcher the top folder and the index file for the search module and sets its quit
// flags. It then aborts any run in progress and closes this window.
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

} // namespace trovella
