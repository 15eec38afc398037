/*
 * A modal dialog edits, one string per line, the filepath exclusions held in a line edit that the
 * caller owns. Run refills the box from the target's current text through
 * FilepathExclusionsForEditing and then blocks in exec. Confirm passes the box's lines, joined
 * with CR LF, through ConfirmedFilepathExclusions, writes the result back to the target and
 * closes. Cancel closes and leaves the target untouched.
 */
#include "indexui/frmFilepathExclusions.h"

#include "gui/FormRoutines.h"
#include "gui/Text1252.h"
#include "gui/TextFit.h"
#include "gui/Twips.h"
#include "indexui/ExclusionEditing.h"
#include "shell/Software.h"
#include "shell/Strings.h"
#include "shell/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace trovella {

namespace {

// The fixed window size, in twips; every control's place below is derived from these two values.
constexpr int kWidth = 5400;  // twips
constexpr int kHeight = 4800; // twips

// The box holds CR LF between lines as the engine sees them.
std::string BoxText(const QPlainTextEdit* box) {
    std::string out;
    // The plain text edit separates lines with LF only, so each LF is widened here to the CR LF
    // the engine expects.
    for (char c : ToPath(box->toPlainText())) {
        if (c == '\n')
            out += kCrLf;
        else
            out += c;
    }
    return out;
}

} // namespace

frmFilepathExclusions::frmFilepathExclusions(QWidget* parent, QLineEdit* target)
    : QDialog(parent), lblExcludeFilepathsContaining(new QLabel(this)),
      txbFilepathExclusions(new QPlainTextEdit(this)),
      cmdConfirm(new QPushButton(QStringLiteral("Confirm"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)), target_(target) {
    setObjectName("frmFilepathExclusions");
    setWindowTitle(QStringLiteral("Filepath exclusions"));
    setModal(true);
    if (frmMain* launcher = frmMain::Instance())
        setWindowIcon(launcher->windowIcon());
    setFixedSize(Px(kWidth), Px(kHeight));
    setFont(WindowFont("Arial", 8));
    lblExcludeFilepathsContaining->setObjectName("lblExcludeFilepathsContaining");
    txbFilepathExclusions->setObjectName("txbFilepathExclusions");
    cmdConfirm->setObjectName("cmdConfirm");
    cmdCancel->setObjectName("cmdCancel");
    for (QWidget* w : {static_cast<QWidget*>(lblExcludeFilepathsContaining),
                       static_cast<QWidget*>(cmdConfirm), static_cast<QWidget*>(cmdCancel)})
        w->setFont(WindowFont("Tahoma", 8));
    lblExcludeFilepathsContaining->setWordWrap(true);
    lblExcludeFilepathsContaining->setText(
        QStringLiteral("Files whose filepaths contain any of the following character strings "
                       "are currently excluded. Strings may be added (one per line) or deleted."));
    lblExcludeFilepathsContaining->setGeometry(Px(150), Px(120), Px(kWidth - 300), Px(660));
    // The box starts at 840 and is 4800 - 1620 = 3180 high, so it ends at 4020. This leaves the
    // label above it and the buttons at 4200 clear.
    txbFilepathExclusions->setGeometry(Px(150), Px(840), Px(kWidth - 300), Px(kHeight - 1620));
    txbFilepathExclusions->setLineWrapMode(QPlainTextEdit::NoWrap);
    txbFilepathExclusions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txbFilepathExclusions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Confirm spans 2550 to 3750 and Cancel spans 3900 to 5100, which leaves a 150 gap between
    // them and 300 to the right edge.
    cmdConfirm->setGeometry(Px(kWidth - 2850), Px(kHeight - 600), Px(1200), Px(360));
    cmdCancel->setGeometry(Px(kWidth - 1500), Px(kHeight - 600), Px(1200), Px(360));
    connect(cmdConfirm, &QPushButton::clicked, this, &frmFilepathExclusions::cmdConfirm_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFilepathExclusions::cmdCancel_Click);
    KeepTextsWhole(this);
}

void frmFilepathExclusions::Run() {
    // The box is filled here rather than in the constructor, so each Run shows the target's text
    // as it is now.
    Form_Activate();
    exec();
}

void frmFilepathExclusions::Form_Activate() {
    SetBackColor(this, Software().backColour);
    if (QWidget* owner = parentWidget()) {
        const QRect own = owner->geometry();
        // Aligns the dialog 160 inside the owner's right edge and 480 below its top.
        move(own.x() + own.width() - width() - Px(160), own.y() + Px(480));
    }
    const std::string lines = FilepathExclusionsForEditing(ToPath(target_->text()));
    std::string shown;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!(lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n'))
            shown += lines[i];
    txbFilepathExclusions->setPlainText(FromPath(shown));
}

void frmFilepathExclusions::cmdConfirm_Click() {
    target_->setText(FromPath(ConfirmedFilepathExclusions(BoxText(txbFilepathExclusions))));
    accept();
}

void frmFilepathExclusions::cmdCancel_Click() {
    reject();
}

} // namespace trovella
