/*
 * Shows the immediate subfolders of strTopFolder as a modal list of check boxes and returns the
 * ones the user ticks. Run shows the dialog and calls Form_Activate, which reads and sorts the
 * names, builds each caption and description, sets the first ticks and creates one page of boxes;
 * Run then enters exec only if the dialog is still visible. captions_, names_, descriptions_ and
 * ticks_ are parallel vectors indexed by list position. The boxes only mirror ticks_ from first_
 * onward, so the scroll, click and select-all handlers change ticks_ and redraw through ShowPage.
 * Accept writes the ticked names to the public out-values; Accept and Cancel delete the extra
 * boxes and end the dialog, and Escape or closing the window early goes through Cancel.
 */
#include "indexui/frmSelectSubfolders.h"

#include "gui/FormRoutines.h"
#include "gui/QtHost.h"
#include "gui/Text1252.h"
#include "gui/TextFit.h"
#include "gui/Twips.h"
#include "indexing/FolderStatistics.h"
#include "indexui/SubfolderCaptions.h"
#include "shell/Lists.h"
#include "shell/PathNames.h"
#include "shell/QuickSort.h"
#include "shell/Strings.h"
#include "textproc/Letters.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace trovella {

namespace {

// The list area's offset from the dialog's top left corner.
constexpr int kPicLeft = 250;   // twips
constexpr int kPicTop = 250;    // twips
// Height of one check box row, so a page of pageSize_ rows is pageSize_ * kBoxHeight tall.
constexpr int kBoxHeight = 380; // twips
constexpr int kButtonWidth = 1300;
constexpr int kButtonHeight = 360;

// The colour is stored as 0x00BBGGRR, so the low byte is red and the high byte is ignored; for
// example 0x00C0FFFF gives red 255, green 255, blue 192.
QColor FromBgr(std::int32_t colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Sets the background and, when text is given, the text colour. Auto-fill is needed because Qt
// only paints a widget's palette background when it is set.
void SetColours(QWidget* widget, const QColor& back, const QColor* text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, back);
    if (text)
        palette.setColor(QPalette::WindowText, *text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A description marks an unreadable folder by containing this phrase anywhere, compared
// case-insensitively.
bool PermissionDenied(const std::string& description) {
    return LowerCase(description).find("permission denied") != std::string::npos;
}

// All four buttons share one size and font; LayOutSubfolderDialog positions them later.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(Px(kButtonWidth), Px(kButtonHeight));
    button->setFont(WindowFont("Tahoma", 8));
    return button;
}

} // namespace

// Example: name "Docs" and description "12 files" give "Docs  (12 files)".
QString SubfolderCaptionText(const std::string& name, const std::string& description) {
    // Decoded as one path, a 1252 separator in the counts would be a broken UTF-8
    // sequence; decoded as one engine text, an accented name would be.
    return FromPath(name) + QStringLiteral("  (") + FromEngine(description) + QLatin1Char(')');
}

// Only box 0 is created here, and it stays hidden; Form_Activate adds the rest of a page on each
// activation. The reading label is a child of the list area, so it shows inside it.
frmSelectSubfolders::frmSelectSubfolders(QWidget* parent)
    : QDialog(parent), picSubfolders(new QWidget(this)),
      vsbScrollBar(new QScrollBar(Qt::Vertical, this)),
      cmdSelectDeselectAllSubfolders_0(
          Button(this, "cmdSelectDeselectAllSubfolders_0", "Deselect all")),
      cmdSelectDeselectAllSubfolders_1(
          Button(this, "cmdSelectDeselectAllSubfolders_1", "Select all")),
      cmdCancel(Button(this, "cmdCancel", "Cancel")),
      cmdAccept(Button(this, "cmdAccept", "Accept")), lblNumSubfolders(new QLabel(this)),
      reading_(new QLabel(picSubfolders)) {
    setObjectName("frmSelectSubfolders");
    setWindowTitle(QStringLiteral("Select subfolders"));
    setModal(true);
    setFont(WindowFont("Arial", 8));
    picSubfolders->setObjectName("picSubfolders");
    SetColours(picSubfolders, Qt::white, nullptr);
    vsbScrollBar->setObjectName("vsbScrollBar");
    lblNumSubfolders->setObjectName("lblNumSubfolders");
    lblNumSubfolders->setFont(WindowFont("Tahoma", 8));
    auto* first = new QCheckBox(picSubfolders);
    first->setObjectName("chkSubfolder_0");
    first->setGeometry(Px(100), 0, Px(3000), Px(kBoxHeight));
    first->hide();
    chkSubfolder.push_back(first);
    // The lambda passes the slot number 0, not a list index; chkSubfolder_Click adds first_ to it.
    connect(first, &QCheckBox::clicked, this, [this] { chkSubfolder_Click(0); });
    reading_->setText(QStringLiteral("Reading disk ..."));
    reading_->move(Px(100), Px(100));
    connect(vsbScrollBar, &QScrollBar::valueChanged, this,
            &frmSelectSubfolders::vsbScrollBar_Change);
    connect(cmdSelectDeselectAllSubfolders_0, &QPushButton::clicked, this,
            [this] { cmdSelectDeselectAllSubfolders_Click(0); });
    connect(cmdSelectDeselectAllSubfolders_1, &QPushButton::clicked, this,
            [this] { cmdSelectDeselectAllSubfolders_Click(1); });
    connect(cmdAccept, &QPushButton::clicked, this, &frmSelectSubfolders::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectSubfolders::cmdCancel_Click);
    KeepTextsWhole(this);
}

frmSelectSubfolders::~frmSelectSubfolders() = default;

// leaving_ is cleared so that closing the window counts as an unexpected close. Form_Activate runs
// after show so the "Reading disk" label is visible while reading. If reading failed, or Cancel
// was clicked during reading, the dialog is already hidden and exec is skipped.
void frmSelectSubfolders::Run() {
    leaving_ = false;
    show();
    Form_Activate();
    if (isVisible())
        exec();
}

void frmSelectSubfolders::Form_Activate() {
    // busy_ makes the scroll, click, select-all and Accept handlers ignore input until the list is
    // built. Cancel is not blocked, so it can stop the reading.
    busy_ = true;
    cancelled_ = false;
    const QColor black(0, 0, 0);
    // -1 means no colour was given: light yellow with black label text.
    if (lngBackColor == -1) {
        SetColours(this, QColor(255, 255, 192), nullptr);
        SetColours(lblNumSubfolders, QColor(255, 255, 192), &black);
    } else {
        const QColor text = FromBgr(lngLabelForeColor);
        SetColours(this, FromBgr(lngBackColor), nullptr);
        SetColours(lblNumSubfolders, FromBgr(lngBackColor), &text);
    }
    chkSubfolder[0]->hide();
    lblNumSubfolders->clear();
    QFont readingFont = reading_->font();
    readingFont.setPointSize(12);
    reading_->setFont(readingFont);
    reading_->adjustSize();
    reading_->show();
    setWindowTitle(FromEngine(strCaption));
    // The list area is inset 250 twips on each side (500 in total). The bottom 1300 twips are left
    // for the buttons, and the height is clamped at 0 for a small window.
    picSubfolders->setGeometry(Px(kPicLeft), Px(kPicTop), width() - Px(500),
                               std::max(0, height() - Px(1300)));
    LayOutSubfolderDialog();
    vsbScrollBar->hide();
    repaint();

    // These are cleared so that a second activation builds its list from scratch.
    captions_.clear();
    names_.clear();
    descriptions_.clear();
    ticks_.clear();
    // The separator is added so that strTopFolder + name is a path; Accept relies on this when
    // counting the subfolders of a ticked folder.
    EnsureTrailingSeparator(strTopFolder);
    std::vector<std::string> names;
    const std::string error = ListSubfolders(strTopFolder, names);
    // On failure the dialog is hidden and leaving_ is set, so Run skips exec.
    if (!error.empty()) {
        ShowMessage(this, error, "Select subfolders", MsgIcon::Exclamation, MsgButtons::Ok);
        busy_ = false;
        leaving_ = true;
        hide();
        return;
    }
    // The list is in the order of the names; each name stays beside its caption as it is,
    // since a name may begin or end with spaces that no reading of the caption could
    // tell from the two spaces after it.
    SortAscending(names, 0, static_cast<std::int64_t>(names.size()) - 1, 0, true);
    // YieldToWindows between folders keeps the window responsive. A Cancel clicked meanwhile sets
    // cancelled_, and the loop stops with a partial list while the dialog is already ended.
    for (const std::string& name : names) {
        descriptions_.push_back(SubfolderDescription(strTopFolder, name, blnOmitTotalFilesize));
        captions_.push_back(SubfolderCaptionText(name, descriptions_.back()));
        names_.push_back(name);
        YieldToWindows();
        if (cancelled_) {
            busy_ = false;
            return;
        }
    }
    const int n = static_cast<int>(captions_.size());
    reading_->hide();
    if (n == 0) {
        busy_ = false;
        return;
    }
    // A tick of 1 means ticked and 0 unticked. Unreadable folders start at
    // intPermissionDeniedImplies, which shows and counts as ticked only if it is 1.
    ticks_.assign(captions_.size(), 0);
    for (int i = 0; i < n; ++i)
        if (PermissionDenied(descriptions_[i]))
            ticks_[i] = intPermissionDeniedImplies;
    // Passed names tick their folders, including unreadable ones, overriding the previous step.
    if (!strFoldersPassedToSelectFoldersForm.empty()) {
        std::vector<std::string> passed;
        // Names are compared as they are: on Linux "Docs" is not "docs", nor " Docs".
        const int count = SplitList(strFoldersPassedToSelectFoldersForm, kCrLf, 0, passed, false);
        // passed is trimmed to the count that SplitList reports.
        passed.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < n; ++i)
            if (std::find(passed.begin(), passed.end(), names_[i]) != passed.end())
                ticks_[i] = 1;
    }
    // One page holds at most intMaxNumCheckboxes rows, never more than the list and at least 1.
    // For example, 30 folders with a limit of 13 give 13 rows; 5 folders give 5; a limit of 0
    // gives 1.
    pageSize_ = std::min(n, std::max(1, intMaxNumCheckboxes));
    picSubfolders->resize(picSubfolders->width(), pageSize_ * Px(kBoxHeight));
    // The dialog is 1400 twips taller than the list area, leaving room for the label and buttons;
    // the layout is then redone to match.
    resize(width(), picSubfolders->height() + Px(1400));
    LayOutSubfolderDialog();
    // The scroll bar appears only when the list is longer than one page. Its range ends at n -
    // pageSize_ so that the last page is full: with 30 entries and 13 rows, value 17 shows entries
    // 17 to 29. The page step overlaps one row.
    if (n > pageSize_) {
        const int barWidth = vsbScrollBar->sizeHint().width();
        picSubfolders->resize(picSubfolders->width() - barWidth, picSubfolders->height());
        vsbScrollBar->setGeometry(width() - barWidth - Px(300), picSubfolders->y(), barWidth,
                                  picSubfolders->height());
        // Signals are blocked so that setting the range and value does not run vsbScrollBar_Change
        // during setup.
        QSignalBlocker block(vsbScrollBar);
        vsbScrollBar->setRange(0, n - pageSize_);
        vsbScrollBar->setValue(0);
        vsbScrollBar->setSingleStep(1);
        vsbScrollBar->setPageStep(std::max(1, intMaxNumCheckboxes - 1));
        vsbScrollBar->show();
    }
    chkSubfolder[0]->show();
    // Slots 1 onward are stacked under the slot above; slot 0 is the box from the constructor.
    // Each lambda captures its own slot number.
    for (int k = 1; k < pageSize_; ++k) {
        auto* box = new QCheckBox(picSubfolders);
        box->setObjectName(QStringLiteral("chkSubfolder_%1").arg(k));
        const QCheckBox* above = chkSubfolder[static_cast<std::size_t>(k - 1)];
        box->setGeometry(above->x(), above->y() + above->height(), above->width(), above->height());
        connect(box, &QCheckBox::clicked, this, [this, k] { chkSubfolder_Click(k); });
        box->show();
        chkSubfolder.push_back(box);
    }
    first_ = 0;
    ShowPage();
    ShowSubfolderSelectionCount();
    cmdCancel->setFocus();
    busy_ = false;
}

