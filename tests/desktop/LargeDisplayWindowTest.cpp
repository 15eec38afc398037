// The large display window: the box follows the text limit, DisplayArray, the pause wait
// of a listing, copying to the clipboard, hiding versus closing, the layout at its
// smallest, and the listing and report sinks of a closed window.

#include "desktop/largedisplay/LargeDisplayWindow.h"
#include "base/ProgramTexts.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/Twips.h"
#include "tests/desktop/GuiTestSupport.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QtTest>

#include <string>
#include <vector>

using namespace trovella;

namespace {

// Runs the posted deferred deletions now. A window that close() has scheduled for deletion is
// destroyed here, and every QPointer to it turns null; the close-box cases depend on this.
void DeletePendingWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Selects characters from..to of the box.
void Select(QPlainTextEdit* box, int from, int to) {
    // The cursor works on the box's document, so the selection is made without moving focus or
    // using the mouse.
    QTextCursor cursor(box->document());
    cursor.setPosition(from);
    // KeepAnchor leaves the anchor at from, so the selection is [from, to). In "alpha beta gamma",
    // 6..10 selects "beta".
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

} // namespace

class LargeDisplayWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Every caption compared below comes from the program texts, so they must load first. An empty
    // message means the load succeeded.
    void initTestCase() { QCOMPARE(LoadProgramTexts(kProgramTextFile).message(), std::string()); }

    // Every test starts with a window as the program creates it.
    void init() {
        // Closes and deletes any window an earlier test left behind. LargeDisplay() then returns a
        // new one with the default limit, message and caption.
        LargeDisplay().close();
        DeletePendingWindows();
        w = &LargeDisplay();
    }

    // w can already be null when a test destroyed the window through its close box.
    void cleanup() {
        if (w)
            w->close();
        DeletePendingWindows();
    }

    void boxFollowsTheTextLimit() {
        w->show();
        QCOMPARE(w->buffer.maxOutput, kLargeDisplayMaxOutput);
        QCOMPARE(w->buffer.bufferFullMessage, std::string("BUFFER FULL"));
        // The limit is lowered to 600 so that a 700-character line goes past it.
        w->buffer.maxOutput = 600;

        w->Output("first line", 1, true);
        w->Output("a\r\nb", 2, false);
        // The second argument of Output sets how many line ends follow the text: "first line" with
        // 1 gives one "\n", and "a\r\nb" with 2 gives "a\nb\n\n". CR LF in the text becomes a
        // single "\n" in the box.
        QCOMPARE(w->outputEdit->toPlainText(), QStringLiteral("first line\na\nb\n\n"));
        // A character beyond 1252 reaches the window as its reference and shows as itself.
        QCOMPARE(ForTextBox("caf\xE9 &#937; &#233;\r\n"),
                 QString::fromUtf8("caf\u00E9 \u03A9 &#233;\n"));
        // "first line\na\nb\n\n" holds four line ends, so the document has five blocks, the last
        // two empty.
        QCOMPARE(w->outputEdit->document()->blockCount(), 5);

        // Before this call the buffer holds 20 characters. The limit check sees 20 < 600, so the
        // whole 700-character line goes in even though the total passes the limit.
        w->Output(std::string(700, 'x'), 0, true); // taken whole: the limit is tested before
        QVERIFY(!w->buffer.reportBufferFull);
        // After each output the caret sits at the end of the box.
        QVERIFY(w->outputEdit->textCursor().atEnd());

        // This call finds the buffer already past 600, so its text is dropped and the full flag is
        // raised.
        w->Output("dropped", 1, false);
        QVERIFY(w->buffer.reportBufferFull);
        // The expected buffer is the 20 characters of the first lines, then 700 - 512 = 188 of the
        // x's, " ...", a blank line and the full message. The buffer keeps CR LF; only the box
        // shows "\n".
        const std::string full = "first line\r\na\r\nb\r\n\r\n" + std::string(700 - 512, 'x') +
                                 " ...\r\n\r\nBUFFER FULL\r\n";
        QCOMPARE(w->buffer.Text(), full);
        // The box always equals the buffer text after ForTextBox converts it.
        QCOMPARE(w->outputEdit->toPlainText(), ForTextBox(full));
        QVERIFY(w->outputEdit->textCursor().atEnd());

        // Once full, later output is dropped and the message is not added a second time.
        w->Output("dropped again", 1, true);
        QCOMPARE(w->outputEdit->toPlainText(), ForTextBox(full));

        // Clear empties the box and lowers the full flag, so the next output is taken again.
        w->Clear();
        QCOMPARE(w->outputEdit->toPlainText(), QString());
        QVERIFY(!w->buffer.reportBufferFull);
        w->Output("again", 1, false);
        QCOMPARE(w->outputEdit->toPlainText(), QStringLiteral("again\n"));
    }

