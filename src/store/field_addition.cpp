#include "store/field_addition.h"

#include <SQLiteCpp/Database.h>

#include "store/engine_error.h"
#include "store/link_guard.h"

namespace store {

namespace {

// The declared type that carries the field's storage rule.
const char* declarationOf(FieldType t) {
    switch (t) {
        case FieldType::Text:
            return "TEXT";
        case FieldType::Memo:
            return "MEMO";
        case FieldType::Single:
            return "SINGLE";
        case FieldType::Double:
            return "DOUBLE";
        case FieldType::Short:
            return "SHORT";
        case FieldType::Long:
            return "LONG";
        case FieldType::Boolean:
            return "BOOLEAN";
    }
    return "TEXT";
}

}  // namespace

void provideField(const QString& path, const QString& table, const Column& field) {
    {
        Database db(path);
        if (db.table(table).findColumn(field.name) >= 0) return;
    }
    refuseSymbolicLink(path);
    Database db(path);
    const QString name = db.table(table).name;
    engineStep(path, [&] {
        db.sqlite().exec("ALTER TABLE " + quoted(name) + " ADD COLUMN " + quoted(field.name) + " " +
                         declarationOf(field.type));
    });
}

}  // namespace store
