// The index window's runs: the index run, the listing of the files a run would take or
// took, and the switch to the search module.
#include "desktop/indexwindow/IndexWindow.h"

#include "desktop/indexwindow/IndexWindowParts.h"

#include "base/ProgramTexts.h"
#include "base/Strings.h"
#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "desktop/widgets/DesktopLaunch.h"
#include "desktop/widgets/ProgramSession.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowRoutines.h"
#include "indexing/IndexRun.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace trovella {

namespace {

constexpr const char* kFileListBufferFull = "THE FILE LIST BUFFER IS FULL.";

} // namespace

// Called only from WindowHost::SetLabel, at a run's first label: from then on the earlier index is
// no longer the one to list, so the flag drops and the second listing button hides until this run
// reports a new index.
void IndexWindow::IndexCreatedCleared() {
    indexCreated = false;
    listFilesButton1->hide();
}

void IndexWindow::BuildIndex() {
    // The host lives for this call only; each of its yields checks closed_ and the launcher's quit
    // request, so closing the window aborts the running pass.
    WindowHost host(this);
    if (running_) {
        // The pause button: the run waits in this click's yield until the box is answered.
        if (host.Message(GetText(TextId::IndexRunPaused), "Paused", MsgIcon::None,
                         MsgButtons::OkCancel) == MsgAnswer::Cancel)
            indexControl.stop = true;
        return;
    }
    // A listing paused in the display window blocks a new run; the hint is shown and nothing
    // starts.
    if (HintIfListingPaused(host, ToEngine(extractDataButton->text())))
        return;
    if (life_.Busy())
        return;
    // Marks the window busy until this method returns, whichever path it leaves by.
    WindowLife::Operation busy(life_);
    // The quit request is cleared at the start of every run.
    if (ProgramSession* shared = ProgramSession::Current())
        shared->quitRequested = false;
    // Fresh flags, so a stop or abort left from an earlier pass cannot end this one at its first
    // test.
    indexControl = RunControl{};
    IndexRunRequest request;
    request.settings = Settings();
    request.storedIndexFilePath = indexFile;
    request.rereadFiles = rereadCheckBox->isChecked();
    listingMode_ = false;
    running_ = true;
    // Stays set until the engine writes its first label; a run refused by the checks before that
    // keeps indexCreated and the second listing button as they were.
    runStarting_ = true;
    SetControlsEnabled(false);
    rereadCheckBox->hide();
    // Returns only when the run ends, stops, aborts or is refused; the window's events are handled
    // meanwhile through the host's yields, which is how the pause click reaches the branch above.
    const IndexRunOutcome outcome = StartIndexRun(request, host, indexControl);
    running_ = false;
    runStarting_ = false;
    // A window closed during the run is being discarded, so nothing is written back into it.
    if (closed_)
        return;
    runProgressBar->hide();
    timeLeftLabel->hide();
    rereadCheckBox->show();
    // The checks trim the boxes and may empty the minimum size.
    const IndexSettings& s = outcome.settings;
    projectNameEdit->setText(FromPath(s.projectName));
    titleEdit->setText(FromEngine(s.title));
    outputFolderEdit->setText(FromPath(s.outputFolder));
    minimumFilesizeEdit->setText(FromEngine(s.minimumFilesize));
    excludedFilepathsEdit->setText(FromPath(s.excludedFilepaths));
    // Only a created index replaces the file list and the two paths; a refused or stopped run
    // keeps indexFile as CheckProjectName or the previous run set it.
    if (outcome.indexCreated) {
        indexCreated = true;
        fileList = outcome.files;
        indexFile = outcome.indexFilePath;
        dataFile = outcome.dataFilePath;
    }
    SetControlsEnabled(true);
    // Applied after the blanket enabling, so the top-folder rules decide the final state of the
    // controls they govern.
    ApplyTopFolderRules();
    listFilesButton1->setVisible(indexCreated);
    listFilesButton1->setEnabled(indexCreated);
    // The engine names the setting that refused the run; with none named, focus goes to the new
    // index's list button, or else back to the run button.
    QWidget* focus = ControlOf(outcome.focus);
    if (!focus)
        focus = indexCreated ? static_cast<QWidget*>(listFilesButton1) : extractDataButton;
    if (isVisible() && focus->isEnabled())
        focus->setFocus();
}

