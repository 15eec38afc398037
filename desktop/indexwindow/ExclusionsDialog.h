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

class ExclusionsDialog : public QDialog {
    Q_OBJECT
public:
    // target: the index window's box of filepath strings; the editor stands at the right
    // of parent, 480 twips below its top.
    ExclusionsDialog(QWidget* parent, QLineEdit* target);

    QLabel* excludeFilepathsContainingLabel;
    QPlainTextEdit* filepathExclusionsEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;

    // Shows the editor modally over the current strings.
    void Run();

    void ConfirmExclusions();
    void CancelDialog();

private:
    void RefreshOnActivation();

    QLineEdit* target_;
};

} // namespace trovella