// The width is estimated at 150 twips per character plus 500, capped at the list width less 300.
// For example, a 40-character caption gives 6500 twips.
void frmSelectSubfolders::SetBoxWidth(QCheckBox* box) {
    const int captionWidth = Px(static_cast<int>(box->text().size()) * 150 + 500);
    box->resize(std::min(captionWidth, picSubfolders->width() - Px(300)), box->height());
}

// Slot k shows list entry first_ + k, and only a tick value of 1 shows as checked. suppressClick_
// makes chkSubfolder_Click ignore anything reported while the boxes are rewritten.
void frmSelectSubfolders::ShowPage() {
    suppressClick_ = true;
    for (int k = 0; k < pageSize_; ++k) {
        const std::size_t i = static_cast<std::size_t>(first_ + k);
        QCheckBox* box = chkSubfolder[static_cast<std::size_t>(k)];
        if (i >= captions_.size())
            break;
        box->setText(captions_[i]);
        SetBoxWidth(box);
        box->setVisible(true);
        box->setChecked(ticks_[i] == 1);
    }
    suppressClick_ = false;
}

void frmSelectSubfolders::vsbScrollBar_Change() {
    if (busy_)
        return;
    // The scroll value is the index of the first entry shown, within 0 to n - pageSize_.
    first_ = vsbScrollBar->value();
    ShowPage();
    cmdAccept->setFocus();
}

