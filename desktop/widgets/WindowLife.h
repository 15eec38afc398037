#pragma once
// What the two module windows share about their life: long operations that run inside
// their handlers (a window closed meanwhile is discarded only when the last of them has
// returned, never under its feet), the caption that follows the window state, and the
// activation steps run when the window is shown.

#include <QWidget>

#include <functional>
#include <string>

namespace trovella {

class WindowLife {
public:
    explicit WindowLife(QWidget* window) : window_(window) {}

    // Marks one long operation for as long as it lives.
    class Operation {
    public:
        explicit Operation(WindowLife& life) : life_(life) { ++life_.running_; }
        ~Operation() {
            if (--life_.running_ == 0 && life_.discardWhenIdle_)
                life_.window_->deleteLater();
        }
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        WindowLife& life_;
    };

    bool Busy() const { return running_ > 0; }
    // The window has closed: discarded now, or when its last operation returns.
    void Discard();

private:
    QWidget* window_;
    int running_ = 0;
    bool discardWhenIdle_ = false;
};

// On a window-state change: minimizedCaption while minimized, fullCaption (engine text)
// when normal again; a maximized window keeps its caption.
void FollowWindowState(QWidget* window, const char* minimizedCaption,
                       const std::string& fullCaption);

// Runs activate once the window has been shown: not every desktop activates a window that
// is shown, and the focus guidance must not wait for that.
void ActivateWhenShown(QWidget* window, std::function<void()> activate);

} // namespace trovella
