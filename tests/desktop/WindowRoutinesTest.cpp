// The routines shared by the windows: colouring a window, switching its inputs, keeping
// texts whole, the browser and file launches with their messages, and the pop-up.

#include "desktop/widgets/WindowRoutines.h"
#include "base/Codec1252.h"
#include "desktop/launcher/LauncherWindow.h"
#include "desktop/popup/PopUpWindow.h"
#include "desktop/widgets/DesktopLaunch.h"
#include "desktop/widgets/QtHost.h"
#include "desktop/widgets/TextFit.h"
#include "desktop/widgets/Twips.h"
#include "tests/desktop/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

using namespace trovella;
using trovella::test::MessageRecorder;
using trovella::test::TempDir;
using trovella::test::UrlRecorder;

namespace {

// A small window with one control of each kind, a frame holding two of them.
struct Form {
    // Every control is a child of root or of frame, so destroying the Form frees them all;
    // frameLabel and frameCheck hang under frame rather than root, so any routine that walks the
    // window must descend into the frame to reach them.
    QWidget root;
    QLabel* label = new QLabel("Label", &root);
    QCheckBox* check = new QCheckBox("Check", &root);
    QRadioButton* option = new QRadioButton("Option", &root);
    QGroupBox* frame = new QGroupBox("Frame", &root);
    QLabel* frameLabel = new QLabel("In frame", frame);
    QCheckBox* frameCheck = new QCheckBox("In frame", frame);
    QPushButton* button = new QPushButton("Button", &root);
    QLineEdit* edit = new QLineEdit(&root);
    QComboBox* combo = new QComboBox(&root);
    QPlainTextEdit* box = new QPlainTextEdit(&root);

    // The fixed geometries keep the controls apart, so the pixel checks further down sample one
    // control's own area; the combo gets an item so it is not empty.
    Form() {
        root.resize(400, 300);
        label->setGeometry(10, 10, 100, 20);
        check->setGeometry(10, 40, 100, 20);
        option->setGeometry(10, 70, 100, 20);
        frame->setGeometry(200, 10, 180, 100);
        frameLabel->setGeometry(10, 30, 100, 20);
        frameCheck->setGeometry(10, 60, 100, 20);
        button->setGeometry(10, 120, 100, 30);
        edit->setGeometry(10, 160, 150, 24);
        combo->setGeometry(10, 200, 150, 24);
        box->setGeometry(200, 160, 180, 100);
        combo->addItem("Any word");
    }

    // These are the window, its labels, its choices and the frame with both its children, all of
    // which are expected to take the window colour.
    std::vector<QWidget*> Coloured() {
        return {&root, label, check, option, frame, frameLabel, frameCheck};
    }
    // These controls draw their own face or text area, so they must keep their palette and must
    // not fill their background.
    std::vector<QWidget*> KeepColour() { return {button, edit, combo, box}; }
    // frameCheck counts as an input although its frame is passive, so switching inputs has to
    // reach inside the frame without disabling the frame itself.
    std::vector<QWidget*> Inputs() { return {check, option, frameCheck, button, edit, combo, box}; }
    std::vector<QWidget*> Passive() { return {label, frame, frameLabel}; }
};

// The shared start of every browser failure text; each case appends its error code and an
// explanation.
const std::string kBrowserError = "Error launching web browser, error code =";

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name.
class WindowRoutinesTest : public QObject {
    Q_OBJECT

private slots:
    // The colour is packed with red in the lowest byte, so 0x123456 gives red 0x56, green 0x34 and
    // blue 0x12, and 0xFFC0EE gives (238, 192, 255).
    void setBackColorPaintsWindowLabelsAndChoices_data() {
        QTest::addColumn<uint>("colour");
        QTest::addColumn<QColor>("rgb");
        QTest::newRow("program's background") << 0xFFC0EEu << QColor(238, 192, 255);
        QTest::newRow("blue green red") << 0x123456u << QColor(0x56, 0x34, 0x12);
    }

