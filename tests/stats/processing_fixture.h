#pragma once

// Populations for the processing tests: trees written with their measures already computed
// (volume, basal area, class and common name as the recalculation leaves them), the processing
// variables as the boxes show them, and the result tables read back.

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <ostream>
#include <vector>

#include "fielddata/processing_variables.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

// Texts in the failure messages of the tests.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}

namespace processingtest {

struct MeasuredTree {
    QVariant n, us, code, ql, cCap, volume, basalArea, name;
};

// One stored record: field name → value.
using Record = std::map<QString, QVariant>;

// The result tables and their files.
struct ResultTable {
    QString file, table;
};

// Creates the unit's database from amostra.mdb when needed and adds the trees.
inline void addMeasuredTrees(const QString& population, const QString& number,
                             const std::vector<MeasuredTree>& trees) {
    std::vector<testsupport::Fields> records;
    for (const MeasuredTree& tree : trees)
        records.push_back({{"Nº", tree.n},
                           {"US", tree.us},
                           {"Código", tree.code},
                           {"QL", tree.ql},
                           {"C_CAP", tree.cCap},
                           {"Volume", tree.volume},
                           {"Area_Basal", tree.basalArea},
                           {"Nome_Vulgar", tree.name}});
    testsupport::addUnitRecords(population, number, records);
}

// A population under `parent` with these headers and the design Nro_US, Area_US, Area_Pop.
inline QString makePopulation(const QString& parent, const QStringList& numbers, int nroUs,
                              double areaUs, double areaPop) {
    const QString pop = testsupport::createPopulation(parent);
    for (const QString& n : numbers) testsupport::addHeader(pop, n);
    testsupport::setVariables(pop, {{"Nro_US", nroUs},
                                    {"Area_US", areaUs},
                                    {"Area_Pop", areaPop},
                                    {"Area_Nome", "Fazenda de teste"}});
    return pop;
}

// The worked example of the per-species statistics: one species, two primary units of two
// secondary units of 0,5 ha (a cluster of 1 ha), volumes 1 and 3 in the first unit and 2 in one
// secondary unit of the second; population area 100 ha.
inline QString workedExample(const QString& parent) {
    const QString pop = makePopulation(parent, {"0001", "0002"}, 2, 0.5, 100);
    addMeasuredTrees(pop, "0001",
                     {{1, 1, "MMB", 1, 3, 1.0, 0.1, "Maçaranduba"},
                      {2, 2, "MMB", 1, 3, 3.0, 0.3, "Maçaranduba"}});
    addMeasuredTrees(pop, "0002", {{1, 1, "MMB", 1, 3, 2.0, 0.2, "Maçaranduba"}});
    return pop;
}

// The stored variables as the boxes show them.
inline fielddata::VariablesText variables(const QString& population) {
    return fielddata::storedVariables(store::Population(population));
}

// The records of a table in table order.
inline std::vector<Record> readTable(const QString& path, const QString& table) {
    store::Database db(path);
    const store::TableInfo& info = db.table(table);
    QStringList fields;
    for (const store::Column& c : info.columns) fields << c.name;
    std::vector<Record> records;
    store::scanTable(db, table, fields, [&](qint64, const std::vector<QVariant>& values) {
        Record r;
        for (int i = 0; i < fields.size(); ++i) r[fields[i]] = values[i];
        records.push_back(r);
    });
    return records;
}

// The records of a table by key.
inline std::map<QString, Record> recordsByKey(const QString& path, const QString& table) {
    std::map<QString, Record> byKey;
    for (const Record& r : readTable(path, table)) byKey[r.at("sp_amo_fisio").toString()] = r;
    return byKey;
}

inline const std::vector<ResultTable>& resultTables() {
    static const std::vector<ResultTable> tables{{"calc.mdb", "0"},
                                                 {"calc_am.mdb", "0"},
                                                 {"calc_am.mdb", "1"},
                                                 {"calc_fis.mdb", "0"},
                                                 {"calc_ha.mdb", "0"},
                                                 {"stat.mdb", "0"},
                                                 {"stat.mdb", "1"},
                                                 {"stat.mdb", "2"},
                                                 {"stat.mdb", "3"},
                                                 {"stat.mdb", "4"},
                                                 {"estrutura.mdb", "Fitossociologia"},
                                                 {"estrutura.mdb", "Diversidade"},
                                                 {"estrutura.mdb", "Distribuicao"},
                                                 {"estrutura.mdb", "Suficiencia"}};
    return tables;
}

// Every result table of the population as text, for comparing whole states.
inline QString resultState(const QString& population) {
    QString text;
    for (const ResultTable& t : resultTables()) {
        text += t.file + " " + t.table + "\n";
        for (const Record& r : readTable(store::fileIn(population, t.file), t.table)) {
            for (const auto& [field, value] : r)
                text += field + "=" +
                        (value.isValid() ? value.toString() + "/" + value.typeName() : "null") +
                        ";";
            text += "\n";
        }
    }
    return text;
}

}  // namespace processingtest
