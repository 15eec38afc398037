/*
 * Lets a window outlive the long operations running in its handlers, keeps its caption in step
 * with its state, and runs activation steps once it is visible.
 */
#include "desktop/widgets/WindowLife.h"

#include "desktop/widgets/Text1252.h"

#include <QTimer>

namespace trovella {

void WindowLife::Discard() {
    // Operation's destructor deletes the window when running_ drops to zero with this flag set.
    if (running_ > 0)
        discardWhenIdle_ = true;
    else
        window_->deleteLater();
}

void FollowWindowState(QWidget* window, const char* minimizedCaption,
                       const std::string& fullCaption) {
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowTitle(QString::fromLatin1(minimizedCaption));
    else if (!(window->windowState() & Qt::WindowMaximized))
        window->setWindowTitle(FromEngine(fullCaption));
}

void ActivateWhenShown(QWidget* window, std::function<void()> activate) {
    // A zero delay runs after pending events. The window is the timer's context, so a window
    // destroyed first never runs activate.
    QTimer::singleShot(0, window, [window, activate = std::move(activate)] {
        if (window->isVisible())
            activate();
    });
}

} // namespace trovella
