/*
 * Runs a modal dialog that lists the subfolders of topFolder, each with a description, as a
 * scrolling page of check boxes. RefreshOnActivation lists and sorts the names, builds one caption
 * per folder, sets the starting ticks, and creates just enough boxes for one page. ticks_ holds
 * the state of every subfolder; the scroll bar moves first_, and ShowPage rewrites the page's
 * boxes from ticks_. Clicks and the select-all buttons write back into ticks_. Accept turns the
 * ticked names into foldersFromSubfolderDialog, one per line. Accept, Cancel and closing all
 * delete every box but the first, which the next run reuses.
 */
#include "desktop/indexwindow/SubfolderDialog.h"

#include "base/Letters.h"
#include "base/Lists.h"
#include "base/PathNames.h"
#include "base/QuickSort.h"
#include "base/Strings.h"
#include "desktop/widgets/QtHost.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/TextFit.h"
#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowRoutines.h"
#include "indexing/FolderStatistics.h"
#include "indexing/SubfolderCaptions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace trovella {

namespace {

// These sizes are in twips and pass through Px before use.
constexpr int kPicLeft = 250;   // twips
constexpr int kPicTop = 250;    // twips
constexpr int kBoxHeight = 380; // twips
constexpr int kButtonWidth = 1300;
constexpr int kButtonHeight = 360;

// The colour keeps red in its lowest byte and blue in its third; the top byte is dropped. For
// example, 0x00C0FFFF gives red 255, green 255, blue 192, the same as the default background used
// in RefreshOnActivation.
QColor FromBgr(std::int32_t colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// setAutoFillBackground makes the Window colour actually paint. A null text colour leaves the
// widget's text colour as it was.
void SetColours(QWidget* widget, const QColor& back, const QColor* text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, back);
    if (text)
        palette.setColor(QPalette::WindowText, *text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A case-insensitive substring test on a folder's description. Folders it matches cannot be ticked
// by a click.
bool PermissionDenied(const std::string& description) {
    return LowerCase(description).find("permission denied") != std::string::npos;
}

// Every button gets the same size and font here; LayOutSubfolderDialog positions them.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(Px(kButtonWidth), Px(kButtonHeight));
    button->setFont(WindowFont("Tahoma", 8));
    return button;
}

} // namespace

// The result is the name, two spaces and the description in brackets. For example, name "Docs"
// with description "3 files" gives "Docs  (3 files)".
QString SubfolderCaptionText(const std::string& name, const std::string& description) {
    // Decoded as one path, a 1252 separator in the counts would be a broken UTF-8
    // sequence; decoded as one engine text, an accented name would be.
    return FromPath(name) + QStringLiteral("  (") + FromEngine(description) + QLatin1Char(')');
}

// Only box 0 is made here, hidden. RefreshOnActivation adds the rest for each run, and DestroyPage
// removes them again. reading_ sits on the panel so it shows where the boxes will be.
SubfolderDialog::SubfolderDialog(QWidget* parent)
    : QDialog(parent), subfoldersPanel(new QWidget(this)),
      scrollBar(new QScrollBar(Qt::Vertical, this)),
      selectDeselectAllSubfoldersButton0(
          Button(this, "cmdSelectDeselectAllSubfolders_0", "Deselect all")),
      selectDeselectAllSubfoldersButton1(
          Button(this, "cmdSelectDeselectAllSubfolders_1", "Select all")),
      cancelButton(Button(this, "cmdCancel", "Cancel")),
      acceptButton(Button(this, "cmdAccept", "Accept")), numSubfoldersLabel(new QLabel(this)),
      reading_(new QLabel(subfoldersPanel)) {
    setObjectName("frmSelectSubfolders");
    setWindowTitle(QStringLiteral("Select subfolders"));
    setModal(true);
    setFont(WindowFont("Arial", 8));
    subfoldersPanel->setObjectName("picSubfolders");
    SetColours(subfoldersPanel, Qt::white, nullptr);
    scrollBar->setObjectName("vsbScrollBar");
    numSubfoldersLabel->setObjectName("lblNumSubfolders");
    numSubfoldersLabel->setFont(WindowFont("Tahoma", 8));
    auto* first = new QCheckBox(subfoldersPanel);
    first->setObjectName("chkSubfolder_0");
    first->setGeometry(Px(100), 0, Px(3000), Px(kBoxHeight));
    first->hide();
    subfolderCheckBox.push_back(first);
    connect(first, &QCheckBox::clicked, this, [this] { ToggleSubfolder(0); });
    reading_->setText(QStringLiteral("Reading disk ..."));
    reading_->move(Px(100), Px(100));
    connect(scrollBar, &QScrollBar::valueChanged, this, &SubfolderDialog::ScrollSubfolders);
    connect(selectDeselectAllSubfoldersButton0, &QPushButton::clicked, this,
            [this] { SelectOrDeselectAll(0); });
    connect(selectDeselectAllSubfoldersButton1, &QPushButton::clicked, this,
            [this] { SelectOrDeselectAll(1); });
    connect(acceptButton, &QPushButton::clicked, this, &SubfolderDialog::AcceptSelection);
    connect(cancelButton, &QPushButton::clicked, this, &SubfolderDialog::CancelDialog);
    KeepTextsWhole(this);
}

SubfolderDialog::~SubfolderDialog() = default;

// leaving_ is reset so a close through the window frame is caught by closeEvent. If
// RefreshOnActivation has already hidden the dialog, through a listing failure or a cancel while
// reading, exec is skipped.
void SubfolderDialog::Run() {
    leaving_ = false;
    show();
    RefreshOnActivation();
    if (isVisible())
        exec();
}

void SubfolderDialog::RefreshOnActivation() {
    // busy_ makes scrolling, clicks, select-all and Accept do nothing while the list is built,
    // including during YieldToWindows.
    busy_ = true;
    cancelled_ = false;
    const QColor black(0, 0, 0);
    // A backColour of -1 selects the pale yellow default; any other value is decoded by FromBgr,
    // as is labelForeColour.
    if (backColour == -1) {
        SetColours(this, QColor(255, 255, 192), nullptr);
        SetColours(numSubfoldersLabel, QColor(255, 255, 192), &black);
    } else {
        const QColor text = FromBgr(labelForeColour);
        SetColours(this, FromBgr(backColour), nullptr);
        SetColours(numSubfoldersLabel, FromBgr(backColour), &text);
    }
    subfolderCheckBox[0]->hide();
    numSubfoldersLabel->clear();
    QFont readingFont = reading_->font();
    readingFont.setPointSize(12);
    reading_->setFont(readingFont);
    reading_->adjustSize();
    reading_->show();
    setWindowTitle(FromEngine(caption));
    // The panel's height is clamped at 0 for a dialog shorter than 1300 twips.
    subfoldersPanel->setGeometry(Px(kPicLeft), Px(kPicTop), width() - Px(500),
                                 std::max(0, height() - Px(1300)));
    LayOutSubfolderDialog();
    scrollBar->hide();
    repaint();

    captions_.clear();
    names_.clear();
    descriptions_.clear();
    ticks_.clear();
    // The trailing separator lets AcceptSelection form paths as topFolder + name.
    EnsureTrailingSeparator(topFolder);
    std::vector<std::string> names;
    if (const Status listed = ListSubfolders(topFolder, names); !listed.ok()) {
        ShowMessage(this, listed.message(), "Select subfolders", MsgIcon::Exclamation,
                    MsgButtons::Ok);
        busy_ = false;
        leaving_ = true;
        hide();
        return;
    }
    // The list is in the order of the names; each name stays beside its caption as it is,
    // since a name may begin or end with spaces that no reading of the caption could
    // tell from the two spaces after it.
    SortAscending(names, 0, static_cast<std::int64_t>(names.size()) - 1, 0, true);
    for (const std::string& name : names) {
        descriptions_.push_back(SubfolderDescription(topFolder, name, omitTotalFileSize));
        captions_.push_back(SubfolderCaptionText(name, descriptions_.back()));
        names_.push_back(name);
        // This lets a Cancel click be handled while descriptions are computed. CancelDialog has
        // then hidden the dialog and set cancelled_, so the build stops here.
        YieldToWindows();
        if (cancelled_) {
            busy_ = false;
            return;
        }
    }
    const int n = static_cast<int>(captions_.size());
    reading_->hide();
    // With no subfolders, no box is shown and the count label stays empty; Accept then yields an
    // empty list.
    if (n == 0) {
        busy_ = false;
        return;
    }
    // Ticks start at 0. Unreadable folders take permissionDeniedImplies, then names passed in
    // foldersForSubfolderDialog are set to 1.
    ticks_.assign(captions_.size(), 0);
    for (int i = 0; i < n; ++i)
        if (PermissionDenied(descriptions_[i]))
            ticks_[i] = permissionDeniedImplies;
    if (!foldersForSubfolderDialog.empty()) {
        std::vector<std::string> passed;
        // Names are compared as they are: on Linux "Docs" is not "docs", nor " Docs".
        const int count = SplitList(foldersForSubfolderDialog, kCrLf, 0, passed, false);
        // The resize keeps only the count entries SplitList reported.
        passed.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < n; ++i)
            if (std::find(passed.begin(), passed.end(), names_[i]) != passed.end())
                ticks_[i] = 1;
    }
    // For example, n = 30 with maxCheckboxes = 12 gives 12 boxes, a scroll range of 0 to 18 and a
    // page step of 11. A maxCheckboxes below 1 still gives one box.
    pageSize_ = std::min(n, std::max(1, maxCheckboxes));
    subfoldersPanel->resize(subfoldersPanel->width(), pageSize_ * Px(kBoxHeight));
    // The dialog's height follows the page plus 1400 twips for the button row, so the layout is
    // run again.
    resize(width(), subfoldersPanel->height() + Px(1400));
    LayOutSubfolderDialog();
    if (n > pageSize_) {
        const int barWidth = scrollBar->sizeHint().width();
        subfoldersPanel->resize(subfoldersPanel->width() - barWidth, subfoldersPanel->height());
        scrollBar->setGeometry(width() - barWidth - Px(300), subfoldersPanel->y(), barWidth,
                               subfoldersPanel->height());
        // The blocker keeps setRange and setValue from calling ScrollSubfolders while the bar is
        // set up.
        QSignalBlocker block(scrollBar);
        scrollBar->setRange(0, n - pageSize_);
        scrollBar->setValue(0);
        scrollBar->setSingleStep(1);
        scrollBar->setPageStep(std::max(1, maxCheckboxes - 1));
        scrollBar->show();
    }
    subfolderCheckBox[0]->show();
    // Each new box copies the geometry of the box above it, shifted down by one box height. Box k
    // shows subfolder first_ + k.
    for (int k = 1; k < pageSize_; ++k) {
        auto* box = new QCheckBox(subfoldersPanel);
        box->setObjectName(QStringLiteral("chkSubfolder_%1").arg(k));
        const QCheckBox* above = subfolderCheckBox[static_cast<std::size_t>(k - 1)];
        box->setGeometry(above->x(), above->y() + above->height(), above->width(), above->height());
        connect(box, &QCheckBox::clicked, this, [this, k] { ToggleSubfolder(k); });
        box->show();
        subfolderCheckBox.push_back(box);
    }
    first_ = 0;
    ShowPage();
    ShowSubfolderSelectionCount();
    cancelButton->setFocus();
    busy_ = false;
}

