#include "fielddata/species_register.h"

#include "store/field_addition.h"
#include "store/population_db.h"

namespace fielddata {

SpeciesRegister SpeciesRegister::read(const store::Population& population) {
    SpeciesRegister r;
    store::Database db(population.arboreal());
    const QString table = QStringLiteral("Cad_Espécies");
    const store::TableInfo& info = db.table(table);
    QStringList fields{QStringLiteral("Código"), QStringLiteral("Nome_Vulgar")};
    const bool scientific = info.findColumn(QStringLiteral("Nome_Científico")) >= 0;
    if (scientific) fields << QStringLiteral("Nome_Científico");
    const int densityAt = info.findColumn(densityField) >= 0 ? int(fields.size()) : -1;
    if (densityAt >= 0) fields << densityField;
    store::scanTable(db, table, fields, [&](qint64, const std::vector<QVariant>& v) {
        if (v[0].isNull()) return;
        SpeciesNames names{v[1].toString(), scientific ? v[2].toString() : QString()};
        if (densityAt >= 0 && !v[size_t(densityAt)].isNull())
            names.density = v[size_t(densityAt)].toDouble();
        r.add(v[0].toString(), names);
    });
    return r;
}

void provideDensityField(const QString& registerFile) {
    store::provideField(registerFile, QStringLiteral("Cad_Espécies"),
                        {densityField, store::FieldType::Double});
}

void SpeciesRegister::add(const QString& code, const SpeciesNames& names) {
    if (!byCode_.contains(code)) byCode_.insert(code, names);
    const QString trimmed = code.trimmed();
    // Codes " A1" and "A1 " share the trimmed key "A1"; the first one added keeps it.
    if (!byTrimmed_.contains(trimmed)) byTrimmed_.insert(trimmed, names);
}

const SpeciesNames* SpeciesRegister::find(const QString& code) const {
    auto it = byCode_.constFind(code);
    if (it != byCode_.constEnd()) return &*it;
    it = byTrimmed_.constFind(code.trimmed());
    return it == byTrimmed_.constEnd() ? nullptr : &*it;
}

}  // namespace fielddata
