// The index window over tiny folder trees: its start-up state, the displays that follow
// the top folder, the count labels, a run that writes the index and one that is refused,
// the listings, the switch to the search module, and the settings selector with its
// settings files, the Clear and Reset actions.

#include "desktop/indexwindow/IndexWindow.h"
#include "base/Lists.h"
#include "base/NumberFormat.h"
#include "base/ProgramIdentity.h"
#include "base/ProgramTexts.h"
#include "base/SqueezeBinding.h"
#include "desktop/indexwindow/ExclusionsDialog.h"
#include "desktop/indexwindow/SubfolderDialog.h"
#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "desktop/launcher/LauncherWindow.h"
#include "desktop/popup/PopUpWindow.h"
#include "desktop/searchwindow/SearchWindow.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/Twips.h"
#include "indexing/IndexSettingsFile.h"
#include "tests/desktop/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>

using namespace trovella;
using trovella::test::DialogScript;
using trovella::test::MessageRecorder;
using trovella::test::PopUpWatcher;
using trovella::test::ReadAll;
using trovella::test::ShownWindow;
using trovella::test::TempDir;

namespace {

namespace fs = std::filesystem;

// A top folder of three files, one of them in a subfolder, and an output folder.
struct SmallTree {
    // Declared first because members are initialised in declaration order: top and out below are
    // built from this folder's path.
    TempDir dir;
    // Holds no trailing separator; the window adds one, which is why later checks compare the top
    // folder field against top + "/".
    std::string top = dir / "top";
    std::string out = dir / "out";

    // Three files with four distinct words between them (alpha, beta, gamma, delta), which is
    // where the search module's "4 searchable words in 3 files" comes from. "b.txt" is lower case
    // and "A.txt" upper case so a listing sorted without regard to case shows A.txt before b.txt.
    SmallTree() {
        dir.Write("top/b.txt", "alpha beta\r\n");
        dir.Write("top/A.txt", "gamma delta\r\n");
        dir.Write("top/sub/c.txt", "alpha gamma\r\n");
        // The output folder has no file in it, so nothing else creates it; it must exist before
        // the chooser answers it in FillProject.
        fs::create_directories(out);
    }
};

// Runs act on the first shown dialog of type D once it is ready for the user (the
// dialogs are modal: the click that opens one returns only when it is closed).
template <class D> void WhenShown(std::function<void(D&)> act) {
    // The timer has no parent and deletes itself once it has found the dialog. It is started
    // before the click that opens the modal dialog; the dialog's own event loop is what makes it
    // fire.
    auto* timer = new QTimer;
    // Polls every 5 ms over all top-level windows, because the dialog is created inside the click
    // and no pointer to it exists beforehand.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<D*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            // Only the subfolder dialog reports Busy, and the check is compiled only for that
            // type. Returning leaves the timer running, so act sees the dialog only after its list
            // of folders is filled.
            if constexpr (std::is_same_v<D, SubfolderDialog>)
                if (dialog->Busy())
                    return;
            // Stopped and scheduled for deletion before act runs, so that a nested event loop
            // inside act cannot fire the timer again and run act a second time.
            timer->stop();
            timer->deleteLater();
            act(*dialog);
            // A failed check inside act leaves the dialog open: close it, or the test hangs.
            if (dialog->isVisible())
                static_cast<QDialog*>(dialog)->reject();
            return;
        }
    });
    timer->start(5);
}

// Engine texts are Windows-1252 bytes; this turns one into a QString so it can be compared with a
// widget's text.
QString Q(const std::string& engineText) {
    return FromEngine(engineText);
}

// The other way round: a label's text as engine bytes, for comparison with GetText results and
// other std::string values.
std::string Text(const QLabel* label) {
    return ToEngine(label->text());
}

} // namespace

