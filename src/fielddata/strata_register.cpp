#include "fielddata/strata_register.h"

#include <QHash>
#include <QLocale>
#include <cmath>

#include "fielddata/csv_sheet.h"
#include "fielddata/number_parse.h"
#include "store/database.h"
#include "store/error.h"
#include "store/link_guard.h"
#include "store/name_key.h"
#include "store/population_db.h"
#include "store/record_set.h"
#include "store/table_scan.h"

namespace fielddata {

namespace {

const QString basinField = QStringLiteral("Bacia");
const QString nameField = QStringLiteral("Fisionomia");
const QString areaField = QStringLiteral("Área");

// Areas in messages, as the register's grid shows them (decimal comma).
QString areaText(double ha) {
    return userLocale().toString(ha, 'f', 2);
}

constexpr int listed = 30;  // bad rows listed one by one; the rest are counted

}  // namespace

QString stratumKey(const QString& name) {
    return store::nameKey(name.trimmed());
}

std::vector<Stratum> readStrata(const store::Population& population) {
    std::vector<Stratum> strata;
    store::Database db(population.file(strataFile));
    store::scanTable(db, strataTable, {basinField, nameField, areaField},
                     [&](qint64, const std::vector<QVariant>& v) {
                         Stratum s{v[0].toString(), v[1].toString(), v[2].toDouble()};
                         if (s.name.trimmed().isEmpty() && v[2].isNull()) return;
                         strata.push_back(std::move(s));
                     });
    return strata;
}

QStringList strataProblems(const std::vector<Stratum>& strata) {
    QStringList problems;
    QHash<QString, int> seen;
    for (size_t i = 0; i < strata.size(); ++i) {
        const Stratum& s = strata[i];
        const int record = int(i) + 1;
        const QString name = s.name.trimmed();
        if (name.isEmpty()) {
            problems << QStringLiteral(
                            "O registro %1 do cadastro de fisionomias não tem o nome "
                            "da fisionomia.")
                            .arg(record);
        } else if (const auto it = seen.constFind(stratumKey(name)); it != seen.constEnd()) {
            problems << QStringLiteral(
                            "A fisionomia \"%1\" aparece duas vezes no cadastro "
                            "(registros %2 e %3).")
                            .arg(name)
                            .arg(*it)
                            .arg(record);
        } else {
            seen.insert(stratumKey(name), record);
        }
        if (!(s.area > 0) || !std::isfinite(s.area))
            problems << QStringLiteral(
                            "A área da fisionomia \"%1\" (registro %2) deve ser maior "
                            "que zero, e é %3 ha.")
                            .arg(name)
                            .arg(record)
                            .arg(areaText(s.area));
    }
    return problems;
}

QString strataAreaNote(const std::vector<Stratum>& strata, double populationArea) {
    if (strata.empty()) return {};
    double sum = 0;
    for (const Stratum& s : strata) sum += s.area;
    if (std::abs(sum - populationArea) <= 0.005) return {};
    return QStringLiteral(
               "A soma das áreas das fisionomias (%1 ha) difere da área da população "
               "(Area_Pop, %2 ha) em %3 ha; as estimativas estratificadas usam a "
               "soma das fisionomias.")
        .arg(areaText(sum), areaText(populationArea), areaText(sum - populationArea));
}

std::vector<Stratum> readStrataSheet(const QString& path) {
    const Sheet sheet = readSheet(path);
    int basin = -1, name = -1, area = -1;
    for (int c = 0; c < sheet.header.size(); ++c) {
        const QString key = columnKey(sheet.header[c]);
        if (key == columnKey(basinField))
            basin = c;
        else if (key == columnKey(nameField) || key == columnKey(QStringLiteral("Estrato")))
            name = c;
        else if (key == columnKey(areaField) || key == columnKey(QStringLiteral("Área (ha)")) ||
                 key == columnKey(QStringLiteral("Area_ha")))
            area = c;
    }
    if (name < 0 || area < 0)
        throw store::Error(QStringLiteral("A planilha %1 não tem as colunas \"Fisionomia\" e "
                                          "\"Área\" na primeira linha (tem: %2).")
                               .arg(path, sheet.header.join(QStringLiteral(", "))));
    std::vector<Stratum> strata;
    QStringList bad;
    int badCount = 0;
    const auto cell = [](const SheetRow& r, int c) {
        return c >= 0 && c < r.cells.size() ? r.cells[c].trimmed() : QString();
    };
    for (const SheetRow& r : sheet.rows) {
        Stratum s{cell(r, basin), cell(r, name), 0};
        const QString areaCell = cell(r, area);
        if (!sheetNumber(areaCell, sheet.separator, s.area)) {
            if (++badCount <= listed)
                bad << QStringLiteral("linha %1: a área \"%2\" não é um número.")
                           .arg(r.line)
                           .arg(areaCell);
            continue;
        }
        strata.push_back(std::move(s));
    }
    for (const QString& p : strataProblems(strata))
        if (++badCount <= listed) bad << p;
    if (badCount > 0) {
        QString m = QStringLiteral(
                        "A planilha %1 não foi importada; corrija-a e importe de novo "
                        "(o cadastro de fisionomias não mudou):")
                        .arg(path);
        for (const QString& line : bad) m += u'\n' + line;
        if (badCount > listed)
            m += QStringLiteral("\n… e mais %1 problema(s).").arg(badCount - listed);
        throw store::Error(m);
    }
    if (strata.empty())
        throw store::Error(QStringLiteral("A planilha %1 não tem nenhuma fisionomia.").arg(path));
    return strata;
}

void replaceStrata(const store::Population& population, const std::vector<Stratum>& strata) {
    if (const QStringList problems = strataProblems(strata); !problems.isEmpty())
        throw store::Error(QStringLiteral("O cadastro de fisionomias não foi gravado:\n") +
                           problems.join(u'\n'));
    store::Database db(population.fileToWrite(strataFile));
    store::Transaction t(db);
    store::RecordSet r(db, strataTable);
    for (r.moveFirst(); !r.eof(); r.moveFirst()) r.remove();
    for (const Stratum& s : strata) {
        r.addNew();
        r.setValue(basinField,
                   s.basin.trimmed().isEmpty() ? QVariant() : QVariant(s.basin.trimmed()));
        r.setValue(nameField, s.name.trimmed());
        r.setValue(areaField, s.area);
        r.update();
    }
    t.commit();
}

QStringList headerStrata(const store::Population& population, const QStringList& sampleNumbers) {
    QHash<QString, QString> byNumber;
    store::Database db(population.arboreal());
    store::scanTable(db, QStringLiteral("Cab_Amostra"), {QStringLiteral("Número"), nameField},
                     [&](qint64, const std::vector<QVariant>& v) {
                         const QString number = v[0].toString();
                         if (!byNumber.contains(number)) byNumber.insert(number, v[1].toString());
                     });
    QStringList named;
    for (const QString& n : sampleNumbers) named << byNumber.value(n).trimmed();
    return named;
}

}  // namespace fielddata