    void setBackColorPaintsWindowLabelsAndChoices() {
        QFETCH(uint, colour);
        QFETCH(QColor, rgb);
        Form form;
        // The button and edit palettes are read before SetBackColor, so the later comparisons
        // prove that those roles were left unchanged.
        const QColor buttonFace = form.button->palette().color(QPalette::Button);
        const QColor editBase = form.edit->palette().color(QPalette::Base);
        SetBackColor(&form.root, colour);

        // QVERIFY2 carries the class name, so a failure says which control kept the wrong fill.
        for (QWidget* w : form.Coloured()) {
            QVERIFY2(w->autoFillBackground(), qPrintable(w->metaObject()->className()));
            QCOMPARE(w->palette().color(QPalette::Window), rgb);
        }
        for (QWidget* w : form.KeepColour()) {
            QVERIFY2(!w->autoFillBackground(), qPrintable(w->metaObject()->className()));
            QCOMPARE(w->palette().color(QPalette::Button), buttonFace);
            QCOMPARE(w->palette().color(QPalette::Base), editBase);
        }
        // As drawn: the label is on the colour, the text box keeps its own.
        const QImage image = form.root.grab().toImage();
        // The point 95,2 lies near the right end of each 100-wide control, past its short text, so
        // it samples background rather than glyphs; for the label at (10,10) that is pixel
        // (105,12).
        for (QWidget* w : std::vector<QWidget*>{form.label, form.check, form.option})
            QCOMPARE(image.pixelColor(w->geometry().topLeft() + QPoint(95, 2)), rgb);
        // Pixel (5,5) is on root outside every control, so it shows the window colour itself.
        QCOMPARE(image.pixelColor(5, 5), rgb);
        QVERIFY(image.pixelColor(form.edit->geometry().center()) != rgb);
    }

    // A text too wide for its control: the control grows into the free room beside or
    // below it; boxed in, its font shrinks; a shorter text brings back the described
    // place and font; a place the window gives it later is its new described place.
    void textsAreKeptWhole() {
        // A bare window with hand-placed controls, so that the room around each one is known
        // exactly.
        QWidget root;
        root.resize(400, 200);
        auto* label = new QLabel("Hi", &root);
        label->setGeometry(10, 10, 40, 20);
        // boxedIn runs from x 0 to 45, with the window edge on its left and neighbour starting at
        // x 50, so it has almost no free room beside it.
        auto* boxedIn = new QPushButton("Proceed", &root);
        boxedIn->setGeometry(0, 50, 45, 30);
        auto* neighbour = new QLineEdit(&root);
        neighbour->setGeometry(50, 50, 100, 30);
        auto* frame = new QFrame(&root);
        frame->setGeometry(200, 0, 200, 100);
        auto* inFrame = new QCheckBox("Tick", frame);
        inFrame->setGeometry(10, 10, 40, 20);
        auto* wrapped = new QLabel("Short", &root);
        wrapped->setWordWrap(true);
        wrapped->setGeometry(10, 120, 100, 20);
        // Every control starts at 8 points, so the later checks can tell a kept font (exactly 8.0)
        // from a shrunk one.
        QFont font = WindowFont("Tahoma", 8);
        for (QWidget* control : {static_cast<QWidget*>(label), static_cast<QWidget*>(boxedIn),
                                 static_cast<QWidget*>(inFrame), static_cast<QWidget*>(wrapped)})
            control->setFont(font);
        // KeepTextsWhole is set up before the window is shown and before any text changes, because
        // the changes made afterwards are what it must react to.
        KeepTextsWhole(&root);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        label->setText("A caption wider than forty");
        inFrame->setText("A caption in a frame");
        wrapped->setText("A word-wrapped label whose words need several lines of its width");
        // Pending events are processed so that any adjustments still queued have run before the
        // sizes are checked.
        QCoreApplication::processEvents();
        for (const QWidget* control :
             {static_cast<QWidget*>(label), static_cast<QWidget*>(boxedIn),
              static_cast<QWidget*>(inFrame), static_cast<QWidget*>(wrapped)})
            QVERIFY2(test::TextShortfall(control).isEmpty(),
                     qPrintable(test::TextShortfall(control)));
        // The label has room to its right, so it widens in place and keeps its font.
        QCOMPARE(label->pos(), QPoint(10, 10));
        QVERIFY(label->width() > 40);
        QCOMPARE(label->font().pointSizeF(), 8.0);
        QCOMPARE(inFrame->pos(), QPoint(10, 10));
        QCOMPARE(inFrame->font().pointSizeF(), 8.0);
        // The wrapped label keeps its place and width and grows downward into more lines instead.
        QCOMPARE(wrapped->geometry().topLeft(), QPoint(10, 120));
        QCOMPARE(wrapped->width(), 100);
        QVERIFY(wrapped->height() > 20);
        // boxedIn's text never changed, yet it has to fit from the start; with no room it shrinks
        // its font and still must not spread over neighbour.
        QVERIFY(boxedIn->font().pointSizeF() < 8.0);
        QVERIFY(!boxedIn->geometry().intersects(neighbour->geometry()));

        // Going back to the short texts must restore the exact geometry first given to each
        // control.
        label->setText("Hi");
        wrapped->setText("Short");
        QCoreApplication::processEvents();
        QCOMPARE(label->geometry(), QRect(10, 10, 40, 20));
        QCOMPARE(wrapped->geometry(), QRect(10, 120, 100, 20));

        // This geometry is set after KeepTextsWhole, so it becomes the new described place and any
        // later growth keeps (60,90).
        label->setGeometry(60, 90, 30, 20);
        label->setText("Another wider caption");
        QCoreApplication::processEvents();
        QCOMPARE(label->pos(), QPoint(60, 90));
        QVERIFY(test::TextShortfall(label).isEmpty());
    }