// Every test slot runs between init and cleanup, so each starts from a new launcher, a new index
// window and no default settings file. Tests that quit the window reopen it through OpenWindow
// before touching w again.
class IndexWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Loaded once for the whole run; an empty message means the texts were read, and every GetText
    // in the tests relies on it.
    void initTestCase() { QCOMPARE(LoadProgramTexts(kProgramTextFile).message(), std::string()); }

    // The default settings file is removed before the launcher starts, so the window opens with
    // its built-in values (minimum size 1000, accented letters excluded) rather than those a
    // previous test saved.
    void init() {
        std::error_code ec;
        fs::remove(DefaultIndexSettingsPath(), ec);
        // The recorders are installed before the launcher exists, so any message box or file
        // dialog during start-up is answered by them instead of waiting for a user.
        messages = std::make_unique<MessageRecorder>();
        dialogs = std::make_unique<DialogScript>();
        launcher = std::make_unique<LauncherWindow>();
        // Replaced by a function that does nothing, so any path of the launcher that calls
        // endProgram has no effect while the tests run.
        launcher->endProgram = [] {};
        QVERIFY(launcher->Startup());
        OpenWindow();
    }

    // The large display is shared by the tests, so it is closed here to keep one test's listing
    // out of the next. Posted deletions are flushed before and after the launcher goes, so windows
    // and timers removed with deleteLater are gone before the recorders stop answering.
    void cleanup() {
        LargeDisplay().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removed again so that a file saved by this test does not change the next test's
        // start-up.
        std::error_code ec;
        fs::remove(DefaultIndexSettingsPath(), ec);
        launcher.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The recorders go last: anything that shows a message while the launcher is destroyed is
        // still answered, and their destructors then clear the hooks.
        dialogs.reset();
        messages.reset();
    }

    // The state a user sees before choosing anything. The settings selector has four entries and
    // the clear selector nine, with "What?" first and "Output folder" last.
    void startupState() {
        QCOMPARE(w->windowTitle(), Q(MainCaption() + " -- " + GetText(TextId::IndexModuleName)));
        QVERIFY(w->startupCompleted);
        QCOMPARE(w->introLabel->text(), Q(GetText(TextId::IndexIntroduction)));
        QCOMPARE(w->minimumFilesizeEdit->text(), QStringLiteral("1000"));
        QCOMPARE(w->excludeSpecialLettersCheckBox->checkState(), Qt::Checked);
        QCOMPARE(w->excludeSpecialLettersCheckBox->text(),
                 Q(GetText(TextId::ExcludeAccentedLetters)));
        QCOMPARE(w->excludeFilesInTopFolderCheckBox->checkState(), Qt::Unchecked);
        QCOMPARE(w->includeDocumentsCheckBox->checkState(), Qt::Checked);
        QCOMPARE(w->includeDocumentsCheckBox->text(),
                 QStringLiteral("Include documents (PDF, ODF, Office, EPUB)"));
        // Entry 0 is "Save for next run"; other tests use 1 as save to file, 2 as save in both
        // ways and 3 as load from file.
        QCOMPARE(w->settingsCombo->count(), 4);
        QCOMPARE(w->settingsCombo->currentText(), QStringLiteral("Save for next run"));
        QCOMPARE(w->clearCombo->count(), 9);
        QCOMPARE(w->clearCombo->currentText(), QStringLiteral("What?"));
        QCOMPARE(w->clearCombo->itemText(8), QStringLiteral("Output folder"));
        QCOMPARE(w->switchToSearchModuleButton->text(), QStringLiteral("Go to search module"));
        // The project name is limited to 17 characters by the edit itself.
        QCOMPARE(w->projectNameEdit->maxLength(), 17);
        QCOMPARE(w->excludedFilesEdit->toolTip(), Q(GetText(TextId::ExcludedFilesTip)));
        QVERIFY(w->listFilesButton1->isHidden());
        // Without a top folder nothing that depends on it can be used.
        QVERIFY(!w->selectSubfoldersButton->isEnabled());
        QVERIFY(!w->excludeFilesButton->isEnabled());
        QVERIFY(w->excludeFilesInTopFolderCheckBox->isHidden());
        QVERIFY(w->numSubfoldersSelectedLabel->isHidden());
        QVERIFY(w->indexFile.empty());
        // The empty label stands 40 twips above the check box whose place it takes.
        QCOMPARE(w->topFolderIsEmptyLabel->x(), w->excludeFilesInTopFolderCheckBox->x());
        // Px turns twips into pixels, so the label's top edge lies 40 twips above the check box's.
        QCOMPARE(w->topFolderIsEmptyLabel->y(), w->excludeFilesInTopFolderCheckBox->y() - Px(40));
        // QTRY because focus is given through events after the window is shown, not at once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->projectNameEdit));
    }

    // While minimized the title is the short caption; restoring brings back the full caption the
    // window computes.
    void minimizingShowsTheShortCaption() {
        w->setWindowState(Qt::WindowMinimized);
        QCOMPARE(w->windowTitle(), QStringLiteral("TRVL -- Index Module"));
        w->setWindowState(Qt::WindowNoState);
        QCOMPARE(w->windowTitle(), Q(w->FullCaption()));
    }

    // Each row is a top folder with a number of files of its own and of subfolders, and what the
    // window then shows. One file gets the "single file" wording and twelve get the number; a
    // folder without subfolders hides the check box and says so; a folder without files fills the
    // empty-folder label instead.
    void topFolderDisplays_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("subfolders");
        QTest::addColumn<bool>("checkShown");
        QTest::addColumn<QString>("checkCaption");
        // The expected text is kept as the TextId's integer value and cast back in the test.
        QTest::addColumn<int>("countText");
        QTest::addColumn<bool>("emptyShown");
        QTest::newRow("1 file, 3 subfolders")
            << 1 << 3 << true << "Exclude the single file in the top folder."
            << int(TextId::NoSubfoldersIncluded) << false;
        QTest::newRow("12 files, 1 subfolder")
            << 12 << 1 << true << "Exclude the 12 files in the top folder."
            << int(TextId::NoSubfoldersIncluded) << false;
        QTest::newRow("files, no subfolder")
            << 2 << 0 << false << QString() << int(TextId::TopFolderHasNoSubfolders) << false;
        QTest::newRow("no file, subfolders")
            << 0 << 2 << false << QString() << int(TextId::NoSubfoldersIncluded) << true;
    }

    // Builds the row's tree in a fresh folder, then chooses it through the window's folder button,
    // as a user would.
    void topFolderDisplays() {
        QFETCH(int, files);
        QFETCH(int, subfolders);
        QFETCH(bool, checkShown);
        QFETCH(QString, checkCaption);
        QFETCH(int, countText);
        QFETCH(bool, emptyShown);
        TempDir dir;
        // Made even when the row has no files and no subfolders, so the chosen folder always
        // exists.
        fs::create_directories(dir / "top");
        for (int i = 0; i < files; ++i)
            dir.Write("top/f" + std::to_string(i) + ".txt", "x");
        for (int i = 0; i < subfolders; ++i)
            dir.Write("top/s" + std::to_string(i) + "/g.txt", "x");
        // Set beforehand so the last check proves that choosing a top folder empties the total
        // count.
        w->totalNumFilesLabel->setText("old");
        // The next folder dialog is answered with this path; the script hands answers out in the
        // order they were queued.
        dialogs->answers.push_back(dir / "top");
        w->topFolderButton->click();

        QCOMPARE(dialogs->asked.at(0).first, DialogKind::Folder);
        QCOMPARE(dialogs->asked.at(0).second,
                 std::string("Specify top folder containing files and subfolders to be indexed"));
        // The window stores the folder with a trailing separator.
        QCOMPARE(ToPath(w->topFolderEdit->text()), dir / "top/");
        QCOMPARE(!w->excludeFilesInTopFolderCheckBox->isHidden(), checkShown);
        if (checkShown) {
            QCOMPARE(w->excludeFilesInTopFolderCheckBox->text(), checkCaption);
            // Not covered by the empty-folder label that shares its place.
            QCOMPARE(w->childAt(w->excludeFilesInTopFolderCheckBox->geometry().center()),
                     static_cast<QWidget*>(w->excludeFilesInTopFolderCheckBox));
        }
        QCOMPARE(w->excludeFilesInTopFolderCheckBox->checkState(), Qt::Unchecked);
        QCOMPARE(w->numSubfoldersSelectedLabel->text(), Q(GetText(static_cast<TextId>(countText))));
        QVERIFY(!w->numSubfoldersSelectedLabel->isHidden());
        // The two buttons follow the counts: subfolders make the subfolder selection usable, files
        // of the top folder make file exclusion usable.
        QCOMPARE(w->selectSubfoldersButton->isEnabled(), subfolders > 0);
        QCOMPARE(w->excludeFilesButton->isEnabled(), files > 0);
        QCOMPARE(w->topFolderIsEmptyLabel->text(),
                 emptyShown ? Q(GetText(TextId::TopFolderHasNoFiles)) : QString());
        QVERIFY(w->includeSubfoldersOfSubfoldersCheckBox->isHidden());
        QVERIFY(w->totalNumFilesLabel->text().isEmpty());

        // A cancelled chooser changes nothing.
        w->topFolderButton->click();
        QCOMPARE(ToPath(w->topFolderEdit->text()), dir / "top/");
    }

    // Under "top" only s1 and s2 exist and both are empty; under "other" s1 holds a file and s3 is
    // empty. The inclusion list is set straight into the controls, so AnalyseTopFolder is called
    // to bring the labels in line with it.
    void includedSubfoldersDecideTheTopFolderRules() {
        TempDir dir;
        dir.Write("top/a.txt", "x");
        dir.Write("other/s1/a.txt", "x");
        fs::create_directories(dir / "top/s1");
        fs::create_directories(dir / "top/s2");
        fs::create_directories(dir / "other/s3");
        w->topFolderEdit->setText(FromPath(dir / "top/"));
        w->includedFoldersEdit->setPlainText("s1\ns2");
        w->includedSubfolderCount = 2;
        w->excludeFilesInTopFolderCheckBox->setChecked(true);
        w->AnalyseTopFolder();
        // Two included subfolders give the count in words followed by the plural text.
        QCOMPARE(w->numSubfoldersSelectedLabel->text(),
                 Q("Two " + GetText(TextId::SubfoldersIncluded)));
        QCOMPARE(w->includeSubfoldersOfSubfoldersCheckBox->text(),
                 Q(GetText(TextId::IncludeSubfoldersOfSubfolders)));
        QVERIFY(!w->includeSubfoldersOfSubfoldersCheckBox->isHidden());
        QCOMPARE(w->excludeFilesInTopFolderCheckBox->checkState(), Qt::Checked);

        // Under the new top folder only s1 exists: s2 is dropped, s1 keeps its place.
        dialogs->answers.push_back(dir / "other/");
        w->topFolderButton->click();
        QCOMPARE(w->includedFoldersEdit->toPlainText(), QStringLiteral("s1"));
        QCOMPARE(w->includedSubfolderCount, 1);
        QCOMPARE(w->numSubfoldersSelectedLabel->text(), Q(GetText(TextId::OneSubfolderIncluded)));
        QCOMPARE(w->includeSubfoldersOfSubfoldersCheckBox->text(),
                 Q(GetText(TextId::IncludeSubfoldersOfSubfolder)));
        // A new top folder unticks the exclusion of its own files.
        QCOMPARE(w->excludeFilesInTopFolderCheckBox->checkState(), Qt::Unchecked);
    }

    // Numbers up to 99 are written in words, with "No" for zero; from 100 on they are digits, and
    // 1234 takes the thousands grouping of GroupDigits.
    void numberInWords() {
        const std::vector<std::pair<long long, std::string>> cases = {
            {0, "No"},          {1, "One"},
            {17, "Seventeen"},  {20, "Twenty"},
            {21, "Twenty one"}, {42, "Forty two"},
            {90, "Ninety"},     {99, "Ninety nine"},
            {125, "125"},       {1234, GroupDigits(1234)},
        };
        for (const auto& [n, words] : cases)
            QCOMPARE(IndexWindow::NumberInWords(n), words);
    }

    // Subfolder counts use the singular text for one and otherwise NumberInWords before the plural
    // text, so 17 becomes "Seventeen" and 125 stays digits.
    void countLabels() {
        const std::vector<std::pair<int, std::string>> subfolders = {
            {1, GetText(TextId::OneSubfolderIncluded)},
            {17, "Seventeen " + GetText(TextId::SubfoldersIncluded)},
            {21, "Twenty one " + GetText(TextId::SubfoldersIncluded)},
            {125, "125 " + GetText(TextId::SubfoldersIncluded)}};
        for (const auto& [n, text] : subfolders) {
            w->includedSubfolderCount = n;
            w->ShowIncludedSubfolderCount();
            QCOMPARE(Text(w->numSubfoldersSelectedLabel), text);
        }
        // The excluded count is written differently: words only for zero and one, digits already
        // from 3, where NumberInWords would give "Three".
        const std::vector<std::pair<int, std::string>> excluded = {{0, "No files are excluded."},
                                                                   {1, "One file is excluded."},
                                                                   {3, "3 files are excluded."}};
        for (const auto& [n, text] : excluded) {
            w->excludedFileCount = n;
            w->ShowExcludedFileCount();
            QCOMPARE(Text(w->numExcludedFilesLabel), text);
        }
    }

    // Empty lines and the spaces around a name are dropped before sorting, so of the three typed
    // lines two names remain and the count becomes 2.
    void typedExcludedFilesAreSortedAndCounted() {
        w->excludedFilesEdit->setPlainText("z.txt\n\n  A.txt ");
        w->TidyExcludedFiles();
        QCOMPARE(w->excludedFilesEdit->toPlainText(), QStringLiteral("A.txt\nz.txt"));
        QCOMPARE(w->excludedFileCount, 2);
        QCOMPARE(Text(w->numExcludedFilesLabel), std::string("2 files are excluded."));
    }

    // keyClicks types as a user does; the space typed between the words is turned into an
    // underscore.
    void projectName() {
        QTest::keyClicks(w->projectNameEdit, "my files");
        QCOMPARE(w->projectNameEdit->text(), QStringLiteral("my_files"));
        // With a valid name the index file is the output folder followed by the name and
        // "_index.trvl".
        w->outputFolderEdit->setText("/out/");
        w->CheckProjectName();
        QCOMPARE(w->indexFile, std::string("/out/my_files_index.trvl"));
        QVERIFY(messages->shown.empty());

        // An inadmissible character is reported once, the index file is forgotten and the typed
        // text is left for the user to correct.
        w->projectNameEdit->setText("a&b");
        w->CheckProjectName();
        QVERIFY(w->indexFile.empty());
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("The project name contains an inadmissible character: &"));
        QCOMPARE(messages->shown[0].title, std::string("Project name"));
        QCOMPARE(w->projectNameEdit->text(), QStringLiteral("a&b"));

        // A name of spaces only is emptied without a message: the message count stays at one.
        w->projectNameEdit->setText("   ");
        w->CheckProjectName();
        QCOMPARE(w->projectNameEdit->text(), QString());
        QCOMPARE(messages->shown.size(), std::size_t{1});
    }

    // Runs a whole index over the small tree with "sub" included, then checks the window's state
    // after the run.
    void runWritesTheIndex() {
        SmallTree tree;
        FillProject(tree);
        // The run's progress shows below the buttons while it goes, and only then.
        QVERIFY(w->runProgressBar->isHidden());
        QVERIFY(w->timeLeftLabel->isHidden());
        // A progress report sent through the host outside a run makes the bar and the time left
        // visible; this one puts the bar at half its range and the time at 30 s.
        QtHost(w).Progress({1, 3, 50, 100, 30});
        QVERIFY(!w->runProgressBar->isHidden());
        QCOMPARE(w->runProgressBar->value(), w->runProgressBar->maximum() / 2);
        QCOMPARE(w->timeLeftLabel->text(), QStringLiteral("About 30 s left"));
        // The click returns only when the run has ended, so the state checked below is the state
        // after the run.
        w->extractDataButton->click();
        QVERIFY(w->runProgressBar->isHidden());
        QVERIFY(w->timeLeftLabel->isHidden());

        // On failure the first message shown is printed, which is usually the reason the run was
        // refused.
        QVERIFY2(messages->shown.empty(),
                 messages->shown.empty() ? "" : messages->shown[0].text.c_str());
        // Both files are named after the project "proj" and written to the output folder.
        QVERIFY(fs::exists(tree.out + "/proj_index.trvl"));
        QVERIFY(fs::exists(tree.out + "/proj_data.trvl"));
        QVERIFY(Text(w->currentFileLabel)
                    .starts_with("Data extraction completed.   Index file is proj_index.trvl."));
        QCOMPARE(Text(w->totalNumFilesLabel), GetText(TextId::TotalNumberOfFiles) + ": 3");
        QVERIFY(w->indexCreated);
        QCOMPARE(w->indexFile, tree.out + "/proj_index.trvl");
        // The listing button of the finished run appears only once an index has been written.
        QVERIFY(!w->listFilesButton1->isHidden());
        QVERIFY(w->listFilesButton1->isEnabled());
        QCOMPARE(w->extractDataButton->text(), QStringLiteral("Create index file"));
        for (QWidget* input :
             std::initializer_list<QWidget*>{w->projectNameEdit, w->topFolderButton,
                                             w->settingsButton, w->switchToSearchModuleButton})
            QVERIFY(input->isEnabled());
        // The rules of the top folder hold again after the run: it has a subfolder.
        QVERIFY(w->selectSubfoldersButton->isEnabled());

        // A second run asks before the index is overwritten; No leaves it alone.
        messages->answer = MsgAnswer::No;
        w->extractDataButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QVERIFY(messages->shown[0].text.starts_with("An index file "));
        QCOMPARE(messages->shown[0].title, std::string("Create index file"));
        QVERIFY(!w->listFilesButton1->isHidden());

        // The files of the run, sorted without regard to letter case.
        w->listFilesButton1->click();
        LargeDisplayWindow& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(), QStringLiteral("3 files were indexed"));
        QCOMPARE(display.outputEdit->toPlainText(),
                 QStringLiteral("A.txt\nb.txt\nsub/c.txt\n\n") + Q(GetText(TextId::ThatsAll)));

        // Choosing the top folder again forgets the run's listing.
        dialogs->answers.push_back(tree.top);
        w->topFolderButton->click();
        QVERIFY(w->listFilesButton1->isHidden());
        QVERIFY(!w->indexCreated);
    }

    // A file changed through a shared memory map can keep its times: the check box has
    // the next run read every file again. It is nothing the settings file keeps.
    void readEveryFileAgain() {
        // The file is changed through a shared memory map; a false Replace means the file system
        // gave it new times after all, so a plain re-run would see the change and the test has
        // nothing to prove.
        SmallTree tree;
        test::SharedMapping changed(tree.top + "/b.txt", "alpha");
        // A file changed less than two seconds before a run is read again next time anyway.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        FillProject(tree);
        QVERIFY(!w->rereadCheckBox->isChecked());
        QCOMPARE(w->rereadCheckBox->text(), QStringLiteral("Read every file again"));
        // Answers the overwrite question of the later runs with Yes.
        messages->answer = MsgAnswer::Yes;
        w->extractDataButton->click();
        QVERIFY(w->indexCreated);
        if (!changed.Replace("omega"))
            QSKIP("the file system gave the file new times: a re-run sees the change");
        // Without the check box the run takes the file as unchanged, so the new word is missing
        // from the index.
        w->extractDataButton->click();
        QVERIFY(!IndexText(tree.out).contains("omega"));

        // With the check box ticked every file is read again, and the new word reaches the index;
        // the box stays ticked and shown afterwards.
        w->rereadCheckBox->setChecked(true);
        w->extractDataButton->click();
        QVERIFY(IndexText(tree.out).contains("omega"));
        QVERIFY(!w->rereadCheckBox->isHidden());
        QVERIFY(w->rereadCheckBox->isChecked());

        // Saving for the next run shows a pop-up; the watcher records and hides it so it does not
        // outlive the test.
        PopUpWatcher popUps;
        w->settingsButton->click();
        // The file saved with the box ticked equals the one saved with it cleared, so the option
        // is not stored.
        const std::string checked = ReadAll(DefaultIndexSettingsPath());
        w->rereadCheckBox->setChecked(false);
        w->settingsButton->click();
        QCOMPARE(ReadAll(DefaultIndexSettingsPath()), checked);
    }

    // One row answers the pause box with Cancel; the other ends the run with the Quit button.
    void pauseAndQuitDuringARun_data() {
        QTest::addColumn<bool>("quit");
        QTest::newRow("pause box, Cancel") << false;
        QTest::newRow("quit") << true;
    }

    // 400 more files under "many" make the run long enough to yield to the event loop before it
    // ends.
    void pauseAndQuitDuringARun() {
        QFETCH(bool, quit);
        SmallTree tree;
        for (int i = 0; i < 400; ++i)
            tree.dir.Write("top/many/f" + std::to_string(i) + ".txt", "alpha beta gamma\r\n");
        FillProject(tree);
        w->includedFoldersEdit->setPlainText("sub\nmany");
        w->includedSubfolderCount = 2;
        // A guarded pointer, so the test can see whether the window has been deleted.
        QPointer<IndexWindow> window = w;
        // The pause box, when it comes, is answered Cancel, which ends the run.
        messages->answer = MsgAnswer::Cancel;
        // Clicked from inside the run's first yield.
        QTimer::singleShot(0, w, [this, quit] {
            // While the run goes the create button reads as the pause button, the title cannot be
            // edited, and Quit stays usable.
            QCOMPARE(w->extractDataButton->text(), Q(GetText(TextId::PauseButton)));
            QVERIFY(!w->titleEdit->isEnabled());
            QVERIFY(w->quitButton->isEnabled());
            (quit ? w->quitButton : w->extractDataButton)->click();
        });
        w->extractDataButton->click();
        // Neither ending leaves an index file or a data file behind.
        QVERIFY(!fs::exists(tree.out + "/proj_index.trvl"));
        QVERIFY(!fs::exists(tree.out + "/proj_data.trvl"));
        // Quitting shows no message, brings the launcher back and deletes the index window, so the
        // test returns without touching w.
        if (quit) {
            QVERIFY(messages->shown.empty());
            QVERIFY(launcher->isVisible());
            QTRY_VERIFY(!window);
            return;
        }
        // Pausing shows one box with OK and Cancel; after Cancel the run ends unfinished and the
        // controls are usable again.
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, GetText(TextId::IndexRunPaused));
        QCOMPARE(messages->shown[0].title, std::string("Paused"));
        QVERIFY(messages->shown[0].buttons == MsgButtons::OkCancel);
        QVERIFY(!w->indexCreated);
        QVERIFY(!Text(w->currentFileLabel).starts_with("Data extraction completed."));
        QCOMPARE(w->extractDataButton->text(), QStringLiteral("Create index file"));
        QVERIFY(w->titleEdit->isEnabled());
    }

    // With the project name emptied the run is refused with the engine's own message, and nothing
    // of the run is left: no index file, no listing button, inputs enabled, button caption
    // restored.
    void refusedRunShowsTheEnginesMessage() {
        SmallTree tree;
        FillProject(tree);
        w->projectNameEdit->clear();
        w->extractDataButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, GetText(TextId::EnterProjectName));
        QCOMPARE(messages->shown[0].title, std::string("Create index file"));
        QVERIFY(messages->shown[0].icon == MsgIcon::Exclamation);
        QVERIFY(!fs::exists(tree.out + "/proj_index.trvl"));
        QVERIFY(w->listFilesButton1->isHidden());
        QVERIFY(w->projectNameEdit->isEnabled());
        QCOMPARE(w->extractDataButton->text(), QStringLiteral("Create index file"));
    }

    // The first listing button lists the files a run would take, without writing anything, sorted
    // like the run's listing.
    void listingShowsTheFilesARunWouldTake() {
        SmallTree tree;
        FillProject(tree);
        w->listFilesButton0->click();
        QVERIFY(messages->shown.empty());
        LargeDisplayWindow& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(), QStringLiteral("3 files are to be indexed"));
        QCOMPARE(display.outputEdit->toPlainText(),
                 QStringLiteral("A.txt\nb.txt\nsub/c.txt\n\n") + Q(GetText(TextId::ThatsAll)));
        QCOMPARE(display.copyToClipboardButton->text(), Q(GetText(TextId::DisplayCopyToClipboard)));
        QVERIFY(!fs::exists(tree.out + "/proj_index.trvl"));
        QVERIFY(w->listFilesButton0->isEnabled());

        // With the top folder's own files excluded and no subfolder included nothing is left.
        w->includedFoldersEdit->clear();
        w->includedSubfolderCount = 0;
        w->excludeFilesInTopFolderCheckBox->setChecked(true);
        w->listFilesButton0->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, std::string("No files are included."));
        QCOMPARE(messages->shown[0].title, std::string("List files"));
    }

    // A listing longer than the display holds ends as any other: the sorted list up to
    // the limit with the count of the files left out, the caption, the copy button, and
    // the index window ready again.
    void listingEndsWhenTheDisplayIsFull() {
        // 700 long names in "sub", numbered with four digits so they sort in order. "A.txt" still
        // comes first: compared without regard to case, '.' sorts before '_'.
        SmallTree tree;
        const int extra = 700;
        for (int i = 0; i < extra; ++i)
            tree.dir.Write(QStringLiteral("top/sub/a_file_with_a_rather_long_name_for_the_"
                                          "display_%1.txt")
                               .arg(i, 4, 10, QLatin1Char('0'))
                               .toStdString(),
                           "alpha\r\n");
        FillProject(tree);
        // Lowers the window's limit on the listing so the 703 names cannot all fit.
        w->fileListMaxOutput = 32768; // as small as the display once was
        w->listFilesButton0->click();
        QVERIFY(messages->shown.empty());
        LargeDisplayWindow& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QVERIFY(!display.IsPaused());
        QCOMPARE(display.windowTitle(),
                 QStringLiteral("%1 files are to be indexed").arg(extra + 3));
        QCOMPARE(display.copyToClipboardButton->text(), Q(GetText(TextId::DisplayCopyToClipboard)));
        // The list ends with the line that says the buffer is full and, last, the count of the
        // names left out; the first line is still the first name.
        const QStringList lines = display.outputEdit->toPlainText().split('\n');
        QCOMPARE(lines.first(), QStringLiteral("A.txt"));
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("THE FILE LIST BUFFER IS FULL."));
        // Three of the lines are taken as not being names; between 100 and 700 names shown proves
        // the list was cut but not cut at once.
        const int shown = static_cast<int>(lines.size()) - 3;
        QVERIFY(shown > 100 && shown < extra);
        // The last line counts the files not shown: the 703 files of the project less those shown.
        QCOMPARE(lines.last(),
                 QStringLiteral("\u2026 %1 more files not shown: the display is full.")
                     .arg(extra + 3 - shown));
        QVERIFY(w->listFilesButton0->isEnabled());
        QVERIFY(w->extractDataButton->isEnabled());
        QVERIFY(w->titleEdit->isEnabled());
    }

    // The display holds a listing of a tree as large as a project may be, every file of
    // it, and stays quick about it.
    void listingOfTwentyFourThousandFiles() {
        // 24,000 files in 24 folders of 1,000 under "sub" (d0 to d23); they lie a level below the
        // included subfolder, so its subfolders must be included too.
        SmallTree tree;
        const int extra = 24000;
        for (int i = 0; i < extra; ++i)
            tree.dir.Write("top/sub/d" + std::to_string(i / 1000) + "/file_" + std::to_string(i) +
                               ".txt",
                           "alpha\r\n");
        FillProject(tree);
        w->includeSubfoldersOfSubfoldersCheckBox->setChecked(true);
        QElapsedTimer timer;
        timer.start();
        // Only the click is timed; the time is printed for information and not checked.
        w->listFilesButton0->click();
        const qint64 ms = timer.elapsed();
        QVERIFY(messages->shown.empty());
        LargeDisplayWindow& display = LargeDisplay();
        QCOMPARE(display.windowTitle(),
                 QStringLiteral("%1 files are to be indexed").arg(extra + 3));
        const QString text = display.outputEdit->toPlainText();
        QVERIFY(!text.contains(QStringLiteral("BUFFER IS FULL")));
        // The last file of the last folder is present and the closing text ends the list, so
        // nothing was cut.
        QVERIFY(text.contains(QStringLiteral("\nsub/d23/file_23999.txt\n")));
        QVERIFY(text.endsWith(Q(GetText(TextId::ThatsAll))));
        qInfo("listing of %d files in the large display window: %lld ms", extra + 3, ms);
    }

    void closingTheListingWhileTheFoldersAreWalked() {
        SmallTree tree;
        for (int i = 0; i < 400; ++i)
            tree.dir.Write("top/sub/f" + std::to_string(i) + ".txt", "alpha\r\n");
        FillProject(tree);
        // The zero timer fires at the listing's first yield, so the display is closed while the
        // folders are still walked.
        QTimer::singleShot(0, w, [] { LargeDisplay().close(); });
        w->listFilesButton0->click();
        QVERIFY(messages->shown.empty());
        // Closing ends the listing without a message and without showing the display again, and
        // the window's controls are usable once more.
        QVERIFY(!ShownWindow("frmLargeDisplay"));
        QVERIFY(w->listFilesButton0->isEnabled());
        QVERIFY(w->titleEdit->isEnabled());
    }

    // A listing paused in the large display window waits inside that window's click: a run
    // or a listing started meanwhile would write over it. The buttons say why they wait.
    void pausedListingHoldsCreateAndList() {
        // A paused listing is set up by hand: the display shows some output and its copy button
        // carries the pause caption.
        SmallTree tree;
        FillProject(tree);
        QPointer<LargeDisplayWindow> display = &LargeDisplay();
        display->show();
        display->Output("listed so far", 1, true);
        display->copyToClipboardButton->setText(Q(GetText(TextId::DisplayPause)));
        bool returned = false;
        // The click that pauses runs inside a zero timer; it returns only when the pause ends,
        // which then sets returned. The locals captured by reference stay alive because
        // QTRY_VERIFY below waits for returned.
        QTimer::singleShot(0, display.data(), [&] {
            display->copyToClipboardButton->click();
            returned = true;
        });
        // 50 ms later, while the pause still waits, both buttons of the index window are clicked
        // and then the display is closed to end the pause.
        QTimer::singleShot(50, w, [&] {
            w->extractDataButton->click();
            w->listFilesButton0->click();
            display->closeButton->click(); // ends the pause whatever the clicks did to the window
        });
        QTRY_VERIFY(returned);

        // Both clicks were refused with the same information message, each with its own button's
        // caption as title.
        QCOMPARE(messages->shown.size(), std::size_t{2});
        for (const auto& shown : messages->shown) {
            QCOMPARE(shown.text, std::string(kListingPausedText));
            QVERIFY(shown.icon == MsgIcon::Information);
        }
        QCOMPARE(messages->shown[0].title, std::string("Create index file"));
        QCOMPARE(messages->shown[1].title, ToEngine(w->listFilesButton0->text()));
        QVERIFY(!fs::exists(tree.out + "/proj_index.trvl"));
        QVERIFY(!w->indexCreated);
        // Nothing was added to the display while the listing was paused.
        QCOMPARE(display->outputEdit->toPlainText(), QStringLiteral("listed so far\n"));

        // Once it goes on, the buttons work again.
        w->extractDataButton->click();
        QVERIFY(w->indexCreated);
    }

    // With a complete project the focus goes to the listing; with an empty title, to the title;
    // after a run, to the run's listing; after that, to the way to search.
    void focusGuidance() {
        SmallTree tree;
        FillProject(tree);
        w->GuideFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->listFilesButton0));
        w->titleEdit->clear();
        w->GuideFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->titleEdit));
        w->titleEdit->setText("Small tree");
        w->extractDataButton->click();
        // After a run that created the index, its listing; then the way to search it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->listFilesButton1));
        w->GuideFocus();
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(w->switchToSearchModuleButton));
    }

    // The address opener is replaced by a recorder for this test only, so nothing reaches the
    // desktop.
    void linksOpenTheirAddresses() {
        trovella::test::UrlRecorder urls;
        QTest::mouseClick(w->quillonSystemsLabel, Qt::LeftButton);
        QCOMPARE(urls.asked.size(), std::size_t{1});
        QCOMPARE(urls.asked[0].toString(), Q(GetText(TextId::WebAddress)));
        // The manual link's own target is ignored: the address opened ends with the index module's
        // manual page.
        emit w->userManualURLLabel->linkActivated(QStringLiteral("#"));
        QCOMPARE(urls.asked.size(), std::size_t{2});
        QVERIFY(urls.asked[1].toString().endsWith(Q(GetText(TextId::IndexManualPage))));
    }

    // After a run the switch opens the search module with the same top folder and index file, and
    // deletes the index window.
    void switchHandsTheIndexToTheSearchModule() {
        SmallTree tree;
        FillProject(tree);
        w->extractDataButton->click();
        QVERIFY(w->indexCreated);
        QPointer<IndexWindow> window = w;
        w->switchToSearchModuleButton->click();
        QTRY_VERIFY(ShownWindow("frmSearchMain"));
        SearchWindow& search = launcher->SearchModule();
        QCOMPARE(ToPath(search.topFolderEdit->text()), tree.top + "/");
        QCOMPARE(ToPath(search.indexFileEdit->text()), tree.out + "/proj_index.trvl");
        QTRY_VERIFY(!window);
        QVERIFY(!ShownWindow("frmIndexMain"));
        // The index is loaded at once: its title and counts show before any search.
        QTRY_VERIFY(search.session.indexLoaded);
        QCOMPARE(search.titleLabel1->text(), QStringLiteral("Small tree"));
        QCOMPARE(search.searchableWordsLabel->text(),
                 QStringLiteral("There are 4 searchable words in 3 files."));
        QVERIFY(search.filesEdit->toPlainText().isEmpty());
        QVERIFY(messages->shown.empty());
    }

    // Quit sets the launcher's session to quit without switching, shows the launcher and deletes
    // the window.
    void quitGoesBackToTheLauncher() {
        QPointer<IndexWindow> window = w;
        w->quitButton->click();
        QVERIFY(launcher->session.quitRequested);
        QVERIFY(!launcher->session.switchToSearchModule);
        QVERIFY(launcher->isVisible());
        QTRY_VERIFY(!window);
        // Nothing is saved on the way out.
        QVERIFY(!fs::exists(DefaultIndexSettingsPath()));
    }

    // Saves with the first selector entry, which asks for no file, then reopens the window and
    // finds every field as it was.
    void settingsSavedForNextRunComeBackAtStartup() {
        SmallTree tree;
        FillProject(tree);
        w->titleEdit->setText("Title, with comma");
        w->excludedFilesEdit->setPlainText("b.txt");
        w->TidyExcludedFiles();
        PopUpWatcher popUps;
        w->settingsButton->click();
        QVERIFY(messages->shown.empty());
        QVERIFY(dialogs->asked.empty());
        // The pop-up is checked with QTRY because the watcher records it from its own timer.
        QTRY_COMPARE(popUps.shown.size(), std::size_t{1});
        QCOMPARE(popUps.shown[0], GetText(TextId::SettingsSaved));
        const std::string saved = ReadAll(DefaultIndexSettingsPath());
        // The saved file starts with its header line and then the project name, each quoted and
        // ended by CRLF.
        QVERIFY(saved.starts_with("\"Trovella -- Settings for Index Module\"\r\n\"proj\"\r\n"));

        // The window quits and its deletion is flushed so OpenWindow creates a new one that reads
        // the default file.
        w->quitButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenWindow();
        QCOMPARE(w->projectNameEdit->text(), QStringLiteral("proj"));
        // The comma survives because the title is written as a quoted record.
        QCOMPARE(w->titleEdit->text(), QStringLiteral("Title, with comma"));
        QCOMPARE(ToPath(w->topFolderEdit->text()), tree.top + "/");
        QCOMPARE(w->includedFoldersEdit->toPlainText(), QStringLiteral("sub"));
        QCOMPARE(w->includedSubfolderCount, 1);
        QCOMPARE(w->excludedFilesEdit->toPlainText(), QStringLiteral("b.txt"));
        QCOMPARE(Text(w->numExcludedFilesLabel), std::string("One file is excluded."));
        QCOMPARE(w->minimumFilesizeEdit->text(), QStringLiteral("0"));
        QCOMPARE(w->excludeSpecialLettersCheckBox->checkState(), Qt::Unchecked);
        QCOMPARE(w->indexFile, tree.out + "/proj_index.trvl");
        QVERIFY(!w->includeSubfoldersOfSubfoldersCheckBox->isHidden());
    }

    // A default file of only two records cannot be read; at start-up this is passed over without a
    // message and the built-in values stay.
    void unreadableDefaultSettingsAreSilentAtStartup() {
        w->quitButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempDir dir;
        // Write returns the path of the file it made, which is copied over the default settings
        // file.
        fs::copy_file(dir.Write("short.usri", "\"h\"\r\n\"name\"\r\n"), DefaultIndexSettingsPath(),
                      fs::copy_options::overwrite_existing);
        OpenWindow();
        QVERIFY(messages->shown.empty());
        QCOMPARE(w->projectNameEdit->text(), QString());
        QCOMPARE(w->minimumFilesizeEdit->text(), QStringLiteral("1000"));
        QVERIFY(w->startupCompleted);
    }

    void saveToFileAndLoadItBack() {
        SmallTree tree;
        FillProject(tree);
        // The script answers the save dialog with this path.
        const std::string file = tree.dir / "mine.usri";
        dialogs->answers.push_back(file);
        w->settingsCombo->setCurrentIndex(2); // Save in both ways
        PopUpWatcher popUps;
        w->settingsButton->click();
        QCOMPARE(dialogs->asked.size(), std::size_t{1});
        QCOMPARE(dialogs->asked[0].first, DialogKind::SaveFile);
        QCOMPARE(dialogs->asked[0].second,
                 std::string("Specify file for settings for index module"));
        QVERIFY(fs::exists(DefaultIndexSettingsPath()));
        // "Save in both ways" writes the chosen file and the default file with the same content,
        // and remembers the chosen file.
        QCOMPARE(ReadAll(file), ReadAll(DefaultIndexSettingsPath()));
        QCOMPARE(w->LastSettingsFile(), file);
        QTRY_COMPARE(popUps.shown.size(), std::size_t{1});

        // Cancelling the dialog of "Save in both ways" writes the default file only, silently.
        fs::remove(DefaultIndexSettingsPath());
        w->settingsButton->click();
        QVERIFY(fs::exists(DefaultIndexSettingsPath()));
        // Waits longer than the watcher's 5 ms period, so a pop-up shown by this save would have
        // been recorded.
        QTest::qWait(30);
        QCOMPARE(popUps.shown.size(), std::size_t{1});

        // The reset question is answered with the recorder's default Ok, and only Yes resets.
        w->resetButton->click(); // answered Ok, which is not Yes: nothing changes
        QCOMPARE(w->projectNameEdit->text(), QStringLiteral("proj"));
        messages->answer = MsgAnswer::Yes;
        w->resetButton->click();
        // The question is two texts joined with CRLF; Yes empties the project name and the top
        // folder.
        QCOMPARE(messages->shown.back().text,
                 GetText(TextId::ResetQuestion) + "\r\n" + GetText(TextId::ResetQuestionEnd));
        QCOMPARE(messages->shown.back().title, std::string("Reset"));
        QCOMPARE(w->projectNameEdit->text(), QString());
        QVERIFY(w->topFolderEdit->text().isEmpty());

        messages->answer = MsgAnswer::Ok;
        dialogs->answers.push_back(file);
        // Entry 3 loads from a file; the open dialog is answered with the file saved above, and
        // the project's derived state (subfolder count, index file) follows.
        w->settingsCombo->setCurrentIndex(3);
        w->settingsButton->click();
        QCOMPARE(dialogs->asked.back().first, DialogKind::OpenFile);
        QCOMPARE(dialogs->asked.back().second, std::string("Specify index module settings file"));
        QCOMPARE(w->projectNameEdit->text(), QStringLiteral("proj"));
        QCOMPARE(ToPath(w->topFolderEdit->text()), tree.top + "/");
        QCOMPARE(w->numSubfoldersSelectedLabel->text(), Q(GetText(TextId::OneSubfolderIncluded)));
        QCOMPARE(w->indexFile, tree.out + "/proj_index.trvl");
    }

    // A project without documents saves the twelve records an older version reads, and a
    // file from before the option loads without documents, so that its index stays the
    // same; Reset ticks the box again.
    void documentsOptionInSettingsFiles() {
        // The same file is saved twice, first with the documents box ticked, then cleared, so the
        // file left for loading is the one without the option.
        SmallTree tree;
        FillProject(tree);
        const std::string file = tree.dir / "mine.usri";
        w->settingsCombo->setCurrentIndex(1); // Save to file
        for (const bool documents : {true, false}) {
            w->includeDocumentsCheckBox->setChecked(documents);
            dialogs->answers.push_back(file);
            w->settingsButton->click();
            const std::string saved = ReadAll(file);
            // With documents a record "1" follows the two last records; without, the file ends
            // there, twelve records long.
            QVERIFY(saved.ends_with(documents ? "\r\n0\r\n0\r\n1\r\n" : "\r\n0\r\n0\r\n"));
        }
        // Reset ticks the box again, so the load below must be what clears it.
        messages->answer = MsgAnswer::Yes;
        w->resetButton->click();
        QCOMPARE(w->includeDocumentsCheckBox->checkState(), Qt::Checked);
        messages->answer = MsgAnswer::Ok;
        dialogs->answers.push_back(file);
        w->settingsCombo->setCurrentIndex(3); // Load from file
        w->settingsButton->click();
        QCOMPARE(w->projectNameEdit->text(), QStringLiteral("proj"));
        QCOMPARE(w->includeDocumentsCheckBox->checkState(), Qt::Unchecked);
    }

    // A file that is refused, early or late, leaves every control as it was: nothing of
    // it is taken, and the index of the last run can still be listed.
    void refusedSettingsFileChangesNothing_data() {
        // Each row is a file the loader refuses and the message and title of that refusal.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        // Twenty lines of plain text, none of them quoted.
        QString twentyLines;
        for (int k = 1; k <= 20; ++k)
            twentyLines += QStringLiteral("line %1\r\n").arg(k);
        QTest::newRow("twenty lines of text")
            << twentyLines << QString::fromLatin1(kInvalidSettingsInput) << "Load settings";
        // Two lines are too few: reading stops with "Input past end of file".
        QTest::newRow("two lines of text")
            << "line 1\r\nline 2\r\n"
            << QString::fromLatin1(kLoadSettingsError) + "Input past end of file"
            << "Load config";
        // Twelve records: four quoted texts, four empty ones, "1000", then 0, 7 and 1. Counting
        // from one, the eleventh is 7, which is not a valid check box value, so the file is
        // refused only after ten records were read.
        QTest::newRow("bad check box after good records")
            << "\"h\"\r\n\"n\"\r\n\"t\"\r\n\"x\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
               "\"1000\"\r\n0\r\n7\r\n1\r\n"
            << QString::fromLatin1(kLoadSettingsError) + "Invalid check box value in record 11."
            << "Load config";
    }

    // A run writes an index first so the snapshot holds the listing button and the index state;
    // the field set just before has a value no refused file could keep.
    void refusedSettingsFileChangesNothing() {
        QFETCH(QString, content);
        QFETCH(QString, message);
        QFETCH(QString, title);
        SmallTree tree;
        FillProject(tree);
        w->excludedFilepathsEdit->setText("unused, ~");
        w->extractDataButton->click();
        QVERIFY(w->indexCreated);
        QVERIFY(!w->listFilesButton1->isHidden());
        w->settingsCombo->setCurrentIndex(3);
        const QStringList before = trovella::test::ControlsSnapshot(w);
        const std::string indexFile = w->indexFile;
        // Cleared so the checks below count only the refusal.
        messages->shown.clear();

        // Write makes the file and returns its path, which answers the open dialog.
        dialogs->answers.push_back(tree.dir.Write("notes.txt", content.toStdString()));
        w->settingsButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(Q(messages->shown[0].text), message);
        QCOMPARE(Q(messages->shown[0].title), title);
        QVERIFY(messages->shown[0].icon == MsgIcon::Exclamation);
        // The snapshot compares the text, check state, choice, visibility and enabled state of
        // every named control, so any change the refused file made would show.
        QCOMPARE(trovella::test::ControlsSnapshot(w), before);
        QCOMPARE(w->indexFile, indexFile);
        QVERIFY(w->indexCreated);
        QCOMPARE(w->includedSubfolderCount, 1);

        // A cancelled dialog changes nothing either, silently.
        w->settingsButton->click();
        QCOMPARE(trovella::test::ControlsSnapshot(w), before);
        QCOMPARE(messages->shown.size(), std::size_t{1});
    }

    // The clear actions with a complete project and one excluded file; only the "What?" entry
    // shows a message, the others clear without asking.
    void clearActions() {
        SmallTree tree;
        FillProject(tree);
        w->excludedFilesEdit->setPlainText("b.txt");
        w->TidyExcludedFiles();

        w->clearButton->click(); // "What?"
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, GetText(TextId::ChooseWhatToClear));
        QCOMPARE(messages->shown[0].title, std::string("Clear"));

        // Entry 5 clears the excluded files and their count.
        w->clearCombo->setCurrentIndex(5);
        w->clearButton->click();
        QCOMPARE(w->excludedFilesEdit->toPlainText(), QString());
        QCOMPARE(Text(w->numExcludedFilesLabel), std::string("No files are excluded."));

        // Entry 1 clears the project name, and with it the index file.
        w->clearCombo->setCurrentIndex(1);
        w->clearButton->click();
        QVERIFY(w->projectNameEdit->text().isEmpty());
        QVERIFY(w->indexFile.empty());

        // Entry 3 clears the top folder together with the included subfolders, and subfolder
        // selection can no longer be used.
        w->clearCombo->setCurrentIndex(3);
        w->clearButton->click();
        QVERIFY(w->topFolderEdit->text().isEmpty());
        QVERIFY(w->includedFoldersEdit->toPlainText().isEmpty());
        QCOMPARE(w->includedSubfolderCount, 0);
        QVERIFY(!w->selectSubfoldersButton->isEnabled());
        QCOMPARE(messages->shown.size(), std::size_t{1});
    }

    // "Docs" and s00 to s18 make 20 subfolders, each of s00 to s18 holding a deeper folder.
    // Zero-padding keeps them in numeric order, and "Docs" sorts first.
    void subfolderDialogPagesAndTicks() {
        TempDir dir;
        dir.Write("top/Docs/a.txt", "abc");
        for (int i = 0; i < 19; ++i)
            fs::create_directories(
                dir / ("top/s" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "/deeper"));
        dialogs->answers.push_back(dir / "top");
        w->topFolderButton->click();
        // Names passed in are ticked by their exact bytes: on Linux "S01" is not "s01".
        w->includedFoldersEdit->setPlainText("Docs\nS01");
        // SplitLines fills the window's list from CRLF-separated names and returns their count,
        // which the window keeps alongside.
        w->includedSubfolderCount = SplitLines("Docs\r\nS01", w->includedSubfolderList);

        bool checked = false;
        WhenShown<SubfolderDialog>([&](SubfolderDialog& d) {
            checked = true;
            QCOMPARE(d.windowTitle(), Q(GetText(TextId::SelectSubfoldersCaption)));
            // 20 folders in 13 check boxes: the scroll bar runs from 0 to 20 - 13 = 7. Box 2 is
            // s01, after "Docs" and s00.
            QCOMPARE(d.Captions().size(), std::size_t{20});
            QCOMPARE(d.Captions()[0], QStringLiteral("Docs  (1 file and no subfolders, 3 bytes)"));
            QCOMPARE(d.subfolderCheckBox.size(), std::size_t{13});
            QVERIFY(!d.scrollBar->isHidden());
            QCOMPARE(d.scrollBar->maximum(), 7);
            QCOMPARE(d.scrollBar->pageStep(), 12);
            QVERIFY(d.subfolderCheckBox[0]->isChecked());
            QCOMPARE(d.numSubfoldersLabel->text(), QStringLiteral("One subfolder selected."));
            d.subfolderCheckBox[2]->click(); // s01
            QCOMPARE(d.numSubfoldersLabel->text(), QStringLiteral("2 selected (of 20)."));
            // At offset 7 the first box shows entry 7: Docs is 0, s00 is 1, so s06. The ticks
            // belong to the folders, not to the boxes, and come back when scrolling back.
            d.scrollBar->setValue(7);
            QCOMPARE(d.subfolderCheckBox[0]->text().left(3), QStringLiteral("s06"));
            QVERIFY(!d.subfolderCheckBox[0]->isChecked());
            d.scrollBar->setValue(0);
            QVERIFY(d.subfolderCheckBox[0]->isChecked());
            QVERIFY(d.subfolderCheckBox[2]->isChecked());
            d.acceptButton->click();
        });
        w->selectSubfoldersButton->click();
        QVERIFY(checked);
        // The accepted ticks replace the included list in the dialog's order; the unmatched "S01"
        // is gone.
        QCOMPARE(w->includedFoldersEdit->toPlainText(), QStringLiteral("Docs\ns01"));
        QCOMPARE(w->includedSubfolderCount, 2);
        QCOMPARE(w->numSubfoldersSelectedLabel->text(),
                 Q("Two " + GetText(TextId::SubfoldersIncluded)));
        QVERIFY(!w->includeSubfoldersOfSubfoldersCheckBox->isHidden());

        // Select all, then the close box: nothing is returned.
        checked = false;
        WhenShown<SubfolderDialog>([&](SubfolderDialog& d) {
            checked = true;
            d.selectDeselectAllSubfoldersButton1->click();
            QCOMPARE(d.numSubfoldersLabel->text(), QStringLiteral("All 20 subfolders selected."));
            d.close();
        });
        w->selectSubfoldersButton->click();
        QVERIFY(checked);
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("Please exit this window only by clicking on 'Accept' or 'Cancel'."));
        QCOMPARE(messages->shown[0].title, std::string("Select Folders"));
        QCOMPARE(w->includedFoldersEdit->toPlainText(), QStringLiteral("Docs\ns01"));

        // Accepting with nothing ticked includes no subfolder.
        WhenShown<SubfolderDialog>([](SubfolderDialog& d) {
            QVERIFY(d.subfolderCheckBox[0]->isChecked());
            d.selectDeselectAllSubfoldersButton0->click();
            QCOMPARE(d.numSubfoldersLabel->text(), QStringLiteral("No subfolders selected."));
            d.acceptButton->click();
        });
        w->excludeFilesInTopFolderCheckBox->setChecked(true);
        w->selectSubfoldersButton->click();
        QCOMPARE(w->includedFoldersEdit->toPlainText(), QString());
        QCOMPARE(w->includedSubfolderCount, 0);
        QCOMPARE(w->numSubfoldersSelectedLabel->text(), Q(GetText(TextId::NoSubfoldersIncluded)));
        QCOMPARE(w->excludeFilesInTopFolderCheckBox->checkState(), Qt::Unchecked);
    }

    // The button is disabled without a top folder, so its click does nothing; calling the routine
    // directly shows its own refusal.
    void subfolderDialogSmallListAndNoTopFolder() {
        w->selectSubfoldersButton
            ->click(); // disabled without a top folder; the routine refuses too
        w->SelectSubfolders();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, GetText(TextId::SpecifyTopFolderFirst));
        QCOMPARE(messages->shown[0].title, std::string("Include subfolders"));

        TempDir dir;
        // Three empty folders: fewer than the boxes, so no scroll bar. Box 0 is "A" and box 1 is
        // "b".
        for (const char* name : {"b", "A", "c"})
            fs::create_directories(dir / ("top/" + std::string(name)));
        dialogs->answers.push_back(dir / "top");
        w->topFolderButton->click();
        bool checked = false;
        WhenShown<SubfolderDialog>([&](SubfolderDialog& d) {
            checked = true;
            QVERIFY(d.scrollBar->isHidden());
            QCOMPARE(d.subfolderCheckBox.size(), std::size_t{3});
            QCOMPARE(d.subfolderCheckBox[0]->text(),
                     QStringLiteral("A  (no files and no subfolders)"));
            d.subfolderCheckBox[1]->click();
            // With a short list the count label stays empty.
            QCOMPARE(d.numSubfoldersLabel->text(), QString());
            d.acceptButton->click();
        });
        w->selectSubfoldersButton->click();
        QVERIFY(checked);
        QCOMPARE(w->includedFoldersEdit->toPlainText(), QStringLiteral("b"));
        QCOMPARE(w->numSubfoldersSelectedLabel->text(), Q(GetText(TextId::OneSubfolderIncluded)));
    }

    // Names that begin or end with a space are other folders than the trimmed names: the
    // dialog hands back, and ticks again, exactly the folders that were ticked.
    void subfolderNamesWithSpacesAtTheirEnds() {
        // Four distinct folders: " lead" and "lead", "trail" and "trail ". Boxes 0 and 3 are the
        // names with the spaces.
        TempDir dir;
        for (const char* name : {" lead", "lead", "trail", "trail "})
            dir.Write("top/" + std::string(name) + "/a.txt", "abc");
        dialogs->answers.push_back(dir / "top");
        w->topFolderButton->click();

        bool checked = false;
        WhenShown<SubfolderDialog>([&](SubfolderDialog& d) {
            checked = true;
            QCOMPARE(d.Names(), (std::vector<std::string>{" lead", "lead", "trail", "trail "}));
            QCOMPARE(d.Captions()[0], QStringLiteral(" lead  (1 file and no subfolders, 3 bytes)"));
            d.subfolderCheckBox[0]->click();
            d.subfolderCheckBox[3]->click();
            d.acceptButton->click();
        });
        w->selectSubfoldersButton->click();
        QVERIFY(checked);
        // The names come back with their spaces, in the window's edit and in its list alike.
        QCOMPARE(w->includedFoldersEdit->toPlainText(), QStringLiteral(" lead\ntrail "));
        QCOMPARE(w->includedSubfolderCount, 2);
        QCOMPARE(w->includedSubfolderList, (std::vector<std::string>{" lead", "trail "}));

        checked = false;
        WhenShown<SubfolderDialog>([&](SubfolderDialog& d) {
            checked = true;
            // Reopened, the dialog ticks the same two folders, not the trimmed names.
            QCOMPARE(d.TickStates(), (std::vector<int>{1, 0, 0, 1}));
            d.cancelButton->click();
        });
        w->selectSubfoldersButton->click();
        QVERIFY(checked);
    }

    // A caption joins a path to engine text: a thousands separator outside ASCII (1252's
    // no-break space or right quote) shows as itself beside a name in UTF-8.
    void subfolderCaptionText_data() {
        // The byte as the engine writes it and the character it must show as.
        QTest::addColumn<QByteArray>("separator"); // as the engine writes it
        QTest::addColumn<QString>("shown");
        QTest::newRow("no-break space") << QByteArray("\xA0") << QStringLiteral("\u00A0");
        QTest::newRow("right quote") << QByteArray("\x92") << QStringLiteral("\u2019");
        QTest::newRow("comma") << QByteArray(",") << QStringLiteral(",");
    }

    void subfolderCaptionText() {
        QFETCH(QByteArray, separator);
        QFETCH(QString, shown);
        // The description holds the separator between "1" and "234", as in "1,234 files and 1
        // subfolder".
        const std::string description = "1" + separator.toStdString() + "234 files and 1 subfolder";
        // The name is "Café " in UTF-8 with a trailing space; the caption adds two spaces before
        // the bracket, so three spaces stand before "(".
        QCOMPARE(SubfolderCaptionText("Caf\xC3\xA9 ", description),
                 QStringLiteral("Caf\u00E9   (1") + shown +
                     QStringLiteral("234 files and 1 subfolder)"));
    }

    // Eight files: one in the top folder, four in "sub", three in "other". Only "sub" is included,
    // and the top folder's files are still taken.
    void excludingChosenFiles() {
        TempDir dir;
        for (const char* file :
             {"top/t.txt", "top/sub/a.txt", "top/sub/d.txt", "top/sub/b.exe", "top/sub/c.dll",
              "top/other/x.txt", "top/other/y.txt", "top/other/z.txt"})
            dir.Write(file, "x");
        dialogs->answers.push_back(dir / "top");
        w->topFolderButton->click();
        w->includedFoldersEdit->setPlainText("sub");
        w->includedSubfolderCount = 1;
        w->AnalyseTopFolder();
        const std::string top = dir / "top/";

        // The chosen file shows as its path below the top folder.
        dialogs->answers.push_back(top + "sub/a.txt");
        w->excludeFilesButton->click();
        QCOMPARE(dialogs->asked.back().second, GetText(TextId::SelectFilesToExclude));
        QCOMPARE(w->excludedFilesEdit->toPlainText(), QStringLiteral("sub/a.txt"));
        QCOMPARE(Text(w->numExcludedFilesLabel), std::string("One file is excluded."));
        QVERIFY(messages->shown.empty());

        // Already excluded: the same path exactly.
        w->excludedFilesEdit->setPlainText("sub/a.txt\nsub/D.txt");
        dialogs->answers.push_back(top + "sub/a.txt");
        w->excludeFilesButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, GetText(TextId::TheFile) + " " + top + "sub/a.txt\r\n" +
                                              GetText(TextId::AlreadyExcluded));
        QVERIFY(messages->shown[0].icon == MsgIcon::Information);
        QCOMPARE(messages->shown[0].title, std::string("Exclude files"));

        // A path that differs only in letter case names another file: the run looks files
        // up by their exact paths.
        w->excludedFilesEdit->setPlainText("SUB/A.TXT");
        dialogs->answers.push_back(top + "sub/a.txt");
        w->excludeFilesButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(w->excludedFilesEdit->toPlainText(), QStringLiteral("SUB/A.TXT\nsub/a.txt"));
        QCOMPARE(Text(w->numExcludedFilesLabel), std::string("2 files are excluded."));
        w->excludedFilesEdit->setPlainText("SUB/A.TXT");

        // Extensions that are never indexed: one message for the click; the rest is taken.
        dialogs->answers.push_back(top + "sub/d.txt\n" + top + "sub/b.exe\n" + top + "sub/c.dll");
        w->excludeFilesButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{2});
        QCOMPARE(messages->shown[1].text,
                 "Files with the extension exe are never indexed, so they need not be excluded.");
        QCOMPARE(w->excludedFilesEdit->toPlainText(), QStringLiteral("SUB/A.TXT\nsub/d.txt"));
        QCOMPARE(Text(w->numExcludedFilesLabel), std::string("2 files are excluded."));

        // Files of folders that are not indexed are refused.
        w->excludeFilesInTopFolderCheckBox->setChecked(true);
        dialogs->answers.push_back(top + "t.txt");
        w->excludeFilesButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{3});
        QCOMPARE(messages->shown[2].text, GetText(TextId::TheFile) + " " + top + "t.txt\r\n" +
                                              GetText(TextId::NotInIndexedFolder));
        QVERIFY(messages->shown[2].icon == MsgIcon::Exclamation);
        // "other" is not included, so all three are refused in one message that gives their number
        // in words, and the count stays 2.
        dialogs->answers.push_back(top + "other/x.txt\n" + top + "other/y.txt\n" + top +
                                   "other/z.txt");
        w->excludeFilesButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{4});
        QCOMPARE(messages->shown[3].text,
                 std::string("the three files chosen do not lie in a folder that is indexed."));
        QCOMPARE(w->excludedFileCount, 2);
    }

    void filepathExclusionEditor() {
        // Five entries once split at commas and trimmed, one of them empty.
        w->excludedFilepathsEdit->setText("backup, /old/ ,backup,,Temp");
        bool checked = false;
        WhenShown<ExclusionsDialog>([&](ExclusionsDialog& d) {
            checked = true;
            QCOMPARE(d.windowTitle(), QStringLiteral("Filepath exclusions"));
            QCOMPARE(d.excludeFilepathsContainingLabel->text(),
                     QStringLiteral("Files whose filepaths contain any of the following character "
                                    "strings are currently excluded. Strings may be added (one "
                                    "per line) or deleted."));
            // The dialog shows one entry per line, sorted without regard to case ("backup" before
            // "Temp"), with the empty entry and the duplicate still there.
            QCOMPARE(d.filepathExclusionsEdit->toPlainText(),
                     QStringLiteral("\n/old/\nbackup\nbackup\nTemp"));
            // A backslash path added in the dialog.
            d.filepathExclusionsEdit->appendPlainText("\\new\\");
            d.confirmButton->click();
        });
        w->expandFilepathExclusionsButton->click();
        QVERIFY(checked);
        // Confirmed, the list loses the empty entry and the duplicate, the backslashes become
        // slashes, and the entries are joined with ", ".
        QCOMPARE(w->excludedFilepathsEdit->text(), QStringLiteral("/new/, /old/, backup, Temp"));

        // Cancel keeps the field even though the dialog's list was cleared.
        WhenShown<ExclusionsDialog>([](ExclusionsDialog& d) {
            d.filepathExclusionsEdit->clear();
            d.cancelButton->click();
        });
        w->expandFilepathExclusionsButton->click();
        QCOMPARE(w->excludedFilepathsEdit->text(), QStringLiteral("/new/, /old/, backup, Temp"));
    }

    void selectorHints_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // Selector object names with an entry that has a hint and the hint's text and title.
        QTest::newRow("settings") << "cboSettings" << 1
                                  << "Now click on the 'Settings' button to do this."
                                  << "Settings";
        QTest::newRow("clear") << "cboClear" << 2 << "Now click on the 'Clear' button to do this."
                               << "Clear";
    }

    void selectorHints() {
        QFETCH(QString, selector);
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(QString, title);
        auto* box = w->findChild<QComboBox*>(selector);
        QVERIFY(box);
        // A program change of the choice emits no activated signal, so no hint is shown.
        box->setCurrentIndex(entry);
        QVERIFY(messages->shown.empty()); // a program step shows no hint
        // Emitting activated stands for a choice made by the user, which shows the hint.
        emit box->activated(entry);
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(Q(messages->shown[0].text), text);
        QCOMPARE(Q(messages->shown[0].title), title);
    }

