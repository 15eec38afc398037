// The search window over a small indexed folder: its start-up state, choosing the index
// file and the top folder, a search that lists files, refused searches and reports, the
// clear buttons, the enabling rules of its timer, copying the results, and quitting with
// and without deleting the data file.

#include "gui/Text1252.h"
#include "gui/Twips.h"
#include "indexing/IndexRun.h"
#include "reports/frmLargeDisplay.h"
#include "searchui/SearchSettingsFile.h"
#include "searchui/frmSearchMain.h"
#include "shell/DiskProc.h"
#include "shell/ProgramTexts.h"
#include "shell/Software.h"
#include "shell/frmMain.h"
#include "shell/frmPopUp.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace trovella;
using trovella::test::DialogScript;
using trovella::test::MessageRecorder;
using trovella::test::PopUpWatcher;
using trovella::test::TempDir;

namespace {

namespace fs = std::filesystem;

// Engine messages separate their lines with CR LF, so every expected multi-line message text below
// is built with this constant rather than "\n".
const std::string kCrLf = "\r\n";

// A top folder of three files (and as many more as asked for, with long names) and the
// index the index run makes of it.
struct IndexedFolder {
    // The members are initialised in declaration order, so `dir` must stay first: `top`,
    // `indexFile` and `dataFile` are all paths inside it and would be built from an unset folder
    // if it moved below them.
    TempDir dir;
    std::string top = dir / "top";
    // The "proj" prefix matches `projectName` below. The tests expect the index run to write this
    // index file and the data file next to it; the quit tests check the data file's size and
    // whether it still exists.
    std::string indexFile = dir / "out/proj_index.trvl";
    std::string dataFile = dir / "out/proj_data.trvl";

    // Without an argument the folder holds only the three fixed files; the listing test passes 700
    // to overflow the display's file list.
    explicit IndexedFolder(int moreFiles = 0) {
        // The extra files are written first, each under top/sub with a four-digit zero-padded
        // number (i = 7 gives "..._0007.txt"), so their names sort in number order. They contain
        // only "epsilon", so searches for "alpha" still find exactly two files.
        for (int i = 0; i < moreFiles; ++i)
            dir.Write(
                QStringLiteral("top/sub/a_file_with_a_rather_long_name_for_the_display_%1.txt")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .toStdString(),
                "epsilon\r\n");
        // Across the three fixed files, "alpha" is in a.txt and sub/b.txt (two matches, as many
        // tests expect), and "gamma" is in sub/b.txt and c.htm. c.htm also carries the title
        // "Gamma page".
        dir.Write("top/a.txt", "alpha beta\r\n");
        dir.Write("top/sub/b.txt", "alpha gamma\r\n");
        dir.Write("top/c.htm", "<html><head><title>Gamma page</title></head>"
                               "<body>gamma delta</body></html>\r\n");
        // The output folder is created before the run so the index and data files have somewhere
        // to go.
        fs::create_directories(dir / "out");
        IndexRunRequest request;
        request.settings.projectName = "proj";
        request.settings.title = "Three files";
        // The top folder is given with one trailing separator, the same form the window shows
        // after choosing a folder, and the form the tests type into its box.
        request.settings.topFolder = top + "/";
        request.settings.outputFolder = dir / "out/";
        // This names the subfolder that holds b.txt and any extra files; the tests count those
        // files among the indexed ones ("3 files", or 703 with the extras).
        request.settings.includedFolders = "sub";
        // The minimum file size is a text field; "0" is the value this fixture gives it.
        request.settings.minimumFilesize = "0";
        request.settings.excludeSpecialLetters = 0;
        // The scripted host and a fresh run control serve the run without a window. The run's
        // result is read as soon as `StartIndexRun` returns, so the index exists when the
        // constructor ends.
        test::ScriptedHost host;
        RunControl control;
        // Only a run that ends as Completed counts. Any other end logs a warning and the
        // constructor still returns, so a failed run shows up in the later checks of the test that
        // built the folder, not as a crash here.
        const bool completed = StartIndexRun(request, host, control).end == IndexRunEnd::Completed;
        if (!completed)
            qWarning("index run failed");
    }
};

// Closes the shared large display window and then runs every pending deferred delete, so a window
// scheduled with deleteLater during one test is gone before the next test starts.
void ClosePendingDisplay() {
    LargeDisplay().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Short form of `FromEngine`: it turns an engine text (Windows-1252) into a QString so it can be
// compared with widget texts.
QString Q(const std::string& engineText) {
    return FromEngine(engineText);
}

} // namespace

// QtTest runs each private slot as one test. `initTestCase` runs once before all of them, and
// `init` and `cleanup` wrap every test, including each data row of a `_data` test.
class SearchWindowTest : public QObject {
    Q_OBJECT

private slots:
    // An empty string from `LoadProgramTexts` means it succeeded. Every `GetText` caption and
    // message used below depends on these texts being loaded.
    void initTestCase() {
        QCOMPARE(LoadProgramTexts(kProgramTextFile), std::string());
        // No default settings file from an earlier run may change the defaults.
        fs::remove(fs::path(qEnvironmentVariable("XDG_DATA_HOME").toStdString()) / GetText(310) /
                   "trvls.usrs");
    }

    // The message and dialog recorders are installed before the launcher starts, so any box shown
    // during start-up is recorded instead of blocking the test.
    void init() {
        messages = std::make_unique<MessageRecorder>();
        dialogs = std::make_unique<DialogScript>();
        launcher = std::make_unique<frmMain>();
        // Replacing `endProgram` with a lambda that does nothing lets a quit from the search
        // window leave the launcher running. The quit tests check `launcher->blnQuit` and that the
        // launcher is still visible.
        launcher->endProgram = [] {};
        QVERIFY(launcher->Startup());
        launcher->cmdSearchModule->click();
        // `w` is only borrowed from the launcher. After a quit the window is deleted, and `w` must
        // be fetched again through `SearchWindow()` before it is used.
        w = &launcher->SearchWindow();
        QVERIFY(w->isVisible());
        // Lets queued start-up work run before the test begins. `startupState` then still waits
        // with QTRY for the focus to settle.
        QCoreApplication::processEvents();
    }

    // The order of teardown matters. The display is closed first. The default settings file is
    // removed so one test's saved settings cannot feed the next start-up. The launcher is then
    // destroyed and its deferred deletes flushed while the recorders still answer. Only after that
    // are the recorders reset, and their destructors clear the hooks.
    void cleanup() {
        ClosePendingDisplay();
        // The `error_code` overload is used because most tests never write a default settings
        // file, and its absence must not throw.
        std::error_code ec;
        fs::remove(DefaultSettings(), ec);
        launcher.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.reset();
        messages.reset();
    }

    void startupState() {
        QCOMPARE(w->windowTitle(), Q(MainCaption() + " -- " + GetText(5)));
        // Sizes and positions are given in twips, as the layout defines them, and turned into
        // pixels with `Px`.
        QCOMPARE(w->size(), QSize(Px(9270), Px(8340)));
        QVERIFY(w->blnStartupCompleted);
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 1000);

