#pragma once
// The search module's window. For now it holds the boxes that the launcher fills when
// the user switches over from the index module, and its quit button.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace trovella {

class frmSearchMain : public QWidget {
    Q_OBJECT
public:
    frmSearchMain();

    QLineEdit* txbTopFolder;
    QLineEdit* txbIndexFile;
    QLabel* lblTitle_1;
    QLineEdit* txbSearchWords;
    QPushButton* cmdQuit;
    QLabel* lblUserManual;
    QLabel* lblUserManualURL;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace trovella
