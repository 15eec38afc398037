/*
 * A modal editor for the index window's comma-separated filepath exclusions, shown one per line.
 * Run fills the box from the target line edit through FilepathExclusionsForEditing, dropping the
 * CR of each CR LF because the Qt box separates lines with LF, and then runs the dialog. Confirm
 * turns the box's LF back into CR LF through BoxText, passes the text to
 * ConfirmedFilepathExclusions and writes the result into the target. Cancel rejects the dialog and
 * leaves the target alone. Sizes are given in twips and converted with Px.
 */
#include "desktop/indexwindow/ExclusionsDialog.h"

#include "base/ProgramIdentity.h"
#include "base/Strings.h"
#include "desktop/widgets/ProgramSession.h"
#include "desktop/widgets/Text1252.h"
#include "desktop/widgets/TextFit.h"
#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowRoutines.h"
#include "indexing/ExclusionEditing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace trovella {

namespace {

constexpr int kWidth = 5400;  // twips
constexpr int kHeight = 4800; // twips

// The box holds CR LF between lines as the engine sees them.
std::string BoxText(const QPlainTextEdit* box) {
    std::string out;
    for (char c : ToPath(box->toPlainText())) {
        if (c == '\n')
            out += kCrLf;
        else
            out += c;
    }
    return out;
}

} // namespace

ExclusionsDialog::ExclusionsDialog(QWidget* parent, QLineEdit* target)
    : QDialog(parent), excludeFilepathsContainingLabel(new QLabel(this)),
      filepathExclusionsEdit(new QPlainTextEdit(this)),
      confirmButton(new QPushButton(QStringLiteral("Confirm"), this)),
      cancelButton(new QPushButton(QStringLiteral("Cancel"), this)), target_(target) {
    setObjectName("frmFilepathExclusions");
    setWindowTitle(QStringLiteral("Filepath exclusions"));
    setModal(true);
    // The icon is copied from the main window only when a program session is current; otherwise
    // the dialog keeps the default icon.
    if (ProgramSession* shared = ProgramSession::Current())
        setWindowIcon(shared->mainWindow->windowIcon());
    setFixedSize(Px(kWidth), Px(kHeight));
    setFont(WindowFont("Arial", 8));
    excludeFilepathsContainingLabel->setObjectName("lblExcludeFilepathsContaining");
    filepathExclusionsEdit->setObjectName("txbFilepathExclusions");
    confirmButton->setObjectName("cmdConfirm");
    cancelButton->setObjectName("cmdCancel");
    for (QWidget* w : {static_cast<QWidget*>(excludeFilepathsContainingLabel),
                       static_cast<QWidget*>(confirmButton), static_cast<QWidget*>(cancelButton)})
        w->setFont(WindowFont("Tahoma", 8));
    excludeFilepathsContainingLabel->setWordWrap(true);
    excludeFilepathsContainingLabel->setText(
        QStringLiteral("Files whose filepaths contain any of the following character strings "
                       "are currently excluded. Strings may be added (one per line) or deleted."));
    // Label and box keep a 150-twip margin on both sides. The box starts at 840, just under the
    // label's 120 plus 660. Its height of kHeight - 1620 ends it at kHeight - 780, which leaves
    // room for the buttons.
    excludeFilepathsContainingLabel->setGeometry(Px(150), Px(120), Px(kWidth - 300), Px(660));
    filepathExclusionsEdit->setGeometry(Px(150), Px(840), Px(kWidth - 300), Px(kHeight - 1620));
    filepathExclusionsEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    filepathExclusionsEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    filepathExclusionsEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Two 1200-twip buttons at kWidth - 2850 and kWidth - 1500 leave a gap of 150 between them and
    // a right margin of 300. The label and box also keep 150 on the left.
    confirmButton->setGeometry(Px(kWidth - 2850), Px(kHeight - 600), Px(1200), Px(360));
    cancelButton->setGeometry(Px(kWidth - 1500), Px(kHeight - 600), Px(1200), Px(360));
    connect(confirmButton, &QPushButton::clicked, this, &ExclusionsDialog::ConfirmExclusions);
    connect(cancelButton, &QPushButton::clicked, this, &ExclusionsDialog::CancelDialog);
    KeepTextsWhole(this);
}

void ExclusionsDialog::Run() {
    RefreshOnActivation();
    exec();
}

void ExclusionsDialog::RefreshOnActivation() {
    SetBackColor(this, ProgramIdentity().backColour);
    if (QWidget* owner = parentWidget()) {
        const QRect own = owner->geometry();
        // Places the dialog's right edge 160 twips inside the owner's right edge and its top 480
        // twips below the owner's top, recomputed each time Run is called.
        move(own.x() + own.width() - width() - Px(160), own.y() + Px(480));
    }
    const std::string lines = FilepathExclusionsForEditing(ToPath(target_->text()));
    std::string shown;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!(lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n'))
            shown += lines[i];
    filepathExclusionsEdit->setPlainText(FromPath(shown));
}

void ExclusionsDialog::ConfirmExclusions() {
    // The target is written before accept(), so the index window already holds the confirmed
    // strings when exec() returns.
    target_->setText(FromPath(ConfirmedFilepathExclusions(BoxText(filepathExclusionsEdit))));
    accept();
}

void ExclusionsDialog::CancelDialog() {
    reject();
}

} // namespace trovella
