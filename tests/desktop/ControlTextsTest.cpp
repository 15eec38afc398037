// Every text of every window shows whole in the fonts at hand: each shown label, button,
// check box, option button and drop-down list of the launcher, the two module windows,
// the large display window, the subfolder and filepath-exclusion dialogs and the pop-up,
// in the states that give them their longer texts, is measured against its control.

#include "base/ProgramTexts.h"
#include "desktop/indexwindow/ExclusionsDialog.h"
#include "desktop/indexwindow/IndexWindow.h"
#include "desktop/indexwindow/SubfolderDialog.h"
#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "desktop/launcher/LauncherWindow.h"
#include "desktop/popup/PopUpWindow.h"
#include "desktop/searchwindow/SearchWindow.h"
#include "desktop/widgets/Text1252.h"
#include "indexing/IndexSettingsFile.h"
#include "tests/desktop/GuiTestSupport.h"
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
    // Pending events run first so layouts reflect the texts just set before anything is measured.
    QCoreApplication::processEvents();
    QStringList unfit;
    // findChildren searches the whole tree under window; hidden controls are skipped, so only what
    // the current state shows is measured.
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        const QString why = trovella::test::TextShortfall(control);
        if (!why.isEmpty())
            unfit << window->objectName() + " (" + state + "): " + why;
    }
    return unfit;
}

} // namespace

class ControlTextsTest : public QObject {
    Q_OBJECT

private slots:
    // Loaded once for all the tests; an empty message means the texts loaded.
    void initTestCase() { QCOMPARE(LoadProgramTexts(kProgramTextFile).message(), std::string()); }

    // Each test gets a fresh recorder, dialog script and launcher, and starts with empty unfit and
    // seen lists.
    void init() {
        messages = std::make_unique<MessageRecorder>();
        dialogs = std::make_unique<DialogScript>();
        launcher = std::make_unique<LauncherWindow>();
        // A lambda that does nothing replaces endProgram, so anything the launcher runs through it
        // has no effect during the test.
        launcher->endProgram = [] {};
        QVERIFY(launcher->Startup());
        unfit.clear();
        seen.clear();
    }

    void cleanup() {
        LargeDisplay().close();
        launcher.reset();
        // Windows queued for deletion are destroyed here, before the dialog script and message
        // recorder they ran with go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.reset();
        messages.reset();
        std::error_code ec;
        // Removing the default settings file keeps a save in one test from reaching the next; ec
        // absorbs the case where the file is missing.
        fs::remove(DefaultSettingsFile(), ec);
    }

    void launcherTexts() {
        Check(launcher.get(), "start-up");
        // The check fails only after every control has been measured, so one run reports all
        // shortfalls.
        QVERIFY2(unfit.isEmpty(), "texts that do not show whole: see the warnings above");
    }

