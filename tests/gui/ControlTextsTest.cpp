// Every text of every window shows whole in the fonts at hand: each shown label, button,
// check box, option button and drop-down list of the launcher, the two module windows,
// the large display window, the subfolder and filepath-exclusion dialogs and the pop-up,
// in the states that give them their longer texts, is measured against its control.

#include "gui/Text1252.h"
#include "indexui/IndexSettingsFile.h"
#include "indexui/frmFilepathExclusions.h"
#include "indexui/frmIndexMain.h"
#include "indexui/frmSelectSubfolders.h"
#include "reports/frmLargeDisplay.h"
#include "searchui/frmSearchMain.h"
#include "shell/ProgramTexts.h"
#include "shell/frmMain.h"
#include "shell/frmPopUp.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

using namespace trovella;
using trovella::test::DialogScript;
using trovella::test::MessageRecorder;
using trovella::test::TempDir;
using trovella::test::WhenShown;

namespace {

namespace fs = std::filesystem;

// The shortfalls of every shown control of window, after the events that follow a change
// of text have run.
QStringList Unfit(QWidget* window, const QString& state) {
    // Pending events run first so that layouts updated after a text change are measured, not their
    // earlier sizes.
    QCoreApplication::processEvents();
    QStringList unfit;
    // findChildren searches the whole tree, so controls inside nested widgets are covered; hidden
    // ones are skipped because their texts are not shown.
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        // An empty result means the text fits; otherwise the line is built as "window (state):
        // why", the form Check relies on when it splits it.
        const QString why = trovella::test::TextShortfall(control);
        if (!why.isEmpty())
            unfit << window->objectName() + " (" + state + "): " + why;
    }
    return unfit;
}

} // namespace

// Each test drives the windows into states that give their controls longer texts, gathers every
// shortfall through Check, and fails once at the end, so that every unfit control is printed as a
// warning rather than only the first.
class ControlTextsTest : public QObject {
    Q_OBJECT

private slots:
    // Control texts come from the program text file, so it must load before any window is built;
    // an empty returned string means no error.
    void initTestCase() { QCOMPARE(LoadProgramTexts(kProgramTextFile), std::string()); }

    // Every test gets a fresh launcher, message recorder and dialog script; endProgram is replaced
    // with a no-op so that anything calling it during a test ends nothing.
    void init() {
        messages = std::make_unique<MessageRecorder>();
        dialogs = std::make_unique<DialogScript>();
        launcher = std::make_unique<frmMain>();
        launcher->endProgram = [] {};
        QVERIFY(launcher->Startup());
        // Both lists are cleared so that each test reports only its own shortfalls, and a control
        // already seen in an earlier test is still checked again.
        unfit.clear();
        seen.clear();
    }

    // Widgets are torn down, and deferred deletions are flushed, while the dialog script and
    // message recorder still exist; those two are reset only after that. The error code makes
    // removing an absent settings file harmless.
    void cleanup() {
        LargeDisplay().close();
        launcher.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.reset();
        messages.reset();
        std::error_code ec;
        fs::remove(DefaultSettingsFile(), ec);
    }

    void launcherTexts() {
        Check(launcher.get(), "start-up");
        QVERIFY2(unfit.isEmpty(), "texts that do not show whole: see the warnings above");
    }

    // The index window with a project of twelve files at the top and four subfolders,
    // three of them included, its lists at every entry, after a run and its listing; and
    // its two dialogs and the pop-up of a save.
    void indexWindowAndItsDialogs() {
        // Twelve files at the top and four subfolders make the counts and lists long enough to
        // reach the longer texts.
        TempDir dir;
        for (int i = 0; i < 12; ++i)
            dir.Write("top/f" + std::to_string(i) + ".txt", "alpha\r\n");
        for (const char* sub : {"first", "second", "third", "fourth"})
            dir.Write(std::string("top/") + sub + "/g.txt", "beta\r\n");
        fs::create_directories(dir / "out");
        launcher->cmdIndexModule->click();
        frmIndexMain& w = launcher->IndexWindow();
        Check(&w, "start-up");

        // The two folder buttons take these answers in order: the top folder first, then the
        // output folder.
        dialogs->answers = {dir / "top", dir / "out"};
        w.cmdTopFolder->click();
        w.cmdOutputFolder->click();
        w.txbProjectName->setText("proj");
        w.CheckProjectName();
        w.txbTitle->setText("Twelve files");
        w.txbMinimumFilesize->setText("0");
        w.txbExcludedFiles->setPlainText("f1.txt\nf2.txt");
        // The focus-out handler is called directly, since setting the text does not move focus and
        // so would not apply the exclusions.
        w.txbExcludedFiles_LostFocus();
        Check(&w, "top folder");

        bool subfoldersChecked = false;
        // The first lambda holds off until the subfolder dialog is no longer busy, so the boxes
        // exist before three of them are ticked; the flag proves the dialog was shown and checked.
        WhenShown<frmSelectSubfolders>([](frmSelectSubfolders& d) { return !d.Busy(); },
                                       [&](frmSelectSubfolders& d) {
                                           for (int k = 0; k < 3; ++k)
                                               d.chkSubfolder[static_cast<std::size_t>(k)]->click();
                                           Check(&d, "three of four ticked");
                                           subfoldersChecked = true;
                                           d.cmdAccept->click();
                                       });
        w.cmdSelectSubfolders->click();
        QVERIFY(subfoldersChecked);
        Check(&w, "three subfolders included");

        bool exclusionsChecked = false;
        WhenShown<frmFilepathExclusions>([](frmFilepathExclusions&) { return true; },
                                         [&](frmFilepathExclusions& d) {
                                             Check(&d, "open");
                                             exclusionsChecked = true;
                                             d.cmdCancel->click();
                                         });
        w.cmdExpandFilepathExclusions->click();
        QVERIFY(exclusionsChecked);

        // Every entry of both lists is selected in turn, because the window's other texts can
        // change with the selection.
        for (QComboBox* list : {w.cboClear, w.cboSettings})
            for (int k = 0; k < list->count(); ++k) {
                list->setCurrentIndex(k);
                Check(&w, list->objectName() + " at " + list->currentText());
            }

        // The after-run checks need a finished index, so the test stops here if the run made none.
        w.cmdExtractData->click();
        QVERIFY(w.indexCreated);
        Check(&w, "after a run");
        w.cmdListFiles_1->click();
        Check(&LargeDisplay(), "files were indexed");

        bool popUpChecked = false;
        WhenShown<frmPopUp>([](frmPopUp&) { return true; },
                            [&](frmPopUp& p) {
                                Check(&p, "settings saved");
                                popUpChecked = true;
                            });
        w.cboSettings->setCurrentIndex(0);
        w.cmdSettings->click();
        QVERIFY(popUpChecked);
        QVERIFY2(unfit.isEmpty(), "texts that do not show whole: see the warnings above");
    }

