#pragma once

// The controls of the field-data panels, placed as their layouts give them: in twips from the
// corner of the parent, with the colours of the panel's boxes.

#include <QColor>
#include <QString>
#include <Qt>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {

inline const QColor variablesBoxColour{255, 192, 255};  // light pink
inline const QColor headerBoxColour{255, 255, 192};     // light yellow
inline const QColor lineEntryBoxColour{192, 255, 192};  // light green

// A place in twips: left, top, width, height.
struct Twips {
    double left = 0, top = 0, width = 0, height = 0;
};

// Sets the geometry of `control` from twips, at the logical resolution of its screen.
void placeInTwips(QWidget* control, const Twips& place);

// A frame with that caption (a caption may be empty).
QGroupBox* frameAt(QWidget* parent, const QString& caption, const Twips& place);
QLabel* labelAt(QWidget* parent, const QString& text, const Twips& place);
// A one-line entry box with the panel's colour, named `objectName`.
QLineEdit* boxAt(QWidget* parent, const QString& objectName, const QColor& colour,
                 Qt::Alignment alignment, const Twips& place);
// Gives a box, list or grid its background colour.
void setBoxColour(QWidget* control, const QColor& colour);

}  // namespace ui
