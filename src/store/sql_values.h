/*
 * Binds QVariant values to statement parameters and turns result columns back into QVariant.
 * bindValue() chooses by the variant's type and binds types it does not list as text, while
 * columnValue() goes by the type SQLite reports for the cell. A value may therefore come back as
 * another type: true is bound as 1 and can return as a whole number.
 */
#pragma once

// Moving values between SQLite statements and QVariant (engine failures: store/engine_error.h).

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QString>
#include <QVariant>

#include "store/engine_error.h"

namespace store {

inline void bindValue(SQLite::Statement& st, int index, const QVariant& v) {
    // Tested before the type, as a typed variant without a value, such as a null int, would
    // otherwise be bound as 0.
    if (!v.isValid() || v.isNull()) {
        st.bind(index);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool:
            st.bind(index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            st.bind(index, static_cast<int64_t>(v.toLongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            st.bind(index, v.toDouble());
            break;
        default:
            st.bind(index, v.toString().toStdString());
            break;
    }
}

inline QVariant columnValue(SQLite::Statement& st, int index) {
    const SQLite::Column c = st.getColumn(index);
    switch (c.getType()) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(c.getInt64()));
        case SQLITE_FLOAT:
            return QVariant(c.getDouble());
        case SQLITE_TEXT:
            // The explicit length keeps text with a zero character whole. The copy is needed
            // because SQLite's pointer does not outlast the next step or reset.
            return QVariant(QString::fromUtf8(c.getText(), c.getBytes()));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes()));
        default:
            return QVariant();
    }
}

}  // namespace store