void frmSelectSubfolders::chkSubfolder_Click(int k) {
    if (busy_ || suppressClick_)
        return;
    QCheckBox* box = chkSubfolder[static_cast<std::size_t>(k)];
    // The slot maps to a list entry, for example first_ 4 and slot 2 give entry 6.
    const std::size_t i = static_cast<std::size_t>(first_ + k);
    if (i >= ticks_.size())
        return;
    // A folder that cannot be read cannot be chosen.
    if (box->isChecked() && PermissionDenied(descriptions_[i]))
        box->setChecked(false);
    // The box, possibly just unticked above, is the source of the stored tick.
    ticks_[i] = box->isChecked() ? 1 : 0;
    ShowSubfolderSelectionCount();
}

// index 0 is "Deselect all" and 1 is "Select all". The index is stored directly as the tick value,
// except that unreadable folders get intPermissionDeniedImplies.
void frmSelectSubfolders::cmdSelectDeselectAllSubfolders_Click(int index) {
    if (busy_)
        return;
    suppressClick_ = true;
    for (int k = 0; k < pageSize_; ++k)
        chkSubfolder[static_cast<std::size_t>(k)]->setChecked(index == 1);
    suppressClick_ = false;
    for (std::size_t i = 0; i < ticks_.size(); ++i)
        ticks_[i] = PermissionDenied(descriptions_[i]) ? intPermissionDeniedImplies : index;
    // first_ is taken from the scroll bar when it is shown. The page is then redrawn, so
    // unreadable folders show their real state rather than the value just set on every box.
    first_ = vsbScrollBar->isHidden() ? 0 : vsbScrollBar->value();
    ShowPage();
    ShowSubfolderSelectionCount();
    cmdAccept->setFocus();
}

