/*
 * Module windows share one close, caption and activation behaviour. A close runs once: the
 * subclass gets BeforeClose, the window is marked closed, its operations are stopped, the launcher
 * is told, and life_ takes over discarding it. Window-state changes swap between the minimized and
 * full captions. Activation and showing both lead to RefreshOnActivation.
 */
#include "desktop/widgets/ModuleWindow.h"

#include "base/ProgramIdentity.h"
#include "desktop/widgets/ProgramSession.h"
#include "desktop/widgets/Text1252.h"

#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>

namespace trovella {

void ModuleWindow::SetModuleCaption(const std::string& moduleName) {
    if (ProgramSession* shared = ProgramSession::Current())
        setWindowIcon(shared->mainWindow->windowIcon());
    // Stored before showing, because changeEvent hands it to FollowWindowState to restore after
    // minimizing.
    fullCaption_ = MainCaption() + " -- " + moduleName;
    setWindowTitle(FromEngine(fullCaption_));
}

void ModuleWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Later close events are still accepted but skip the steps below, so the launcher hears of
    // each window once.
    if (closed_)
        return;
    BeforeClose();
    closed_ = true;
    StopOperations();
    if (ProgramSession* shared = ProgramSession::Current())
        shared->moduleClosed();
    life_.Discard();
}

void ModuleWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        FollowWindowState(this, minimizedCaption_, fullCaption_);
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        RefreshOnActivation();
    }
    QWidget::changeEvent(event);
}

void ModuleWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ActivateWhenShown(this, [this] { RefreshOnActivation(); });
}

} // namespace trovella
