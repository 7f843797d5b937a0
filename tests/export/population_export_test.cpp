// The spreadsheet export of a small processed population: the workbook opened as the zip of
// XML it is (sheets, headings, values, numbers stored as numbers, the frozen heading row), the
// CSV files byte for byte, a population never processed, and an output that cannot be written.

#include "export/population_export.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <tuple>

#include "export/csv_output.h"
#include "export/field_cells.h"
#include "stats/processing_fixture.h"
#include "stats/processing_run.h"
#include "store/error.h"

using namespace processingtest;

namespace {

// One cell of a sheet: its type attribute ("" for a number, "inlineStr" for a text) and text.
struct XmlCell {
    QString type, value;
};
using XmlSheet = std::map<QString, XmlCell>;  // by reference, "A1"

// Runs the external unzip program, which must be installed; -p sends the member to standard
// output, so nothing is extracted to disk. A failure is recorded but does not stop the test: the
// caller gets whatever was read.
QByteArray unzipped(const QString& zip, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << member.toStdString();
    return p.readAllStandardOutput();
}

// Returns the names in the order of the workbook's sheet elements, so that comparing the list also
// checks the order of the tabs.
QStringList sheetNamesOf(const QString& zip) {
    QXmlStreamReader xml(unzipped(zip, QStringLiteral("xl/workbook.xml")));
    QStringList names;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            names << xml.attributes().value(QStringLiteral("name")).toString();
    return names;
}

// Reads a sheet by its file number, counted from 1, into a map by cell reference. frozenAt is
// written only when a frozen pane is found: a variable reused for a second sheet keeps the earlier
// value if that sheet has none.
XmlSheet readSheet(const QString& zip, int number, QString* frozenAt = nullptr) {
    QXmlStreamReader xml(unzipped(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(number)));
    XmlSheet cells;
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"pane" && frozenAt &&
            xml.attributes().value(QStringLiteral("state")) == u"frozen")
            *frozenAt = xml.attributes().value(QStringLiteral("topLeftCell")).toString();
        if (xml.name() == u"c") {
            // The reference is kept across iterations because the value is a separate element
            // nested in the cell: "v" for a number, "t" for an inline text.
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            cells[ref].type = xml.attributes().value(QStringLiteral("t")).toString();
        } else if (xml.name() == u"v" || xml.name() == u"t") {
            cells[ref].value = xml.readElementText();
        }
    }
    return cells;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Two primary units of two secondary units of 0,5 ha (a sampled area of 1 ha per unit), classes
// 1 to 3 enabled: MMB with volumes 1 and 3 in unit 0001 and 2 in unit 0002, all in class 2;
// CUM with 0,5 in class 3 of unit 0001.
class PopulationExport : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    QString pop;

    void SetUp() override {
        pop = makePopulation(dir.path(), {"0001", "0002"}, 2, 0.5, 100);
        QList<QPair<QString, QVariant>> flags;
        for (int k = 4; k <= 12; ++k) flags.append({QStringLiteral("Flag_%1").arg(k), false});
        testsupport::setVariables(pop, flags);
        testsupport::addSpecies(pop, "MMB", "Maçaranduba", "Manilkara huberi");
        testsupport::addSpecies(pop, "CUM", "Cumaru; \"roxo\"", "Dipteryx odorata");
        addMeasuredTrees(pop, "0001",
                         {{1, 1, "MMB", 1, 2, 1.0, 0.5, "Maçaranduba"},
                          {2, 2, "MMB", 1, 2, 3.0, 0.25, "Maçaranduba"},
                          {3, 1, "CUM", 2, 3, 0.5, 0.125, "Cumaru"}});
        addMeasuredTrees(pop, "0002", {{1, 1, "MMB", 1, 2, 2.0, 0.5, "Maçaranduba"}});
    }
    void process() {
        stats::processPopulation(store::Population(pop), {"0001", "0002"},
                                 fielddata::processingVariables(variables(pop)));
    }
    QStringList leftovers(const QString& folder) {
        return QDir(folder).entryList({"*.gravando"}, QDir::Files);
    }
};

const QStringList allSheets{"Resumo",       "Espécies",    "Classes de DAP",    "Fitossociologia",
                            "Distribuição", "Suficiência", "Unidades",          "Árvores",
                            "Cadastro",     "Estratos",    "Estoque comercial", "Carbono"};

