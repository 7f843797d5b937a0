#pragma once

// Boxes bound to a field of a data source: each shows that field of the current record and
// reports the user's edits to the source, which writes them before it leaves the record.

#include <QString>
#include <QVariant>
#include <functional>

#include "store/data_source.h"

class QLineEdit;
class QCheckBox;
class QPlainTextEdit;

namespace ui {

// How a stored value reads in a box: numbers as the user's locale writes them, text as it is.
QString displayText(const QVariant& value);

// The box shows the field after every change of the current record; typing into it marks the
// field pending on the source. A source without a current record shows an empty box.
// The binding lives as long as the box.
void bindLineEdit(QLineEdit* box, store::DataSource& source, const QString& field);
void bindTextEdit(QPlainTextEdit* box, store::DataSource& source, const QString& field);
void bindCheckBox(QCheckBox* box, store::DataSource& source, const QString& field);

// Programmatic text put into a bound box counts as an edit of the box (as typing would).
void setBoundText(QLineEdit* box, const QString& text);

}  // namespace ui