// index 0 lists what a run would take through a listing pass of the engine; index 1 shows
// fileList, kept from the last run that created an index.
void IndexWindow::ShowFileList(int index) {
    WindowHost host(this);
    QPushButton* button = index == 0 ? listFilesButton0 : listFilesButton1;
    if (HintIfListingPaused(host, ToEngine(button->text())))
        return;
    if (life_.Busy())
        return;
    // Value 1 is ticked, not greyed: with no subfolders and the top folder's own files excluded, a
    // pass could find nothing, so the user is told before one starts.
    if (index == 0 && includedSubfolderCount == 0 &&
        CheckValue(excludeFilesInTopFolderCheckBox) == 1) {
        host.Message("No files are included.", ToEngine(button->text()), MsgIcon::Exclamation,
                     MsgButtons::Ok);
        return;
    }
    // A single indexed file is told in a message box instead of the display window.
    if (index == 1 && fileList.size() == 1) {
        host.Message("Only one file was indexed:" + std::string(kCrLf) +
                         ToEngine(FromPath(fileList[0])),
                     ToEngine(button->text()), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (index == 1 && fileList.empty())
        return;
    WindowLife::Operation busy(life_);
    // Guarded pointer: the display can be closed during the walk or while it fills, which the
    // later null checks catch.
    QPointer<LargeDisplayWindow> display = &LargeDisplay();
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(display->windowState() & ~Qt::WindowMinimized);
    // Only at the display's first opening is it placed, inside this window's frame: for a window
    // at x 100 and 800 wide, left is the check box's x plus 100 plus Px(250), and the width is 900
    // minus left minus Px(150).
    if (!display->activated) {
        const QRect own = geometry();
        const int top = excludeFilesInTopFolderCheckBox->y() + own.y() + Px(380);
        const int left = excludeFilesInTopFolderCheckBox->x() + own.x() + Px(250);
        display->setGeometry(left, top, own.width() + own.x() - left - Px(150),
                             own.height() + own.y() - top - Px(200));
    }
    display->outputEdit->setFont(WindowFont("Arial", 10));
    display->setWindowIcon(windowIcon());
    display->outputEdit->setReadOnly(true);
    display->copyToClipboardButton->setText(QStringLiteral("Pause"));
    // Past this much text the buffer stops and shows kFileListBufferFull.
    display->buffer.maxOutput = fileListMaxOutput;
    display->setWindowTitle(listFilesButton0->text());
    display->buffer.bufferFullMessage = kFileListBufferFull;
    display->Clear();

    std::vector<std::string> files;
    std::vector<SkippedDocument> skippedDocuments;
    if (index == 0) {
        if (ProgramSession* shared = ProgramSession::Current())
            shared->quitRequested = false;
        indexControl = RunControl{};
        IndexRunRequest request;
        request.settings = Settings();
        request.storedIndexFilePath = indexFile;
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
        listFilesButton1->setEnabled(indexCreated);
        // Only a finished listing, or one that met too many files, gives a list to show; other
        // ends leave the display as it is.
        if (outcome.end != IndexRunEnd::Listed && outcome.end != IndexRunEnd::TooManyFiles)
            return;
        files = std::move(outcome.files);
        skippedDocuments = std::move(outcome.skippedDocuments);
    } else {
        files = fileList;
        // The stored list needs no walk, so the display opens at once.
        display->show();
    }
    // A display that filled up during the walk ends the listing as its natural end does:
    // the sorted list as far as it holds, and the window ready to copy it.
    if (!display || !display->IsShown() || files.empty())
        return;
    SortIgnoringCase(files, static_cast<int>(files.size()));
    display->Clear();
    display->copyToClipboardButton->setText(QStringLiteral("Pause"));
    // For 37 files the title reads "37 files are to be indexed", for one "One file is to be
    // indexed".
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
    // files is not empty here, so lines.size() - 1 is the last index and cannot wrap below zero.
    display->DisplayArray(lines, 0, lines.size() - 1, GetText(TextId::ThatsAll), false, true);
    if (!display)
        return;
    // The button read Pause while the lines were written; now the list is complete and can be
    // copied.
    display->copyToClipboardButton->setText(QStringLiteral("Copy to clipboard"));
    display->SetCopyToClipboardButton();
    // The list shows what a run takes; what it cannot take is told beside it.
    if (!skippedDocuments.empty())
        host.Message(SkippedDocumentsText(skippedDocuments), ToEngine(listFilesButton0->text()),
                     MsgIcon::Information, MsgButtons::Ok);
    if (display->windowState() & Qt::WindowMinimized)
        display->setWindowState(display->windowState() & ~Qt::WindowMinimized);
}

void IndexWindow::SwitchToSearchModule() {
    // The session carries the top folder and index file over to the search module; quitRequested
    // also makes every later yield abort a pass.
    if (ProgramSession* shared = ProgramSession::Current()) {
        shared->quitRequested = true;
        shared->switchToSearchModule = true;
        shared->topFolder = ToPath(topFolderEdit->text());
        shared->indexFile = indexFile;
    }
    indexControl.abort = true;
    close();
}

} // namespace trovella