void frmSelectSubfolders::ShowSubfolderSelectionCount() {
    // Only ticks equal to 1 count, so an intPermissionDeniedImplies other than 1 leaves those
    // folders out.
    const int ticked = static_cast<int>(std::count(ticks_.begin(), ticks_.end(), 1));
    lblNumSubfolders->setText(
        ForTextBox(SubfolderSelectionCount(ticked, static_cast<int>(ticks_.size()))));
}

void frmSelectSubfolders::LayOutSubfolderDialog() {
    // The button row sits kButtonHeight + 700 twips above the dialog's bottom. "Select all" is at
    // the list's left edge with "Deselect all" 150 twips after it, and Cancel is right-aligned to
    // the list with Accept 150 twips before it.
    const int top = height() - Px(kButtonHeight) - Px(700);
    cmdSelectDeselectAllSubfolders_1->move(picSubfolders->x(), top);
    cmdSelectDeselectAllSubfolders_0->move(cmdSelectDeselectAllSubfolders_1->x() +
                                               cmdSelectDeselectAllSubfolders_1->width() + Px(150),
                                           top);
    const int picRight = picSubfolders->x() + picSubfolders->width();
    cmdCancel->move(picRight - cmdCancel->width(), top);
    cmdAccept->move(cmdCancel->x() - cmdAccept->width() - Px(150), top);
    const int labelLeft =
        cmdSelectDeselectAllSubfolders_0->x() + cmdSelectDeselectAllSubfolders_0->width() + Px(150);
    // The label fills the gap between "Deselect all" and Accept, 150 twips from each.
    const int labelWidth = cmdAccept->x() - Px(150) - labelLeft;
    // The label is centred vertically between the list's bottom and the button row.
    lblNumSubfolders->setGeometry(labelLeft,
                                  (picSubfolders->y() + picSubfolders->height() + top) / 2,
                                  std::max(0, labelWidth), Px(kButtonHeight) + Px(120));
}

