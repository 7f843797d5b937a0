#include "store/height_fits_file.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QFile>
#include <QFileInfo>

#include "store/database.h"
#include "store/engine_error.h"
#include "store/error.h"
#include "store/link_guard.h"
#include "store/population_db.h"

namespace store {

namespace {

const char* const fitsSchema =
#include "store/hipsometria_schema.inc"
    ;

QString fitsPath(const Population& population) {
    return population.file(heightFitsFileName);
}

// The empty file from its schema, built under another name and put in place whole, as a new
// population receives it from Ori/.
void provideFitsFile(const QString& path) {
    refuseSymbolicLink(path);
    if (QFileInfo::exists(path)) return;
    const QString building = path + QStringLiteral(".modelo");
    refuseSymbolicLink(building);
    QFile::remove(building);
    engineStep(path, [&] {
        {
            SQLite::Database db(building.toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("PRAGMA journal_mode=DELETE");
            db.exec("BEGIN");
            db.exec(fitsSchema);
            db.exec("COMMIT");
        }
        if (!QFile::rename(building, path)) {
            QFile::remove(building);
            throw Error(QStringLiteral("O arquivo %1 não pôde ser criado.").arg(path));
        }
    });
}

const char* const countsTable =
    "CREATE TABLE IF NOT EXISTS \"Estimativas\" (\"Grupo\" TEXT NOT NULL, \"Modelo\" TEXT "
    "NOT NULL, \"Arvores\" LONG NOT NULL DEFAULT 0, \"Unidade\" TEXT)";

// The counts table with its unit field, for a file made before either existed (inside the
// caller's transaction and engineStep).
void provideCountsTable(Database& db) {
    db.sqlite().exec(countsTable);
    SQLite::Statement has(db.sqlite(),
                          "SELECT count(*) FROM pragma_table_info('Estimativas') "
                          "WHERE name = 'Unidade'");
    if (has.executeStep() && has.getColumn(0).getInt() == 0)
        db.sqlite().exec("ALTER TABLE \"Estimativas\" ADD COLUMN \"Unidade\" TEXT");
}

void insertCounts(Database& db, const std::vector<HeightEstimateCount>& counts) {
    SQLite::Statement add(db.sqlite(),
                          "INSERT INTO \"Estimativas\" (\"Grupo\", \"Modelo\", \"Arvores\", "
                          "\"Unidade\") VALUES (?, ?, ?, ?)");
    for (const HeightEstimateCount& c : counts) {
        add.reset();
        add.bind(1, c.group.toStdString());
        add.bind(2, c.model.toStdString());
        add.bind(3, static_cast<int64_t>(c.trees));
        if (c.unit.isEmpty())
            add.bind(4);
        else
            add.bind(4, c.unit.toStdString());
        add.exec();
    }
}

}  // namespace

HeightFits readHeightFits(const Population& population) {
    HeightFits out;
    const QString path = fitsPath(population);
    if (!QFileInfo::exists(path)) return out;
    Database db(path);
    db.table(QStringLiteral("Ajustes"));  // a file without the table is told by its message
    engineStep(path, [&] {
        SQLite::Statement st(db.sqlite(),
                             "SELECT \"Grupo\", \"Modelo\", \"b0\", \"b1\", \"b2\", \"n\", "
                             "\"R2_aj\", \"Syx\", \"Syx_pct\", \"Escolhido\", \"Fator_Meyer\", "
                             "\"Problema\" FROM \"Ajustes\" ORDER BY rowid");
        while (st.executeStep()) {
            HeightFitRecord r;
            r.group = QString::fromStdString(st.getColumn(0).getString());
            r.model = QString::fromStdString(st.getColumn(1).getString());
            r.b0 = st.getColumn(2).getDouble();
            r.b1 = st.getColumn(3).getDouble();
            r.b2 = st.getColumn(4).getDouble();
            r.n = st.getColumn(5).getInt64();
            r.r2Adjusted = st.getColumn(6).getDouble();
            r.syx = st.getColumn(7).getDouble();
            r.syxPercent = st.getColumn(8).getDouble();
            r.chosen = st.getColumn(9).getInt() != 0;
            r.meyer = st.getColumn(10).isNull() ? 1.0 : st.getColumn(10).getDouble();
            r.problem = QString::fromStdString(st.getColumn(11).getString());
            out.fits.push_back(r);
        }
        if (db.hasTable(QStringLiteral("Opcoes"))) {
            SQLite::Statement o(db.sqlite(), "SELECT \"Nome\", \"Valor\" FROM \"Opcoes\"");
            while (o.executeStep())
                out.options[QString::fromStdString(o.getColumn(0).getString())] =
                    QString::fromStdString(o.getColumn(1).getString());
        }
    });
    return out;
}

void writeHeightFits(const Population& population, const HeightFits& fits) {
    const QString path = fitsPath(population);
    provideFitsFile(path);
    Database db(path);
    db.table(QStringLiteral("Ajustes"));  // a file without the table is told by its message
    Transaction tx(db);
    engineStep(path, [&] {
        db.sqlite().exec("DELETE FROM \"Ajustes\"");
        db.sqlite().exec("DELETE FROM \"Opcoes\"");
        SQLite::Statement add(db.sqlite(),
                              "INSERT INTO \"Ajustes\" (\"Grupo\", \"Modelo\", \"b0\", \"b1\", "
                              "\"b2\", \"n\", \"R2_aj\", \"Syx\", \"Syx_pct\", \"Escolhido\", "
                              "\"Fator_Meyer\", \"Problema\") "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const HeightFitRecord& r : fits.fits) {
            add.reset();
            add.bind(1, r.group.toStdString());
            add.bind(2, r.model.toStdString());
            add.bind(3, r.b0);
            add.bind(4, r.b1);
            add.bind(5, r.b2);
            add.bind(6, static_cast<int64_t>(r.n));
            add.bind(7, r.r2Adjusted);
            add.bind(8, r.syx);
            add.bind(9, r.syxPercent);
            add.bind(10, r.chosen ? 1 : 0);
            add.bind(11, r.meyer);
            if (r.problem.isEmpty())
                add.bind(12);
            else
                add.bind(12, r.problem.toStdString());
            add.exec();
        }
        SQLite::Statement option(db.sqlite(),
                                 "INSERT INTO \"Opcoes\" (\"Nome\", \"Valor\") VALUES (?, ?)");
        for (auto it = fits.options.cbegin(); it != fits.options.cend(); ++it) {
            option.reset();
            option.bind(1, it.key().toStdString());
            option.bind(2, it.value().toStdString());
            option.exec();
        }
    });
    tx.commit();
}

void removeHeightFits(const Population& population) {
    const QString path = fitsPath(population);
    if (!QFileInfo::exists(path)) return;
    refuseSymbolicLink(path);
    Database db(path);
    Transaction tx(db);
    engineStep(path, [&] {
        db.sqlite().exec("DELETE FROM \"Ajustes\"");
        if (db.hasTable(QStringLiteral("Opcoes"))) db.sqlite().exec("DELETE FROM \"Opcoes\"");
    });
    tx.commit();
}

void writeHeightEstimateCounts(const Population& population,
                               const std::vector<HeightEstimateCount>& counts) {
    const QString path = fitsPath(population);
    // Nothing to count and nothing counted before: the file is not touched.
    if (counts.empty() && readHeightEstimateCounts(population).empty()) return;
    provideFitsFile(path);
    Database db(path);
    Transaction tx(db);
    engineStep(path, [&] {
        provideCountsTable(db);
        db.sqlite().exec("DELETE FROM \"Estimativas\"");
        insertCounts(db, counts);
    });
    tx.commit();
}

bool writeUnitHeightEstimateCounts(const Population& population, const QString& unit,
                                   const std::vector<HeightEstimateCount>& counts) {
    const QString path = fitsPath(population);
    const std::vector<HeightEstimateCount> stored = readHeightEstimateCounts(population);
    if (counts.empty() && stored.empty()) return true;
    for (const HeightEstimateCount& c : stored)
        if (c.unit.isEmpty()) return false;
    provideFitsFile(path);
    Database db(path);
    Transaction tx(db);
    engineStep(path, [&] {
        provideCountsTable(db);
        SQLite::Statement drop(db.sqlite(), "DELETE FROM \"Estimativas\" WHERE \"Unidade\" = ?");
        drop.bind(1, unit.toStdString());
        drop.exec();
        std::vector<HeightEstimateCount> rows = counts;
        for (HeightEstimateCount& c : rows) c.unit = unit;
        insertCounts(db, rows);
    });
    tx.commit();
    return true;
}

std::vector<HeightEstimateCount> readHeightEstimateCounts(const Population& population) {
    std::vector<HeightEstimateCount> out;
    const QString path = fitsPath(population);
    if (!QFileInfo::exists(path)) return out;
    Database db(path);
    if (!db.hasTable(QStringLiteral("Estimativas"))) return out;
    engineStep(path, [&] {
        const bool withUnit =
            db.table(QStringLiteral("Estimativas")).findColumn(QStringLiteral("Unidade")) >= 0;
        SQLite::Statement st(db.sqlite(), withUnit
                                              ? "SELECT \"Grupo\", \"Modelo\", \"Arvores\", "
                                                "\"Unidade\" FROM \"Estimativas\" ORDER BY rowid"
                                              : "SELECT \"Grupo\", \"Modelo\", \"Arvores\" "
                                                "FROM \"Estimativas\" ORDER BY rowid");
        while (st.executeStep())
            out.push_back(
                {QString::fromStdString(st.getColumn(0).getString()),
                 QString::fromStdString(st.getColumn(1).getString()), st.getColumn(2).getInt64(),
                 withUnit ? QString::fromStdString(st.getColumn(3).getString()) : QString()});
    });
    return out;
}

}  // namespace store
