#include "ui/bound_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "fielddata/number_parse.h"

namespace ui {

QString displayText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Float:
            // Widening a float to double first would bring out digits it does not hold: 0.1 as a
            // float becomes 0.10000000149.
            return fielddata::singleBoxText(value.toFloat());
        case QMetaType::Double:
            return fielddata::boxText(value.toDouble());
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(value.toLongLong());
        default:
            return value.toString();
    }
}

namespace {

// Keeps the listener for as long as the widget lives.
template <typename W, typename Show>
void listen(W* box, store::DataSource& source, Show show) {
    QPointer<W> guard(box);
    const int id = source.addListener([guard, show] {
        if (guard) show(guard.data());
    });
    store::DataSource* src = &source;
    // The widget may outlive the source; src is used on destruction only while this token has not
    // expired.
    std::weak_ptr<const void> alive = source.lifetime();
    QObject::connect(box, &QObject::destroyed, [src, id, alive] {
        if (!alive.expired()) src->removeListener(id);
    });
    show(box);
}

}  // namespace

void bindLineEdit(QLineEdit* box, store::DataSource& source, const QString& field) {
    store::DataSource* src = &source;
    listen(box, source, [src, field](QLineEdit* b) {
        const QSignalBlocker block(b);
        b->setText(displayText(src->value(field)));
        b->setModified(false);
    });
    QObject::connect(box, &QLineEdit::textEdited, [src, field](const QString& text) {
        if (src->takesEdits()) src->setPending(field, text);
    });
    box->setProperty("boundField", field);
}

void bindTextEdit(QPlainTextEdit* box, store::DataSource& source, const QString& field) {
    store::DataSource* src = &source;
    listen(box, source, [src, field](QPlainTextEdit* b) {
        const QSignalBlocker block(b);
        b->setPlainText(displayText(src->value(field)));
    });
    QObject::connect(box, &QPlainTextEdit::textChanged, [src, field, box] {
        if (src->takesEdits()) src->setPending(field, box->toPlainText());
    });
    box->setProperty("boundField", field);
}

void bindCheckBox(QCheckBox* box, store::DataSource& source, const QString& field) {
    store::DataSource* src = &source;
    listen(box, source, [src, field](QCheckBox* b) {
        const QSignalBlocker block(b);
        const QVariant v = src->value(field);
        if (src->hasCurrent()) b->setChecked(v.toBool());
    });
    QObject::connect(box, &QCheckBox::clicked, [src, field](bool checked) {
        if (src->takesEdits()) src->setPending(field, checked);
    });
    box->setProperty("boundField", field);
}

void setBoundText(QLineEdit* box, const QString& text) {
    box->setText(text);
    // setText does not emit textEdited, so it is emitted by hand to make the text pending as if it
    // had been typed.
    emit box->textEdited(text);
}

}  // namespace ui
