// Field sheets kept as Excel workbooks: a workbook written by libxlsxwriter (shared strings,
// styled dates, booleans, a second sheet), one laid out by hand as other writers do (inline
// strings, formula results, the 1904 date system, cells without references), the refusals of
// files that are not workbooks, and the import of a workbook giving the trees that the same
// sheet saved as CSV gives.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

#include "fielddata/sheet_import.h"
#include "fielddata/xlsx_sheet.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/table_scan.h"
#include "support/population_fixture.h"
#include "support/zip_package.h"

namespace {

using testsupport::TempFolder;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(WorkbookReading, ALibxlsxwriterWorkbookGivesTheCellsAsTheCsvImportReadsThem) {
    TempFolder tmp;
    const QString path = tmp.file("campo.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* notes = workbook_add_worksheet(wb, "Notas");
    worksheet_write_string(notes, 0, 0, "Equipe", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Árvores");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    const char* header[] = {"UP", "US", "Código", "CAP", "Data", "Comercial", "Obs"};
    for (int c = 0; c < 7; ++c) worksheet_write_string(ws, 1, c, header[c], nullptr);  // row 2
    worksheet_write_number(ws, 2, 0, 1, nullptr);
    worksheet_write_number(ws, 2, 1, 2, nullptr);
    worksheet_write_string(ws, 2, 2, "CED ", nullptr);
    worksheet_write_number(ws, 2, 3, 31.4, nullptr);
    lxw_datetime day = {2026, 11, 3, 0, 0, 0};
    worksheet_write_datetime(ws, 2, 4, &day, date);
    worksheet_write_boolean(ws, 2, 5, 1, nullptr);
    worksheet_write_string(ws, 2, 6, "tronco oco; \"ver\"", nullptr);
    // A row with a gap: columns B and D empty; then an empty row, left out.
    worksheet_write_number(ws, 3, 0, 2, nullptr);
    worksheet_write_string(ws, 3, 2, "31,5", nullptr);
    worksheet_write_number(ws, 3, 4, 0.000125, nullptr);
    worksheet_write_number(ws, 5, 0, 3, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    EXPECT_EQ(fielddata::xlsxSheetNames(path), QStringList({"Notas", "Árvores"}));
    const fielddata::Sheet s = fielddata::readXlsxSheet(path, "ÁRVORES");
    EXPECT_EQ(s.header, QStringList({"UP", "US", "Código", "CAP", "Data", "Comercial", "Obs"}));
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[0].line, 3);
    EXPECT_EQ(s.rows[0].cells,
              QStringList({"1", "2", "CED ", "31.4", "03/11/2026", "1", "tronco oco; \"ver\""}));
    EXPECT_EQ(s.rows[1].cells, QStringList({"2", "", "31,5", "", "0.000125"}));
    EXPECT_EQ(s.rows[2].line, 6);
    EXPECT_EQ(s.rows[2].cells, QStringList({"3"}));
    // The first sheet by default.
    EXPECT_EQ(fielddata::readXlsxSheet(path).header, QStringList({"Equipe"}));
    try {
        fielddata::readXlsxSheet(path, "Cubagem");
        FAIL() << "uma planilha que não existe foi lida";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("não tem a planilha \"Cubagem\""))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Notas, Árvores")) << e.message().toStdString();
    }
}

TEST(WorkbookReading, InlineStringsFormulaResultsAndThe1904DateSystem) {
    TempFolder tmp;
    const QString path = tmp.file("outro.xlsx");
    testsupport::writeZip(
        path,
        {{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
         {"xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
          "package/2006/relationships\"><Relationship Id=\"r9\" Type=\"http://schemas."
          "openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"/xl/planilhas/dados.xml\"/><Relationship Id=\"r2\" Type=\"http://schemas."
          "openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"estilos.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/"
          "spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships\"><workbookPr date1904=\"true\"/><sheets><sheet name=\"Campo\" "
          "sheetId=\"1\" r:id=\"r9\"/></sheets></workbook>"},
         {"xl/estilos.xml",
          "<?xml version=\"1.0\"?><styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"170\" "
          "formatCode=\"[$-416]d\\ mmm\\ yyyy\"/></numFmts><cellXfs count=\"3\"><xf "
          "numFmtId=\"0\"/>"
          "<xf numFmtId=\"170\"/><xf numFmtId=\"4\"/></cellXfs></styleSheet>"},
         {"xl/planilhas/dados.xml",
          "<?xml version=\"1.0\"?><worksheet><sheetData>"
          "<row><c t=\"inlineStr\"><is><t>UP</t></is></c><c t=\"inlineStr\"><is><r><t>Al</t></r>"
          "<r><t>tura</t></r><rPh><t>x</t></rPh></is></c><c t=\"inlineStr\"><is><t>Data</t></is>"
          "</c><c t=\"inlineStr\"><is><t>Soma</t></is></c></row>"
          "<row><c><v>7</v></c><c s=\"2\"><v>1.25E1</v></c><c s=\"1\"><v>45000.5</v></c>"
          "<c t=\"str\"><f>A2&amp;\"x\"</f><v>7x</v></c></row>"
          "<row><c r=\"C3\" t=\"e\"><v>#N/D</v></c></row>"
          "</sheetData></worksheet>"}});
    const fielddata::Sheet s = fielddata::readXlsxSheet(path);
    EXPECT_EQ(s.header, QStringList({"UP", "Altura", "Data", "Soma"}));
    ASSERT_EQ(s.rows.size(), 2u);
    // 45 000 days after 1 January 1904, at noon.
    EXPECT_EQ(s.rows[0].cells, QStringList({"7", "12.5", "16/03/2027 12:00", "7x"}));
    EXPECT_EQ(s.rows[0].line, 2);
    EXPECT_EQ(s.rows[1].cells, QStringList({"", "", "#N/D"}));
}

TEST(WorkbookReading, FilesThatAreNotReadableWorkbooksAreRefusedByName) {
    TempFolder tmp;
    const QString text = tmp.file("texto.xlsx");
    writeFile(text, "UP;US\n1;1\n");
    const QString locked = tmp.file("senha.xlsx");
    writeFile(locked, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0'));
    const QString noWorkbook = tmp.file("vazio.xlsx");
    testsupport::writeZip(noWorkbook, {{"[Content_Types].xml", "<Types/>"}});
    const QString broken = tmp.file("quebrado.xlsx");
    testsupport::writeZip(broken,
                          {{"xl/_rels/workbook.xml.rels",
                            "<Relationships><Relationship Id=\"a\" "
                            "Target=\"s.xml\"/></Relationships>"},
                           {"xl/workbook.xml",
                            "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" "
                            "r:id=\"a\"/></sheets></workbook>"},
                           {"xl/s.xml", "<worksheet><sheetData><row><c><v>1</v></c></row>"}});
    const QString missingString = tmp.file("texto_ausente.xlsx");
    testsupport::writeZip(
        missingString,
        {{"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"a\" Target=\"s.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" "
          "r:id=\"a\"/></sheets></workbook>"},
         {"xl/s.xml",
          "<worksheet><sheetData><row><c t=\"s\"><v>3</v></c></row>"
          "</sheetData></worksheet>"}});
    struct Case {
        QString path, says;
    };
    const Case cases[] = {
        {text, "não é um pacote zip"},
        {locked, "protegida por senha"},
        {noWorkbook, "falta a parte xl/_rels/workbook.xml.rels"},
        {broken, "termina antes do fim"},
        {missingString, "texto compartilhado 3, que não existe"},
        {tmp.file("nenhum.xlsx"), "Não foi possível abrir a planilha"},
    };
    for (const Case& c : cases) {
        try {
            fielddata::readXlsxSheet(c.path);
            ADD_FAILURE() << c.path.toStdString() << " foi lido";
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.path)) << e.message().toStdString();
        }
    }
}

std::vector<QVariantList> trees(const QString& pop, const QString& number) {
    store::Database db(store::fileIn(pop, number + ".mdb"));
    std::vector<QVariantList> out;
    store::scanTable(db, "0", {"Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", "Observações"},
                     [&](qint64, const std::vector<QVariant>& v) {
                         out.push_back(QVariantList(v.begin(), v.end()));
                     });
    return out;
}

TEST(WorkbookReading, AWorkbookImportsTheTreesTheSameSheetSavedAsCsvGives) {
    TempFolder tmp;
    const QString csvPop = testsupport::createPopulation(tmp.path());
    const QString xlsxPop = testsupport::createPopulation(tmp.path());
    writeFile(tmp.file("campo.csv"),
              "UP;US;Piq;Nº;Código;CAP;Altura;QL;Obs\n"
              "7;1;1;1;CED;62,5;12;1;\n"
              "7;2;1;2;AND;48;9,5;2;bifurcada\n"
              "8;1;2;1;CED;101,25;;1;\n");
    const QString book = tmp.file("campo.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(book).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Dados");
    const char* header[] = {"UP", "US", "Piq", "Nº", "Código", "CAP", "Altura", "QL", "Obs"};
    for (int c = 0; c < 9; ++c) worksheet_write_string(ws, 0, c, header[c], nullptr);
    const double rows[3][8] = {
        {7, 1, 1, 1, 0, 62.5, 12, 1}, {7, 2, 1, 2, 0, 48, 9.5, 2}, {8, 1, 2, 1, 0, 101.25, -1, 1}};
    const char* codes[] = {"CED", "AND", "CED"};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (c == 4) {
                worksheet_write_string(ws, r + 1, c, codes[r], nullptr);
            } else if (rows[r][c] >= 0) {
                worksheet_write_number(ws, r + 1, c, rows[r][c], nullptr);
            }
        }
    }
    worksheet_write_string(ws, 2, 8, "bifurcada", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    fielddata::importSheet(store::Population(csvPop), tmp.file("campo.csv"));
    fielddata::SheetImportOptions options;
    options.sheetName = "dados";
    const fielddata::SheetImportSummary summary =
        fielddata::importSheet(store::Population(xlsxPop), book, options);
    EXPECT_EQ(summary.trees, 3);
    for (const char* unit : {"0007", "0008"}) {
        const auto expected = trees(csvPop, unit);
        EXPECT_EQ(expected.size(), unit == QString("0007") ? 2u : 1u);
        EXPECT_EQ(trees(xlsxPop, unit), expected) << unit;
    }
}

}  // namespace