TEST_F(PopulationExport, WorkbookHoldsTheSheetsWithNumbersStoredAsNumbers) {
    process();
    const QString out = dir.file("inventario.xlsx");
    std::vector<int> progress;
    const spreadsheet::ExportResult r =
        spreadsheet::exportPopulation(store::Population(pop), spreadsheet::Format::Xlsx, out,
                                      [&](int p) { progress.push_back(p); });
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(r.files, QStringList{out});
    EXPECT_EQ(r.sheets, allSheets);
    EXPECT_TRUE(r.leftOut.isEmpty());
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    ASSERT_EQ(sheetNamesOf(out), allSheets);

    // Resumo: the population in the first rows, the headings on row 6, frozen under them.
    QString frozen;
    XmlSheet resumo = readSheet(out, 1, &frozen);
    EXPECT_EQ(resumo["A1"].value, "População");
    EXPECT_EQ(resumo["B1"].value, QDir::toNativeSeparators(pop));
    EXPECT_EQ(resumo["B2"].value, "Fazenda de teste");
    EXPECT_EQ(resumo["A6"].value, "Grandeza");
    EXPECT_EQ(resumo["C6"].value, "Média por ha");
    EXPECT_EQ(frozen, "A7");
    EXPECT_EQ(resumo["A7"].value, "Volume");
    EXPECT_EQ(resumo["A7"].type, "inlineStr");
    // Volume: T = 6.5 over 4 secondary units of 0,5 ha: 3,25 m³/ha.
    EXPECT_EQ(resumo["C7"].type, "");
    EXPECT_DOUBLE_EQ(resumo["C7"].value.toDouble(), 3.25);
    const auto stored = recordsByKey(store::fileIn(pop, "stat.mdb"), "1").at("Pop_01");
    EXPECT_DOUBLE_EQ(resumo["D7"].value.toDouble(), stored.at("sx_Vol_ha").toDouble());
    EXPECT_DOUBLE_EQ(resumo["G7"].value.toDouble(), stored.at("le_Vol").toDouble());
    EXPECT_DOUBLE_EQ(resumo["H7"].value.toDouble(), stored.at("T_m_Vol_ha").toDouble());
    EXPECT_EQ(resumo["A9"].value, "Número de árvores");
    EXPECT_DOUBLE_EQ(resumo["C9"].value.toDouble(), 2);  // 4 trees over 2 ha sampled
    EXPECT_DOUBLE_EQ(resumo["M9"].value.toDouble(), 2);  // primary units
    EXPECT_DOUBLE_EQ(resumo["N9"].value.toDouble(), 4);  // secondary units

    // Espécies: the register's names; N/ha from the units, V/ha and G/ha as stored.
    XmlSheet especies = readSheet(out, 2, &frozen);
    EXPECT_EQ(frozen, "A2");
    EXPECT_EQ(especies["A1"].value, "Código");
    EXPECT_EQ(especies["A2"].value, "CUM");
    EXPECT_EQ(especies["B2"].value, "Cumaru; \"roxo\"");
    EXPECT_EQ(especies["C2"].value, "Dipteryx odorata");
    EXPECT_EQ(especies["A3"].value, "MMB");
    EXPECT_EQ(especies["D3"].type, "");
    EXPECT_DOUBLE_EQ(especies["D3"].value.toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(especies["E3"].value.toDouble(), 0.625);
    EXPECT_DOUBLE_EQ(especies["F3"].value.toDouble(), 3);
    EXPECT_DOUBLE_EQ(especies["K3"].value.toDouble(), 150);  // 1,5 trees/ha over 100 ha

    // Fitossociologia: the diversity above the headings, then the species in code order;
    // Distribuição: three enabled classes for each species, then "*"; Suficiência: volume and
    // basal area.
    XmlSheet fito = readSheet(out, 4, &frozen);
    EXPECT_EQ(frozen, "A8");
    const std::vector<std::tuple<int, const char*, QString>> cells{
        {4, "A1", "Espécies (S)"},
        {4, "B1", "2"},
        {4, "A7", "Código"},
        {4, "A8", "CUM"},
        {4, "C9", "Manilkara huberi"},
        {4, "D9", "3"},   // MMB: N
        {4, "F9", "75"},  // DR
        {5, "A2", "CUM"},
        {5, "A8", "*"},
        {5, "E9", "1.5"},  // class 2, all species: 3 trees / 2 ha
        {5, "A11", ""},
        {6, "A2", "Volume"},
        {6, "D2", "2"},
        {6, "F3", "Não"}};
    std::map<int, XmlSheet> sheets{{4, fito}, {5, readSheet(out, 5)}, {6, readSheet(out, 6)}};
    for (const auto& [sheet, ref, value] : cells)
        EXPECT_EQ(sheets[sheet][ref].value, value) << sheet << " " << ref;

    // Árvores: the unit, the tree fields, numbers as numbers.
    XmlSheet arvores = readSheet(out, 8);
    EXPECT_EQ(arvores["A1"].value, "Unidade");
    EXPECT_EQ(arvores["B1"].value, "Nº");
    EXPECT_EQ(arvores["A2"].value, "0001");
    EXPECT_EQ(arvores["A2"].type, "inlineStr");
    EXPECT_EQ(arvores["B4"].type, "");
    EXPECT_EQ(arvores["B4"].value, "3");
}

TEST_F(PopulationExport, CsvFilesFollowTheBrazilianConventionByteForByte) {
    process();
    const QString folder = dir.file("planilhas");
    const spreadsheet::ExportResult r =
        spreadsheet::exportPopulation(store::Population(pop), spreadsheet::Format::Csv, folder);
    EXPECT_EQ(r.files.size(), 12);
    EXPECT_TRUE(leftovers(folder).isEmpty());
    const QByteArray bom = "\xEF\xBB\xBF";
    EXPECT_EQ(fileBytes(folder + "/classes_dap.csv"),
              bom +
                  "Código;Nome vulgar;Classe;DAP mínimo (cm);DAP máximo (cm);N/ha;G/ha (m²/ha);"
                  "V/ha (m³/ha)\r\n"
                  "CUM;\"Cumaru; \"\"roxo\"\"\";1;0;15;0;0;0\r\n"
                  "CUM;\"Cumaru; \"\"roxo\"\"\";2;15;25;0;0;0\r\n"
                  "CUM;\"Cumaru; \"\"roxo\"\"\";3;25;35;0,5;0,0625;0,25\r\n"
                  "MMB;Maçaranduba;1;0;15;0;0;0\r\n"
                  "MMB;Maçaranduba;2;15;25;1,5;0,625;3\r\n"
                  "MMB;Maçaranduba;3;25;35;0;0;0\r\n"
                  "Total;;1;0;15;0;0;0\r\n"
                  "Total;;2;15;25;1,5;0,625;3\r\n"
                  "Total;;3;25;35;0,5;0,0625;0,25\r\n");
    EXPECT_EQ(fileBytes(folder + "/unidades.csv"),
              bom +
                  "Número;Árvores registradas;N/ha;G/ha (m²/ha);V/ha (m³/ha);Município;Local;"
                  "Bacia;Fisionomia;Zona;Data\r\n"
                  "0001;3;3;0,875;4,5;;;;;;\r\n"
                  "0002;1;1;0,5;2;;;;;;\r\n");
    EXPECT_EQ(fileBytes(folder + "/cadastro.csv"),
              bom +
                  "ID;Nome_Científico;Código;Nome_Vulgar;Comercial;Densidade\r\n"
                  ";Manilkara huberi;MMB;Maçaranduba;;\r\n"
                  ";Dipteryx odorata;CUM;\"Cumaru; \"\"roxo\"\"\";;\r\n");
    const QByteArray especies = fileBytes(folder + "/especies.csv");
    const auto stored = recordsByKey(store::fileIn(pop, "stat.mdb"), "0").at("Pop_01_MMB");
    const QByteArray mmb = "\r\nMMB;Maçaranduba;Manilkara huberi;1,5;0,625;3;" +
                           spreadsheet::csvNumber(stored.at("sx_Vol_ha").toDouble()).toUtf8() +
                           ";" + spreadsheet::csvNumber(stored.at("le_Vol").toDouble()).toUtf8();
    EXPECT_TRUE(especies.contains(mmb)) << especies.toStdString();
    EXPECT_TRUE(especies.endsWith("\r\n"));
    const QByteArray resumo = fileBytes(folder + "/resumo.csv");
    EXPECT_TRUE(resumo.startsWith(bom + "População;")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("\r\n\r\nGrandeza;Unidade;Média por ha;")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("\r\nVolume;m³;3,25;")) << resumo.toStdString();
}

TEST(CsvFields, QuotedOnlyWhenTheyHoldSeparatorsQuotesOrLineBreaks) {
    EXPECT_EQ(spreadsheet::csvField("Ipê amarelo"), "Ipê amarelo");
    EXPECT_EQ(spreadsheet::csvField("a;b"), "\"a;b\"");
    EXPECT_EQ(spreadsheet::csvField("dito \"ipê\""), "\"dito \"\"ipê\"\"\"");
    EXPECT_EQ(spreadsheet::csvField("linha 1\r\nlinha 2"), "\"linha 1\r\nlinha 2\"");
    EXPECT_EQ(spreadsheet::csvNumber(1234.5), "1234,5");
    EXPECT_EQ(spreadsheet::csvNumber(-0.0625), "-0,0625");
    // Small values are written out in full, without an exponent.
    EXPECT_EQ(spreadsheet::csvNumber(1e-7), "0,0000001");
    // Negative zero loses its sign.
    EXPECT_EQ(spreadsheet::csvNumber(-0.0), "0");
    // A single-precision field's value is written as the single it holds.
    EXPECT_EQ(spreadsheet::csvNumber(spreadsheet::singleValue(14.9f)), "14,9");
    EXPECT_EQ(spreadsheet::csvNumber(spreadsheet::singleValue(2.0301f)), "2,0301");
}

TEST_F(PopulationExport, UnprocessedPopulationGetsTheFieldSheetsOnly) {
    // A unit file named in other letters is still the unit's file.
    ASSERT_TRUE(QFile::rename(pop + "/0002.mdb", pop + "/0002.MDB"));
    const QString out = dir.file("campo.xlsx");
    const spreadsheet::ExportResult r =
        spreadsheet::exportPopulation(store::Population(pop), spreadsheet::Format::Xlsx, out);
    EXPECT_EQ(r.sheets, (QStringList{"Unidades", "Árvores", "Cadastro"}));
    EXPECT_EQ(r.leftOut, (QStringList{"Resumo", "Espécies", "Classes de DAP", "Fitossociologia",
                                      "Distribuição", "Suficiência", "Estratos",
                                      "Estoque comercial", "Carbono"}));
    EXPECT_EQ(sheetNamesOf(out), r.sheets);
    EXPECT_TRUE(spreadsheet::exportMessage(r).contains("não foi processada"));
    XmlSheet unidades = readSheet(out, 1);
    EXPECT_EQ(unidades["B1"].value, "Árvores registradas");
    EXPECT_EQ(unidades["C1"].value, "Município");
    EXPECT_EQ(unidades["B2"].value, "3");
    EXPECT_EQ(unidades["B3"].value, "1");
    XmlSheet arvores = readSheet(out, 2);
    EXPECT_EQ(arvores["A5"].value, "0002");
    EXPECT_EQ(arvores["A6"].value, "");
}

TEST_F(PopulationExport, AUnitWhoseTableLacksATemplateFieldGivesThatFieldEmpty) {
    const QString before = dir.file("antes");
    spreadsheet::exportPopulation(store::Population(pop), spreadsheet::Format::Csv, before);
    // Unit 0002 made without "Observações" (empty in every tree here): its trees are read
    // through its own Database, the same cells as before.
    {
        SQLite::Database db((pop + "/0002.mdb").toStdString(), SQLite::OPEN_READWRITE);
        db.exec(R"(ALTER TABLE "0" DROP COLUMN "Observações")");
    }
    const QString after = dir.file("depois");
    spreadsheet::exportPopulation(store::Population(pop), spreadsheet::Format::Csv, after);
    const QByteArray trees = fileBytes(after + "/arvores.csv");
    EXPECT_EQ(trees, fileBytes(before + "/arvores.csv"));
    EXPECT_EQ(trees.count("\r\n0002;"), 1) << trees.toStdString();
    EXPECT_EQ(fileBytes(after + "/unidades.csv"), fileBytes(before + "/unidades.csv"));
}

TEST_F(PopulationExport, OutputThatCannotBeWrittenLeavesNothing) {
    process();
    QFile plain(dir.file("arquivo"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const auto& [format, target] : std::vector<std::pair<spreadsheet::Format, QString>>{
             {spreadsheet::Format::Xlsx, dir.file("arquivo/saida.xlsx")},
             {spreadsheet::Format::Xlsx, dir.file("nao_existe/saida.xlsx")},
             {spreadsheet::Format::Csv, dir.file("arquivo")},
             {spreadsheet::Format::Csv, dir.file("arquivo/planilhas")}}) {
        try {
            spreadsheet::exportPopulation(store::Population(pop), format, target);
            ADD_FAILURE() << "gravou em " << target.toStdString();
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().startsWith("Não foi possível")) << e.message().toStdString();
        }
    }
    QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Pop_01", "arquivo"}));
    EXPECT_EQ(QFileInfo(dir.file("arquivo")).size(), 0);
}

}  // namespace