// The width is estimated at 150 twips per character plus 500, capped at the panel width less 300.
// For example, 20 characters gives 3500 twips.
void SubfolderDialog::SetBoxWidth(QCheckBox* box) {
    const int captionWidth = Px(static_cast<int>(box->text().size()) * 150 + 500);
    box->resize(std::min(captionWidth, subfoldersPanel->width() - Px(300)), box->height());
}

// Only a tick of exactly 1 shows as checked, so other values of permissionDeniedImplies show
// unchecked. suppressClick_ makes ToggleSubfolder ignore anything raised while the page is
// rewritten.
void SubfolderDialog::ShowPage() {
    suppressClick_ = true;
    for (int k = 0; k < pageSize_; ++k) {
        const std::size_t i = static_cast<std::size_t>(first_ + k);
        QCheckBox* box = subfolderCheckBox[static_cast<std::size_t>(k)];
        if (i >= captions_.size())
            break;
        box->setText(captions_[i]);
        SetBoxWidth(box);
        box->setVisible(true);
        box->setChecked(ticks_[i] == 1);
    }
    suppressClick_ = false;
}

void SubfolderDialog::ScrollSubfolders() {
    if (busy_)
        return;
    first_ = scrollBar->value();
    ShowPage();
    acceptButton->setFocus();
}