        // Each row gives an object name, the caption it must show, and its rectangle in twips (x,
        // y, width, height).
        struct Control {
            const char* name;
            const char* caption;
            QRect twips;
        };
        const std::vector<Control> controls = {
            {"cmdIndexFile", "Index file", {105, 105, 1380, 360}},
            {"cmdTopFolder", "Top folder", {105, 840, 1380, 360}},
            {"cmdSearch", "Search", {105, 4305, 1516, 360}},
            {"cmdGenerateHTML", "Report ->", {2400, 4305, 1516, 360}},
            {"cmdSettings", "Settings -->", {5300, 4305, 1516, 360}},
            {"cmdQuit", "Quit", {8150, 7245, 1000, 360}},
            {"cmdClear_2", "Clear", {8475, 150, 690, 255}},
            {"chkOnQuitDeleteDataFile", "On quit delete the data file", {6300, 3990, 2745, 240}},
            {"optSearchSingleFile", "Search a single indexed file", {4620, 1240, 3795, 330}},
            {"lblLeaveBlank", "Leave blank if no limit.", {7800, 3075, 990, 675}},
            {"lblUserManual", "User manual: ", {4100, 7770, 1275, 330}},
            // The listing button stands where the single-file box is.
            {"cmdListIndexedFiles", "List indexed files", {1575, 1575, 1905, 360}},
        };
        // Each twips value is converted on its own, as the window converts them. The caption is
        // read from a button or a label; any other widget gives an empty caption and fails the
        // comparison with its row.
        for (const Control& c : controls) {
            auto* widget = w->findChild<QWidget*>(c.name);
            QVERIFY2(widget, c.name);
            const QRect px(Px(c.twips.x()), Px(c.twips.y()), Px(c.twips.width()),
                           Px(c.twips.height()));
            QCOMPARE(widget->geometry(), px);
            QString caption;
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                caption = button->text();
            else if (auto* label = qobject_cast<QLabel*>(widget))
                caption = label->text();
            QCOMPARE(caption, QString::fromLatin1(c.caption));
        }
        // The frame sits to the right of the listing button: its x is that button's left edge
        // (1575) plus its width (1905) plus a 300 twips gap. Its height is 330 plus 10 twips. Each
        // term is converted separately, so the expected pixels are a sum of rounded values.
        QCOMPARE(w->fraListIndexedFilesBy->geometry(),
                 QRect(Px(1575) + Px(1905) + Px(300), Px(1575), Px(6820), Px(330) + Px(10)));
        // This position is relative to the frame, since the option is a child of it.
        QCOMPARE(w->optAlphabetically->pos(), QPoint(Px(1400), 0));

        // Defaults.
        QCOMPARE(w->cboSearchType->count(), 3);
        // These are the defaults with no default settings file present; `initTestCase` removed any
        // left from an earlier run.
        QCOMPARE(w->cboSearchType->currentText(), QStringLiteral("All words"));
        QCOMPARE(w->cboSizeOfExtract->currentText(), QStringLiteral("5"));
        QCOMPARE(w->cboSettings->currentText(), QStringLiteral("Save for next run"));
        QVERIFY(w->optSearchAllFiles->isChecked());
        QVERIFY(w->optAlphabetically->isChecked());
        QVERIFY(w->optHTMLReport->isChecked());
        QVERIFY(w->chkDisplayDescriptions->isChecked());
        QVERIFY(!w->chkSortMatches->isChecked() && !w->chkOnQuitDeleteDataFile->isChecked());
        // This list holds the clear buttons numbered 1 to 4. `cmdClear_0` is not in it, and is
        // checked below only as disabled.
        for (QPushButton* clear : {w->cmdClear_1, w->cmdClear_2, w->cmdClear_3, w->cmdClear_4})
            QVERIFY(clear->isHidden());
        QVERIFY(w->txbSingleFile->isHidden() && w->cmdSpecifyFile->isHidden());
        QVERIFY(!w->cmdListIndexedFiles->isHidden());
        QVERIFY(w->txbFiles->isReadOnly() && w->txbIndexFile->isReadOnly());

