// The launcher: start-up with good and broken program texts, the calls of the modules
// and the return from them, the hand-over from the index module to the search module,
// the user-manual button, and ending the program.

#include "desktop/launcher/LauncherWindow.h"
#include "base/ProgramIdentity.h"
#include "base/ProgramTexts.h"
#include "desktop/indexwindow/IndexWindow.h"
#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "desktop/searchwindow/SearchWindow.h"
#include "desktop/widgets/Text1252.h"
#include "tests/desktop/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace trovella;
using trovella::test::MessageRecorder;
using trovella::test::ShownWindow;
using trovella::test::TempDir;

namespace {

// The program-text file given, with a number repeated on its twelfth line.
std::string TextsWithDuplicateOnLine12() {
    std::string text;
    for (int i = 1; i <= 11; ++i)
        text += std::to_string(i) + " text " + std::to_string(i) + "\n";
    return text + "3 again\n";
}

} // namespace

class LauncherWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Messages shown while the recorder exists collect in its shown list, and the tests check
        // them there.
        messages = std::make_unique<MessageRecorder>();
        launcher = std::make_unique<LauncherWindow>();
        ends = 0;
        // endProgram is replaced by a counter, so a test can count how many times the program
        // would end.
        launcher->endProgram = [this] { ++ends; };
    }

    void cleanup() {
        // The launcher goes before the recorder that collects its messages.
        launcher.reset();
        messages.reset();
        // A failed start-up leaves no texts loaded.
        QCOMPARE(LoadProgramTexts(kProgramTextFile).message(), std::string());
    }

    void startupShowsTheLauncher() {
        QVERIFY(launcher->Startup());
        QVERIFY(launcher->session.startupCompleted);
        QVERIFY(launcher->isVisible());
        QVERIFY(messages->shown.empty());
        // Without a folder set, start-up reads the default program-text file.
        QCOMPARE(launcher->session.programTextFile, std::string("trvl.dat"));
        QCOMPARE(launcher->windowTitle(), QStringLiteral("Trovella 6.75"));

        // The introduction is four texts: a blank line after the first, then single line ends
        // between the rest.
        const QString intro = FromEngine(GetText(TextId::Introduction)) + "\n\n" +
                              FromEngine(GetText(TextId::IntroductionIndexing)) + "\n" +
                              FromEngine(GetText(TextId::IntroductionSearching)) + "\n" +
                              FromEngine(GetText(TextId::IntroductionReports));
        // Makes sure the last part is real text, so the comparison covers every part.
        QVERIFY(!GetText(TextId::IntroductionReports).empty());
        QCOMPARE(launcher->introEdit->toPlainText(), intro);
        QVERIFY(launcher->introEdit->isReadOnly());

        const std::vector<std::pair<const char*, const char*>> buttons = {
            {"cmdIndexModule", "Call up the index module"},
            {"cmdSearchModule", "Call up the search module"},
            {"cmdHelp", "User manual"},
            {"cmdQuit", "Quit"},
        };
        // Each button is found by its object name and must show its caption and be visible.
        for (const auto& [name, caption] : buttons) {
            auto* button = launcher->findChild<QPushButton*>(name);
            QVERIFY2(button, name);
            QCOMPARE(button->text(), QString::fromLatin1(caption));
            QVERIFY(button->isVisible());
        }
        QVERIFY(launcher->findChild<QPlainTextEdit*>("txbIntro"));
        QVERIFY(launcher->findChild<QLabel*>("lblQuillonSystems"));

        // xButton holds the focus out of sight.
        auto* xButton = launcher->findChild<QPushButton*>("cmdX");
        QVERIFY(xButton);
        QCOMPARE(launcher->focusWidget(), static_cast<QWidget*>(xButton));
        // The focus button is placed at or below the window's bottom edge.
        QVERIFY(xButton->y() >= launcher->height());

        const QColor back(238, 192, 255);
        QCOMPARE(launcher->palette().color(QPalette::Window), back);
        // A pixel near the corner confirms the palette is what the window paints with.
        QCOMPARE(launcher->grab().toImage().pixelColor(4, 4), back);
    }

    void startupEndsOnBrokenProgramTexts() {
        TempDir dir;
        dir.Write("broken/trvl.dat", TextsWithDuplicateOnLine12());
        // No file is written under this folder, so opening the text file there fails.
        const std::string absent = dir / "absent";
        struct Case {
            std::string folder, message;
        };
        const std::vector<Case> cases = {
            {dir / "broken", "Duplicate in program text at line 12."},
            {absent, "Cannot open file containing program text.\r\n" + absent + "/trvl.dat"},
        };
        // Each case builds its own window, with the text folder set before Startup.
        for (const Case& c : cases) {
            LauncherWindow window;
            window.endProgram = [this] { ++ends; };
            window.programTextFolder = c.folder;
            messages->shown.clear();
            // On a failed start-up the window stays hidden and shows exactly one critical message
            // with an OK button and an empty title.
            QVERIFY(!window.Startup());
            QVERIFY(!window.session.startupCompleted);
            QVERIFY(!window.isVisible());
            QCOMPARE(messages->shown.size(), std::size_t{1});
            QCOMPARE(messages->shown[0].text, c.message);
            QCOMPARE(messages->shown[0].title, std::string());
            QVERIFY(messages->shown[0].icon == MsgIcon::Critical);
            QVERIFY(messages->shown[0].buttons == MsgButtons::Ok);
        }
    }

    void moduleButtonCallsUpItsWindow_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("other");
        QTest::newRow("index") << QString("cmdIndexModule") << QString("frmIndexMain")
                               << QString("frmSearchMain");
        QTest::newRow("search") << QString("cmdSearchModule") << QString("frmSearchMain")
                                << QString("frmIndexMain");
    }

    void moduleButtonCallsUpItsWindow() {
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(QString, other);
        QVERIFY(launcher->Startup());
        QCoreApplication::processEvents();
        // Calling up a module must clear a quit flag left set by an earlier module.
        launcher->session.quitRequested = true; // left over from a module quit before
        launcher->findChild<QPushButton*>(button)->click();
        QVERIFY(!launcher->isVisible());
        QVERIFY(!launcher->session.quitRequested);
        QVERIFY(!launcher->session.switchToSearchModule);
        // ShownWindow checks for a visible window with the given object name. Only the module of
        // the pressed button may appear.
        QVERIFY(ShownWindow(window.toLatin1().constData()));
        QVERIFY(!ShownWindow(other.toLatin1().constData()));
        QVERIFY(messages->shown.empty());
    }

    void closingAModuleShowsTheLauncher_data() {
        QTest::addColumn<bool>("search");
        QTest::newRow("index window, close box") << false;
        QTest::newRow("search window, Quit") << true;
    }

    void closingAModuleShowsTheLauncher() {
        QFETCH(bool, search);
        QVERIFY(launcher->Startup());
        QCoreApplication::processEvents();
        if (search) {
            launcher->searchModuleButton->click();
            // Quit in the search window and the close box of the index window both return to the
            // launcher.
            launcher->SearchModule().quitButton->click();
        } else {
            launcher->indexModuleButton->click();
            QVERIFY(launcher->IndexModule().close());
        }
        QVERIFY(launcher->session.quitRequested);
        QVERIFY(launcher->isVisible());
        QVERIFY(!ShownWindow("frmIndexMain"));
        QVERIFY(!ShownWindow("frmSearchMain"));
        // Without a switch the launcher stays, and the quit flag stays set for loops still
        // running in the closed module.
        QTest::qWait(20);
        QVERIFY(launcher->isVisible());
        QVERIFY(launcher->session.quitRequested);
        QCOMPARE(ends, 0);
    }

    void switchHandsTheFoldersToTheSearchModule_data() {
        QTest::addColumn<bool>("searchWindowUsedBefore");
        QTest::newRow("search window new") << false;
        QTest::newRow("search window used before") << true;
    }

    void switchHandsTheFoldersToTheSearchModule() {
        QFETCH(bool, searchWindowUsedBefore);
        QVERIFY(launcher->Startup());
        QCoreApplication::processEvents();
        if (searchWindowUsedBefore) {
            // The search window is given old values first, to show that the hand-over replaces or
            // empties them.
            SearchWindow& search = launcher->SearchModule();
            search.topFolderEdit->setText("/old/top");
            search.indexFileEdit->setText("/old/old_index.trvl");
            search.titleLabel1->setText("Old index title");
            search.searchWordsEdit->setText("old words");
        }
        launcher->indexModuleButton->click();

        // What the index window's switch button does before it closes its window; the
        // paths are in the file system's encoding.
        launcher->session.quitRequested = true;
        launcher->session.switchToSearchModule = true;
        // The paths are UTF-8 bytes. The search window must show them decoded as ë and é.
        launcher->session.topFolder = "/data/Zo\xC3\xAB";
        launcher->session.indexFile = "/out/caf\xC3\xA9_index.trvl";
        QVERIFY(launcher->IndexModule().close());

        // QTRY because the search window appears only after the index window's close has been
        // handled.
        QTRY_VERIFY(ShownWindow("frmSearchMain"));
        SearchWindow& search = launcher->SearchModule();
        QCOMPARE(search.topFolderEdit->text(), QStringLiteral("/data/Zo\u00EB"));
        QCOMPARE(search.indexFileEdit->text(), QStringLiteral("/out/caf\u00E9_index.trvl"));
        // The handed-over folders replace the old ones, and the title and search words are
        // emptied.
        QCOMPARE(search.titleLabel1->text(), QString());
        QCOMPARE(search.searchWordsEdit->text(), QString());
        // The hand-over clears both flags, so the launcher stays hidden behind the search module.
        QVERIFY(!launcher->session.switchToSearchModule);
        QVERIFY(!launcher->session.quitRequested);
        QVERIFY(!launcher->isVisible());
        QVERIFY(!ShownWindow("frmIndexMain"));

        // Leaving the search module now brings the launcher back for good.
        search.quitButton->click();
        QTest::qWait(20);
        QVERIFY(launcher->isVisible());
        QVERIFY(!ShownWindow("frmSearchMain"));
    }

    // The button opens the manual the build puts beside the program; without a browser
    // it says where that file is.
    void userManualButtonOpensTheShippedManual_data() {
        QTest::addColumn<bool>("browserStarts");
        QTest::newRow("browser") << true;
        QTest::newRow("no browser") << false;
    }

    void userManualButtonOpensTheShippedManual() {
        QFETCH(bool, browserStarts);
        QVERIFY(launcher->Startup());
        // The expected manual sits in the "manual" folder beside the test program.
        const QString manual = QCoreApplication::applicationDirPath() + "/manual/trvl.htm";
        QVERIFY(QFileInfo(manual).isFile());
        // urls records each URL that is asked to open. accept decides whether that opening
        // succeeds.
        trovella::test::UrlRecorder urls;
        urls.accept = browserStarts;
        launcher->helpButton->click();
        QCOMPARE(urls.asked.size(), std::size_t{1});
        QCOMPARE(urls.asked[0], QUrl::fromLocalFile(manual));
        // The launcher stays shown whether or not the browser starts.
        QVERIFY(launcher->isVisible());
        if (browserStarts) {
            QVERIFY(messages->shown.empty());
            return;
        }
        QCOMPARE(messages->shown.size(), std::size_t{1});
        QCOMPARE(messages->shown[0].title, std::string("User manual"));
        QVERIFY(messages->shown[0].buttons == MsgButtons::Ok);
        const std::string text = messages->shown[0].text;
        // Without a browser, the message gives the manual's path on a line of its own.
        QVERIFY2(text.find("\r\n" + ToEngine(manual) + "\r\n") != std::string::npos, text.c_str());
        QVERIFY2(text.find("trvl67") == std::string::npos, text.c_str());
    }

    void quitAndCloseBoxEndTheProgram() {
        QVERIFY(launcher->Startup());
        launcher->quitButton->click();
        QCOMPARE(ends, 1);
        // close() returns false: the close box is refused, and the program ends through
        // endProgram, which now has counted 2.
        QVERIFY(!launcher->close()); // the close box ends the program the same way
        QCOMPARE(ends, 2);
        QVERIFY(messages->shown.empty());
    }

    // A listing paused in the large display window is a wait nested in an event handler:
    // Quit must end it too, or the program would stay until the user went on.
    void quitEndsAPausedListing() {
        QVERIFY(launcher->Startup());
        QPointer<LargeDisplayWindow> display = &LargeDisplay();
        display->show();
        display->copyToClipboardButton->setText(FromEngine(GetText(TextId::DisplayPause)));
        bool returned = false;
        // Clicking Pause starts the nested wait inside this click handler.
        QTimer::singleShot(0, display.data(), [&] {
            display->copyToClipboardButton->click();
            returned = true;
        });
        // Quit is clicked 50 ms later, from inside that wait.
        QTimer::singleShot(50, launcher.get(), [&] { launcher->quitButton->click(); });
        // Should Quit leave the wait running, the user goes on after a while.
        bool wentOn = false;
        // After two seconds the display is hidden, which also ends the wait. wentOn staying false
        // shows that it was Quit that ended it.
        QTimer::singleShot(2000, display.data(), [&] {
            wentOn = true;
            display->hide();
        });
        QTRY_VERIFY(returned);
        QVERIFY(!wentOn);
        QCOMPARE(ends, 1);
        QVERIFY(!launcher->isVisible());
        // The display may have been destroyed already. If not, it is closed and deleted so the
        // next test starts fresh.
        if (display)
            display->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void vendorLabelOpensTheWebSite() {
        QVERIFY(launcher->Startup());
        test::UrlRecorder opener;
        // A click on the vendor label asks once to open the web address from the program texts.
        QTest::mouseClick(launcher->quillonSystemsLabel, Qt::LeftButton);
        QCOMPARE(opener.asked.size(), std::size_t{1});
        QCOMPARE(opener.asked[0], QUrl(FromEngine(GetText(TextId::WebAddress))));
        QVERIFY(opener.asked[0].scheme().startsWith("http"));
        QVERIFY(messages->shown.empty());
    }

private:
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<LauncherWindow> launcher;
    // How many times endProgram has been called in the current test.
    int ends = 0;
};

QTEST_MAIN(LauncherWindowTest)
#include "LauncherWindowTest.moc"