    void displayArray_data() {
        QTest::addColumn<bool>("separate");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        // 61440 is far above what three short paths need, so only the grouping option decides the
        // result.
        QTest::newRow("grouped") << true << 61440
                                 << QString("A/x.txt\nA/y.txt\n\nB/z.txt\n\n3 files listed.");
        QTest::newRow("not grouped")
            << false << 61440 << QString("A/x.txt\nA/y.txt\nB/z.txt\n\n3 files listed.");
        // Cut by the limit: the notice ends the list and the closing message is left out.
        QTest::newRow("cut") << true << 20 << QString("A/x.txt\nA/y.txt\n\nBUFFER FULL");
    }

    void displayArray() {
        QFETCH(bool, separate);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        w->show();
        w->buffer.maxOutput = limit;
        // The window shows all three paths and then, after a blank line, the closing message. With
        // separate set, a blank line also goes between paths whose folders differ (A/ and B/).
        w->DisplayArray({"A/x.txt", "A/y.txt", "B/z.txt"}, 0, 2, "3 files listed.", separate);
        QCOMPARE(w->outputEdit->toPlainText(), shown);
        // The box and the buffer must agree after DisplayArray too, including the cut case.
        QCOMPARE(w->outputEdit->toPlainText(), ForTextBox(w->buffer.Text()));
    }

    // A listing's pause: the click handler on "Pause" waits, letting events run, until
    // "Continue" is clicked or the window goes away.
    void pauseWaitsUntilContinueOrHidden_data() {
        // The end codes are 0 for Continue, 1 for the Close button, 2 for close() as by the close
        // box, and 3 for hide().
        QTest::addColumn<int>("end");
        QTest::newRow("Continue") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("close box") << 2;
        QTest::newRow("hidden by its user") << 3;
    }

    void pauseWaitsUntilContinueOrHidden() {
        QFETCH(int, end);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->Output("listed so far", 1, true);
        // With the pause caption on the button, a click on it starts the wait rather than copying.
        w->copyToClipboardButton->setText(FromEngine(GetText(TextId::DisplayPause)));

        bool returned = false;
        bool waiting = false;
        QString captionWhileWaiting;
        // The first timer clicks Pause. That click does not return until the wait ends, so
        // returned stays false while it lasts. Using the window as context drops the timer if the
        // window is gone.
        QTimer::singleShot(0, w.data(), [&] {
            w->copyToClipboardButton->click();
            returned = true;
        });
        // The second timer can fire only if the wait keeps processing events. It records that the
        // click has not yet returned and reads the caption during the wait, then ends the wait in
        // the way this row names.
        QTimer::singleShot(100, [&] {
            waiting = !returned;
            captionWhileWaiting = w->copyToClipboardButton->text();
            if (end == 0)
                w->copyToClipboardButton->click();
            else if (end == 1)
                w->closeButton->click();
            else if (end == 2)
                w->close();
            else
                w->hide();
        });
        // QTRY_VERIFY processes events until the nested click handler returns, or fails on
        // timeout.
        QTRY_VERIFY(returned);
        QVERIFY(waiting);
        QCOMPARE(captionWhileWaiting, FromEngine(GetText(TextId::DisplayContinue)));
        // Continue restores the Pause caption and leaves the window open, so the listing can carry
        // on.
        if (end == 0) {
            QCOMPARE(w->copyToClipboardButton->text(), FromEngine(GetText(TextId::DisplayPause)));
            QVERIFY(w->isVisible());
        } else if (end != 2) {
            QVERIFY(!w->isVisible());
            QCOMPARE(w->outputEdit->toPlainText(), QStringLiteral("listed so far\n"));
        } else {
            // The close box destroys the window once deferred deletions run, which nulls the
            // QPointer w.
            DeletePendingWindows();
            QVERIFY(!w);
        }
    }

