#pragma once
// Stand-ins for the user in the window tests: message boxes answered and recorded instead
// of shown (so that no modal box ever blocks a test), and the desktop's opener of
// addresses replaced by a recorder.

#include "gui/DesktopLaunch.h"
#include "gui/QtHost.h"
#include "gui/Text1252.h"
#include "shell/frmPopUp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtTest>

#include <deque>
#include <string>
#include <utility>
#include <vector>

// Engine texts in failure reports (Windows-1252 shown as such).
namespace QTest {
template <> inline char* toString(const std::string& text) {
    return QTest::toString(trovella::FromEngine(text));
}
} // namespace QTest

namespace trovella::test {

struct ShownMessage {
    std::string text, title;
    MsgIcon icon;
    MsgButtons buttons;
};

// While it lives, every message box is recorded and answered with `answer`.
class MessageRecorder {
public:
    MessageRecorder() {
        SetMessageAnswerer([this](const std::string& text, const std::string& title, MsgIcon icon,
                                  MsgButtons buttons) {
            shown.push_back({text, title, icon, buttons});
            return answer;
        });
    }
    ~MessageRecorder() { SetMessageAnswerer(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<ShownMessage> shown;
    MsgAnswer answer = MsgAnswer::Ok;
};

// While it lives, addresses go to this recorder instead of the desktop; it takes them
// when `accept` is set.
class UrlRecorder {
public:
    UrlRecorder() {
        SetUrlOpener([this](const QUrl& url) {
            asked.push_back(url);
            return accept;
        });
    }
    ~UrlRecorder() { SetUrlOpener(nullptr); }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    std::vector<QUrl> asked;
    bool accept = true;
};

// Everything a user can see of the controls on window, one line per named control
// (its text, check state, list choice, whether it is shown and enabled): two snapshots
// compare equal when nothing on the window has changed.
inline QStringList ControlsSnapshot(const QWidget* window) {
    QStringList lines;
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (child->objectName().isEmpty())
            continue;
        QString value;
        if (const auto* label = qobject_cast<const QLabel*>(child))
            value = label->text();
        else if (const auto* line = qobject_cast<const QLineEdit*>(child))
            value = line->text();
        else if (const auto* box = qobject_cast<const QPlainTextEdit*>(child))
            value = box->toPlainText();
        else if (const auto* check = qobject_cast<const QCheckBox*>(child))
            value =
                check->text() + QStringLiteral(" state ") + QString::number(check->checkState());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(child))
            value = button->text() + (button->isChecked() ? QStringLiteral(" on") : QString());
        else if (const auto* list = qobject_cast<const QComboBox*>(child))
            value = QString::number(list->currentIndex()) + QStringLiteral(" of ") +
                    QString::number(list->count());
        else
            continue;
        lines << child->objectName() + QStringLiteral(": ") + value +
                     (child->isHidden() ? QStringLiteral(" [hidden]") : QString()) +
                     (child->isEnabled() ? QString() : QStringLiteral(" [disabled]"));
    }
    return lines;
}

// The visible top-level window with that object name, or null.
inline QWidget* ShownWindow(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(objectName) && w->isVisible())
            return w;
    return nullptr;
}

// Answers the file and folder dialogs from a queue ("" = cancelled) and records titles.
class DialogScript {
public:
    DialogScript() {
        SetDialogAnswerer([this](DialogKind kind, const std::string& title) {
            asked.push_back({kind, title});
            if (answers.empty())
                return std::string();
            std::string answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~DialogScript() { SetDialogAnswerer(nullptr); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    std::deque<std::string> answers;
    std::vector<std::pair<DialogKind, std::string>> asked;
};

// While it lives, every pop-up is recorded and dismissed at once instead of waiting for
// its timer.
class PopUpWatcher {
public:
    PopUpWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* popUp = qobject_cast<frmPopUp*>(window);
                if (popUp && popUp->isVisible()) {
                    shown.push_back(ToEngine(popUp->lblMessage->text()));
                    popUp->hide();
                }
            }
        });
        timer_.start(5);
    }
    std::vector<std::string> shown;

private:
    QTimer timer_;
};

} // namespace trovella::test