    // The search window with an index loaded, a search done and its lists at every entry,
    // the single-file scope, the copy button for a selection; and the listing window in
    // its states.
    void searchWindowAndTheLargeDisplay() {
        TempDir dir;
        dir.Write("top/a.txt", "alpha beta\r\n");
        dir.Write("top/b.txt", "alpha gamma\r\n");
        fs::create_directories(dir / "out");
        launcher->cmdIndexModule->click();
        frmIndexMain& index = launcher->IndexWindow();
        dialogs->answers = {dir / "top", dir / "out"};
        index.cmdTopFolder->click();
        index.cmdOutputFolder->click();
        index.txbProjectName->setText("proj");
        index.CheckProjectName();
        index.txbTitle->setText("A title of some length for the search window");
        index.txbMinimumFilesize->setText("0");
        index.cmdExtractData->click();
        QVERIFY(index.indexCreated);
        index.cmdSwitchToSearchModule->click();
        // QTRY waits because the search window appears, and loads its index, only after events
        // have run.
        QTRY_VERIFY(test::ShownWindow("frmSearchMain"));
        frmSearchMain& w = launcher->SearchWindow();
        QTRY_VERIFY(w.session.indexLoaded);
        Check(&w, "index loaded");

        w.txbSearchWords->setText("alpha");
        w.cmdSearch->click();
        QCOMPARE(w.session.numFilesFound, 2);
        w.chkOnQuitDeleteDataFile->setChecked(true);
        Check(&w, "after a search");
        for (QComboBox* list : {w.cboSearchType, w.cboSizeOfExtract, w.cboSettings})
            for (int k = 0; k < list->count(); ++k) {
                list->setCurrentIndex(k);
                Check(&w, list->objectName() + " at " + list->currentText());
            }
        // Selecting the first three characters of the file list gives the copy button its caption
        // for a selection.
        QTextCursor cursor = w.txbFiles->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        w.txbFiles->setTextCursor(cursor);
        w.SetCopyButtonCaption();
        Check(&w, "copy selected text");
        w.optSearchSingleFile->click();
        Check(&w, "single file");
        w.optSearchAllFiles->click();

        w.cmdListIndexedFiles->click();
        frmLargeDisplay& display = LargeDisplay();
        QVERIFY(display.isVisible());
        Check(&display, "listing done");
        // The copy button is given each of these program texts in turn, and the display then
        // reacts to each one through SetCopyToClipboardButton.
        for (const int text : {428, 429, 424}) {
            display.cmdCopyToClipboard->setText(FromEngine(GetText(text)));
            display.SetCopyToClipboardButton();
            Check(&display, QString::fromLatin1("copy button text %1").arg(text));
        }
        QVERIFY2(unfit.isEmpty(), "texts that do not show whole: see the warnings above");
    }

private:
    // The path of the default index settings file, which cleanup removes so that no test leaves
    // settings behind for the next.
    static std::string DefaultSettingsFile() { return DefaultIndexSettingsPath(); }

    // Records what does not fit, each control and text once (with the first state that
    // shows it).
    void Check(QWidget* window, const QString& state) {
        // The text after "): " leaves the state out, so a control showing the same shortfall in
        // several states is recorded only once, under the first state that showed it.
        for (const QString& line : Unfit(window, state)) {
            const QString what = line.section(QStringLiteral("): "), 1);
            if (seen.contains(window->objectName() + what))
                continue;
            seen << window->objectName() + what;
            unfit << line;
            // Each shortfall is printed when first found, because the failure message at the end
            // of a test points to these warnings.
            qWarning("%s", qPrintable(line));
        }
    }

    // Keys of the shortfalls already recorded: the window's name followed by the shortfall without
    // its state.
    QStringList seen;

    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<frmMain> launcher;
    QStringList unfit;
};

// Builds the application object that the widgets need and runs the slots, with init and cleanup
// around each test.
QTEST_MAIN(ControlTextsTest)
#include "ControlTextsTest.moc"