        // Nothing named yet: the focus asks for the top folder, and the timer keeps the
        // scope options off while no index file is named.
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget*>(w->cmdTopFolder));
        // The timer's handler is called directly instead of waiting out its 1000 ms interval. With
        // no index file named, it leaves the scope options, the listing button and the result
        // buttons disabled.
        w->Timer1_Timer();
        QVERIFY(!w->optSearchAllFiles->isEnabled() && !w->optSearchSingleFile->isEnabled());
        QVERIFY(!w->cmdListIndexedFiles->isEnabled());
        QVERIFY(!w->optByFolder->isEnabled());
        QVERIFY(!w->cmdClear_0->isEnabled() && !w->cmdCopyToClipboard->isEnabled());
        QVERIFY(w->txbIndexFile->toolTip().startsWith("Click on the 'Index file' button to "));
        // The colours are compared exactly, as RGB triples.
        QCOMPARE(w->lblTitle_1->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(238, 192, 255));
        QVERIFY(messages->shown.empty());
    }

    // Index file and top folder chosen with their buttons, then a search over all files.
    void searchListsTheMatchingFiles() {
        // The two queued dialog answers are taken in order: the index file by the open-file
        // dialog, then the top folder by the folder dialog.
        IndexedFolder folder;
        dialogs->answers = {folder.indexFile, folder.top};
        w->cmdIndexFile->click();
        QVERIFY(messages->shown.empty());
        // `asked` records each dialog's kind and title, so the test can check which dialog each
        // button opened.
        QCOMPARE(dialogs->asked.at(0).first, DialogKind::OpenFile);
        QCOMPARE(dialogs->asked.at(0).second, GetText(65));
        QCOMPARE(w->txbIndexFile->text(), FromPath(folder.indexFile));
        QVERIFY(!w->cmdClear_2->isHidden());
        // Only the end of this label is compared here; the exact word count is checked in
        // `startupLoadsTheRememberedIndex`.
        QVERIFY(w->lblSearchableWords->text().endsWith(" searchable words in 3 files."));
        QCOMPARE(w->lblTitle_1->text(), QStringLiteral("Three files"));
        QVERIFY(w->cmdListIndexedFiles->isEnabled());
        QVERIFY(w->session.indexLoaded);

        w->cmdTopFolder->click();
        QCOMPARE(dialogs->asked.at(1).first, DialogKind::Folder);
        // The chosen folder has no separator, and the box shows it with one added.
        QCOMPARE(w->txbTopFolder->text(), FromPath(folder.top + "/"));
        QVERIFY(!w->cmdClear_1->isHidden());
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->cmdTopFolder)); // unchanged

        // Now that an index file is named, the timer enables both scope options, clears the index
        // box's hint tooltip and shows the selected option in bold.
        w->Timer1_Timer();
        QVERIFY(w->optSearchAllFiles->isEnabled() && w->optSearchSingleFile->isEnabled());
        QVERIFY(w->txbIndexFile->toolTip().isEmpty());
        QVERIFY(w->optSearchAllFiles->font().bold());

        // Typing into the words box shows its clear button at once, before any search.
        QTest::keyClicks(w->txbSearchWords, "alpha");
        QVERIFY(!w->cmdClear_3->isHidden());
        // Return in the words box starts the same search the Search button starts.
        QTest::keyClick(w->txbSearchWords, Qt::Key_Return);
        QVERIFY(messages->shown.empty());
        const QString results = w->txbFiles->toPlainText();
        QVERIFY2(results.contains(FromPath(folder.top + "/a.txt")), qPrintable(results));
        QVERIFY(results.contains(FromPath(folder.top + "/sub/b.txt")));
        // c.htm has no "alpha", so it must not appear among the results.
        QVERIFY(!results.contains("c.htm"));
        QCOMPARE(w->lblNumFilesFound->text(),
                 QStringLiteral("Number of files found with matches: 2"));
        QCOMPARE(w->session.numFilesFound, 2);
        // The button reads "Stop" while a search runs (see `stopButtonsOnlyStop`) and must read
        // "Search" again once the run has returned.
        QCOMPARE(w->cmdSearch->text(), QStringLiteral("Search"));
        // Everything is usable again after the run.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 w->cmdIndexFile, w->txbSearchWords, w->cboSearchType, w->cmdGenerateHTML,
                 w->chkSortMatches, w->cmdListIndexedFiles, w->optSearchAllFiles})
            QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
        QVERIFY(w->cmdClear_0->isEnabled() && w->cmdCopyToClipboard->isEnabled());

        // A new top folder forgets the results: the report has nothing to report.
        dialogs->answers = {folder.top};
        // Choosing the same folder again still counts as a new top folder: the results box and the
        // count label are emptied.
        w->cmdTopFolder->click();
        QVERIFY(w->txbFiles->toPlainText().isEmpty());
        QVERIFY(w->lblNumFilesFound->text().isEmpty());
        // With no results left, the report button refuses with an exclamation box titled with its
        // own caption.
        w->cmdGenerateHTML->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, "Nothing to report.  Either there are no matches" +
                                              kCrLf + "or a search has not yet been performed.");
        QCOMPARE(messages->shown[0].title, std::string("Report ->"));
        QVERIFY(messages->shown[0].icon == MsgIcon::Exclamation);
    }

    // The rules of the words box send the search type to the one they allow.
    void searchWordsRuleSwitchesTheSearchType() {
        IndexedFolder folder;
        // The boxes are filled directly, with no dialog, so the index has not been loaded when the
        // search is clicked.
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        struct Case {
            const char* words;
            int typeBefore, typeAfter;
        };
        // Each case gives the words, the search type set before the click, and the type the
        // refusal switches to: "alph*" moves type 1 to 0, and "alpha-beta" moves type 0 to 2.
        const std::vector<Case> cases = {{"alph*", 1, 0}, {"alpha-beta", 0, 2}};
        for (const Case& c : cases) {
            messages->shown.clear();
            w->cboSearchType->setCurrentIndex(c.typeBefore);
            w->txbSearchWords->setText(c.words);
            // Each refused search shows exactly one box, titled with the window's title, switches
            // the type, and leaves the Search button and the words box enabled for the next try.
            w->cmdSearch->click();
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].title, ToEngine(w->windowTitle()));
            QCOMPARE(w->cboSearchType->currentIndex(), c.typeAfter);
            QVERIFY(w->cmdSearch->isEnabled() && w->txbSearchWords->isEnabled());
        }
        // Searching again with the type now shown runs.
        messages->shown.clear();
        // The words are still "alpha-beta" and the type is the one the last refusal chose, so this
        // click runs the search without any message.
        w->cmdSearch->click();
        QVERIFY(messages->shown.empty());
        QVERIFY(w->lblNumFilesFound->text().startsWith("Number of files found with matches:"));
    }

    void refusedSearchesAndReports() {
        IndexedFolder folder;
        // `GetText(86)` follows every "Please select ..." line after a CR LF.
        const std::string notSpecified = kCrLf + GetText(86);
        struct Case {
            const char* button;
            bool index, top;
            std::string text, title;
        };
        // Each case gives a button, whether an index file is named and whether a top folder is
        // named. The index is checked before the top folder: with neither named, the report button
        // complains about the index.
        const std::vector<Case> cases = {
            {"cmdSearch", false, true, "Please select an index file" + notSpecified,
             "Index file not specified"},
            {"cmdSearch", true, false, "Please select a top folder" + notSpecified,
             "Top folder not specified"},
            {"cmdGenerateHTML", false, false, "Please select an index file" + notSpecified,
             "Index file not specified"},
            {"cmdGenerateHTML", true, false, "Please select a top folder" + notSpecified,
             "Top folder not specified"},
            {"cmdListIndexedFiles", false, true, "Please select an index file" + notSpecified,
             "Index file not specified"},
        };
        for (const Case& c : cases) {
            messages->shown.clear();
            w->txbIndexFile->setText(c.index ? FromPath(folder.indexFile) : QString());
            w->txbTopFolder->setText(c.top ? FromPath(folder.top + "/") : QString());
            w->txbSearchWords->setText("alpha");
            auto* button = w->findChild<QPushButton*>(c.button);
            // The button is enabled by hand because the timer may have disabled it; the listing
            // button, for one, is disabled while no index file is named.
            button->setEnabled(true);
            button->click();
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].text, c.text);
            QCOMPARE(messages->shown[0].title, c.title);
            QVERIFY(messages->shown[0].icon == MsgIcon::None);
            QVERIFY(w->cmdSearch->isEnabled() && w->txbSearchWords->isEnabled());
            // A refused search leaves the found-files label empty.
            QVERIFY(w->lblNumFilesFound->text().isEmpty());
        }
        // A search that ends in a report checks the limit of extracts first.
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        // Ticking this box makes the search end in a report, which brings in the check of the
        // extract limit.
        w->chkGenerateHTML->click();
        // With the spaces around it, " 0 " is still read as zero. The refusal empties the box.
        w->txbMaxNumExtracts->setText(" 0 ");
        messages->shown.clear();
        w->cmdSearch->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("The maximum number of extracts cannot be zero."));
        // The title is "Search" when the limit is refused on the way to a search, and "Report"
        // when it is refused by the report button (see `reportWaitsForANewSearch`).
        QCOMPARE(messages->shown[0].title, std::string("Search"));
        QVERIFY(w->txbMaxNumExtracts->text().isEmpty());
        QVERIFY(w->lblNumFilesFound->text().isEmpty());
    }

    // After a search the report button refuses while the words or the sort option changed.
    void reportWaitsForANewSearch() {
        IndexedFolder folder;
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        w->txbSearchWords->setText("alpha");
        w->cmdSearch->click();
        QCOMPARE(w->session.numFilesFound, 2);

        // Edited back to the same words: still a change.
        w->txbSearchWords->setText("alph");
        w->txbSearchWords->setText("alpha");
        messages->shown.clear();
        w->cmdGenerateHTML->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        // The box joins two program texts with CR LF and shows an information icon.
        QCOMPARE(messages->shown[0].text, GetText(66) + kCrLf + GetText(68));
        QVERIFY(messages->shown[0].icon == MsgIcon::Information);

        // The new search clears the change, and ticking the sort option afterwards makes the
        // report refuse again, now with the sorting text.
        w->cmdSearch->click();
        w->chkSortMatches->click();
        messages->shown.clear();
        w->cmdGenerateHTML->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, "Sorting has been requested." + kCrLf + GetText(68));
        QCOMPARE(messages->shown[0].title, std::string("Report ->"));

        // Unticked again, the report passes the checks; an invalid limit is the next.
        w->chkSortMatches->click();
        w->txbMaxNumExtracts->setText(" 0 ");
        messages->shown.clear();
        w->cmdGenerateHTML->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("The maximum number of extracts cannot be zero."));
        QCOMPARE(messages->shown[0].title, std::string("Report"));
        QVERIFY(w->txbMaxNumExtracts->text().isEmpty());
    }

    // Each row gives the number of the clear button to click, the widgets that must be empty
    // afterwards, and the object name that must then have the focus (an empty name means the focus
    // is not checked).
    void clearButtons_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("focus");
        QTest::newRow("results") << 0 << QStringList{"txbFiles"} << QString();
        QTest::newRow("top folder")
            << 1 << QStringList{"txbTopFolder", "txbFiles"} << QString("cmdTopFolder");
        // Clearing the index file also empties the results, both count labels and the title label.
        QTest::newRow("index file") << 2
                                    << QStringList{"txbIndexFile", "txbFiles", "lblSearchableWords",
                                                   "lblNumFilesFound", "lblTitle_1"}
                                    << QString("cmdIndexFile");
        QTest::newRow("search words")
            << 3 << QStringList{"txbSearchWords"} << QString("txbSearchWords");
        // Clearing the single file moves the focus to the words box rather than to a file button.
        QTest::newRow("single file")
            << 4 << QStringList{"txbSingleFile"} << QString("txbSearchWords");
    }

    void clearButtons() {
        QFETCH(int, index);
        QFETCH(QStringList, emptied);
        QFETCH(QString, focus);
        IndexedFolder folder;
        // The three answers are taken in order by the index-file, top-folder and specify-file
        // clicks below.
        dialogs->answers = {folder.indexFile, folder.top, folder.top + "/a.txt"};
        w->cmdIndexFile->click();
        w->cmdTopFolder->click();
        // The timer must run first to enable the single-file option; the click would do nothing on
        // a disabled button.
        w->Timer1_Timer();
        w->optSearchSingleFile->click();
        w->cmdSpecifyFile->click();
        QCOMPARE(w->txbSingleFile->text(), FromPath(folder.top + "/a.txt"));
        w->txbSearchWords->setText("alpha");
        w->cmdSearch->click();
        // A single-file search shows "Found" instead of a count of files.
        QCOMPARE(w->lblNumFilesFound->text(), QStringLiteral("Found"));
        // The results box and the label are overwritten with non-empty text, so every row can see
        // its clearing take effect. `Form_Activate` then runs as on activation, after which every
        // clear button under test is expected to be shown.
        w->txbFiles->setPlainText("results");
        w->lblNumFilesFound->setText("found");
        w->Form_Activate();
        QVERIFY(messages->shown.empty());

        QPushButton* clear = w->findChild<QPushButton*>(QString("cmdClear_%1").arg(index));
        QVERIFY(!clear->isHidden());
        // The focus is moved away first, so the focus check after the click shows where the clear
        // button itself put it.
        w->cmdSearch->setFocus();
        clear->click();
        for (const QString& name : emptied) {
            QWidget* widget = w->findChild<QWidget*>(name);
            QString text;
            if (auto* line = qobject_cast<QLineEdit*>(widget))
                text = line->text();
            else if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
                text = box->toPlainText();
            else
                text = qobject_cast<QLabel*>(widget)->text();
            QVERIFY2(text.isEmpty(), qPrintable(name));
        }
        // `cmdClear_0` stays shown after its click, while clear buttons 1 to 4 hide once their box
        // is emptied.
        QVERIFY(index == 0 ? !clear->isHidden() : clear->isHidden());
        if (!focus.isEmpty())
            QCOMPARE(w->focusWidget()->objectName(), focus);
        // Clearing never unloads the index nor forgets the found files.
        QVERIFY(w->session.indexLoaded);
        QCOMPARE(w->session.numFilesFound, 1);
        // Only clearing the index file (button 2) disables the listing button.
        QCOMPARE(w->cmdListIndexedFiles->isEnabled(), index != 2);
    }

    // Each row gives the folder returned by the dialog and the text the box must show. An empty
    // answer stands for a cancelled dialog, which leaves the earlier "/before/" as it was.
    void topFolderGetsOneTrailingSeparator_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("folder") << "/data"
                                << "/data/";
        QTest::newRow("folder with separator") << "/data/"
                                               << "/data/";
        QTest::newRow("cancelled") << ""
                                   << "/before/";
    }

    void topFolderGetsOneTrailingSeparator() {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        // The box is filled first so the cancelled row can show that a cancel leaves it unchanged.
        w->txbTopFolder->setText("/before/");
        dialogs->answers = {ToPath(chosen)};
        w->cmdTopFolder->click();
        QCOMPARE(w->txbTopFolder->text(), shown);
        // `GetText(64)` is the folder dialog's title, recorded by the dialog script.
        QCOMPARE(dialogs->asked.at(0).second, GetText(64));
    }

    void singleFileOutsideTheTopFolderIsRefused() {
        IndexedFolder folder;
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        w->optSearchSingleFile->click();
        // The single-file box and the listing button take turns in the same place, so choosing a
        // single file shows the one and hides the other.
        QVERIFY(!w->txbSingleFile->isHidden() && w->cmdListIndexedFiles->isHidden());
        // Letter case counts in file names.
        for (const std::string& outside :
             {folder.dir / "elsewhere.txt", folder.dir / "TOP/a.txt"}) {
            // Each refused choice shows one box titled "Specify file", leaves the file box empty
            // and keeps its clear button hidden.
            messages->shown.clear();
            dialogs->answers = {outside};
            w->cmdSpecifyFile->click();
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].text, GetText(72));
            QCOMPARE(messages->shown[0].title, std::string("Specify file"));
            QVERIFY(w->txbSingleFile->text().isEmpty());
            QVERIFY(w->cmdClear_4->isHidden());
        }
        w->optSearchAllFiles->click();
        QVERIFY(w->txbSingleFile->isHidden() && !w->cmdListIndexedFiles->isHidden());
    }

    void copyTakesTheSelectionOrEverything() {
        w->txbFiles->setPlainText("first line\nsecond line");
        // The timer runs so the copy button is enabled now that the results box holds text.
        w->Timer1_Timer();
        QTextCursor cursor = w->txbFiles->textCursor();
        cursor.setPosition(0);
        // This selects characters 0 to 5 of the first line, which is "first".
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        w->txbFiles->setTextCursor(cursor);
        // A mouse release on the viewport acts like the end of a selection drag. The cursor is set
        // again afterwards because the release may move the caret.
        QTest::mouseRelease(w->txbFiles->viewport(), Qt::LeftButton, {}, QPoint(200, 5));
        // A click in the box may move the caret; the selection counts as it is now.
        w->txbFiles->setTextCursor(cursor);
        // With a selection present, the caption is `GetText(32)` and the width 3700 twips. After
        // copying, the selection is gone, the caption becomes `GetText(33)`, and the button is
        // 2400 twips wide and centred: x = (window width - button width) / 2.
        w->SetCopyButtonCaption();
        QCOMPARE(w->cmdCopyToClipboard->text(), Q(GetText(32)));
        QCOMPARE(w->cmdCopyToClipboard->width(), Px(3700));

        w->cmdCopyToClipboard->click();
        // Only the selected text reaches the clipboard, and the copy also clears the selection and
        // moves the focus to `cmdClear_0`.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first"));
        QVERIFY(!w->txbFiles->textCursor().hasSelection());
        QCOMPARE(w->cmdCopyToClipboard->text(), Q(GetText(33)));
        QCOMPARE(w->cmdCopyToClipboard->width(), Px(2400));
        QCOMPARE(w->cmdCopyToClipboard->x(), (w->width() - Px(2400)) / 2);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->cmdClear_0));

        // With nothing selected, the whole text of the box is copied.
        w->cmdCopyToClipboard->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
        QVERIFY(messages->shown.empty());
    }

    void minimizedCaption() {
        const QString full = w->windowTitle();
        w->setWindowState(Qt::WindowMinimized);
        // QTRY is used because the change of window state reaches the window as an event; the
        // caption shortens while minimised and comes back in full afterwards.
        QTRY_COMPARE(w->windowTitle(), QStringLiteral("TRVL -- Search Module"));
        w->setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(w->windowTitle(), full);
    }

    void linksOpenTheManualAndTheWebSite() {
        // The recorder lives only for this test. Its destructor clears the opener hook, so no
        // address recorded here leaks into later tests.
        test::UrlRecorder opener;
        // A click on this label asks for the address in `GetText(6)` to be opened, and shows no
        // box.
        QTest::mouseClick(w->lblQuillonSystems, Qt::LeftButton);
        QCOMPARE(opener.asked.size(), std::size_t{1});
        QCOMPARE(opener.asked[0], QUrl(Q(GetText(6))));
        QVERIFY(messages->shown.empty());
    }

    // Quitting with the deletion option: a non-empty data file is asked about, an empty
    // one goes without a question; unticked, nothing is asked and the file stays.
    void quitOffersToDeleteTheDataFile_data() {
        // Each row gives: whether the deletion option is ticked, whether the data file is emptied
        // first, the answer to the question, whether a question is expected, and whether the file
        // must be gone afterwards.
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("ticked, yes") << true << false << true << true << true;
        QTest::newRow("ticked, no") << true << false << false << true << false;
        QTest::newRow("ticked, empty file") << true << true << false << false << true;
        QTest::newRow("unticked") << false << false << true << false << false;
    }

    void quitOffersToDeleteTheDataFile() {
        QFETCH(bool, ticked);
        QFETCH(bool, emptyFile);
        QFETCH(bool, answerYes);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);
        IndexedFolder folder;
        dialogs->answers = {folder.indexFile};
        // Loading the index through its button leaves a data file of non-zero size, which the
        // first check confirms before any row changes it.
        w->cmdIndexFile->click();
        QVERIFY(fs::file_size(folder.dataFile) > 0);
        if (emptyFile)
            fs::resize_file(folder.dataFile, 0);
        if (ticked)
            w->chkOnQuitDeleteDataFile->click();
        // The recorder returns this answer to the question asked at quit.
        messages->answer = answerYes ? MsgAnswer::Yes : MsgAnswer::No;
        // The expected size in KB rounds up and is computed before the quit, which may delete the
        // file. For example, 1 byte gives 1, 1024 bytes give 1, and 1025 bytes give 2.
        const std::string kb = std::to_string((fs::file_size(folder.dataFile) + 1023) / 1024);
        // The QPointer becomes null once the window object is deleted, which is how the test sees
        // that the quit discards it.
        QPointer<frmSearchMain> window = w;
        w->cmdQuit->click();

        // Exactly one question is expected when `asked` is set, and none otherwise; the empty-file
        // row deletes without asking.
        QCOMPARE(messages->shown.size(), std::size_t{asked ? 1u : 0u});
        if (asked) {
            QCOMPARE(messages->shown[0].text, "The data file currently occupies " + kb +
                                                  " KB. Do you wish to delete it?" + kCrLf +
                                                  "(If so, it will be recreated next time you "
                                                  "search.)");
            QCOMPARE(messages->shown[0].title, std::string("Delete data file?"));
            QVERIFY(messages->shown[0].icon == MsgIcon::None);
            QVERIFY(messages->shown[0].buttons == MsgButtons::YesNo);
        }
        QCOMPARE(!fs::exists(folder.dataFile), deleted);
        QVERIFY(launcher->blnQuit);
        QVERIFY(launcher->isVisible());
        // The window is discarded: the next opening starts afresh.
        QTRY_VERIFY(!window);
        QVERIFY(launcher->SearchWindow().txbIndexFile->text().isEmpty());
    }

    void closeBoxQuitsLikeQuitAndAsksOnce() {
        IndexedFolder folder;
        dialogs->answers = {folder.indexFile};
        w->cmdIndexFile->click();
        w->chkOnQuitDeleteDataFile->click();
        messages->answer = MsgAnswer::No;
        // The close box runs the same quit as the Quit button and accepts the close. A second
        // close on the hidden window must not ask again, so only one question is recorded, and the
        // answer No keeps the data file.
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        w->close();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QVERIFY(fs::exists(folder.dataFile));
        QVERIFY(launcher->blnQuit && launcher->isVisible());
    }

    void htmlReportOpensInTheBrowser() {
        IndexedFolder folder;
        // The search leaves results in the box, and the report must not change them.
        SearchAlpha(folder);
        const QString kept = w->txbFiles->toPlainText();
        // The browser is replaced by the recorder; the report page's address is recorded instead
        // of opened.
        test::UrlRecorder opener;
        w->cmdGenerateHTML->click();
        QVERIFY(messages->shown.empty());
        QCOMPARE(opener.asked.size(), std::size_t{1});
        const QUrl page = opener.asked[0];
        QVERIFY(page.isLocalFile());
        // The page is a local file at the data-file path built from "trvl.htm" and `GetText(310)`.
        QCOMPARE(page.toLocalFile(), FromPath(GetDataFilePath("trvl.htm", GetText(310))));
        const std::string html = test::ReadAll(ToPath(page.toLocalFile()));
        QVERIFY(html.find("sub/b.txt") != std::string::npos);
        QCOMPARE(w->cmdGenerateHTML->text(), QStringLiteral("Report ->"));
        QCOMPARE(w->txbFiles->toPlainText(), kept);
        QVERIFY(w->cmdSearch->isEnabled() && w->cmdIndexFile->isEnabled());
        // With the limit box as the defaults leave it, the report leaves `intMaxNumExtracts` at
        // -1.
        QCOMPARE(w->intMaxNumExtracts, -1);

        // The page is removed so it is not left behind after the test.
        fs::remove(ToPath(page.toLocalFile()));
    }

    // While a search or an HTML report runs, its button reads "Stop" and only stops it.
    void stopButtonsOnlyStop() {
        test::UrlRecorder opener;
        // The caption is set to "Stop" by hand, as a running search would show it. The click then
        // only raises the stop flag and restores the caption "Search".
        w->cmdSearch->setText("Stop");
        w->cmdSearch->click();
        QVERIFY(w->searchControl.stop);
        QCOMPARE(w->cmdSearch->text(), QStringLiteral("Search"));
        w->cmdGenerateHTML->setText("Stop");
        // In the same way, the report button reading "Stop" only sets `reportControl.stop`: no
        // page is opened, no box is shown and no results appear.
        w->cmdGenerateHTML->click();
        QVERIFY(w->reportControl.stop);
        QVERIFY(opener.asked.empty());
        QVERIFY(messages->shown.empty());
        QVERIFY(w->txbFiles->toPlainText().isEmpty());
    }

    // Quitting from inside a running search (here from a message it shows): the search
    // gives up, and the window goes only once the search has returned.
    void quitDuringASearch() {
        IndexedFolder folder;
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        // These words lead the search to show a message, and the answerer installed below quits
        // from inside that message.
        w->txbSearchWords->setText("alpha-beta");
        QPointer<frmSearchMain> window = w;
        bool closedInside = false;
        // This replaces the recorder's hook, so these messages are not added to `messages->shown`.
        // The recorder's destructor in `cleanup` clears the hook afterwards.
        SetMessageAnswerer([&](const std::string&, const std::string&, MsgIcon, MsgButtons) {
            closedInside = window->close();
            // Deferred deletes and other events are run inside the message to show that the window
            // is not deleted while its search is still on the stack.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            return MsgAnswer::Ok;
        });
        w->cmdSearch->click();
        QVERIFY(closedInside);
        // The window is still alive after its click returns, with the search's abort flag set; it
        // is deleted only afterwards.
        QVERIFY(window); // still there for the rest of the click
        QVERIFY(window->searchControl.abort);
        QVERIFY(launcher->blnQuit && launcher->isVisible());
        QTRY_VERIFY(!window);
    }

    // The launcher asked for the search module again before the closed window's search
    // has returned: a new window opens, and the closed one still goes on its own.
    void reopeningWhileTheClosedWindowStillRuns() {
        IndexedFolder folder;
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        w->txbSearchWords->setText("alpha-beta");
        QPointer<frmSearchMain> closing = w;
        QPointer<frmSearchMain> reopened;
        // Only the first message closes the window, clicks the launcher again and keeps the new
        // window; later messages are answered Ok with nothing else done.
        SetMessageAnswerer([&](const std::string&, const std::string&, MsgIcon, MsgButtons) {
            if (!reopened) {
                closing->close();
                launcher->cmdSearchModule->click();
                reopened = &launcher->SearchWindow();
            }
            return MsgAnswer::Ok;
        });
        w->cmdSearch->click();
        // The reopened window is a different object from the closing one, visible and not marked
        // closed.
        QVERIFY(reopened && reopened != closing);
        QVERIFY(reopened->isVisible() && !reopened->Closed());
        // The closing window is deleted later on its own, and through all of it the launcher's
        // `SearchWindow()` keeps returning the new window.
        QTRY_VERIFY(!closing);
        QVERIFY(reopened);
        QCOMPARE(&launcher->SearchWindow(), reopened.data());
    }

    void indexFileNameMustMarkAnIndex() {
        TempDir dir;
        // `Write` returns the path of the file it wrote. "notes.trvl" does not end in
        // "_index.trvl", so the index button refuses it.
        const std::string other = dir.Write("notes.trvl", "x");
        // An old name and a visible clear button are set up first, so the test can show that the
        // refusal empties the box, hides the button, disables the listing and loads no index.
        w->txbIndexFile->setText("/old/old_index.trvl");
        w->cmdClear_2->show();
        dialogs->answers = {other};
        w->cmdIndexFile->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("Index file names must end in '_index.trvl'."));
        QCOMPARE(messages->shown[0].title, std::string("Invalid input"));
        QVERIFY(w->txbIndexFile->text().isEmpty());
        QVERIFY(w->cmdClear_2->isHidden());
        QVERIFY(!w->cmdListIndexedFiles->isEnabled());
        QVERIFY(!w->session.indexLoaded);
    }

    // The report on completion of a search, as text in the large display window.
    void textReportFollowsTheSearch() {
        IndexedFolder folder;
        // Choosing text output and ticking the report box makes the search end in a text report in
        // the large display. The limit of 3 is stored in `intMaxNumExtracts`.
        w->optTextReport->click();
        w->chkGenerateHTML->click();
        w->txbMaxNumExtracts->setText("3");
        SearchAlpha(folder);
        QVERIFY(messages->shown.empty());
        frmLargeDisplay& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(), QStringLiteral("Search results"));
        const QString text = display.txbOutput->toPlainText();
        QVERIFY2(text.contains("a.txt") && text.contains("sub/b.txt"), qPrintable(text));
        QCOMPARE(w->intMaxNumExtracts, 3);
        // Extracts of size "5" and more take most of the screen's width.
        const int screenWidth = w->screen()->geometry().width();
        // The display is placed a tenth of the screen's width in from the left and is a fifth
        // narrower than the screen; on a 1920-pixel screen, x is 192 and the width is 1536.
        QCOMPARE(display.geometry().x(), screenWidth / 10);
        QCOMPARE(display.width(), screenWidth - screenWidth / 5);
    }

    // Closing the search window ends a text report that is being written, as it ends an
    // HTML report: the large display window keeps what was written so far.
    void closingTheWindowEndsATextReport() {
        IndexedFolder folder;
        w->optTextReport->click();
        SearchAlpha(folder);
        QPointer<frmSearchMain> window = w;
        // Closed as soon as the report writes its first text.
        bool closed = false;
        // The window is the context of this connection, so the connection is dropped when the
        // window is deleted. The window closes at the first change that leaves the output
        // non-empty.
        QObject::connect(LargeDisplay().txbOutput, &QPlainTextEdit::textChanged, window.data(),
                         [&] {
                             if (!closed && !LargeDisplay().txbOutput->toPlainText().isEmpty())
                                 closed = window->close();
                         });
        window->cmdGenerateHTML->click();
        QVERIFY(closed);
        const QString text = LargeDisplay().txbOutput->toPlainText();
        // The report ends early, so its closing line "All occurrences are displayed." is never
        // written.
        QVERIFY2(!text.contains("All occurrences are displayed."), qPrintable(text));
        QVERIFY(launcher->blnQuit && launcher->isVisible());
        QTRY_VERIFY(!window);
        // The window has been deleted, so `w` no longer points at anything; the next `init` sets
        // it again.
        w = nullptr;
    }

    // A listing paused in the large display window waits inside that window's click: a
    // search (and the report that may follow it), a text report or a listing started
    // meanwhile would write over it. The buttons say why they wait.
    void pausedListingHoldsSearchAndList() {
        IndexedFolder folder;
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        w->txbSearchWords->setText("alpha");
        QPointer<frmLargeDisplay> display = &LargeDisplay();
        // The display is given some output and the caption `GetText(428)` on its copy button, the
        // state the test uses for a paused listing.
        display->show();
        display->Output("listed so far", 1, true);
        display->cmdCopyToClipboard->setText(Q(GetText(428)));
        bool returned = false;
        // Clicking that button waits inside the click until the pause ends; `returned` turns true
        // only when the click has come back.
        QTimer::singleShot(0, display.data(), [&] {
            display->cmdCopyToClipboard->click();
            returned = true;
        });
        // This runs about 50 ms later, inside the waiting click. The search, listing and
        // text-report clicks are each refused with the paused-listing text, and closing the
        // display then ends the pause.
        QTimer::singleShot(50, w, [&] {
            w->cmdSearch->click();
            w->cmdListIndexedFiles->setEnabled(true);
            w->cmdListIndexedFiles->click();
            w->optTextReport->click();
            w->cmdGenerateHTML->click();
            display->cmdClose->click(); // ends the pause whatever the clicks did to the window
        });
        QTRY_VERIFY(returned);

        // Three refusals are expected, one each for the search, the listing and the report. The
        // search box is titled "Search", and the other two use their buttons' captions.
        QCOMPARE(messages->shown.size(), std::size_t{3});
        for (const auto& shown : messages->shown) {
            QCOMPARE(shown.text, std::string(kListingPausedText));
            QVERIFY(shown.icon == MsgIcon::Information);
        }
        QCOMPARE(messages->shown[0].title, std::string("Search"));
        QCOMPARE(messages->shown[1].title, ToEngine(w->cmdListIndexedFiles->text()));
        QCOMPARE(messages->shown[2].title, ToEngine(w->cmdGenerateHTML->text()));
        QCOMPARE(w->session.numFilesFound, 0);
        QVERIFY(w->txbFiles->toPlainText().isEmpty());
        // The display keeps exactly what was written before the pause, with its line end.
        QCOMPARE(display->txbOutput->toPlainText(), QStringLiteral("listed so far\n"));

        // Once it goes on, the search works again.
        w->cmdSearch->click();
        // Once the pause has ended, the same search finds its two files.
        QCOMPARE(w->session.numFilesFound, 2);
    }

    // Each row gives the listing order option, the display's window title and the tail of its
    // text. By folder, each subfolder's files follow a blank line; alphabetically, there are no
    // blank lines between files. Both end with a blank line and "That's all.".
    void listingOfIndexedFiles_data() {
        QTest::addColumn<bool>("byFolder");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("files");
        QTest::newRow("by folder")
            << true << "Listing by folder of the filepaths of the 3 indexed files"
            << "a.txt\nc.htm\n\nsub/b.txt\n\nThat's all.";
        QTest::newRow("alphabetically")
            << false << "Alphabetical listing of the filepaths of the 3 indexed files"
            << "a.txt\nc.htm\nsub/b.txt\n\nThat's all.";
    }

    // The index named in the box (as the index module hands it over) is loaded first.
    void listingOfIndexedFiles() {
        QFETCH(bool, byFolder);
        QFETCH(QString, caption);
        QFETCH(QString, files);
        IndexedFolder folder;
        // The box is filled and `GuideSearchFocus` called without loading the index; the listing
        // click must load it first, leaving `session.indexLoaded` set.
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->GuideSearchFocus();
        (byFolder ? w->optByFolder : w->optAlphabetically)->click();
        w->cmdListIndexedFiles->click();
        QVERIFY(messages->shown.empty());
        QVERIFY(w->session.indexLoaded);
        // The listing goes only to the large display; the results box stays empty.
        QVERIFY(w->txbFiles->toPlainText().isEmpty());
        frmLargeDisplay& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(), caption);
        const QString text = display.txbOutput->toPlainText();
        QVERIFY2(text.startsWith("The file(path)s given below are relative to the top folder "),
                 qPrintable(text));
        QVERIFY2(text.endsWith("\n\n" + files), qPrintable(text));
        QCOMPARE(display.cmdCopyToClipboard->text(), QStringLiteral("Copy to clipboard"));
        // An ordinary listing uses the display's standard output limit.
        QCOMPARE(display.buffer.lngMaxOutput, kLargeDisplayMaxOutput);
    }

    // A listing longer than the display holds says how many files it could not show.
    void listingOfManyIndexedFiles() {
        // 700 extra files make 703 in all. The list limit is lowered to 32768 so the listing runs
        // past it.
        const int extra = 700;
        IndexedFolder folder(extra);
        w->fileListMaxOutput = 32768; // as small as the display once was
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->GuideSearchFocus();
        w->optAlphabetically->click();
        w->cmdListIndexedFiles->click();
        QVERIFY(messages->shown.empty());
        frmLargeDisplay& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(),
                 QStringLiteral("Alphabetical listing of the filepaths of the %1 indexed files")
                     .arg(extra + 3));
        // The lines are: the notice at index 0, a blank line, the files from index 2 onward, a
        // blank line, then "THE FILE LIST BUFFER IS FULL." and the count of files left out. So the
        // files shown number the total lines minus 5; 305 lines, for example, mean 300 files shown
        // and 403 left out.
        const QStringList lines = display.txbOutput->toPlainText().split('\n');
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("THE FILE LIST BUFFER IS FULL."));
        // The notice, a blank line, the files shown, a blank line, the two closing lines.
        const int shown = static_cast<int>(lines.size()) - 5;
        QVERIFY(lines.at(2).startsWith(QStringLiteral("a.txt")));
        // The count is bounded, not exact, because it depends on the limit and on the length of
        // each line.
        QVERIFY(shown > 100 && shown < extra);
        QCOMPARE(lines.last(),
                 QStringLiteral("\u2026 %1 more files not shown: the display is full.")
                     .arg(extra + 3 - shown));
        QCOMPARE(display.cmdCopyToClipboard->text(), QStringLiteral("Copy to clipboard"));
        // The listing button is enabled again after the cut-short listing.
        QVERIFY(w->cmdListIndexedFiles->isEnabled());
    }

    void listingOfAnIndexThatCannotBeRead() {
        TempDir dir;
        // The index named here does not exist in the fresh folder, so loading it fails.
        w->txbIndexFile->setText(FromPath(dir / "missing_index.trvl"));
        w->GuideSearchFocus();
        w->cmdListIndexedFiles->click();
        // Two boxes are expected: the load's report, which begins with "The index file does not
        // exist.", and then the listing's own refusal. No large display is shown and the results
        // stay empty.
        QCOMPARE(messages->shown.size(), std::size_t{2});
        QVERIFY(messages->shown[0].text.find("The index file does not exist.") == 0);
        QCOMPARE(messages->shown[1].text, "Cannot list the files which were indexed" + kCrLf +
                                              "because the index file could not be read.");
        QCOMPARE(messages->shown[1].title, std::string("List indexed files"));
        QVERIFY(!test::ShownWindow("frmLargeDisplay"));
        QVERIFY(w->txbFiles->toPlainText().isEmpty());
    }

    // A load that builds the data file lets window events run. Quitting then shows no
    // listing afterwards; a second index-file click is not nested in the first load.
    void eventsDuringALoad_data() {
        // In the first row, the listing's load is interrupted by closing the window. In the
        // second, the index button is clicked again during the load its first click started.
        QTest::addColumn<bool>("listing");
        QTest::newRow("quit while the listing loads") << true;
        QTest::newRow("index file clicked again while it loads") << false;
    }

    void eventsDuringALoad() {
        QFETCH(bool, listing);
        IndexedFolder folder;
        fs::remove(folder.dataFile); // the load must build it again and yields first
        QPointer<frmSearchMain> window = w;
        if (listing) {
            w->txbIndexFile->setText(FromPath(folder.indexFile));
            w->GuideSearchFocus();
        } else {
            // Two answers are queued in case the second click opens a dialog. Only one dialog may
            // be asked for, which shows that the second click did not start a load inside the
            // first.
            dialogs->answers = {folder.indexFile, folder.indexFile};
        }
        QTest::qWait(20); // so that the load's first yield lets events run
        // The zero-delay timer fires at the load's first yield. The lambdas hold the QPointer by
        // value, and the event is tied to `w` as its context.
        if (listing)
            QTimer::singleShot(0, w, [window] { window->close(); });
        else
            QTimer::singleShot(0, w, [window] { window->cmdIndexFile->click(); });
        (listing ? w->cmdListIndexedFiles : w->cmdIndexFile)->click();
        QVERIFY(messages->shown.empty());
        if (listing) {
            // After a close during the load, no listing is shown and the window is later deleted.
            QVERIFY(!test::ShownWindow("frmLargeDisplay"));
            QTRY_VERIFY(!window);
            return;
        }
        QCOMPARE(dialogs->asked.size(), std::size_t{1});
        // The single load completes, names the index file in the box and builds the data file
        // again.
        QVERIFY(w->session.indexLoaded);
        QCOMPARE(ToPath(w->txbIndexFile->text()), folder.indexFile);
        QVERIFY(fs::exists(folder.dataFile));
    }

    // Saving with the defaults and only an index file named writes the sixteen lines.
    void saveToFileWritesTheSettings() {
        TempDir dir;
        const std::string file = dir / "books.usrs";
        w->txbIndexFile->setText("/data/Books_index.trvl");
        // Settings action 1 saves to a chosen file; the Settings button carries out whichever
        // action the list shows.
        w->cboSettings->setCurrentIndex(1);
        dialogs->answers = {file};
        // The watcher checks the top-level windows every 5 ms, records the text of any visible
        // pop-up and hides it at once.
        PopUpWatcher popUps;
        w->cmdSettings->click();
        QCOMPARE(dialogs->asked.size(), std::size_t{1});
        QCOMPARE(dialogs->asked[0].first, DialogKind::SaveFile);
        QCOMPARE(dialogs->asked[0].second,
                 std::string("Specify file for settings for search module"));
        // The sixteen lines end in CR LF. Every text is quoted except the last line, the search
        // words, which is written bare and here is empty.
        QCOMPARE(test::ReadAll(file), "\"Trovella -- Settings for Search Module\"\r\n1\r\n\"\"\r\n"
                                      "4\r\n0\r\n0\r\n1\r\n0\r\n0\r\n"
                                      "\"/data/Books_index.trvl\"\r\n\"\"\r\n\"\"\r\n"
                                      "1\r\n1\r\n\"\"\r\n\r\n");
        // The pop-up shows `GetText(17)`, and the focus goes back to the Search button.
        QCOMPARE(popUps.shown, std::vector<std::string>{GetText(17)});
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->cmdSearch));
        QVERIFY(messages->shown.empty());
    }

    // "Save in both ways" writes the default file quietly, then the chosen one with the
    // pop-up; a cancelled dialog still leaves the default file written.
    void saveInBothWays_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("file chosen") << false;
        QTest::newRow("dialog cancelled") << true;
    }

    void saveInBothWays() {
        QFETCH(bool, cancelled);
        TempDir dir;
        const std::string file = dir / "both.usrs";
        w->txbSearchWords->setText("alpha, beta");
        // Settings action 2 saves in both ways.
        w->cboSettings->setCurrentIndex(2);
        dialogs->answers = {cancelled ? std::string() : file};
        PopUpWatcher popUps;
        w->cmdSettings->click();
        const std::string saved = test::ReadAll(DefaultSettings());
        // The default file ends with the words line "alpha, beta" and its CR LF, which is 13
        // characters.
        QVERIFY(saved.size() > 11 && saved.compare(saved.size() - 13, 13, "alpha, beta\r\n") == 0);
        // A cancelled dialog writes no chosen file and shows no pop-up, but the default file is
        // still written. When a file is chosen, it holds the same text as the default file.
        QCOMPARE(fs::exists(file), !cancelled);
        QCOMPARE(popUps.shown.size(), std::size_t{cancelled ? 0u : 1u});
        if (!cancelled)
            QCOMPARE(test::ReadAll(file), saved);
    }

    void loadFromFile_data() {
        QTest::addColumn<bool>("topFolderExists");
        QTest::newRow("folders exist") << true;
        QTest::newRow("top folder gone") << false;
    }

    void loadFromFile() {
        QFETCH(bool, topFolderExists);
        IndexedFolder folder;
        // The "gone" folder is never created, so in that row the saved top folder no longer
        // exists.
        const std::string top = topFolderExists ? folder.top + "/" : folder.dir / "gone/";
        const std::string file = folder.dir.Write(
            "saved.usrs", "\"Trovella -- Settings for Search Module\"\r\n2\r\n\"7\"\r\n2\r\n"
                          "1\r\n0\r\n0\r\n1\r\n1\r\n\"" +
                              folder.indexFile + "\"\r\n\"" + top +
                              "\"\r\n\"Saved title\"\r\n0\r\n0\r\n\"" + folder.top +
                              "/a.txt\"\r\nalpha, beta\r\n");
        // Settings action 3 loads from a chosen file.
        w->cboSettings->setCurrentIndex(3);
        dialogs->answers = {file};
        w->cmdSettings->click();
        QCOMPARE(dialogs->asked.at(0).second, std::string("Specify search module settings file"));
        QCOMPARE(w->cboSearchType->currentIndex(), 2);
        QCOMPARE(w->txbMaxNumExtracts->text(), QStringLiteral("7"));
        QCOMPARE(w->cboSizeOfExtract->currentText(), QStringLiteral("3"));
        QVERIFY(w->chkSortMatches->isChecked() && !w->chkDisplayDescriptions->isChecked());
        QVERIFY(w->chkDisplayFilepaths->isChecked() && w->chkOnQuitDeleteDataFile->isChecked());
        QCOMPARE(w->lblTitle_1->text(), QStringLiteral("Saved title"));
        QVERIFY(w->optTextReport->isChecked() && w->optSearchSingleFile->isChecked());
        QVERIFY(!w->txbSingleFile->isHidden() && !w->cmdClear_4->isHidden());
        // The saved words line is "alpha, beta", and the words box ends up holding "alpha".
        QCOMPARE(w->txbSearchWords->text(), QStringLiteral("alpha"));
        QCOMPARE(w->txbIndexFile->text(), FromPath(folder.indexFile));
        QVERIFY(!w->cmdClear_2->isHidden());
        // Loading settings names the index file but does not load the index.
        QVERIFY(!w->session.indexLoaded);
        if (topFolderExists) {
            QVERIFY(messages->shown.empty());
            QCOMPARE(w->txbTopFolder->text(), FromPath(top));
            QVERIFY(!w->cmdClear_1->isHidden());
        } else {
            // A saved top folder that no longer exists is reported by name, and the box and its
            // clear button are left empty and hidden.
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].text, "Top folder " +
                                                  ToEngine(FromPath(folder.dir / "gone/")) + kCrLf +
                                                  "from last run not found.");
            QCOMPARE(messages->shown[0].title, std::string("Folder not found"));
            QVERIFY(w->txbTopFolder->text().isEmpty() && w->cmdClear_1->isHidden());
        }
    }

    // A file that is refused, early or late, leaves every control as it was and says why.
    void refusedSettingsFileChangesNothing_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QString twentyLines;
        for (int k = 1; k <= 20; ++k)
            twentyLines += QStringLiteral("line %1\r\n").arg(k);
        const QString invalid = QString::fromLatin1(kInvalidSearchSettingsInput);
        const QString pastEnd = QStringLiteral("Error when attempting to load settings: Input "
                                               "past end of file");
        QTest::newRow("twenty lines of text") << twentyLines << invalid << "Load settings";
        QTest::newRow("two lines of text") << "line 1\r\nline 2\r\n" << invalid << "Load settings";
        // Fifteen valid lines are one short of the sixteen a settings file holds, so reading the
        // last line runs past the end of the file; this refusal carries the title "Load config".
        QTest::newRow("fifteen good lines")
            << "\"Trovella -- Settings for Search Module\"\r\n0\r\n\"3\"\r\n1\r\n0\r\n0\r\n"
               "0\r\n1\r\n0\r\n\"\"\r\n\"\"\r\n\"Other\"\r\n0\r\n0\r\n\"\"\r\n"
            << pastEnd << "Load config";
    }

    void refusedSettingsFileChangesNothing() {
        QFETCH(QString, content);
        QFETCH(QString, message);
        QFETCH(QString, title);
        IndexedFolder folder;
        // A search, a ticked sort box, a limit of 5 and the load action give the controls values
        // that a partial load would visibly change.
        SearchAlpha(folder);
        w->chkSortMatches->setChecked(true);
        w->txbMaxNumExtracts->setText("5");
        w->cboSettings->setCurrentIndex(3);
        // The snapshot has one line per named control, and the snapshots before and after the
        // refused load must be equal. The loaded index and the found-file count must also survive.
        const QStringList before = trovella::test::ControlsSnapshot(w);
        messages->shown.clear();

        dialogs->answers = {folder.dir.Write("notes.txt", content.toStdString())};
        w->cmdSettings->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(Q(messages->shown[0].text), message);
        QCOMPARE(Q(messages->shown[0].title), title);
        QVERIFY(messages->shown[0].icon == MsgIcon::Exclamation);
        QCOMPARE(trovella::test::ControlsSnapshot(w), before);
        QVERIFY(w->session.indexLoaded);
        QCOMPARE(w->session.numFilesFound, 2);
    }

    // At start-up the default file is read, and a vanished top folder goes without a word.
    void startupLoadsTheDefaultFile() {
        TempDir dir;
        const std::string saved =
            "\"Trovella -- Settings for Search Module\"\r\n0\r\n\"\"\r\n4\r\n0\r\n0\r\n1\r\n0\r\n"
            "0\r\n\"\"\r\n\"" +
            (dir / "gone/") + "\"\r\n\"\"\r\n1\r\n1\r\n\"\"\r\ngamma\r\n";
        fs::create_directories(fs::path(DefaultSettings()).parent_path());
        {
            // The file is written in binary mode so its CR LF line ends reach the disk unchanged.
            std::ofstream out(DefaultSettings(), std::ios::binary);
            out << saved;
        }
        // The window is quit and its deletion flushed; reopening from the launcher then runs
        // start-up again, which reads the default file.
        w->cmdQuit->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launcher->cmdSearchModule->click();
        w = &launcher->SearchWindow();
        // Unlike `loadFromFile`, the vanished top folder brings no box at start-up; the box is
        // just left empty.
        QVERIFY(messages->shown.empty());
        QCOMPARE(w->txbSearchWords->text(), QStringLiteral("gamma"));
        QCOMPARE(w->cboSearchType->currentIndex(), 0);
        QVERIFY(w->txbTopFolder->text().isEmpty());
        QVERIFY(w->blnStartupCompleted);
    }

    // A remembered index is loaded at start-up: its title and counts show before the
    // first search.
    void startupLoadsTheRememberedIndex() {
        IndexedFolder folder;
        SearchSettings remembered;
        remembered.indexFile = folder.indexFile;
        remembered.topFolder = folder.top + "/";
        // An empty string from `WriteSearchSettings` means success. Only the index file and the
        // top folder are set; the rest are the defaults of `SearchSettings`.
        QCOMPARE(WriteSearchSettings(DefaultSettings(), remembered), std::string());
        w->cmdQuit->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launcher->cmdSearchModule->click();
        w = &launcher->SearchWindow();
        QCOMPARE(w->txbIndexFile->text(), FromPath(folder.indexFile));
        // QTRY is used because the load may finish after the window shows. Once it has, the title
        // and counts appear before any search.
        QTRY_VERIFY(w->session.indexLoaded);
        QCOMPARE(w->lblTitle_1->text(), QStringLiteral("Three files"));
        QCOMPARE(w->lblSearchableWords->text(),
                 QStringLiteral("There are 5 searchable words in 3 files."));
        QVERIFY(messages->shown.empty());
        // The search uses the loaded index as it is.
        w->txbSearchWords->setText("alpha");
        // The search runs on the index already loaded and finds the two "alpha" files.
        w->cmdSearch->click();
        QCOMPARE(w->session.numFilesFound, 2);
    }

    void pickingASettingsActionGivesAHint() {
        // Setting the index from code does not emit `activated`, so no hint is shown; emitting
        // `activated` as a user's choice does show one.
        w->cboSettings->setCurrentIndex(3);
        QVERIFY(messages->shown.empty()); // set by code: no hint
        emit w->cboSettings->activated(3);
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("Now click on the 'Settings' button to do this."));
        QCOMPARE(messages->shown[0].title, std::string("Settings"));
        QVERIFY(messages->shown[0].icon == MsgIcon::None);
    }

private:
    static std::string DefaultSettings() { return DefaultSearchSettingsPath(); }

    // Names the folder's index and top folder and searches for "alpha" (two files).
    void SearchAlpha(const IndexedFolder& folder) {
        w->txbIndexFile->setText(FromPath(folder.indexFile));
        w->txbTopFolder->setText(FromPath(folder.top + "/"));
        w->txbSearchWords->setText("alpha");
        w->cmdSearch->click();
        // A failed QCOMPARE here returns from the helper only; the calling test goes on with its
        // next steps after the failure is recorded.
        QCOMPARE(w->session.numFilesFound, 2);
    }

    // The recorders are created in `init` before the launcher and destroyed in `cleanup` after it,
    // so their hooks cover the launcher's whole life.
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<frmMain> launcher;
    // This points into the launcher and does not own the window. It may point at a deleted window
    // after a quit until it is set again.
    frmSearchMain* w = nullptr;
};

// QTEST_MAIN creates the QApplication and runs the slots. The included moc file provides the
// meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(SearchWindowTest)
#include "SearchWindowTest.moc"
