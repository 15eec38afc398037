#pragma once
// Inside the index window's files (IndexWindow.cpp, IndexWindowSettings.cpp,
// IndexWindowRun.cpp): the engine's host for the window and the control helpers that
// more than one of them uses. Not for other windows.

#include "desktop/indexwindow/IndexWindow.h"
#include "desktop/widgets/ProgramSession.h"
#include "desktop/widgets/QtHost.h"

#include <QPointer>

#include <string>
#include <vector>

class QCheckBox;
class QPlainTextEdit;

namespace trovella {

// The multi-line path boxes hold CR LF between their lines as the engine sees them.
std::string PathBoxText(const QPlainTextEdit* box);
void SetPathBox(QPlainTextEdit* box, const std::string& text);

// A check box's value as the settings hold it: 0, 1, or 2 for greyed.
int CheckValue(const QCheckBox* box);
void SetCheckValue(QCheckBox* box, int value);

void SortIgnoringCase(std::vector<std::string>& list, int count);

// The engine's host for this window: labels and buttons are found by their control
// names, and every yield lets the launcher's quit request reach the running pass.
class IndexWindow::WindowHost : public QtHost {
public:
    explicit WindowHost(IndexWindow* window) : QtHost(window), window_(window) {}

    void Yield() override {
        QtHost::Yield();
        if (!window_)
            return;
        const ProgramSession* shared = ProgramSession::Current();
        if (window_->closed_ || (shared && shared->quitRequested))
            window_->indexControl.abort = true;
    }

    void SetLabel(Field field, const std::string& text) override {
        if (!window_)
            return;
        // The run's first label tells that the questions before it were passed: the
        // index of the previous run is no longer the one to list.
        if (window_->runStarting_) {
            window_->runStarting_ = false;
            window_->IndexCreatedCleared();
        }
        QtHost::SetLabel(field, text);
    }

private:
    QPointer<IndexWindow> window_;
};

} // namespace trovella