// k is the box's place on the page; the subfolder is first_ + k. For example, with first_ = 18,
// box 3 is subfolder 21. Unticking also reaches ticks_.
void SubfolderDialog::ToggleSubfolder(int k) {
    if (busy_ || suppressClick_)
        return;
    QCheckBox* box = subfolderCheckBox[static_cast<std::size_t>(k)];
    const std::size_t i = static_cast<std::size_t>(first_ + k);
    if (i >= ticks_.size())
        return;
    // A folder that cannot be read cannot be chosen.
    if (box->isChecked() && PermissionDenied(descriptions_[i]))
        box->setChecked(false);
    ticks_[i] = box->isChecked() ? 1 : 0;
    ShowSubfolderSelectionCount();
}

// index 1 selects and index 0 deselects every subfolder, not only those on the page, except that
// unreadable ones get permissionDeniedImplies. ShowPage then redraws the page from ticks_, so
// those boxes show their real state.
void SubfolderDialog::SelectOrDeselectAll(int index) {
    if (busy_)
        return;
    suppressClick_ = true;
    for (int k = 0; k < pageSize_; ++k)
        subfolderCheckBox[static_cast<std::size_t>(k)]->setChecked(index == 1);
    suppressClick_ = false;
    for (std::size_t i = 0; i < ticks_.size(); ++i)
        ticks_[i] = PermissionDenied(descriptions_[i]) ? permissionDeniedImplies : index;
    first_ = scrollBar->isHidden() ? 0 : scrollBar->value();
    ShowPage();
    ShowSubfolderSelectionCount();
    acceptButton->setFocus();
}

