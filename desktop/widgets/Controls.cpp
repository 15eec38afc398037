/*
 * Builds the module windows' controls in one call each: every maker creates its widget under
 * parent and passes it through Place, which names it and sets its twip position and size as
 * pixels. Button and Option then set Tahoma 8; the other makers leave the inherited font.
 * SetTextColour recolours one palette role.
 */
#include "desktop/widgets/Controls.h"

#include "desktop/widgets/Twips.h"
#include "desktop/widgets/WindowRoutines.h"

namespace trovella {

// Each of the four values goes through Px separately, so the right edge comes out as Px(left) +
// Px(width) rather than as one converted sum.
void PlaceWidget(QWidget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
    // The caption is read byte for byte as Latin-1, as is every name and caption here.
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), parent), name, left, top,
                         width, height);
    button->setFont(WindowFont("Tahoma", 8));
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
              int height) {
    return Place(new QLabel(QString::fromLatin1(caption), parent), name, left, top, width, height);
}

QLineEdit* TextBox(QWidget* parent, const char* name, bool readOnly, int left, int top, int width,
                   int height) {
    auto* box = Place(new QLineEdit(parent), name, left, top, width, height);
    // Read-only stops typing by the user, but the window's code can still set the text.
    box->setReadOnly(readOnly);
    return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, int left, int top,
                 int width, int height) {
    return Place(new QCheckBox(QString::fromLatin1(caption), parent), name, left, top, width,
                 height);
}

QRadioButton* Option(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width, int height) {
    auto* option = Place(new QRadioButton(QString::fromLatin1(caption), parent), name, left, top,
                         width, height);
    option->setFont(WindowFont("Tahoma", 8));
    return option;
}

QComboBox* DropDown(QWidget* parent, const char* name, int left, int top, int width, int height) {
    return Place(new QComboBox(parent), name, left, top, width, height);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    // The palette is copied, and only WindowText is changed before it is set back, so every other
    // colour role keeps its value.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace trovella
