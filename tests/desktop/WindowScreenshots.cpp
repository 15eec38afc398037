// Pictures of the launcher, the two module windows, the large display window, the index
// window's dialogs and the pop-up, written under the build folder for a look by eye. A
// tool, not a test: the pictures are compared with nothing (tests/desktop/CMakeLists.txt
// says how to make them). It fails only when a picture could not be made.

#include "base/ProgramTexts.h"
#include "desktop/indexwindow/ExclusionsDialog.h"
#include "desktop/indexwindow/IndexWindow.h"
#include "desktop/indexwindow/SubfolderDialog.h"
#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "desktop/launcher/LauncherWindow.h"
#include "desktop/popup/PopUpWindow.h"
#include "desktop/searchwindow/SearchWindow.h"
#include "tests/desktop/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace trovella;
using trovella::test::WhenShown;

namespace {

const QString kFolder = QStringLiteral(TROVELLA_SCREENSHOT_DIR);

// Saves the window's picture as name in the screenshot folder and returns its path.
QString Save(QWidget* window, const QString& name) {
    // mkpath also makes missing parent folders and succeeds when the folder already exists, so
    // every Save may call it.
    QDir().mkpath(kFolder);
    const QString path = kFolder + "/" + name;
    // The result of save is not checked here: CheckWritten, or the size check at the end of
    // indexDialogsAndPopUp, finds a picture that was not written.
    window->grab().save(path, "PNG");
    return path;
}

// Fails the current test when the file at path is empty, cannot be read as an image, or differs
// from the window's size; QVERIFY returns only from this helper, so the caller goes on after a
// failure.
void CheckWritten(const QString& path, const QSize& size) {
    QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size * 1); // one device pixel per pixel offscreen
}

} // namespace

class WindowScreenshots : public QObject {
    Q_OBJECT

private slots:
    void launcherAndLargeDisplay() {
        // The recorder's shown list must still be empty at the end of the slot, so a message shown
        // while the windows are built fails it.
        test::MessageRecorder messages;
        LauncherWindow launcher;
        QVERIFY(launcher.Startup());
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        // The grab comes only after qWaitForWindowExposed, so the picture is of the laid-out
        // window at the size that CheckWritten compares.
        CheckWritten(Save(&launcher, "launcher.png"), launcher.size());

        // LargeDisplay() hands back a reference, so this slot does not own the window; it closes
        // it at the end instead.
        LargeDisplayWindow& display = LargeDisplay();
        display.setWindowTitle("Trovella 6.75 - Listing");
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        display.DisplayArray({"docs/intro.txt", "docs/guide.htm", "notes/2023/plan.txt",
                              "notes/2023/review.txt", "readme.txt"},
                             0, 4, "5 files listed.", true);
        display.RefreshOnActivation();
        CheckWritten(Save(&display, "large-display.png"), display.size());
        QVERIFY(messages.shown.empty());
        display.close();
    }

    void searchWindow() {
        test::MessageRecorder messages;
        LauncherWindow launcher;
        QVERIFY(launcher.Startup());
        // The module is opened through its button, as a user would, and only then is its window
        // filled in.
        launcher.searchModuleButton->click();
        SearchWindow& search = launcher.SearchModule();
        search.indexFileEdit->setText("/home/ann/out/books_index.trvl");
        search.topFolderEdit->setText("/home/ann/books/");
        search.searchWordsEdit->setText("whale ocean");
        search.filesEdit->setPlainText("Moby Dick\n/home/ann/books/moby.htm\n");
        // The longest labels a large index gives, beside the search type and its check box.
        search.searchableWordsLabel->setText("There are 888,654 searchable words in 30,000 files.");
        search.numFilesFoundLabel->setText("Number of files found with matches: 500");
        // Both refreshes run after every field is set, so that what they do sees the texts above
        // before the picture is taken.
        search.RefreshOnActivation();
        search.RefreshControls();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        CheckWritten(Save(&search, "search-window.png"), search.size());
        QVERIFY(messages.shown.empty());
    }

    void indexWindow() {
        test::MessageRecorder messages;
        LauncherWindow launcher;
        QVERIFY(launcher.Startup());
        launcher.indexModuleButton->click();
        IndexWindow& index = launcher.IndexModule();
        index.projectNameEdit->setText("books");
        index.titleEdit->setText("My books");
        index.clearCombo->setCurrentIndex(4); // its longest entry, "Included subfolders"
        index.RefreshOnActivation();
        QVERIFY(QTest::qWaitForWindowExposed(&index));
        CheckWritten(Save(&index, "index-window.png"), index.size());
        QVERIFY(messages.shown.empty());
    }

    // The index window's two dialogs over a top folder of four subfolders (three ticked),
    // and the pop-up of a save.
    void indexDialogsAndPopUp() {
        test::MessageRecorder messages;
        test::DialogScript dialogs;
        test::TempDir dir;
        // Each of the four subfolders gets one small text file, so the subfolder dialog has four
        // entries to list.
        for (const char* sub : {"letters", "notes", "reports 2023", "drafts"})
            dir.Write(std::string("top/") + sub + "/a.txt", "alpha\r\n");
        LauncherWindow launcher;
        QVERIFY(launcher.Startup());
        launcher.indexModuleButton->click();
        IndexWindow& index = launcher.IndexModule();
        // The answer is queued before the click that asks for a folder, so it is there when the
        // folder is asked for.
        dialogs.answers = {dir / "top"};
        index.topFolderButton->click();
        index.excludedFilepathsEdit->setText("backup, /old/, Temp");

        QString subfolders, exclusions, popUp;
        // Each WhenShown is set up before the click that opens its window: the first function says
        // when the window may be pictured, and the second takes the picture and closes the window.
        WhenShown<SubfolderDialog>(
            [](SubfolderDialog& d) { return !d.Busy(); },
            [&](SubfolderDialog& d) {
                // Three clicks tick three of the four boxes; the index is cast because
                // subfolderCheckBox is indexed by std::size_t.
                for (int k = 0; k < 3; ++k)
                    d.subfolderCheckBox[static_cast<std::size_t>(k)]->click();
                // Pending events run first, so the ticked boxes are painted before the grab.
                QCoreApplication::processEvents();
                subfolders = Save(&d, "subfolder-dialog.png");
                d.cancelButton->click();
            });
        index.selectSubfoldersButton->click();
        WhenShown<ExclusionsDialog>([](ExclusionsDialog&) { return true; },
                                    [&](ExclusionsDialog& d) {
                                        QCoreApplication::processEvents();
                                        exclusions = Save(&d, "filepath-exclusions.png");
                                        d.cancelButton->click();
                                    });
        index.expandFilepathExclusionsButton->click();
        WhenShown<PopUpWindow>([](PopUpWindow&) { return true; },
                               [&](PopUpWindow& p) {
                                   QCoreApplication::processEvents();
                                   popUp = Save(&p, "pop-up.png");
                                   p.hide();
                               });
        // The pop-up is called directly with the saved-settings text, and the handler set up above
        // pictures it and hides it.
        PopUp(GetText(TextId::SettingsSaved), 2000, 380, 2000, 4680, 3500);
        // These three pictures are checked only for being non-empty, not for their size; a path
        // left empty because its handler never ran has size zero and fails.
        for (const QString& path : {subfolders, exclusions, popUp})
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        QVERIFY(messages.shown.empty());
    }
};

// QTEST_MAIN makes a main that runs each private slot as a test; the moc include is needed because
// Q_OBJECT is declared in this source file.
QTEST_MAIN(WindowScreenshots)
#include "WindowScreenshots.moc"
