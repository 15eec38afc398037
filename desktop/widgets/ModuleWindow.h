#pragma once
// What the two module windows share: how they close (once, stopping what runs in them,
// telling the launcher, and going away when their last long operation has returned),
// the caption they show while minimized, and their refresh each time they become
// active.

#include "desktop/widgets/WindowLife.h"

#include <QWidget>

#include <string>

namespace trovella {

class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    // minimizedCaption: the short caption the window shows while minimized.
    explicit ModuleWindow(const char* minimizedCaption) : minimizedCaption_(minimizedCaption) {}

    // The window has been closed; it is discarded once the long operation still running
    // in it has returned, and the launcher opens a new one meanwhile.
    bool Closed() const { return closed_; }
    // The caption set at load, shown again when the window comes back from minimized.
    const std::string& FullCaption() const { return fullCaption_; }
    // Each time the window becomes active.
    virtual void RefreshOnActivation() = 0;

protected:
    // The program's icon, and the caption "<program caption> -- moduleName" (engine text),
    // which the window shows again when it comes back from minimized.
    void SetModuleCaption(const std::string& moduleName);

    // The close has begun and the window is still whole: a last question may be asked.
    virtual void BeforeClose() {}
    // The window is closed: what runs in it is to stop at its next step.
    virtual void StopOperations() = 0;

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    std::string fullCaption_;
    bool closed_ = false;
    WindowLife life_{this};

private:
    const char* minimizedCaption_;
};

} // namespace trovella
