/*
 * Helpers for a window and its children: painting backgrounds from 0x00BBGGRR colours, enabling or
 * disabling inputs as a group, and picking a font with a fallback.
 */
#include "desktop/widgets/WindowRoutines.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace trovella {

namespace {

// The low byte is red: kBackColour 0xFFC0EE gives red 0xEE (238), green 0xC0 (192), blue 0xFF
// (255).
QColor FromBgr(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

void Paint(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Option buttons and check boxes fill with the button face unless told otherwise.
    widget->setBackgroundRole(QPalette::Window);
    // Without auto-fill the Window colour set in the palette is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace

void SetBackColor(QWidget* frm, std::uint32_t colour) {
    const QColor c = FromBgr(colour);
    Paint(frm, c);
    // findChildren searches recursively, so controls inside group boxes are painted as well.
    for (QWidget* child : frm->findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child) ||
            qobject_cast<QLabel*>(child) || qobject_cast<QGroupBox*>(child))
            Paint(child, c);
    }
}

void EnableControls(QWidget* frm, bool enabled) {
    // Recursive like SetBackColor. QAbstractButton covers push buttons, check boxes and option
    // buttons alike.
    for (QWidget* child : frm->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
            qobject_cast<QPlainTextEdit*>(child) || qobject_cast<QTextEdit*>(child) ||
            qobject_cast<QComboBox*>(child))
            child->setEnabled(enabled);
    }
}

QFont WindowFont(const char* family, int pointSize) {
    const QString name = QString::fromLatin1(family);
    // A missing family falls back to the desktop's general font, and the point size is applied to
    // either font.
    QFont font(QFontDatabase::hasFamily(name) ? name : QString());
    if (!QFontDatabase::hasFamily(name))
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

} // namespace trovella