    void enterWithSelectionCopiesIt() {
        w->show();
        w->Output("alpha beta gamma", 1, true);
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText("before");

        // Return with nothing selected leaves the clipboard as it was.
        QTest::keyClick(w->outputEdit, Qt::Key_Return); // no selection: nothing happens
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        Select(w->outputEdit, 6, 10);
        // The mouse release makes the window look at the selection again and change the copy
        // button's caption.
        QTest::mouseRelease(w->outputEdit->viewport(), Qt::LeftButton);
        QCOMPARE(w->copyToClipboardButton->text(),
                 FromEngine(GetText(TextId::DisplayCopySelection)));

        QTest::keyClick(w->outputEdit, Qt::Key_Return);
        QCOMPARE(clipboard->text(), QStringLiteral("beta"));
        // After copying, the selection is removed and the caption goes back to the whole-text one.
        // Return must not add a line to the box.
        QVERIFY(!w->outputEdit->textCursor().hasSelection());
        QCOMPARE(w->copyToClipboardButton->text(),
                 FromEngine(GetText(TextId::DisplayCopyToClipboard)));
        QCOMPARE(w->outputEdit->toPlainText(), QStringLiteral("alpha beta gamma\n"));

        // Without a selection the button copies the whole text.
        w->copyToClipboardButton->click();
        QCOMPARE(clipboard->text(), QStringLiteral("alpha beta gamma\n"));
    }

    void closeButtonHidesCloseBoxDestroys() {
        w->show();
        w->buffer.maxOutput = 5000;
        w->Output("kept", 1, false);
        // The Close button hides the window. The same object stays the program's display window
        // and keeps its text and its raised limit.
        w->closeButton->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(&LargeDisplay(), w.data());
        QCOMPARE(w->outputEdit->toPlainText(), QStringLiteral("kept\n"));
        QCOMPARE(w->buffer.maxOutput, 5000);

        w->show();
        // old keeps track of this window, because w is about to point at the new one.
        QPointer<LargeDisplayWindow> old = w;
        QVERIFY(old->close());
        // The next use creates the window afresh, even before the old one is gone.
        w = &LargeDisplay();
        // The new window starts with an empty box, the default limit, and is not shown.
        QVERIFY(w != old);
        QCOMPARE(w->outputEdit->toPlainText(), QString());
        QCOMPARE(w->buffer.maxOutput, kLargeDisplayMaxOutput);
        QVERIFY(!w->isVisible());
        // The old window is destroyed only when deferred deletions run. After that the new one is
        // still what LargeDisplay() returns.
        DeletePendingWindows();
        QVERIFY(!old);
        QCOMPARE(&LargeDisplay(), w.data());
    }

    void layoutKeepsTheControlsInside_data() {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("smaller than allowed") << QSize(1, 1);
        QTest::newRow("large") << QSize(1000, 700);
    }

