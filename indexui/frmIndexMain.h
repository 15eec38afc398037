#pragma once
// The index module's window. For now it holds only its quit button; the launcher
// already calls it up, hides itself meanwhile and reappears when it closes.

#include <QWidget>

class QLabel;
class QPushButton;

namespace trovella {

class frmIndexMain : public QWidget {
    Q_OBJECT
public:
    frmIndexMain();

    QLabel* lblIntro;
    QPushButton* cmdQuit;
    QLabel* lblUserManual;
    QLabel* lblUserManualURL;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace trovella
