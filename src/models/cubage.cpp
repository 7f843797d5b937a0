#include "models/cubage.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include "fielddata/number_parse.h"
#include "store/link_guard.h"
#include "store/population_db.h"
#include "store/schema_file.h"

namespace models {

namespace {

const char* const cubageSchema =
#include "models/cubagem_schema.inc"
    ;

// var.mdb's table of earlier coefficients, made by its first write.
const char* const historySchema =
    "CREATE TABLE IF NOT EXISTS \"Historico_Volume\" (\"Data\" TEXT, \"B10\" DOUBLE, \"B11\" "
    "DOUBLE, \"B12\" DOUBLE, \"FC1\" DOUBLE, \"B20\" DOUBLE, \"B21\" DOUBLE, \"B22\" DOUBLE, "
    "\"FC2\" DOUBLE)";

const QStringList& coefficientFields() {
    static const QStringList fields{"B10", "B11", "B12", "FC1", "B20", "B21", "B22", "FC2"};
    return fields;
}

std::array<double, 8> valuesOf(const fielddata::VolumeCoefficients& c) {
    return {c.b10, c.b11, c.b12, c.fc1, c.b20, c.b21, c.b22, c.fc2};
}

fielddata::VolumeCoefficients coefficientsFrom(const std::array<double, 8>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

QVariant optional(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

QString number(double v, int decimals) {
    return fielddata::userLocale().toString(v, 'f', decimals);
}

QString cubagePath(const store::Population& population) {
    return population.fileToWrite(cubageFile);
}

void storeCubage(const store::Population& population, const Cubage& c) {
    const QString path = cubagePath(population);
    store::provideSchemaFile(path, cubageSchema);
    store::Database db(path);
    store::Transaction t(db);
    for (const char* table : {"Secoes", "Arvores", "Ajustes"})
        store::clearTable(db, QString::fromUtf8(table));
    {
        store::RecordSet r(db, QStringLiteral("Secoes"));
        for (const CubedTreeResult& tree : c.trees)
            for (size_t i = 0; i < tree.tree.sections.size(); ++i) {
                const fielddata::CubageSection& s = tree.tree.sections[i];
                r.addNew();
                r.setValue(QStringLiteral("Árvore"), tree.tree.id);
                r.setValue(QStringLiteral("Linha"), s.line);
                r.setValue(QStringLiteral("h_secao"), s.height);
                r.setValue(QStringLiteral("d_secao"), s.diameter);
                r.setValue(QStringLiteral("g_secao"), tree.volume.sectionArea[i]);
                r.setValue(QStringLiteral("V_Smalian"), tree.volume.sectionSmalian[i]);
                r.update();
            }
    }
    {
        store::RecordSet r(db, QStringLiteral("Arvores"));
        for (const CubedTreeResult& tree : c.trees) {
            r.addNew();
            r.setValue(QStringLiteral("Árvore"), tree.tree.id);
            r.setValue(QStringLiteral("DAP"), tree.tree.dap);
            r.setValue(QStringLiteral("Altura"), tree.tree.height);
            r.setValue(QStringLiteral("Secoes"), qlonglong(tree.tree.sections.size()));
            r.setValue(QStringLiteral("V_Smalian"), tree.volume.smalian);
            r.setValue(QStringLiteral("V_Huber"), optional(tree.volume.huber));
            r.setValue(QStringLiteral("V_Newton"), optional(tree.volume.newton));
            r.setValue(QStringLiteral("Faixa"),
                       tree.range.isEmpty() ? QVariant() : QVariant(tree.range));
            r.setValue(QStringLiteral("V_Estimado"), optional(tree.estimated));
            r.setValue(QStringLiteral("Residuo_pct"), optional(tree.residualPct));
            r.update();
        }
    }
    {
        const QString when = QDateTime::currentDateTime().toString(Qt::ISODate);
        store::RecordSet r(db, QStringLiteral("Ajustes"));
        for (const VolumeFit& f : c.fits) {
            if (!f.ok) continue;
            r.addNew();
            r.setValue(QStringLiteral("Faixa"), f.range);
            r.setValue(QStringLiteral("b0"), f.b0);
            r.setValue(QStringLiteral("b1"), f.b1);
            r.setValue(QStringLiteral("b2"), f.b2);
            r.setValue(QStringLiteral("n"), f.n);
            r.setValue(QStringLiteral("R2_aj"), f.r2Adjusted);
            r.setValue(QStringLiteral("Syx_pct"), f.syxPercent);
            r.setValue(QStringLiteral("Meyer"), f.meyer);
            r.setValue(QStringLiteral("Syx"), f.syx);
            r.setValue(QStringLiteral("Data"), when);
            r.update();
        }
    }
    t.commit();
}

}  // namespace

Cubage computeCubage(const std::vector<fielddata::CubedTree>& trees, int treesPerRange) {
    Cubage c;
    c.treesPerRange = treesPerRange;
    std::vector<VolumeObservation> observations;
    for (const fielddata::CubedTree& t : trees) {
        CubedTreeResult r{t, cubeTree(t), {}, {}, {}};
        observations.push_back({t.dap, t.height, r.volume.smalian});
        c.trees.push_back(std::move(r));
    }
    c.fits = fitVolumeEquations(observations, treesPerRange);
    for (const VolumeFit& f : c.fits) {
        if (!f.ok) continue;
        for (size_t k = 0; k < f.trees.size(); ++k) {
            CubedTreeResult& r = c.trees[f.trees[k]];
            r.range = f.range;
            r.estimated = f.estimated[k];
            if (r.volume.smalian > 0)
                r.residualPct = 100.0 * (r.volume.smalian - f.estimated[k]) / r.volume.smalian;
        }
    }
    try {
        c.coefficients = coefficientsOf(c.fits);
    } catch (const store::Error& e) {
        c.coefficientsProblem = e.message();
    }
    return c;
}

Cubage importCubage(const store::Population& population, const QString& sheetPath,
                    int treesPerRange) {
    const fielddata::CubageSheet sheet = fielddata::readCubageSheet(sheetPath);
    Cubage c = computeCubage(sheet.trees, treesPerRange);
    c.population = population.folder();
    c.ignoredColumns = sheet.ignoredColumns;
    storeCubage(population, c);
    return c;
}

bool hasCubage(const store::Population& population) {
    const QString path = population.file(cubageFile);
    if (!QFileInfo::exists(path)) return false;
    store::Database db(path);
    if (!db.hasTable(QStringLiteral("Arvores"))) return false;
    store::RecordSet r(db, QStringLiteral("Arvores"));
    return r.recordCount() > 0;
}

Cubage storedCubage(const store::Population& population, int treesPerRange) {
    Cubage c = loadCubage(population, treesPerRange);
    storeCubage(population, c);
    return c;
}

Cubage loadCubage(const store::Population& population, int treesPerRange) {
    if (!hasCubage(population))
        throw store::Error(
            QStringLiteral("A população não tem cubagem: importe antes uma "
                           "planilha de cubagem (inventario-lote cubagem POP "
                           "CUBAGEM.csv)."));
    std::vector<fielddata::CubedTree> trees;
    QHash<QString, size_t> index;
    {
        store::Database db(population.file(cubageFile));
        store::scanTable(
            db, QStringLiteral("Arvores"),
            {QStringLiteral("Árvore"), QStringLiteral("DAP"), QStringLiteral("Altura")},
            [&](qint64, const std::vector<QVariant>& v) {
                index.insert(v[0].toString(), trees.size());
                trees.push_back({v[0].toString(), v[1].toDouble(), v[2].toDouble(), {}});
            });
        store::scanTable(
            db, QStringLiteral("Secoes"),
            {QStringLiteral("Árvore"), QStringLiteral("Linha"), QStringLiteral("h_secao"),
             QStringLiteral("d_secao")},
            [&](qint64, const std::vector<QVariant>& v) {
                const auto it = index.constFind(v[0].toString());
                if (it == index.constEnd()) return;
                trees[*it].sections.push_back({v[1].toInt(), v[2].toDouble(), v[3].toDouble()});
            });
    }
    Cubage c = computeCubage(trees, treesPerRange);
    c.population = population.folder();
    return c;
}

void writeVolumeCoefficients(const store::Population& population,
                             const fielddata::VolumeCoefficients& coefficients) {
    const QString path = population.fileToWrite(QStringLiteral("var.mdb"));
    {
        // The table of earlier coefficients first, on a handle of its own: a handle knows the
        // tables its file had when it was opened.
        store::Database setup(path);
        store::createMissingTables(setup, historySchema);
    }
    store::Database db(path);
    store::Transaction t(db);
    store::RecordSet variables(db, QStringLiteral("0"));
    variables.moveFirst();
    if (variables.eof())
        throw store::Error(
            QStringLiteral("var.mdb não tem o registro das variáveis do "
                           "processamento. Nada foi gravado."));
    store::RecordSet history(db, coefficientHistoryTable);
    history.addNew();
    history.setValue(QStringLiteral("Data"), QDateTime::currentDateTime().toString(Qt::ISODate));
    for (const QString& f : coefficientFields()) history.setValue(f, variables.value(f));
    history.update();
    variables.edit();
    const auto values = valuesOf(coefficients);
    for (int i = 0; i < coefficientFields().size(); ++i)
        variables.setValue(coefficientFields()[i], values[size_t(i)]);
    variables.update();
    t.commit();
}

fielddata::VolumeCoefficients restorePreviousCoefficients(const store::Population& population) {
    store::Database db(population.fileToWrite(QStringLiteral("var.mdb")));
    const auto none = [] {
        return store::Error(
            QStringLiteral("Não há coeficientes anteriores guardados (tabela "
                           "Historico_Volume de var.mdb)."));
    };
    if (!db.hasTable(coefficientHistoryTable)) throw none();
    store::Transaction t(db);
    store::RecordSet history(db, coefficientHistoryTable);
    history.moveLast();
    if (history.eof() || history.bof()) throw none();
    std::array<double, 8> values{};
    for (int i = 0; i < coefficientFields().size(); ++i)
        values[size_t(i)] = history.value(coefficientFields()[i]).toDouble();
    store::RecordSet variables(db, QStringLiteral("0"));
    variables.moveFirst();
    if (variables.eof())
        throw store::Error(
            QStringLiteral("var.mdb não tem o registro das variáveis do "
                           "processamento."));
    variables.edit();
    for (int i = 0; i < coefficientFields().size(); ++i)
        variables.setValue(coefficientFields()[i], values[size_t(i)]);
    variables.update();
    history.remove();
    t.commit();
    return coefficientsFrom(values);
}

QString coefficientsText(const fielddata::VolumeCoefficients& c) {
    const auto values = valuesOf(c);
    QStringList lines;
    for (int i = 0; i < coefficientFields().size(); ++i)
        lines << QStringLiteral("  %1 = %2")
                     .arg(coefficientFields()[i], fielddata::boxText(values[size_t(i)]));
    return lines.join(u'\n');
}

QString Cubage::text() const {
    QStringList lines;
    lines << QStringLiteral("Cubagem: %1 árvore(s).").arg(trees.size());
    if (!ignoredColumns.isEmpty())
        lines << QStringLiteral("Colunas ignoradas: %1.")
                     .arg(ignoredColumns.join(QStringLiteral(", ")));
    lines << QString()
          << QStringLiteral(
                 "Árvore\tDAP (cm)\tAltura (m)\tSeções\tV Smalian (m³)\tV Huber (m³)"
                 "\tV Newton (m³)\tFaixa\tV estimado (m³)\tResíduo (%)");
    for (const CubedTreeResult& t : trees)
        lines << QStringList{t.tree.id,
                             number(t.tree.dap, 2),
                             number(t.tree.height, 2),
                             QString::number(t.tree.sections.size()),
                             number(t.volume.smalian, 4),
                             t.volume.huber ? number(*t.volume.huber, 4) : QStringLiteral("-"),
                             t.volume.newton ? number(*t.volume.newton, 4) : QStringLiteral("-"),
                             t.range.isEmpty() ? QStringLiteral("-") : t.range,
                             t.estimated ? number(*t.estimated, 4) : QStringLiteral("-"),
                             t.residualPct ? number(*t.residualPct, 2) : QStringLiteral("-")}
                     .join(u'\t');
    lines << QString()
          << QStringLiteral(
                 "Schumacher–Hall: ln V = b0 + b1·ln DAP + b2·ln H (%1 árvores por "
                 "faixa de DAP para ajustes separados)")
                 .arg(treesPerRange)
          << QStringLiteral("Faixa\tn\tb0\tb1\tb2\tR² aj.\tSyx (m³)\tSyx (%)\tMeyer");
    for (const VolumeFit& f : fits) {
        if (!f.ok) {
            lines
                << QStringLiteral("%1\t%2\tajuste falhou: %3").arg(f.range).arg(f.n).arg(f.problem);
            continue;
        }
        lines << QStringList{f.range,          QString::number(f.n),    number(f.b0, 6),
                             number(f.b1, 6),  number(f.b2, 6),         number(f.r2Adjusted, 4),
                             number(f.syx, 4), number(f.syxPercent, 2), number(f.meyer, 6)}
                     .join(u'\t');
    }
    lines << QString();
    if (coefficients)
        lines << QStringLiteral(
                     "Variáveis da equação de volume (B10 = e^b0, B11 = b1, B12 = b2, "
                     "FC1 = fator de Meyer; B20 … FC2 da faixa de DAP ≥ 45 cm):")
              << coefficientsText(*coefficients);
    else
        lines << coefficientsProblem;
    return lines.join(u'\n');
}

}  // namespace models
