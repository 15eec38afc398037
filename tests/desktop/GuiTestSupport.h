#pragma once
// Stand-ins for the user in the window tests: message boxes answered and recorded instead
// of shown (so that no modal box ever blocks a test), and the desktop's opener of
// addresses replaced by a recorder.

#include "desktop/popup/PopUpWindow.h"
#include "desktop/widgets/DesktopLaunch.h"
#include "desktop/widgets/QtHost.h"
#include "desktop/widgets/Text1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtTest>

#include <deque>
#include <functional>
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

// Runs act on the first shown window of type D (a modal dialog or the pop-up) once ready
// says it is ready for the user, then hides it if act left it open: a modal dialog's
// click returns only when it is closed, so a failed check must not leave it hanging.
template <class D> void WhenShown(std::function<bool(D&)> ready, std::function<void(D&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* shown = qobject_cast<D*>(window);
            if (!shown || !shown->isVisible() || !ready(*shown))
                continue;
            timer->stop();
            timer->deleteLater();
            act(*shown);
            if (shown->isVisible())
                shown->hide();
            return;
        }
    });
    timer->start(5);
}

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

// What the style adds around a text of a control of this kind: measured on a text far
// wider than any minimum width the style keeps for short captions.
inline int StyleExtra(const QWidget* control, QStyle::ContentsType type,
                      const QStyleOption& option) {
    const int wide = 1000;
    return control->style()
               ->sizeFromContents(type, &option, QSize(wide, control->fontMetrics().height()),
                                  control)
               .width() -
           wide;
}

// Why the control's text does not show whole in it; "" when it does. The text's advance
// in the control's font plus what the style adds (frame and margins, the indicator of a
// check box or option button, the arrow of a list) against the control's width; a
// word-wrapped label's wrapped text against its height.
inline QString TextShortfall(const QWidget* control) {
    const QFontMetrics fm = control->fontMetrics();
    const auto tooNarrow = [&](const QString& text, int need, int have) {
        return QStringLiteral("%1 '%2' needs %3 px, has %4")
            .arg(control->objectName(), text)
            .arg(need)
            .arg(have);
    };
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        QString text = label->text();
        if (text.isEmpty())
            return {};
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        if (label->wordWrap()) {
            const QRect needed =
                fm.boundingRect(QRect(0, 0, area.width(), 100000),
                                Qt::TextWordWrap | static_cast<int>(label->alignment()), text);
            if (needed.width() > area.width())
                return tooNarrow(text, needed.width(), area.width());
            if (needed.height() > area.height())
                return QStringLiteral("%1 '%2' needs %3 px of height, has %4")
                    .arg(label->objectName(), text)
                    .arg(needed.height())
                    .arg(area.height());
            return {};
        }
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int need = fm.horizontalAdvance(line);
            if (need > area.width())
                return tooNarrow(line, need, area.width());
        }
        const int height = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text).height();
        if (height > area.height())
            return QStringLiteral("%1 '%2' needs %3 px of height, has %4")
                .arg(label->objectName(), text)
                .arg(height)
                .arg(area.height());
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const QString text = button->text();
        if (text.isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const QStyle::ContentsType type =
            qobject_cast<const QCheckBox*>(button)      ? QStyle::CT_CheckBox
            : qobject_cast<const QRadioButton*>(button) ? QStyle::CT_RadioButton
                                                        : QStyle::CT_PushButton;
        const int need =
            fm.size(Qt::TextShowMnemonic, text).width() + StyleExtra(button, type, option);
        return need > button->width() ? tooNarrow(text, need, button->width()) : QString();
    }
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.frame = list->hasFrame();
        const int extra = StyleExtra(list, QStyle::CT_ComboBox, option);
        for (int k = 0; k < list->count(); ++k) {
            const QString item = list->itemText(k);
            const int need = fm.horizontalAdvance(item) + extra;
            if (need > list->width())
                return tooNarrow(item, need, list->width());
        }
    }
    return {};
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
                auto* popUp = qobject_cast<PopUpWindow*>(window);
                if (popUp && popUp->isVisible()) {
                    shown.push_back(ToEngine(popUp->messageLabel->text()));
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