    // The Passive check also catches a frame that has been disabled, since that would disable
    // frameLabel along with it.
    void enableControlsSwitchesInputsOnly() {
        Form form;
        EnableControls(&form.root, false);
        for (QWidget* w : form.Inputs())
            QVERIFY2(!w->isEnabled(), qPrintable(w->metaObject()->className()));
        for (QWidget* w : form.Passive())
            QVERIFY2(w->isEnabled(), qPrintable(w->metaObject()->className()));
        EnableControls(&form.root, true);
        for (QWidget* w : form.Inputs())
            QVERIFY(w->isEnabled());
    }

    // Here the object names are what tie each Field to a control.
    void hostShowsFieldsInTheirControls() {
        QWidget root;
        auto* title = new QLabel(&root);
        title->setObjectName("lblTitle_1");
        auto* search = new QPushButton("Search", &root);
        search->setObjectName("cmdSearch");
        auto* results = new QPlainTextEdit(&root);
        results->setObjectName("txbFiles");
        QtHost host(&root);
        // The text is taken as Windows-1252, as the expected QString with its accented letter
        // shows.
        host.SetLabel(Field::IndexTitle, "Caf\xE9 notes");
        host.SetLabel(Field::SearchButton, "Stop");
        // The CR LF pair reaches the plain text box as a single line feed.
        host.SetLabel(Field::SearchResults, "one\r\ntwo");
        // A field with no matching control must be ignored without error or effect.
        host.SetLabel(Field::TotalNumFiles, "ignored"); // a field this window does not have
        QCOMPARE(title->text(), QStringLiteral("Caf\u00E9 notes"));
        QCOMPARE(search->text(), QStringLiteral("Stop"));
        QCOMPARE(results->toPlainText(), QStringLiteral("one\ntwo"));
    }

