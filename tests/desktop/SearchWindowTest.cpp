// The search window over a small indexed folder: its start-up state, choosing the index
// file and the top folder, a search that lists files, refused searches and reports, the
// clear buttons, the enabling rules of its timer, copying the results, and quitting with
// and without deleting the data file.

#include "desktop/searchwindow/SearchWindow.h"
#include "base/FileSystemQueries.h"
#include "base/ProgramIdentity.h"
#include "base/ProgramTexts.h"
#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "desktop/launcher/LauncherWindow.h"
#include "desktop/popup/PopUpWindow.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/Twips.h"
#include "indexing/IndexRun.h"
#include "search/SearchSettingsFile.h"
#include "tests/desktop/GuiTestSupport.h"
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

// Messages put their lines together with CR LF.
const std::string kCrLf = "\r\n";

// A top folder of three files (and as many more as asked for, with long names) and the
// index the index run makes of it.
struct IndexedFolder {
    TempDir dir;
    std::string top = dir / "top";
    std::string indexFile = dir / "out/proj_index.trvl";
    std::string dataFile = dir / "out/proj_data.trvl";

    // Each extra file has a four-digit, zero-padded number, e.g. 7 gives "..._0007.txt". Each
    // holds only "epsilon", so it never matches the searches for "alpha".
    explicit IndexedFolder(int moreFiles = 0) {
        for (int i = 0; i < moreFiles; ++i)
            dir.Write(
                QStringLiteral("top/sub/a_file_with_a_rather_long_name_for_the_display_%1.txt")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .toStdString(),
                "epsilon\r\n");
        // "alpha" is in a.txt and sub/b.txt only, so a search for it finds two files.
        dir.Write("top/a.txt", "alpha beta\r\n");
        dir.Write("top/sub/b.txt", "alpha gamma\r\n");
        dir.Write("top/c.htm", "<html><head><title>Gamma page</title></head>"
                               "<body>gamma delta</body></html>\r\n");
        fs::create_directories(dir / "out");
        IndexRunRequest request;
        request.settings.projectName = "proj";
        request.settings.title = "Three files";
        // The top folder is given with a trailing separator, and "sub" is listed as included, so
        // sub/b.txt and the extra files are indexed too.
        request.settings.topFolder = top + "/";
        request.settings.outputFolder = dir / "out/";
        request.settings.includedFolders = "sub";
        // A minimum size of "0" keeps these few-byte files in the index.
        request.settings.minimumFilesize = "0";
        request.settings.excludeSpecialLetters = 0;
        test::ScriptedHost host;
        RunControl control;
        // The run goes through a scripted host; a failed run only logs a warning, and the test's
        // own checks then fail.
        const bool completed = StartIndexRun(request, host, control).end == IndexRunEnd::Completed;
        if (!completed)
            qWarning("index run failed");
    }
};

// Closes and deletes the large display window, so the next test gets a fresh one with default
// captions and limit.
void ClosePendingDisplay() {
    LargeDisplay().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString Q(const std::string& engineText) {
    return FromEngine(engineText);
}

} // namespace

class SearchWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(LoadProgramTexts(kProgramTextFile).message(), std::string());
        // No default settings file from an earlier run may change the defaults.
        fs::remove(fs::path(qEnvironmentVariable("XDG_DATA_HOME").toStdString()) /
                   GetText(TextId::DataFolderName) / "trvls.usrs");
    }

    // Each test begins with the search module called up from a started launcher. w points at that
    // window.
    void init() {
        messages = std::make_unique<MessageRecorder>();
        dialogs = std::make_unique<DialogScript>();
        launcher = std::make_unique<LauncherWindow>();
        // endProgram does nothing here, so Quit in the launcher cannot end the test run.
        launcher->endProgram = [] {};
        QVERIFY(launcher->Startup());
        launcher->searchModuleButton->click();
        w = &launcher->SearchModule();
        QVERIFY(w->isVisible());
        // Runs the events the opening posted before the test checks the window.
        QCoreApplication::processEvents();
    }

    void cleanup() {
        // Removes the default settings file a test may have written, so the next window starts
        // with the built-in defaults.
        ClosePendingDisplay();
        std::error_code ec;
        fs::remove(DefaultSettings(), ec);
        // The launcher owns the search window. Its posted deletions run before the dialog and
        // message recorders go.
        launcher.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.reset();
        messages.reset();
    }

    void startupState() {
        QCOMPARE(w->windowTitle(), Q(MainCaption() + " -- " + GetText(TextId::SearchModuleName)));
        // Px converts twips to pixels. The window is 9270 x 8340 twips.
        QCOMPARE(w->size(), QSize(Px(9270), Px(8340)));
        QVERIFY(w->startupCompleted);
        QVERIFY(w->refreshTimer->isActive());
        QCOMPARE(w->refreshTimer->interval(), 1000);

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
        for (const Control& c : controls) {
            auto* widget = w->findChild<QWidget*>(c.name);
            QVERIFY2(widget, c.name);
            // Each twips value is converted on its own, so the rounding matches the window's
            // placement of that control.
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
        QCOMPARE(w->listIndexedFilesByGroup->geometry(),
                 QRect(Px(1575) + Px(1905) + Px(300), Px(1575), Px(6820), Px(330) + Px(10)));
        // The radio button's position is relative to the group, 1400 twips from its left edge.
        QCOMPARE(w->alphabeticallyRadio->pos(), QPoint(Px(1400), 0));

        // Defaults.
        QCOMPARE(w->searchTypeCombo->count(), 3);
        QCOMPARE(w->searchTypeCombo->currentText(), QStringLiteral("All words"));
        QCOMPARE(w->sizeOfExtractCombo->currentText(), QStringLiteral("5"));
        QCOMPARE(w->settingsCombo->currentText(), QStringLiteral("Save for next run"));
        QVERIFY(w->searchAllFilesRadio->isChecked());
        QVERIFY(w->alphabeticallyRadio->isChecked());
        QVERIFY(w->htmlReportRadio->isChecked());
        QVERIFY(w->displayDescriptionsCheckBox->isChecked());
        QVERIFY(!w->sortMatchesCheckBox->isChecked() &&
                !w->onQuitDeleteDataFileCheckBox->isChecked());
        // With every box empty, all four clear buttons for the boxes are hidden.
        for (QPushButton* clear :
             {w->clearButton1, w->clearButton2, w->clearButton3, w->clearButton4})
            QVERIFY(clear->isHidden());
        // The all-files scope hides the single-file box and its button and shows the listing
        // button.
        QVERIFY(w->singleFileEdit->isHidden() && w->specifyFileButton->isHidden());
        QVERIFY(!w->listIndexedFilesButton->isHidden());
        QVERIFY(w->filesEdit->isReadOnly() && w->indexFileEdit->isReadOnly());

        // Nothing named yet: the focus asks for the top folder, and the timer keeps the
        // scope options off while no index file is named.
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget*>(w->topFolderButton));
        // RefreshControls is called directly instead of waiting up to a second for the timer.
        w->RefreshControls();
        QVERIFY(!w->searchAllFilesRadio->isEnabled() && !w->searchSingleFileRadio->isEnabled());
        QVERIFY(!w->listIndexedFilesButton->isEnabled());
        QVERIFY(!w->byFolderRadio->isEnabled());
        QVERIFY(!w->clearButton0->isEnabled() && !w->copyToClipboardButton->isEnabled());
        QVERIFY(w->indexFileEdit->toolTip().startsWith("Click on the 'Index file' button to "));
        // The index title is drawn in dark red.
        QCOMPARE(w->titleLabel1->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(238, 192, 255));
        QVERIFY(messages->shown.empty());
    }

    // Index file and top folder chosen with their buttons, then a search over all files.
    void searchListsTheMatchingFiles() {
        IndexedFolder folder;
        // The dialog script answers its dialogs in order: first the index-file dialog, then the
        // top-folder dialog.
        dialogs->answers = {folder.indexFile, folder.top};
        w->indexFileButton->click();
        QVERIFY(messages->shown.empty());
        // Each entry in asked records the dialog kind and its prompt.
        QCOMPARE(dialogs->asked.at(0).first, DialogKind::OpenFile);
        QCOMPARE(dialogs->asked.at(0).second, GetText(TextId::SpecifyIndexFile));
        QCOMPARE(w->indexFileEdit->text(), FromPath(folder.indexFile));
        QVERIFY(!w->clearButton2->isHidden());
        // Choosing the index file loads it, which fills the title and the counts and enables the
        // listing.
        QVERIFY(w->searchableWordsLabel->text().endsWith(" searchable words in 3 files."));
        QCOMPARE(w->titleLabel1->text(), QStringLiteral("Three files"));
        QVERIFY(w->listIndexedFilesButton->isEnabled());
        QVERIFY(w->session.indexLoaded);

        w->topFolderButton->click();
        QCOMPARE(dialogs->asked.at(1).first, DialogKind::Folder);
        // The chosen folder is shown with a trailing separator, and its clear button appears.
        QCOMPARE(w->topFolderEdit->text(), FromPath(folder.top + "/"));
        QVERIFY(!w->clearButton1->isHidden());
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->topFolderButton)); // unchanged

        w->RefreshControls();
        QVERIFY(w->searchAllFilesRadio->isEnabled() && w->searchSingleFileRadio->isEnabled());
        QVERIFY(w->indexFileEdit->toolTip().isEmpty());
        // Once both are named, the scope options are enabled and the chosen one is shown in bold.
        QVERIFY(w->searchAllFilesRadio->font().bold());

        QTest::keyClicks(w->searchWordsEdit, "alpha");
        // Typing in the words box shows its clear button. Return in the box starts the search.
        QVERIFY(!w->clearButton3->isHidden());
        QTest::keyClick(w->searchWordsEdit, Qt::Key_Return);
        QVERIFY(messages->shown.empty());
        const QString results = w->filesEdit->toPlainText();
        QVERIFY2(results.contains(FromPath(folder.top + "/a.txt")), qPrintable(results));
        QVERIFY(results.contains(FromPath(folder.top + "/sub/b.txt")));
        // c.htm holds no "alpha", so only a.txt and sub/b.txt are listed.
        QVERIFY(!results.contains("c.htm"));
        QCOMPARE(w->numFilesFoundLabel->text(),
                 QStringLiteral("Number of files found with matches: 2"));
        QCOMPARE(w->session.numFilesFound, 2);
        // The search button reads "Search" again once the run is over.
        QCOMPARE(w->searchButton->text(), QStringLiteral("Search"));
        // Everything is usable again after the run.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 w->indexFileButton, w->searchWordsEdit, w->searchTypeCombo, w->generateHTMLButton,
                 w->sortMatchesCheckBox, w->listIndexedFilesButton, w->searchAllFilesRadio})
            QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
        QVERIFY(w->clearButton0->isEnabled() && w->copyToClipboardButton->isEnabled());

        // A new top folder forgets the results: the report has nothing to report.
        dialogs->answers = {folder.top};
        w->topFolderButton->click();
        QVERIFY(w->filesEdit->toPlainText().isEmpty());
        QVERIFY(w->numFilesFoundLabel->text().isEmpty());
        w->generateHTMLButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text, "Nothing to report.  Either there are no matches" +
                                              kCrLf + "or a search has not yet been performed.");
        QCOMPARE(messages->shown[0].title, std::string("Report ->"));
        QVERIFY(messages->shown[0].icon == MsgIcon::Exclamation);
    }

    // The rules of the words box send the search type to the one they allow.
    void searchWordsRuleSwitchesTheSearchType() {
        IndexedFolder folder;
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        struct Case {
            const char* words;
            int typeBefore, typeAfter;
        };
        // "alph*" with type 1 moves the combo to type 0; "alpha-beta" with type 0 moves it to type
        // 2. Each case stops with one message titled like the window.
        const std::vector<Case> cases = {{"alph*", 1, 0}, {"alpha-beta", 0, 2}};
        for (const Case& c : cases) {
            messages->shown.clear();
            w->searchTypeCombo->setCurrentIndex(c.typeBefore);
            w->searchWordsEdit->setText(c.words);
            w->searchButton->click();
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].title, ToEngine(w->windowTitle()));
            QCOMPARE(w->searchTypeCombo->currentIndex(), c.typeAfter);
            QVERIFY(w->searchButton->isEnabled() && w->searchWordsEdit->isEnabled());
        }
        // Searching again with the type now shown runs.
        messages->shown.clear();
        // The words are still "alpha-beta", now with type 2. This search goes ahead without a
        // message.
        w->searchButton->click();
        QVERIFY(messages->shown.empty());
        QVERIFY(w->numFilesFoundLabel->text().startsWith("Number of files found with matches:"));
    }

    void refusedSearchesAndReports() {
        IndexedFolder folder;
        // Every refusal ends with a CR LF and a line that names the button to use.
        const std::string notSpecified = kCrLf + GetText(TextId::ByClickingOnThatButton);
        struct Case {
            const char* button;
            bool index, top;
            std::string text, title;
        };
        // The search checks the index file before the top folder; the report checks it too when
        // both are missing.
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
            w->indexFileEdit->setText(c.index ? FromPath(folder.indexFile) : QString());
            w->topFolderEdit->setText(c.top ? FromPath(folder.top + "/") : QString());
            w->searchWordsEdit->setText("alpha");
            auto* button = w->findChild<QPushButton*>(c.button);
            // The button is enabled by force, because the timer may have disabled it while a box
            // was empty.
            button->setEnabled(true);
            button->click();
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].text, c.text);
            QCOMPARE(messages->shown[0].title, c.title);
            // A refusal shows no icon, leaves the search controls usable, and leaves the count
            // empty.
            QVERIFY(messages->shown[0].icon == MsgIcon::None);
            QVERIFY(w->searchButton->isEnabled() && w->searchWordsEdit->isEnabled());
            QVERIFY(w->numFilesFoundLabel->text().isEmpty());
        }
        // A search that ends in a report checks the limit of extracts first.
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        // With this box ticked, a search ends with a report, so the search checks the report's
        // limit first.
        w->generateHTMLCheckBox->click();
        // " 0 " is read as zero despite its spaces. The refusal then empties the box.
        w->maxNumExtractsEdit->setText(" 0 ");
        messages->shown.clear();
        w->searchButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("The maximum number of extracts cannot be zero."));
        QCOMPARE(messages->shown[0].title, std::string("Search"));
        QVERIFY(w->maxNumExtractsEdit->text().isEmpty());
        QVERIFY(w->numFilesFoundLabel->text().isEmpty());
    }

    // After a search the report button refuses while the words or the sort option changed.
    void reportWaitsForANewSearch() {
        IndexedFolder folder;
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        w->searchWordsEdit->setText("alpha");
        w->searchButton->click();
        // The search for "alpha" finds two files and sets the state the report checks.
        QCOMPARE(w->session.numFilesFound, 2);

        // Edited back to the same words: still a change.
        w->searchWordsEdit->setText("alph");
        w->searchWordsEdit->setText("alpha");
        messages->shown.clear();
        // Any edit to the words after the search counts as a change, even when the text ends up
        // the same.
        w->generateHTMLButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 GetText(TextId::SearchWordsChanged) + kCrLf + GetText(TextId::SearchBeforeReport));
        QVERIFY(messages->shown[0].icon == MsgIcon::Information);

        // A new search clears the words change. Ticking the sort box then makes a change of its
        // own.
        w->searchButton->click();
        w->sortMatchesCheckBox->click();
        messages->shown.clear();
        w->generateHTMLButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 "Sorting has been requested." + kCrLf + GetText(TextId::SearchBeforeReport));
        QCOMPARE(messages->shown[0].title, std::string("Report ->"));

        // Unticked again, the report passes the checks; an invalid limit is the next.
        w->sortMatchesCheckBox->click();
        w->maxNumExtractsEdit->setText(" 0 ");
        messages->shown.clear();
        w->generateHTMLButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("The maximum number of extracts cannot be zero."));
        // This message is titled "Report", while the same refusal from a search is titled
        // "Search".
        QCOMPARE(messages->shown[0].title, std::string("Report"));
        QVERIFY(w->maxNumExtractsEdit->text().isEmpty());
    }

    void clearButtons_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("focus");
        // Each row gives the number of the cmdClear_ button, the boxes it must empty, and the
        // object that should get the focus (empty means the focus is not checked).
        QTest::newRow("results") << 0 << QStringList{"txbFiles"} << QString();
        QTest::newRow("top folder")
            << 1 << QStringList{"txbTopFolder", "txbFiles"} << QString("cmdTopFolder");
        QTest::newRow("index file") << 2
                                    << QStringList{"txbIndexFile", "txbFiles", "lblSearchableWords",
                                                   "lblNumFilesFound", "lblTitle_1"}
                                    << QString("cmdIndexFile");
        QTest::newRow("search words")
            << 3 << QStringList{"txbSearchWords"} << QString("txbSearchWords");
        QTest::newRow("single file")
            << 4 << QStringList{"txbSingleFile"} << QString("txbSearchWords");
    }

    void clearButtons() {
        QFETCH(int, index);
        QFETCH(QStringList, emptied);
        QFETCH(QString, focus);
        IndexedFolder folder;
        // Three answers in order: the index file, the top folder, and the single file.
        dialogs->answers = {folder.indexFile, folder.top, folder.top + "/a.txt"};
        w->indexFileButton->click();
        w->topFolderButton->click();
        w->RefreshControls();
        w->searchSingleFileRadio->click();
        w->specifyFileButton->click();
        QCOMPARE(w->singleFileEdit->text(), FromPath(folder.top + "/a.txt"));
        w->searchWordsEdit->setText("alpha");
        w->searchButton->click();
        // A search of a single file that matches shows "Found" instead of a count.
        QCOMPARE(w->numFilesFoundLabel->text(), QStringLiteral("Found"));
        // Known text is put in the results and the label, so their clearing can be seen.
        w->filesEdit->setPlainText("results");
        w->numFilesFoundLabel->setText("found");
        w->RefreshOnActivation();
        QVERIFY(messages->shown.empty());

        QPushButton* clear = w->findChild<QPushButton*>(QString("cmdClear_%1").arg(index));
        // Each clear button must be shown before its click.
        QVERIFY(!clear->isHidden());
        // Focus goes to another control first, so a focus change can only come from the clear
        // button.
        w->searchButton->setFocus();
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
        // Button 0 stays visible after clearing; the other clear buttons hide with their box.
        QVERIFY(index == 0 ? !clear->isHidden() : clear->isHidden());
        if (!focus.isEmpty())
            QCOMPARE(w->focusWidget()->objectName(), focus);
        // Clearing never unloads the index nor forgets the found files.
        QVERIFY(w->session.indexLoaded);
        QCOMPARE(w->session.numFilesFound, 1);
        // Only clearing the index file disables the listing button.
        QCOMPARE(w->listIndexedFilesButton->isEnabled(), index != 2);
    }

    void topFolderGetsOneTrailingSeparator_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        // "/" stays as it is, "/data" gains one separator, and "/data/" keeps its single one.
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("folder") << "/data"
                                << "/data/";
        QTest::newRow("folder with separator") << "/data/"
                                               << "/data/";
        // An empty answer is a cancelled dialog, which leaves the earlier folder.
        QTest::newRow("cancelled") << ""
                                   << "/before/";
    }

    void topFolderGetsOneTrailingSeparator() {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        w->topFolderEdit->setText("/before/");
        dialogs->answers = {ToPath(chosen)};
        w->topFolderButton->click();
        QCOMPARE(w->topFolderEdit->text(), shown);
        QCOMPARE(dialogs->asked.at(0).second, GetText(TextId::SpecifyIndexedTopFolder));
    }

    void singleFileOutsideTheTopFolderIsRefused() {
        IndexedFolder folder;
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        w->searchSingleFileRadio->click();
        // The single-file scope shows the single-file box and hides the listing button.
        QVERIFY(!w->singleFileEdit->isHidden() && w->listIndexedFilesButton->isHidden());
        // Letter case counts in file names.
        for (const std::string& outside :
             {folder.dir / "elsewhere.txt", folder.dir / "TOP/a.txt"}) {
            messages->shown.clear();
            dialogs->answers = {outside};
            w->specifyFileButton->click();
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].text, GetText(TextId::FileOutsideTopFolder));
            QCOMPARE(messages->shown[0].title, std::string("Specify file"));
            // After a refusal the single-file box stays empty and its clear button stays hidden.
            QVERIFY(w->singleFileEdit->text().isEmpty());
            QVERIFY(w->clearButton4->isHidden());
        }
        w->searchAllFilesRadio->click();
        // Going back to all files hides the single-file box and shows the listing button again.
        QVERIFY(w->singleFileEdit->isHidden() && !w->listIndexedFilesButton->isHidden());
    }

    void copyTakesTheSelectionOrEverything() {
        w->filesEdit->setPlainText("first line\nsecond line");
        w->RefreshControls();
        QTextCursor cursor = w->filesEdit->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        w->filesEdit->setTextCursor(cursor);
        // The mouse release makes the window look at the selection again.
        QTest::mouseRelease(w->filesEdit->viewport(), Qt::LeftButton, {}, QPoint(200, 5));
        // A click in the box may move the caret; the selection counts as it is now.
        w->filesEdit->setTextCursor(cursor);
        w->SetCopyButtonCaption();
        QCOMPARE(w->copyToClipboardButton->text(), Q(GetText(TextId::CopySelectionToClipboard)));
        // With a selection the copy caption is longer and the button is 3700 twips wide. Without
        // one it is 2400 twips wide and centred.
        QCOMPARE(w->copyToClipboardButton->width(), Px(3700));

        w->copyToClipboardButton->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first"));
        // Copying removes the selection, puts back the short caption, and moves the focus to clear
        // button 0.
        QVERIFY(!w->filesEdit->textCursor().hasSelection());
        QCOMPARE(w->copyToClipboardButton->text(), Q(GetText(TextId::CopyToClipboard)));
        QCOMPARE(w->copyToClipboardButton->width(), Px(2400));
        QCOMPARE(w->copyToClipboardButton->x(), (w->width() - Px(2400)) / 2);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->clearButton0));

        w->copyToClipboardButton->click();
        // With nothing selected, the whole box text is copied.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
        QVERIFY(messages->shown.empty());
    }

    void minimizedCaption() {
        const QString full = w->windowTitle();
        w->setWindowState(Qt::WindowMinimized);
        // A minimized window shows the short caption, and the full one comes back on restore. QTRY
        // allows for the state change being handled later.
        QTRY_COMPARE(w->windowTitle(), QStringLiteral("TRVL -- Search Module"));
        w->setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(w->windowTitle(), full);
    }

    void linksOpenTheManualAndTheWebSite() {
        test::UrlRecorder opener;
        // A click on the vendor label asks once to open the web address from the program texts.
        QTest::mouseClick(w->quillonSystemsLabel, Qt::LeftButton);
        QCOMPARE(opener.asked.size(), std::size_t{1});
        QCOMPARE(opener.asked[0], QUrl(Q(GetText(TextId::WebAddress))));
        QVERIFY(messages->shown.empty());
    }

    // Quitting with the deletion option: a non-empty data file is asked about, an empty
    // one goes without a question; unticked, nothing is asked and the file stays.
    void quitOffersToDeleteTheDataFile_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");
        // The columns are: box ticked, data file emptied, answer given, question expected, file
        // expected gone.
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
        w->indexFileButton->click();
        // Loading the index makes sure the data file exists and is not empty.
        QVERIFY(fs::file_size(folder.dataFile) > 0);
        if (emptyFile)
            fs::resize_file(folder.dataFile, 0);
        if (ticked)
            w->onQuitDeleteDataFileCheckBox->click();
        messages->answer = answerYes ? MsgAnswer::Yes : MsgAnswer::No;
        // The size is given in KB, rounded up: 1 byte gives 1, 1024 gives 1, 1025 gives 2. It is
        // taken before the quit may delete the file.
        const std::string kb = std::to_string((fs::file_size(folder.dataFile) + 1023) / 1024);
        // Quit destroys the window, so only the QPointer can show that it is gone; w itself is
        // left dangling.
        QPointer<SearchWindow> window = w;
        w->quitButton->click();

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
        QVERIFY(launcher->session.quitRequested);
        QVERIFY(launcher->isVisible());
        // The window is discarded: the next opening starts afresh.
        QTRY_VERIFY(!window);
        // SearchModule() now builds a new window with an empty index box.
        QVERIFY(launcher->SearchModule().indexFileEdit->text().isEmpty());
    }

    void closeBoxQuitsLikeQuitAndAsksOnce() {
        IndexedFolder folder;
        dialogs->answers = {folder.indexFile};
        w->indexFileButton->click();
        w->onQuitDeleteDataFileCheckBox->click();
        messages->answer = MsgAnswer::No;
        // The close box runs the same quit path and is accepted.
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        // Closing again does not ask a second time, and the "No" answer keeps the file.
        w->close();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QVERIFY(fs::exists(folder.dataFile));
        QVERIFY(launcher->session.quitRequested && launcher->isVisible());
    }

    void htmlReportOpensInTheBrowser() {
        IndexedFolder folder;
        SearchAlpha(folder);
        const QString kept = w->filesEdit->toPlainText();
        test::UrlRecorder opener;
        w->generateHTMLButton->click();
        QVERIFY(messages->shown.empty());
        QCOMPARE(opener.asked.size(), std::size_t{1});
        const QUrl page = opener.asked[0];
        QVERIFY(page.isLocalFile());
        // The page is written as trvl.htm in the program's data folder.
        QCOMPARE(page.toLocalFile(),
                 FromPath(GetDataFilePath("trvl.htm", GetText(TextId::DataFolderName))));
        const std::string html = test::ReadAll(ToPath(page.toLocalFile()));
        QVERIFY(html.find("sub/b.txt") != std::string::npos);
        // After the report, the caption, the results and the buttons are as before the report.
        QCOMPARE(w->generateHTMLButton->text(), QStringLiteral("Report ->"));
        QCOMPARE(w->filesEdit->toPlainText(), kept);
        QVERIFY(w->searchButton->isEnabled() && w->indexFileButton->isEnabled());
        // With the limit box left empty, maxExtracts is -1.
        QCOMPARE(w->maxExtracts, -1);

        fs::remove(ToPath(page.toLocalFile()));
    }

    // While a search or an HTML report runs, its button reads "Stop" and only stops it.
    void stopButtonsOnlyStop() {
        test::UrlRecorder opener;
        // The "Stop" caption marks a run in progress. A click then only raises the stop flag and
        // puts the search caption back.
        w->searchButton->setText("Stop");
        w->searchButton->click();
        QVERIFY(w->searchControl.stop);
        QCOMPARE(w->searchButton->text(), QStringLiteral("Search"));
        w->generateHTMLButton->setText("Stop");
        // The report's Stop only raises its flag: no page is opened and no message is shown.
        w->generateHTMLButton->click();
        QVERIFY(w->reportControl.stop);
        QVERIFY(opener.asked.empty());
        QVERIFY(messages->shown.empty());
        QVERIFY(w->filesEdit->toPlainText().isEmpty());
    }

    // Quitting from inside a running search (here from a message it shows): the search
    // gives up, and the window goes only once the search has returned.
    void quitDuringASearch() {
        IndexedFolder folder;
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        // With the default type, "alpha-beta" makes the search show its rule message, which gives
        // the test a point inside the running search.
        w->searchWordsEdit->setText("alpha-beta");
        QPointer<SearchWindow> window = w;
        bool closedInside = false;
        // The answerer closes the window from inside that message and lets deletions and events
        // run. The window must survive because its click has not returned.
        SetMessageAnswerer([&](const std::string&, const std::string&, MsgIcon, MsgButtons) {
            closedInside = window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            return MsgAnswer::Ok;
        });
        w->searchButton->click();
        QVERIFY(closedInside);
        QVERIFY(window); // still there for the rest of the click
        // Closing during the search raises its abort flag. The launcher is shown and its quit flag
        // is set.
        QVERIFY(window->searchControl.abort);
        QVERIFY(launcher->session.quitRequested && launcher->isVisible());
        // The window goes once the search's click has returned.
        QTRY_VERIFY(!window);
    }

    // The launcher asked for the search module again before the closed window's search
    // has returned: a new window opens, and the closed one still goes on its own.
    void reopeningWhileTheClosedWindowStillRuns() {
        IndexedFolder folder;
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        w->searchWordsEdit->setText("alpha-beta");
        QPointer<SearchWindow> closing = w;
        QPointer<SearchWindow> reopened;
        SetMessageAnswerer([&](const std::string&, const std::string&, MsgIcon, MsgButtons) {
            // Only the first message acts. Messages that follow just answer OK.
            if (!reopened) {
                closing->close();
                launcher->searchModuleButton->click();
                reopened = &launcher->SearchModule();
            }
            return MsgAnswer::Ok;
        });
        w->searchButton->click();
        QVERIFY(reopened && reopened != closing);
        // The new window is shown and not closed, while the old one still runs its search.
        QVERIFY(reopened->isVisible() && !reopened->Closed());
        QTRY_VERIFY(!closing);
        QVERIFY(reopened);
        // Once the old window is gone, the launcher still gives the new one.
        QCOMPARE(&launcher->SearchModule(), reopened.data());
    }

    void indexFileNameMustMarkAnIndex() {
        TempDir dir;
        // "notes.trvl" does not end in "_index.trvl", so it is refused.
        const std::string other = dir.Write("notes.trvl", "x");
        w->indexFileEdit->setText("/old/old_index.trvl");
        // The clear button is shown so that the test can see the refusal hide it.
        w->clearButton2->show();
        dialogs->answers = {other};
        w->indexFileButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].text,
                 std::string("Index file names must end in '_index.trvl'."));
        QCOMPARE(messages->shown[0].title, std::string("Invalid input"));
        // The refusal empties the index box, disables the listing, and leaves no index loaded.
        QVERIFY(w->indexFileEdit->text().isEmpty());
        QVERIFY(w->clearButton2->isHidden());
        QVERIFY(!w->listIndexedFilesButton->isEnabled());
        QVERIFY(!w->session.indexLoaded);
    }

    // The report on completion of a search, as text in the large display window.
    void textReportFollowsTheSearch() {
        IndexedFolder folder;
        w->textReportRadio->click();
        // The text radio together with the ticked box makes the search end in a text report with
        // at most 3 extracts.
        w->generateHTMLCheckBox->click();
        w->maxNumExtractsEdit->setText("3");
        SearchAlpha(folder);
        QVERIFY(messages->shown.empty());
        LargeDisplayWindow& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(), QStringLiteral("Search results"));
        const QString text = display.outputEdit->toPlainText();
        QVERIFY2(text.contains("a.txt") && text.contains("sub/b.txt"), qPrintable(text));
        QCOMPARE(w->maxExtracts, 3);
        // Extracts of size "5" and more take most of the screen's width.
        const int screenWidth = w->screen()->geometry().width();
        // The display sits at a tenth of the screen width from the left and is four fifths as
        // wide: a 1920-pixel screen gives x 192 and width 1536.
        QCOMPARE(display.geometry().x(), screenWidth / 10);
        QCOMPARE(display.width(), screenWidth - screenWidth / 5);
    }

    // Closing the search window ends a text report that is being written, as it ends an
    // HTML report: the large display window keeps what was written so far.
    void closingTheWindowEndsATextReport() {
        IndexedFolder folder;
        w->textReportRadio->click();
        SearchAlpha(folder);
        QPointer<SearchWindow> window = w;
        // Closed as soon as the report writes its first text.
        bool closed = false;
        // The window is the connection's context, so the lambda is dropped once the window is
        // destroyed.
        QObject::connect(LargeDisplay().outputEdit, &QPlainTextEdit::textChanged, window.data(),
                         [&] {
                             if (!closed && !LargeDisplay().outputEdit->toPlainText().isEmpty())
                                 closed = window->close();
                         });
        window->generateHTMLButton->click();
        QVERIFY(closed);
        const QString text = LargeDisplay().outputEdit->toPlainText();
        // The missing closing line shows that the report stopped early.
        QVERIFY2(!text.contains("All occurrences are displayed."), qPrintable(text));
        QVERIFY(launcher->session.quitRequested && launcher->isVisible());
        QTRY_VERIFY(!window);
        // w would otherwise point at the destroyed window.
        w = nullptr;
    }

    // A listing paused in the large display window waits inside that window's click: a
    // search (and the report that may follow it), a text report or a listing started
    // meanwhile would write over it. The buttons say why they wait.
    void pausedListingHoldsSearchAndList() {
        IndexedFolder folder;
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        w->searchWordsEdit->setText("alpha");
        // The pause is set up as in the display window's own test: its click waits until it is
        // ended.
        QPointer<LargeDisplayWindow> display = &LargeDisplay();
        display->show();
        display->Output("listed so far", 1, true);
        display->copyToClipboardButton->setText(Q(GetText(TextId::DisplayPause)));
        bool returned = false;
        QTimer::singleShot(0, display.data(), [&] {
            display->copyToClipboardButton->click();
            returned = true;
        });
        // 50 ms later, inside the wait, a search, a listing and a text report are each tried, and
        // then the pause is ended.
        QTimer::singleShot(50, w, [&] {
            w->searchButton->click();
            // The listing button is enabled by force, because the timer may not have enabled it
            // yet.
            w->listIndexedFilesButton->setEnabled(true);
            w->listIndexedFilesButton->click();
            w->textReportRadio->click();
            w->generateHTMLButton->click();
            display->closeButton->click(); // ends the pause whatever the clicks did to the window
        });
        QTRY_VERIFY(returned);

        // Each of the three actions is refused with the same information message, titled by its
        // button's caption.
        QCOMPARE(messages->shown.size(), std::size_t{3});
        for (const auto& shown : messages->shown) {
            QCOMPARE(shown.text, std::string(kListingPausedText));
            QVERIFY(shown.icon == MsgIcon::Information);
        }
        QCOMPARE(messages->shown[0].title, std::string("Search"));
        QCOMPARE(messages->shown[1].title, ToEngine(w->listIndexedFilesButton->text()));
        QCOMPARE(messages->shown[2].title, ToEngine(w->generateHTMLButton->text()));
        // Nothing was searched or listed, and the paused text was not overwritten.
        QCOMPARE(w->session.numFilesFound, 0);
        QVERIFY(w->filesEdit->toPlainText().isEmpty());
        QCOMPARE(display->outputEdit->toPlainText(), QStringLiteral("listed so far\n"));

        // Once it goes on, the search works again.
        w->searchButton->click();
        QCOMPARE(w->session.numFilesFound, 2);
    }

    void listingOfIndexedFiles_data() {
        QTest::addColumn<bool>("byFolder");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("files");
        // By folder, a blank line separates files from different folders. Alphabetically there is
        // none.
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
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->GuideSearchFocus();
        (byFolder ? w->byFolderRadio : w->alphabeticallyRadio)->click();
        w->listIndexedFilesButton->click();
        QVERIFY(messages->shown.empty());
        QVERIFY(w->session.indexLoaded);
        QVERIFY(w->filesEdit->toPlainText().isEmpty());
        LargeDisplayWindow& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(), caption);
        const QString text = display.outputEdit->toPlainText();
        QVERIFY2(text.startsWith("The file(path)s given below are relative to the top folder "),
                 qPrintable(text));
        // The paths are relative to the top folder and come after a blank line, then a blank line
        // and the closing line.
        QVERIFY2(text.endsWith("\n\n" + files), qPrintable(text));
        // A finished listing leaves the copy caption, not Pause, and the display's default limit.
        QCOMPARE(display.copyToClipboardButton->text(), QStringLiteral("Copy to clipboard"));
        QCOMPARE(display.buffer.maxOutput, kLargeDisplayMaxOutput);
    }

    // A listing longer than the display holds says how many files it could not show.
    void listingOfManyIndexedFiles() {
        const int extra = 700;
        IndexedFolder folder(extra);
        // The limit is lowered so that 703 long paths go past it.
        w->fileListMaxOutput = 32768; // as small as the display once was
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->GuideSearchFocus();
        w->alphabeticallyRadio->click();
        w->listIndexedFilesButton->click();
        QVERIFY(messages->shown.empty());
        LargeDisplayWindow& display = LargeDisplay();
        QVERIFY(display.isVisible());
        QCOMPARE(display.windowTitle(),
                 QStringLiteral("Alphabetical listing of the filepaths of the %1 indexed files")
                     .arg(extra + 3));
        const QStringList lines = display.outputEdit->toPlainText().split('\n');
        // The second-to-last line is the buffer-full notice, and the last line counts the files
        // left out.
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("THE FILE LIST BUFFER IS FULL."));
        // The notice, a blank line, the files shown, a blank line, the two closing lines.
        const int shown = static_cast<int>(lines.size()) - 5;
        // The first path follows the notice and a blank line.
        QVERIFY(lines.at(2).startsWith(QStringLiteral("a.txt")));
        QVERIFY(shown > 100 && shown < extra);
        // The left-out count is 703 less the files shown: 400 shown gives "303 more files".
        QCOMPARE(lines.last(),
                 QStringLiteral("\u2026 %1 more files not shown: the display is full.")
                     .arg(extra + 3 - shown));
        QCOMPARE(display.copyToClipboardButton->text(), QStringLiteral("Copy to clipboard"));
        QVERIFY(w->listIndexedFilesButton->isEnabled());
    }

    void listingOfAnIndexThatCannotBeRead() {
        TempDir dir;
        w->indexFileEdit->setText(FromPath(dir / "missing_index.trvl"));
        w->GuideSearchFocus();
        w->listIndexedFilesButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{2});
        // A missing index gives two messages: the load's error first, then the refusal of the
        // listing. No display window is opened.
        QVERIFY(messages->shown[0].text.find("The index file does not exist.") == 0);
        QCOMPARE(messages->shown[1].text, "Cannot list the files which were indexed" + kCrLf +
                                              "because the index file could not be read.");
        QCOMPARE(messages->shown[1].title, std::string("List indexed files"));
        QVERIFY(!test::ShownWindow("frmLargeDisplay"));
        QVERIFY(w->filesEdit->toPlainText().isEmpty());
    }

    // A load that builds the data file lets window events run. Quitting then shows no
    // listing afterwards; a second index-file click is not nested in the first load.
    void eventsDuringALoad_data() {
        QTest::addColumn<bool>("listing");
        QTest::newRow("quit while the listing loads") << true;
        QTest::newRow("index file clicked again while it loads") << false;
    }

    void eventsDuringALoad() {
        QFETCH(bool, listing);
        IndexedFolder folder;
        fs::remove(folder.dataFile); // the load must build it again and yields first
        QPointer<SearchWindow> window = w;
        if (listing) {
            w->indexFileEdit->setText(FromPath(folder.indexFile));
            w->GuideSearchFocus();
        } else {
            // Two answers are ready, but only one dialog may be asked for.
            dialogs->answers = {folder.indexFile, folder.indexFile};
        }
        QTest::qWait(20); // so that the load's first yield lets events run
        // The zero-delay timer fires at the load's first yield, from inside the click.
        if (listing)
            QTimer::singleShot(0, w, [window] { window->close(); });
        else
            QTimer::singleShot(0, w, [window] { window->indexFileButton->click(); });
        (listing ? w->listIndexedFilesButton : w->indexFileButton)->click();
        QVERIFY(messages->shown.empty());
        if (listing) {
            // Quitting during the load prevents the listing, and the window is then destroyed.
            QVERIFY(!test::ShownWindow("frmLargeDisplay"));
            QTRY_VERIFY(!window);
            return;
        }
        // The second click, made during the load, opens no dialog. The first load still finishes
        // and rebuilds the data file.
        QCOMPARE(dialogs->asked.size(), std::size_t{1});
        QVERIFY(w->session.indexLoaded);
        QCOMPARE(ToPath(w->indexFileEdit->text()), folder.indexFile);
        QVERIFY(fs::exists(folder.dataFile));
    }

    // Saving with the defaults and only an index file named writes the sixteen lines.
    void saveToFileWritesTheSettings() {
        TempDir dir;
        const std::string file = dir / "books.usrs";
        w->indexFileEdit->setText("/data/Books_index.trvl");
        // Index 1 of the combo saves to a file chosen in a save dialog.
        w->settingsCombo->setCurrentIndex(1);
        dialogs->answers = {file};
        PopUpWatcher popUps;
        w->settingsButton->click();
        QCOMPARE(dialogs->asked.size(), std::size_t{1});
        QCOMPARE(dialogs->asked[0].first, DialogKind::SaveFile);
        QCOMPARE(dialogs->asked[0].second,
                 std::string("Specify file for settings for search module"));
        // Sixteen CR LF lines: the header, fourteen values, then the search words unquoted and
        // empty here.
        QCOMPARE(test::ReadAll(file), "\"Trovella -- Settings for Search Module\"\r\n1\r\n\"\"\r\n"
                                      "4\r\n0\r\n0\r\n1\r\n0\r\n0\r\n"
                                      "\"/data/Books_index.trvl\"\r\n\"\"\r\n\"\"\r\n"
                                      "1\r\n1\r\n\"\"\r\n\r\n");
        QCOMPARE(popUps.shown, std::vector<std::string>{GetText(TextId::SettingsSaved)});
        // After saving, a pop-up confirms it and the focus moves to the search button.
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->searchButton));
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
        w->searchWordsEdit->setText("alpha, beta");
        // Index 2 writes the default file and then the chosen one.
        w->settingsCombo->setCurrentIndex(2);
        dialogs->answers = {cancelled ? std::string() : file};
        PopUpWatcher popUps;
        w->settingsButton->click();
        const std::string saved = test::ReadAll(DefaultSettings());
        // The default file ends with the words line, "alpha, beta" plus CR LF, 13 characters in
        // all.
        QVERIFY(saved.size() > 11 && saved.compare(saved.size() - 13, 13, "alpha, beta\r\n") == 0);
        QCOMPARE(fs::exists(file), !cancelled);
        QCOMPARE(popUps.shown.size(), std::size_t{cancelled ? 0u : 1u});
        // With a file chosen, it gets exactly the default file's content.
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
        // The saved top folder either exists or is a folder that was never made.
        const std::string top = topFolderExists ? folder.top + "/" : folder.dir / "gone/";
        const std::string file = folder.dir.Write(
            "saved.usrs", "\"Trovella -- Settings for Search Module\"\r\n2\r\n\"7\"\r\n2\r\n"
                          "1\r\n0\r\n0\r\n1\r\n1\r\n\"" +
                              folder.indexFile + "\"\r\n\"" + top +
                              "\"\r\n\"Saved title\"\r\n0\r\n0\r\n\"" + folder.top +
                              "/a.txt\"\r\nalpha, beta\r\n");
        // Index 3 loads settings from a file chosen in an open dialog.
        w->settingsCombo->setCurrentIndex(3);
        dialogs->answers = {file};
        w->settingsButton->click();
        QCOMPARE(dialogs->asked.at(0).second, std::string("Specify search module settings file"));
        // The values from the file reach the controls.
        QCOMPARE(w->searchTypeCombo->currentIndex(), 2);
        QCOMPARE(w->maxNumExtractsEdit->text(), QStringLiteral("7"));
        QCOMPARE(w->sizeOfExtractCombo->currentText(), QStringLiteral("3"));
        QVERIFY(w->sortMatchesCheckBox->isChecked() &&
                !w->displayDescriptionsCheckBox->isChecked());
        QVERIFY(w->displayFilepathsCheckBox->isChecked() &&
                w->onQuitDeleteDataFileCheckBox->isChecked());
        QCOMPARE(w->titleLabel1->text(), QStringLiteral("Saved title"));
        QVERIFY(w->textReportRadio->isChecked() && w->searchSingleFileRadio->isChecked());
        QVERIFY(!w->singleFileEdit->isHidden() && !w->clearButton4->isHidden());
        QCOMPARE(w->searchWordsEdit->text(), QStringLiteral("alpha"));
        QCOMPARE(w->indexFileEdit->text(), FromPath(folder.indexFile));
        QVERIFY(!w->clearButton2->isHidden());
        // Loading settings names the index file but does not load the index.
        QVERIFY(!w->session.indexLoaded);
        if (topFolderExists) {
            QVERIFY(messages->shown.empty());
            QCOMPARE(w->topFolderEdit->text(), FromPath(top));
            QVERIFY(!w->clearButton1->isHidden());
        } else {
            // A saved top folder that no longer exists gives one message, and the box stays empty
            // with its clear button hidden.
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].text, "Top folder " +
                                                  ToEngine(FromPath(folder.dir / "gone/")) + kCrLf +
                                                  "from last run not found.");
            QCOMPARE(messages->shown[0].title, std::string("Folder not found"));
            QVERIFY(w->topFolderEdit->text().isEmpty() && w->clearButton1->isHidden());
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
        // Fifteen lines, one short of the sixteen read, so reading runs past the end and the title
        // is "Load config".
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
        SearchAlpha(folder);
        w->sortMatchesCheckBox->setChecked(true);
        w->maxNumExtractsEdit->setText("5");
        w->settingsCombo->setCurrentIndex(3);
        // A snapshot of the controls is taken after a search and some changes, so it is not the
        // start-up state.
        const QStringList before = trovella::test::ControlsSnapshot(w);
        messages->shown.clear();

        dialogs->answers = {folder.dir.Write("notes.txt", content.toStdString())};
        w->settingsButton->click();
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(Q(messages->shown[0].text), message);
        QCOMPARE(Q(messages->shown[0].title), title);
        QVERIFY(messages->shown[0].icon == MsgIcon::Exclamation);
        // A refused file changes no control and keeps the loaded index and the found files.
        QCOMPARE(trovella::test::ControlsSnapshot(w), before);
        QVERIFY(w->session.indexLoaded);
        QCOMPARE(w->session.numFilesFound, 2);
    }

    // At start-up the default file is read, and a vanished top folder goes without a word.
    void startupLoadsTheDefaultFile() {
        TempDir dir;
        // The file names a top folder that does not exist and the words "gamma".
        const std::string saved =
            "\"Trovella -- Settings for Search Module\"\r\n0\r\n\"\"\r\n4\r\n0\r\n0\r\n1\r\n0\r\n"
            "0\r\n\"\"\r\n\"" +
            (dir / "gone/") + "\"\r\n\"\"\r\n1\r\n1\r\n\"\"\r\ngamma\r\n";
        fs::create_directories(fs::path(DefaultSettings()).parent_path());
        {
            std::ofstream out(DefaultSettings(), std::ios::binary);
            out << saved;
        }
        // Quit and reopen, so the new window reads the default file at start-up.
        w->quitButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launcher->searchModuleButton->click();
        w = &launcher->SearchModule();
        QVERIFY(messages->shown.empty());
        QCOMPARE(w->searchWordsEdit->text(), QStringLiteral("gamma"));
        QCOMPARE(w->searchTypeCombo->currentIndex(), 0);
        // At start-up the vanished folder is left out without a message.
        QVERIFY(w->topFolderEdit->text().isEmpty());
        QVERIFY(w->startupCompleted);
    }

    // A remembered index is loaded at start-up: its title and counts show before the
    // first search.
    void startupLoadsTheRememberedIndex() {
        IndexedFolder folder;
        SearchSettings remembered;
        remembered.indexFile = folder.indexFile;
        remembered.topFolder = folder.top + "/";
        // An empty message means the settings were written.
        QCOMPARE(WriteSearchSettings(DefaultSettings(), remembered).message(), std::string());
        w->quitButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launcher->searchModuleButton->click();
        w = &launcher->SearchModule();
        QCOMPARE(w->indexFileEdit->text(), FromPath(folder.indexFile));
        // QTRY because the remembered index loads after the window opens.
        QTRY_VERIFY(w->session.indexLoaded);
        QCOMPARE(w->titleLabel1->text(), QStringLiteral("Three files"));
        QCOMPARE(w->searchableWordsLabel->text(),
                 QStringLiteral("There are 5 searchable words in 3 files."));
        QVERIFY(messages->shown.empty());
        // The search uses the loaded index as it is.
        w->searchWordsEdit->setText("alpha");
        w->searchButton->click();
        // The search uses the index loaded at start-up and finds the two files.
        QCOMPARE(w->session.numFilesFound, 2);
    }

    void pickingASettingsActionGivesAHint() {
        // setCurrentIndex does not emit activated, so no hint is given.
        w->settingsCombo->setCurrentIndex(3);
        QVERIFY(messages->shown.empty()); // set by code: no hint
        // Emitting activated acts as the user's choice and gives the hint once.
        emit w->settingsCombo->activated(3);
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
        w->indexFileEdit->setText(FromPath(folder.indexFile));
        w->topFolderEdit->setText(FromPath(folder.top + "/"));
        w->searchWordsEdit->setText("alpha");
        w->searchButton->click();
        // Two files, a.txt and sub/b.txt, contain "alpha".
        QCOMPARE(w->session.numFilesFound, 2);
    }

    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<LauncherWindow> launcher;
    // A plain pointer to the launcher's search window. Tests keep a QPointer copy when the window
    // may be destroyed.
    SearchWindow* w = nullptr;
};

QTEST_MAIN(SearchWindowTest)
#include "SearchWindowTest.moc"
