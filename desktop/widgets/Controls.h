#pragma once
// The controls of the module windows, made and placed in one call each: named as their
// control (objectName), positioned and sized in twips. Buttons and option buttons take
// Tahoma 8, as the windows' layouts ask; other controls keep the window's font.

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

namespace trovella {

inline const QColor kDarkRed(192, 0, 0);
inline const QColor kDarkBlue(0, 0, 192);

// Names widget and gives it its place (twips).
void PlaceWidget(QWidget* widget, const char* name, int left, int top, int width, int height);
template <class W> W* Place(W* widget, const char* name, int left, int top, int width, int height) {
    PlaceWidget(widget, name, left, top, width, height);
    return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height);
QLabel* Label(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
              int height);
QLineEdit* TextBox(QWidget* parent, const char* name, bool readOnly, int left, int top, int width,
                   int height);
QCheckBox* Check(QWidget* parent, const char* name, const char* caption, int left, int top,
                 int width, int height);
QRadioButton* Option(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width, int height);
QComboBox* DropDown(QWidget* parent, const char* name, int left, int top, int width, int height);

void SetTextColour(QWidget* widget, const QColor& colour);

} // namespace trovella
