#include "support/population_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace testsupport {

QString appFolder() {
    return QStringLiteral(INV_APP_DIR);
}
QString fixturesFolder() {
    return QStringLiteral(INV_FIXTURES_DIR);
}

TempFolder::TempFolder() {
    EXPECT_TRUE(dir_.isValid());
}

QString createPopulation(const QString& parent) {
    const QString path = workspace::createPopulation(appFolder(), parent);
    EXPECT_FALSE(path.isEmpty());
    return path;
}

void addHeader(const QString& population, const QString& number,
               const QList<QPair<QString, QVariant>>& fields) {
    store::Database db(store::fileIn(population, "arboreal.mdb"));
    store::RecordSet r(db, "Cab_Amostra");
    r.addNew();
    r.setValue("Número", number);
    for (const auto& [field, value] : fields) r.setValue(field, value);
    r.update();
}

void addTrees(const QString& population, const QString& number, const std::vector<Tree>& trees) {
    const QString path = store::unitDatabasePath(population, number);
    if (!QFileInfo::exists(path)) QFile::copy(store::fileIn(population, "amostra.mdb"), path);
    store::Database db(path);
    store::Transaction t(db);
    store::RecordSet r(db, "0");
    for (const Tree& tree : trees) {
        r.addNew();
        r.setValue("Nº", tree.n);
        r.setValue("US", tree.us);
        r.setValue("Piq", tree.piq);
        r.setValue("Código", tree.codigo);
        r.setValue("CAP", tree.cap);
        r.setValue("H_Com", tree.hCom);
        r.setValue("QL", tree.ql);
        r.setValue("Observações", tree.observacoes);
        r.update();
    }
    t.commit();
}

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
    r.edit();
    for (const auto& [field, value] : fields) r.setValue(field, value);
    r.update();
}

}  // namespace testsupport
