/*
 * Appends one FieldTree to an open tree table: the eight values are set between addNew and update,
 * which stores the record, and a null QVariant is handed on as it is.
 */
#include "fielddata/field_tree.h"

#include "store/record_set.h"

namespace fielddata {

void addFieldTree(store::RecordSet& trees, const FieldTree& tree) {
    trees.addNew();
    trees.setValue(QStringLiteral("Nº"), tree.number);
    trees.setValue(QStringLiteral("US"), tree.us);
    trees.setValue(QStringLiteral("Piq"), tree.stake);
    trees.setValue(QStringLiteral("Código"), tree.code);
    trees.setValue(QStringLiteral("CAP"), tree.cap);
    trees.setValue(QStringLiteral("H_Com"), tree.height);
    trees.setValue(QStringLiteral("QL"), tree.quality);
    trees.setValue(QStringLiteral("Observações"), tree.remarks);
    trees.update();
}

}  // namespace fielddata