    // The recorders capture the URLs and message boxes, so no real browser or dialog appears.
    void launchBrowser() {
        TempDir dir;
        const std::string page = dir.Write("Report.XYZ", "<html></html>");
        const std::string utf8Page = dir.Write("caf\xC3\xA9.htm", "<html></html>");
        // A name that Windows-1252 cannot hold reaches the browser as a file: URL.
        const std::string cyrillicPage =
            dir.Write("\xD0\xBE\xD1\x82\xD1\x87\xD0\xB5\xD1\x82.htm", "<html></html>");
        const std::string absent = dir / "absent.htm";
        struct Case {
            // The cases cover a local path, a UTF-8 name converted to Windows-1252, a file URL, an
            // http address, a missing file, a refused open with its code 31, and the extension
            // lowercased from the path or the URL.
            std::string url; // engine text
            bool accept;
            std::optional<QUrl> opened; // what the desktop is asked to open
            std::string message;        // "" for none
        };
        const std::vector<Case> cases = {
            {page, true, QUrl::fromLocalFile(QString::fromStdString(page)), ""},
            {Utf8To1252(utf8Page), true, QUrl::fromLocalFile(QFile::decodeName(utf8Page.c_str())),
             ""},
            {FileUrl(cyrillicPage), true,
             QUrl::fromLocalFile(QFile::decodeName(cyrillicPage.c_str())), ""},
            {"http://www.example.org/a.htm", true, QUrl("http://www.example.org/a.htm"), ""},
            {absent, true, std::nullopt, kBrowserError + " 2.\r\n\r\nPlease try once more."},
            {"file://" + absent, true, std::nullopt,
             kBrowserError + " 2.\r\n\r\nPlease try once more."},
            {page, false, QUrl::fromLocalFile(QString::fromStdString(page)),
             kBrowserError +
                 " 31.\r\n\r\nFile extension 'xyz' is not associated with any application "
                 "program."},
            {"http://www.example.org/Page.HTM", false, QUrl("http://www.example.org/Page.HTM"),
             kBrowserError +
                 " 31.\r\n\r\nFile extension 'htm' is not associated with any application "
                 "program."},
        };
        // Each case builds fresh recorders and a host with no window, so the counts start at zero.
        for (const Case& c : cases) {
            MessageRecorder messages;
            UrlRecorder opener;
            opener.accept = c.accept;
            QtHost host(nullptr);
            LaunchBrowser(c.url, host);
            // When opened is empty, the desktop must never be asked, as with the missing file that
            // reports code 2.
            QCOMPARE(opener.asked.size(), std::size_t{c.opened ? 1u : 0u});
            if (c.opened)
                QCOMPARE(opener.asked[0], *c.opened);
            QCOMPARE(messages.shown.size(), std::size_t{c.message.empty() ? 0u : 1u});
            if (!c.message.empty()) {
                QCOMPARE(messages.shown[0].text, c.message);
                QCOMPARE(messages.shown[0].title, std::string("Cannot launch web browser"));
                QVERIFY(messages.shown[0].icon == MsgIcon::Exclamation);
            }
        }
    }

    // File opens: showError only matters when the open fails, and a missing file or a folder is
    // never passed on to the desktop.
    void openFile() {
        TempDir dir;
        const std::string file = dir.Write("notes.xyz", "x");
        const std::string utf8File = dir.Write("Zo\xC3\xAB.txt", "x");
        const std::string absent = dir / "absent.txt";
        // Joining an empty name gives the folder's own path, which must be refused.
        const std::string folder = dir / "";
        struct Case {
            std::string path; // file system encoding
            bool accept, showError, result, asked;
        };
        const std::vector<Case> cases = {
            {file, true, true, true, true},       {utf8File, true, true, true, true},
            {file, false, true, false, true},     {file, false, false, false, true},
            {utf8File, false, true, false, true}, {absent, true, true, false, false},
            {absent, true, false, false, false},  {folder, true, true, false, false},
        };
        for (const Case& c : cases) {
            MessageRecorder messages;
            UrlRecorder opener;
            opener.accept = c.accept;
            QtHost host(nullptr);
            QCOMPARE(OpenFile(c.path, c.showError, host), c.result);
            QCOMPARE(opener.asked.size(), std::size_t{c.asked ? 1u : 0u});
            if (c.asked)
                QCOMPARE(opener.asked[0].toLocalFile(), QFile::decodeName(c.path.c_str()));
            // A message is expected only when the open failed and the caller asked for errors to
            // be shown.
            const bool message = !c.result && c.showError;
            QCOMPARE(messages.shown.size(), std::size_t{message ? 1u : 0u});
            if (message) {
                // The path in the message is converted to Windows-1252, as the engine text is.
                QCOMPARE(messages.shown[0].text,
                         "Error opening file " + Utf8To1252(c.path) +
                             ".\r\nPerhaps the file extension is incorrect.");
                QCOMPARE(messages.shown[0].title, std::string("Error"));
                QVERIFY(messages.shown[0].icon == MsgIcon::Exclamation);
            }
        }
    }

