#pragma once
// The subfolder selection dialog: the immediate subfolders of a folder, each a check box
// whose caption tells what it holds, on pages of at most intMaxNumCheckboxes boxes that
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

class frmSelectSubfolders : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectSubfolders(QWidget* parent = nullptr);
    ~frmSelectSubfolders() override;

    // In.
    std::string strCaption = "Select subfolders";
    std::string strTopFolder; // file system encoding; a separator is added when missing
    int intMaxNumCheckboxes = 13;
    std::string strFoldersPassedToSelectFoldersForm; // names to tick, CR LF between them
    int intPermissionDeniedImplies = 0;
    bool blnOmitTotalFilesize = false;
    std::int32_t lngBackColor = -1; // 0x00BBGGRR; -1: light yellow
    std::int32_t lngLabelForeColor = 0;
    // Out.
    bool blnFolderSelectionAccepted = false;
    std::string strFoldersReturnedFromSelectFoldersForm; // each name followed by CR LF
    bool blnSomeSubfolderHasSubfolders = false;

    QWidget* picSubfolders;
    std::vector<QCheckBox*> chkSubfolder; // chkSubfolder_0 ... one page
    QScrollBar* vsbScrollBar;
    QPushButton* cmdSelectDeselectAllSubfolders_0; // "Deselect all"
    QPushButton* cmdSelectDeselectAllSubfolders_1; // "Select all"
    QPushButton* cmdCancel;
    QPushButton* cmdAccept;
    QLabel* lblNumSubfolders;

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

    void vsbScrollBar_Change();
    void chkSubfolder_Click(int k);
    void cmdSelectDeselectAllSubfolders_Click(int index);
    void cmdAccept_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Form_Activate();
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
