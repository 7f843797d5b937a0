#pragma once

// The columns of a field sheet of trees: the field each fills and the titles it goes by, the one
// list that the import, its question about the trees it would replace and its question about
// trees without quality all read a sheet by.

#include <QString>
#include <QStringList>
#include <vector>

namespace fielddata {

struct SheetColumn {
    QString field;
    QStringList names;
};

// The tree fields in the order the import documents them; "UP" is the unit's number.
const std::vector<SheetColumn>& treeSheetColumns();

// The titles by which the column of `field` goes (empty for a field that is not a column).
QStringList treeColumnNames(const QString& field);

// The position in `header` of the first column whose title is one of `names`, matched as
// columnKey() folds them; -1 when there is none.
int columnIn(const QStringList& header, const QStringList& names);

}  // namespace fielddata
