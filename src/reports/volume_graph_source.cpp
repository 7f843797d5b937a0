#include "reports/volume_graph_source.h"

#include "store/population_db.h"

namespace reports {

namespace {
const QString piq = QStringLiteral("Piq");
const QString cap = QStringLiteral("CAP");
const QString volume = QStringLiteral("Volume");
}  // namespace

std::vector<StakeTree> readStakeTrees(store::DataSource& trees) {
    std::vector<StakeTree> out;
    trees.moveFirst();
    // The walk itself goes through the record set, so that the boxes and the grid bound to the
    // source are told once, when it stands past the last record.
    store::RecordSet& records = trees.records();
    while (!records.eof()) {
        out.push_back({records.value(piq), records.value(cap), records.value(volume)});
        records.moveNext();
    }
    trees.notifyChanged();
    return out;
}

std::vector<StakeTree> readStakeTrees(const QString& unitDatabasePath) {
    store::Database db(unitDatabasePath);
    std::vector<StakeTree> out;
    store::scanTable(db, QStringLiteral("0"), {piq, cap, volume},
                     [&](qint64, const std::vector<QVariant>& v) {
                         out.push_back({v[0], v[1], v[2]});
                     });
    return out;
}

}  // namespace reports
