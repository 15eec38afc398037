#pragma once
// The transient pop-up: a message shown for a moment (a settings save's confirmation)
// while the caller waits; it closes on its timer or when the user clicks it.

#include <QDialog>

#include <string>

class QLabel;
class QTimer;

namespace trovella {

class PopUpWindow : public QDialog {
    Q_OBJECT
public:
    explicit PopUpWindow(QWidget* parent = nullptr);

    // Shows message for interval ms in a window width x height twips whose top-left
    // corner lies top, left twips from the launcher's; returns once the pop-up is hidden.
    void Show(const std::string& message, int width, int height, int interval, int top, int left);

    QLabel* messageLabel;
    QTimer* closeTimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Dismiss();
};

// The program's one pop-up, created on first use.
void PopUp(const std::string& message, int width, int height, int interval, int top, int left);

} // namespace trovella
