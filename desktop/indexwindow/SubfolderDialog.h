#pragma once
// The subfolder selection dialog: the immediate subfolders of a folder, each a check box
// whose caption tells what it holds, on pages of at most maxCheckboxes boxes that
// a scroll bar moves over the full list. The tick states live in an array, so ticks
// survive scrolling. The caller sets the public values, shows the dialog modally
// (Run) and reads the result from the public values.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace trovella {

// A subfolder's caption as its box shows it: the name (in the file system's encoding),
// two spaces and the description in parentheses (engine text, see SubfolderDescription),
// each converted from its own encoding.
QString SubfolderCaptionText(const std::string& name, const std::string& description);

class SubfolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit SubfolderDialog(QWidget* parent = nullptr);
    ~SubfolderDialog() override;

    // In.
    std::string caption = "Select subfolders";
    std::string topFolder; // file system encoding; a separator is added when missing
    int maxCheckboxes = 13;
    std::string foldersForSubfolderDialog; // names to tick, CR LF between them
    int permissionDeniedImplies = 0;
    bool omitTotalFileSize = false;
    std::int32_t backColour = -1; // 0x00BBGGRR; -1: light yellow
    std::int32_t labelForeColour = 0;
    // Out.
    bool folderSelectionAccepted = false;
    std::string foldersFromSubfolderDialog; // each name followed by CR LF
    bool someSubfolderHasSubfolders = false;

    QWidget* subfoldersPanel;
    std::vector<QCheckBox*> subfolderCheckBox; // subfolderCheckBox0 ... one page
    QScrollBar* scrollBar;
    QPushButton* selectDeselectAllSubfoldersButton0; // "Deselect all"
    QPushButton* selectDeselectAllSubfoldersButton1; // "Select all"
    QPushButton* cancelButton;
    QPushButton* acceptButton;
    QLabel* numSubfoldersLabel;

    // Shows the dialog, builds the list and waits for Accept or Cancel.
    void Run();

    // The list as built by the last activation, sorted by name: the captions as the boxes
    // show them, the subfolders' names as they are, and the tick states.
    const std::vector<QString>& Captions() const { return captions_; }
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<int>& TickStates() const { return ticks_; }
    // The list is being read from the disk.
    bool Busy() const { return busy_; }
    // Index of the first list entry on the page.
    int FirstShown() const { return first_; }

    void ScrollSubfolders();
    void ToggleSubfolder(int k);
    void SelectOrDeselectAll(int index);
    void AcceptSelection();
    void CancelDialog();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void RefreshOnActivation();
    void LayOutSubfolderDialog();
    void ShowSubfolderSelectionCount();
    void ShowPage();
    void DestroyPage();
    void SetBoxWidth(QCheckBox* box);

    QLabel* reading_;
    std::vector<QString> captions_;
    std::vector<std::string> names_;
    std::vector<std::string> descriptions_; // engine text
    std::vector<int> ticks_;
    int pageSize_ = 0;
    int first_ = 0;
    bool busy_ = false;
    bool suppressClick_ = false;
    bool cancelled_ = false;
    bool leaving_ = false;
};

} // namespace trovella