void SubfolderDialog::ShowSubfolderSelectionCount() {
    // Only ticks equal to 1 are counted; the total is every listed subfolder.
    const int ticked = static_cast<int>(std::count(ticks_.begin(), ticks_.end(), 1));
    numSubfoldersLabel->setText(
        ForTextBox(SubfolderSelectionCount(ticked, static_cast<int>(ticks_.size()))));
}

void SubfolderDialog::LayOutSubfolderDialog() {
    // The button row sits 700 twips plus one button height above the dialog's bottom. Select all
    // and Deselect all are placed at the left, Cancel and Accept at the panel's right edge.
    const int top = height() - Px(kButtonHeight) - Px(700);
    selectDeselectAllSubfoldersButton1->move(subfoldersPanel->x(), top);
    selectDeselectAllSubfoldersButton0->move(selectDeselectAllSubfoldersButton1->x() +
                                                 selectDeselectAllSubfoldersButton1->width() +
                                                 Px(150),
                                             top);
    const int rightPanel = subfoldersPanel->x() + subfoldersPanel->width();
    cancelButton->move(rightPanel - cancelButton->width(), top);
    acceptButton->move(cancelButton->x() - acceptButton->width() - Px(150), top);
    const int labelLeft = selectDeselectAllSubfoldersButton0->x() +
                          selectDeselectAllSubfoldersButton0->width() + Px(150);
    // The label fills the gap between "Deselect all" and Accept, 150 twips from each.
    const int labelWidth = acceptButton->x() - Px(150) - labelLeft;
    // The label's top is halfway between the panel's bottom and the button row's top.
    numSubfoldersLabel->setGeometry(labelLeft,
                                    (subfoldersPanel->y() + subfoldersPanel->height() + top) / 2,
                                    std::max(0, labelWidth), Px(kButtonHeight) + Px(120));
}

// Deletes every box except box 0, which stays for the next run; RefreshOnActivation hides it at
// the start.
void SubfolderDialog::DestroyPage() {
    while (subfolderCheckBox.size() > 1) {
        delete subfolderCheckBox.back();
        subfolderCheckBox.pop_back();
    }
}

// leaving_ is set before hide so closeEvent raises no warning. The output holds each ticked name
// followed by kCrLf, in the sorted order. Subfolders are counted only until one ticked folder is
// found to have any.
void SubfolderDialog::AcceptSelection() {
    if (busy_)
        return;
    folderSelectionAccepted = true;
    leaving_ = true;
    hide();
    foldersFromSubfolderDialog.clear();
    someSubfolderHasSubfolders = false;
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        if (ticks_[i] != 1)
            continue;
        const std::string& name = names_[i];
        foldersFromSubfolderDialog += name + kCrLf;
        if (!someSubfolderHasSubfolders) {
            std::int64_t count = 0;
            // A subfolder that cannot be listed counts as one without subfolders.
            (void)CountSubfolders(topFolder + name + "/", count);
            someSubfolderHasSubfolders = count > 0;
        }
    }
    DestroyPage();
    done(QDialog::Accepted);
}

// cancelled_ also ends a RefreshOnActivation loop that is still reading.
void SubfolderDialog::CancelDialog() {
    leaving_ = true;
    hide();
    DestroyPage();
    cancelled_ = true;
    done(QDialog::Rejected);
}

// Escape and other rejects go through the same clean-up as the Cancel button.
void SubfolderDialog::reject() {
    CancelDialog();
}

void SubfolderDialog::closeEvent(QCloseEvent* event) {
    // Only a close that neither Accept nor Cancel started gets the message, and it then cancels.
    // The event is accepted in every case.
    if (!leaving_ && isVisible()) {
        ShowMessage(this, "Please exit this window only by clicking on 'Accept' or 'Cancel'.",
                    "Select Folders", MsgIcon::None, MsgButtons::Ok);
        CancelDialog();
    }
    event->accept();
}

} // namespace trovella