    // The pop-up shows its message beside the launcher and ends on its timer or on a
    // click; the caller waits until then.
    void popUpEndsOnItsTimerOrAClick_data() {
        // With 20000 ms, only the click can end the pop-up within the test.
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("click");
        QTest::newRow("timer") << 150 << false;
        QTest::newRow("click") << 20000 << true;
    }

    void popUpEndsOnItsTimerOrAClick() {
        QFETCH(int, interval);
        QFETCH(bool, click);
        // The launcher is moved so the check can tell that the pop-up is placed relative to it and
        // not to the screen.
        LauncherWindow launcher;
        launcher.move(120, 90);

        QPointer<PopUpWindow> seen;
        QRect geometry;
        QString text;
        int labelWidth = 0;
        bool timing = false;
        bool hiddenByClick = false;
        // PopUp blocks until the pop-up ends, so this single-shot fires 50 ms in, while it is
        // still showing; the QPointer turns null if the window is deleted.
        QTimer::singleShot(50, [&] {
            seen = qobject_cast<PopUpWindow*>(test::ShownWindow("frmPopUp"));
            if (!seen)
                return;
            geometry = seen->geometry();
            text = seen->messageLabel->text();
            labelWidth = seen->messageLabel->width();
            timing = seen->closeTimer->isActive();
            if (click) {
                QTest::mouseClick(seen->messageLabel, Qt::LeftButton);
                // The pop-up must hide at once on the click, not only when its timer runs out.
                hiddenByClick = !seen->isVisible();
            }
        });
        // Going by the geometry check, 3000 and 600 are the size and 300 and 450 are the top and
        // left offsets, each passed through Px.
        PopUp("Settings saved", 3000, 600, interval, 300, 450);

        // After PopUp returns, the window still exists but is hidden and its timer has stopped.
        QVERIFY(seen);
        QVERIFY(!seen->isVisible());
        QVERIFY(!seen->closeTimer->isActive());
        QVERIFY(timing);
        QCOMPARE(hiddenByClick, click);
        QCOMPARE(text, QStringLiteral("Settings saved"));
        QCOMPARE(geometry,
                 QRect(launcher.pos() + QPoint(Px(450), Px(300)), QSize(Px(3000), Px(600))));
        QCOMPARE(labelWidth, Px(3000));
    }

    // Each 20 ms probe runs before the 60 ms timer closes that call's pop-up; the pointers being
    // equal shows that the second call reused the first window instead of deleting it.
    void popUpIsReused() {
        LauncherWindow launcher;
        QPointer<QWidget> first, second;
        QTimer::singleShot(20, [&] { first = test::ShownWindow("frmPopUp"); });
        PopUp("One", 1500, 300, 60, 0, 0);
        QTimer::singleShot(20, [&] { second = test::ShownWindow("frmPopUp"); });
        PopUp("Two", 1500, 300, 60, 0, 0);
        QVERIFY(first);
        QVERIFY(second == first);
    }
};

// QTEST_MAIN builds the application and runs each slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(WindowRoutinesTest)
#include "WindowRoutinesTest.moc"
