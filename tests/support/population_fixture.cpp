#include "support/population_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "store/population_db.h"
#include "store/population_units.h"
#include "workspace/population_folders.h"

namespace testsupport {

QString appFolder() {
    return QStringLiteral(INV_APP_DIR);
}
QString fixturesFolder() {
    return QStringLiteral(INV_FIXTURES_DIR);
}
QString missingFixtures() {
    if (QFileInfo(fixturesFolder()).isDir()) return {};
    return QStringLiteral("fixtures compartilhados ausentes: a pasta %1 não existe")
        .arg(fixturesFolder());
}

// EXPECT and not ASSERT, because a fatal assertion returns from the function, which GoogleTest
// does not allow in a constructor.
TempFolder::TempFolder() {
    EXPECT_TRUE(dir_.isValid());
}

QString createPopulation(const QString& parent) {
    const QString path = workspace::createPopulation(appFolder(), parent);
    EXPECT_FALSE(path.isEmpty());
    return path;
}

// The number is set before the extra fields, so a "Número" among them would replace it.
void addHeader(const QString& population, const QString& number,
               const QList<QPair<QString, QVariant>>& fields) {
    store::Database db(store::fileIn(population, "arboreal.mdb"));
    store::RecordSet r(db, "Cab_Amostra");
    r.addNew();
    r.setValue("Número", number);
    for (const auto& [field, value] : fields) r.setValue(field, value);
    r.update();
}

void addUnitRecords(const QString& population, const QString& number,
                    const std::vector<Fields>& records) {
    const QString path = store::Population(population).unit(number);
    if (!QFileInfo::exists(path)) QFile::copy(store::fileIn(population, "amostra.mdb"), path);
    store::Database db(path);
    store::Transaction t(db);
    store::RecordSet r(db, "0");
    for (const Fields& record : records) {
        r.addNew();
        for (const auto& [field, value] : record) r.setValue(field, value);
        r.update();
    }
    t.commit();
}

// Members left unset in a Tree are invalid QVariants and are passed on as such, as nulls.
void addTrees(const QString& population, const QString& number, const std::vector<Tree>& trees) {
    std::vector<Fields> records;
    for (const Tree& tree : trees)
        records.push_back({{"Nº", tree.n},
                           {"US", tree.us},
                           {"Piq", tree.piq},
                           {"Código", tree.codigo},
                           {"CAP", tree.cap},
                           {"H_Com", tree.hCom},
                           {"QL", tree.ql},
                           {"Observações", tree.observacoes}});
    addUnitRecords(population, number, records);
}

// A null QString becomes an invalid QVariant, hence a null field, while an empty but non-null name
// is passed on as text.
void addSpecies(const QString& population, const QString& code, const QString& commonName,
                const QString& scientificName) {
    store::Database db(store::fileIn(population, "arboreal.mdb"));
    store::RecordSet r(db, "Cad_Espécies");
    r.addNew();
    r.setValue("Código", code);
    r.setValue("Nome_Vulgar", commonName.isNull() ? QVariant() : QVariant(commonName));
    r.setValue("Nome_Científico", scientificName.isNull() ? QVariant() : QVariant(scientificName));
    r.update();
}

void setVariables(const QString& population, const QList<QPair<QString, QVariant>>& fields) {
    store::Database db(store::fileIn(population, "var.mdb"));
    store::RecordSet r(db, "0");
    // Edits the record a new set stands on, so var.mdb must already hold one.
    r.edit();
    for (const auto& [field, value] : fields) r.setValue(field, value);
    r.update();
}

QString upperCaseUnitFile(const QString& population, const QString& number) {
    const QString from = store::Population(population).unit(number);
    const QString to = QFileInfo(from).absolutePath() + u'/' + number + QStringLiteral(".MDB");
    EXPECT_TRUE(QFile::rename(from, to)) << from.toStdString();
    return to;
}

}  // namespace testsupport
