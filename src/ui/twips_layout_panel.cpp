/*
 * Creates the frames, labels and entry boxes of the panels as children of a given parent, which
 * then owns them. Each creating function ends in placeInTwips, the one place where geometry
 * becomes pixels.
 */
#include "ui/twips_layout_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "ui/twips.h"

namespace ui {

void placeInTwips(QWidget* control, const Twips& place) {
    // The two resolutions are read separately because they can differ. At 120 dots per inch a top
    // of 270 and a height of 315 put the edges at 23 and 49, so the control is 26 pixels high.
    const double dpiX = control->logicalDpiX();
    const double dpiY = control->logicalDpiY();
    const int left = twipsToPixels(place.left, dpiX);
    const int top = twipsToPixels(place.top, dpiY);
    // Right and bottom edges are rounded themselves, so that neighbours meet without gaps.
    control->setGeometry(left, top, twipsToPixels(place.left + place.width, dpiX) - left,
                         twipsToPixels(place.top + place.height, dpiY) - top);
}

QGroupBox* frameAt(QWidget* parent, const QString& caption, const Twips& place) {
    auto* frame = new QGroupBox(caption, parent);
    placeInTwips(frame, place);
    return frame;
}

QLabel* labelAt(QWidget* parent, const QString& text, const Twips& place) {
    auto* label = new QLabel(text, parent);
    placeInTwips(label, place);
    return label;
}

QLineEdit* boxAt(QWidget* parent, const QString& objectName, const QColor& colour,
                 Qt::Alignment alignment, const Twips& place) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    // setAlignment replaces both directions, so the vertical part is added here.
    box->setAlignment(alignment | Qt::AlignVCenter);
    setBoxColour(box, colour);
    placeInTwips(box, place);
    return box;
}

void setBoxColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

}  // namespace ui
