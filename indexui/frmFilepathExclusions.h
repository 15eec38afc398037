#pragma once
// The editor of the excluded filepath strings: the comma-separated strings of the index
// window's box, one per line, to add to or delete from. Confirm writes them back into
// that box, sorted and without duplicates; Cancel leaves it unchanged.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace trovella {

class frmFilepathExclusions : public QDialog {
    Q_OBJECT
public:
    // target: the index window's box of filepath strings; the editor stands at the right
    // of parent, 480 twips below its top.
    frmFilepathExclusions(QWidget* parent, QLineEdit* target);

    QLabel* lblExcludeFilepathsContaining;
    QPlainTextEdit* txbFilepathExclusions;
    QPushButton* cmdConfirm;
    QPushButton* cmdCancel;

    // Shows the editor modally over the current strings.
    void Run();

    void cmdConfirm_Click();
    void cmdCancel_Click();

private:
    void Form_Activate();

    QLineEdit* target_;
};

} // namespace trovella