    void layoutKeepsTheControlsInside() {
        QFETCH(QSize, asked);
        w->show();
        w->Output("some text", 1, false);
        // From the caption set here, the layout must fit its widest button text.
        Select(w->outputEdit, 0, 4); // the widest caption of the copy button
        w->SetCopyToClipboardButton();
        w->resize(asked);
        // The whole window, frame included, is at least 6000 x 3000 twips.
        QVERIFY(Twips(w->width()) >= 6000 - 200);
        // The allowance is 600 twips on the height and 200 on the width, because width() and
        // height() leave out the frame while the 6000 x 3000 minimum includes it.
        QVERIFY(Twips(w->height()) >= 3000 - 600);
        // Only the large request is expected to be kept exactly; the 1 x 1 request is raised to
        // the minimum.
        if (asked.width() > 100)
            QCOMPARE(w->size(), asked);

        const QRect box = w->outputEdit->geometry();
        const QRect copy = w->copyToClipboardButton->geometry();
        const QRect close = w->closeButton->geometry();
        // At both sizes every control lies fully inside the window and keeps a non-zero height.
        for (const QRect& r : {box, copy, close}) {
            QVERIFY(w->rect().contains(r));
            QVERIFY(r.height() > 0);
        }
        // The two buttons form a row under the box, with Close to the right of the copy button.
        QVERIFY(copy.top() > box.bottom());
        QCOMPARE(close.top(), copy.top());
        QVERIFY(close.left() > copy.right());
        QCOMPARE(w->closeButton->text(), FromEngine(GetText(TextId::CloseButton)));
    }

    void sinksSeeAClosedWindowAsHidden() {
        // Both sinks work on the one display window, so the report sees what the listing shows and
        // writes.
        LargeDisplayListing listing;
        LargeDisplayReport report;
        listing.Show();
        QVERIFY(listing.IsVisible());
        QVERIFY(report.IsVisible());
        listing.OutputLine("one");
        // Only after Flush is "one" in the window. TextLength 5 is "one" plus CR LF.
        listing.Flush(); // lines are shown in batches
        QCOMPARE(report.TextLength(), std::size_t{5});
        QVERIFY(!report.BufferFull());

        // A window hidden by its Close button counts as not visible to both sinks, and as visible
        // again once shown.
        w->closeButton->click();
        QVERIFY(!listing.IsVisible());
        QVERIFY(!report.IsVisible());
        w->show();
        QVERIFY(listing.IsVisible());

        // After close() the sinks see no window, even before it is destroyed.
        w->close();
        QVERIFY(!listing.IsVisible());
        QVERIFY(!report.IsVisible());
        // Once the window is destroyed, output to either sink is lost. The report then gives a
        // length of 0 and reports the buffer as full.
        DeletePendingWindows();
        QVERIFY(!listing.IsVisible());
        listing.OutputLine("lost");
        report.Output("lost", 1, true);
        QCOMPARE(report.TextLength(), std::size_t{0});
        QVERIFY(report.BufferFull());
        // The next window starts empty.
        w = &LargeDisplay();
        QCOMPARE(w->outputEdit->toPlainText(), QString());
    }

    void reportStartsWithTheCopyButtonAfterAListingLeftPause() {
        // A listing that ended because its window was hidden leaves "Pause" behind; a
        // report must not start with a button that would halt it.
        w->copyToClipboardButton->setText("Pause");
        LargeDisplayReport report;
        // Start sets the window's title and its full message, puts back the copy caption, and
        // shows the window.
        report.Start("Search results", "THE REPORT BUFFER IS FULL.");
        QCOMPARE(w->copyToClipboardButton->text(),
                 FromEngine(GetText(TextId::DisplayCopyToClipboard)));
        QCOMPARE(w->windowTitle(), QStringLiteral("Search results"));
        QCOMPARE(w->buffer.bufferFullMessage, std::string("THE REPORT BUFFER IS FULL."));
        QVERIFY(w->isVisible());
    }

private:
    // A QPointer, so tests can see when the window they hold has been destroyed.
    QPointer<LargeDisplayWindow> w;
};

// QTEST_MAIN creates the application and runs each slot, with init before it and cleanup after it.
QTEST_MAIN(LargeDisplayWindowTest)
#include "LargeDisplayWindowTest.moc"