private:
    // Opens the index module from the launcher, as the user would, and points w at it. Events are
    // processed so the window's deferred start-up steps have run before a test looks at it.
    void OpenWindow() {
        launcher->indexModuleButton->click();
        w = &launcher->IndexModule();
        QVERIFY(w->isVisible());
        QCoreApplication::processEvents();
    }

    // The text of the index file in folder.
    static QString IndexText(const std::string& folder) {
        // Returns an empty text when the library cannot be bound or alb returns 0, so a check that
        // the text contains a word then fails rather than passes.
        const SqueezeApi* squeeze = nullptr;
        if (!BindSqueeze(squeeze).ok() || squeeze->alb() == 0)
            return {};
        TempDir tmp;
        const std::string text = tmp / "index.txt";
        // The index is written out as text to a temporary file; a negative result counts as
        // failure. dalb is called whatever the result.
        const bool ok = squeeze->dcf((folder + "/proj_index.trvl").c_str(), text.c_str(), 0) >= 0;
        squeeze->dalb();
        return ok ? QString::fromStdString(ReadAll(text)) : QString();
    }

    // A complete project over the tree: "sub" included, every file size taken.
    void FillProject(const SmallTree& tree) {
        dialogs->answers.push_back(tree.top);
        w->topFolderButton->click();
        dialogs->answers.push_back(tree.out);
        w->outputFolderButton->click();
        w->projectNameEdit->setText("proj");
        // Builds the index file path from the name and the output folder.
        w->CheckProjectName();
        w->titleEdit->setText("Small tree");
        w->includedFoldersEdit->setPlainText("sub");
        w->includedSubfolderCount = 1;
        // Size 0 takes the tree's small files, which the default minimum of 1000 would leave out.
        w->minimumFilesizeEdit->setText("0");
        w->excludeSpecialLettersCheckBox->setChecked(false);
        w->AnalyseTopFolder();
        dialogs->asked.clear();
    }

    // All three are reset explicitly in cleanup, in an order that keeps the recorders alive until
    // the launcher is gone.
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<LauncherWindow> launcher;
    // Owned by the launcher and set by OpenWindow; after a quit or a switch the window it points
    // to is deleted, so it must be set again before use.
    IndexWindow* w = nullptr;
};

// Creates the application and runs each private slot, with init before and cleanup after each one;
// the moc output is included because the test class is declared in this file.
QTEST_MAIN(IndexWindowTest)
#include "IndexWindowTest.moc"