    // The index window with a project of twelve files at the top and four subfolders,
    // three of them included, its lists at every entry, after a run and its listing; and
    // its two dialogs and the pop-up of a save.
    void indexWindowAndItsDialogs() {
        TempDir dir;
        for (int i = 0; i < 12; ++i)
            dir.Write("top/f" + std::to_string(i) + ".txt", "alpha\r\n");
        for (const char* sub : {"first", "second", "third", "fourth"})
            dir.Write(std::string("top/") + sub + "/g.txt", "beta\r\n");
        fs::create_directories(dir / "out");
        launcher->indexModuleButton->click();
        IndexWindow& w = launcher->IndexModule();
        Check(&w, "start-up");

        // The folder dialogs take their answers in order: the top folder for the first button, the
        // output folder for the second.
        dialogs->answers = {dir / "top", dir / "out"};
        w.topFolderButton->click();
        w.outputFolderButton->click();
        w.projectNameEdit->setText("proj");
        w.CheckProjectName();
        w.titleEdit->setText("Twelve files");
        w.minimumFilesizeEdit->setText("0");
        w.excludedFilesEdit->setPlainText("f1.txt\nf2.txt");
        w.TidyExcludedFiles();
        Check(&w, "top folder");

        bool subfoldersChecked = false;
        // The handler runs only once the subfolder dialog is no longer busy. It ticks three of the
        // four boxes, measures the dialog, then accepts it.
        WhenShown<SubfolderDialog>(
            [](SubfolderDialog& d) { return !d.Busy(); },
            [&](SubfolderDialog& d) {
                for (int k = 0; k < 3; ++k)
                    d.subfolderCheckBox[static_cast<std::size_t>(k)]->click();
                Check(&d, "three of four ticked");
                subfoldersChecked = true;
                d.acceptButton->click();
            });
        w.selectSubfoldersButton->click();
        // The flag proves the handler ran; without it a dialog that never showed would go
        // unmeasured.
        QVERIFY(subfoldersChecked);
        Check(&w, "three subfolders included");

        bool exclusionsChecked = false;
        WhenShown<ExclusionsDialog>([](ExclusionsDialog&) { return true; },
                                    [&](ExclusionsDialog& d) {
                                        Check(&d, "open");
                                        exclusionsChecked = true;
                                        d.cancelButton->click();
                                    });
        w.expandFilepathExclusionsButton->click();
        QVERIFY(exclusionsChecked);

        // Each entry of both lists is selected in turn, since each entry may give the window
        // different texts.
        for (QComboBox* list : {w.clearCombo, w.settingsCombo})
            for (int k = 0; k < list->count(); ++k) {
                list->setCurrentIndex(k);
                Check(&w, list->objectName() + " at " + list->currentText());
            }

        w.extractDataButton->click();
        QVERIFY(w.indexCreated);
        Check(&w, "after a run");
        w.listFilesButton1->click();
        // The file listing opens in the large display window, which is measured in that state.
        Check(&LargeDisplay(), "files were indexed");

        bool popUpChecked = false;
        WhenShown<PopUpWindow>([](PopUpWindow&) { return true; },
                               [&](PopUpWindow& p) {
                                   Check(&p, "settings saved");
                                   popUpChecked = true;
                               });
        // Saving with the first settings entry is the action that brings up the pop-up.
        w.settingsCombo->setCurrentIndex(0);
        w.settingsButton->click();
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
        launcher->indexModuleButton->click();
        IndexWindow& index = launcher->IndexModule();
        dialogs->answers = {dir / "top", dir / "out"};
        index.topFolderButton->click();
        index.outputFolderButton->click();
        index.projectNameEdit->setText("proj");
        index.CheckProjectName();
        index.titleEdit->setText("A title of some length for the search window");
        index.minimumFilesizeEdit->setText("0");
        index.extractDataButton->click();
        QVERIFY(index.indexCreated);
        index.switchToSearchModuleButton->click();
        // Waits until the search window is actually shown, because the switch from the index
        // window is not immediate.
        QTRY_VERIFY(test::ShownWindow("frmSearchMain"));
        SearchWindow& w = launcher->SearchModule();
        // The index loads after the window shows, so this waits for it before measuring.
        QTRY_VERIFY(w.session.indexLoaded);
        Check(&w, "index loaded");

        w.searchWordsEdit->setText("alpha");
        w.searchButton->click();
        // Both files contain alpha, so the search finds 2.
        QCOMPARE(w.session.numFilesFound, 2);
        w.onQuitDeleteDataFileCheckBox->setChecked(true);
        Check(&w, "after a search");
        for (QComboBox* list : {w.searchTypeCombo, w.sizeOfExtractCombo, w.settingsCombo})
            for (int k = 0; k < list->count(); ++k) {
                list->setCurrentIndex(k);
                Check(&w, list->objectName() + " at " + list->currentText());
            }
        // Selecting the first three characters of the file text and then refreshing the caption
        // gives the copy button its selection text.
        QTextCursor cursor = w.filesEdit->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        w.filesEdit->setTextCursor(cursor);
        w.SetCopyButtonCaption();
        Check(&w, "copy selected text");
        w.searchSingleFileRadio->click();
        Check(&w, "single file");
        w.searchAllFilesRadio->click();

        w.listIndexedFilesButton->click();
        LargeDisplayWindow& display = LargeDisplay();
        QVERIFY(display.isVisible());
        Check(&display, "listing done");
        // Each of the three texts is put on the copy button and then passed through
        // SetCopyToClipboardButton; the state names the text by its TextId number.
        for (const TextId text :
             {TextId::DisplayPause, TextId::DisplayContinue, TextId::DisplayCopySelection}) {
            display.copyToClipboardButton->setText(FromEngine(GetText(text)));
            display.SetCopyToClipboardButton();
            Check(&display, QString::fromLatin1("copy button text %1").arg(static_cast<int>(text)));
        }
        QVERIFY2(unfit.isEmpty(), "texts that do not show whole: see the warnings above");
    }

private:
    static std::string DefaultSettingsFile() { return DefaultIndexSettingsPath(); }

    // Records what does not fit, each control and text once (with the first state that
    // shows it).
    void Check(QWidget* window, const QString& state) {
        for (const QString& line : Unfit(window, state)) {
            // What follows the state names the control and its shortfall. Joined with the window
            // name, it is the key that keeps the same shortfall from being reported again in a
            // later state.
            const QString what = line.section(QStringLiteral("): "), 1);
            if (seen.contains(window->objectName() + what))
                continue;
            seen << window->objectName() + what;
            unfit << line;
            qWarning("%s", qPrintable(line));
        }
    }

    // The window-and-shortfall keys already reported in the current test.
    QStringList seen;

    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<LauncherWindow> launcher;
    // The lines reported so far; each test fails if this is not empty at its end.
    QStringList unfit;
};

// Builds a main function that creates the Qt application and runs every private slot of
// ControlTextsTest as a test.
QTEST_MAIN(ControlTextsTest)
#include "ControlTextsTest.moc"