// Every box except box 0 is deleted. Box 0 was made by the constructor, keeps its connection and
// is reused by the next activation.
void frmSelectSubfolders::DestroyPage() {
    while (chkSubfolder.size() > 1) {
        delete chkSubfolder.back();
        chkSubfolder.pop_back();
    }
}

void frmSelectSubfolders::cmdAccept_Click() {
    if (busy_)
        return;
    // The out-values are written in list order, that is, sorted by name; ticked "A" and "B" give
    // "A" CR LF "B" CR LF.
    blnFolderSelectionAccepted = true;
    leaving_ = true;
    hide();
    strFoldersReturnedFromSelectFoldersForm.clear();
    blnSomeSubfolderHasSubfolders = false;
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        if (ticks_[i] != 1)
            continue;
        const std::string& name = names_[i];
        strFoldersReturnedFromSelectFoldersForm += name + kCrLf;
        // Subfolders are counted only until one ticked folder is found to have any.
        if (!blnSomeSubfolderHasSubfolders) {
            std::int64_t count = 0;
            CountSubfolders(strTopFolder + name + "/", count);
            blnSomeSubfolderHasSubfolders = count > 0;
        }
    }
    DestroyPage();
    done(QDialog::Accepted);
}

void frmSelectSubfolders::cmdCancel_Click() {
    // There is no busy_ check here, so Cancel also works while the list is being read; cancelled_
    // stops the reading loop.
    leaving_ = true;
    hide();
    DestroyPage();
    cancelled_ = true;
    done(QDialog::Rejected);
}

// Escape reaches QDialog::reject, which is routed through Cancel.
void frmSelectSubfolders::reject() {
    cmdCancel_Click();
}

void frmSelectSubfolders::closeEvent(QCloseEvent* event) {
    // Closing the window while it is shown, without Accept or Cancel, shows a message and then
    // cancels. The event is always accepted.
    if (!leaving_ && isVisible()) {
        ShowMessage(this, "Please exit this window only by clicking on 'Accept' or 'Cancel'.",
                    "Select Folders", MsgIcon::None, MsgButtons::Ok);
        cmdCancel_Click();
    }
    event->accept();
}

} // namespace trovella
