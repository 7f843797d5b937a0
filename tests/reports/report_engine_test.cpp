#include "reports/report_engine.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextTable>
#include <QUrl>
#include <cmath>
#include <limits>

#include "report_test_support.h"
#include "reports/number_format.h"
#include "reports/report_document.h"
#include "reports/report_template.h"
#include "reports/shipped_templates.h"
#include "stats/processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/tree_count_statistics.h"
#include "store/error.h"
#include "support/population_fixture.h"

using reporttest::addRecord;
using reporttest::renderText;
using reporttest::writeTemplate;

namespace {

struct NumberCase {
    double value;
    int decimals;  // -1: the default
    const char* expected;
};

class BrazilianNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(BrazilianNumber, WritesDecimalCommaAndThousandsPoint) {
    const NumberCase& c = GetParam();
    // A negative count in the case table selects the one-argument overload, so the default number
    // of decimals is tested through the call that callers would write.
    const QString got = c.decimals < 0 ? reports::brazilianNumber(c.value)
                                       : reports::brazilianNumber(c.value, c.decimals);
    EXPECT_EQ(got, QString::fromUtf8(c.expected));
}

// With a fixed count, rounding can create a new thousands group (999.995 becomes 1.000), and a
// negative value that rounds to zero loses its sign. By default up to four decimals are written
// without trailing zeros: 12 stays 12, 0.75 stays 0,75 and pi becomes 3,1416. NaN prints as a
// dash.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrazilianNumber,
    testing::Values(NumberCase{1234.5678, 2, "1.234,57"},
                    NumberCase{-1234567.891, 1, "-1.234.567,9"}, NumberCase{1e6, 0, "1.000.000"},
                    NumberCase{999.995, 0, "1.000"}, NumberCase{-0.001, 2, "0,00"},
                    NumberCase{0.5, 4, "0,5000"}, NumberCase{0.75, -1, "0,75"},
                    NumberCase{12, -1, "12"}, NumberCase{3.14159265, -1, "3,1416"},
                    NumberCase{123456.7, -1, "123.456,7"},
                    NumberCase{std::numeric_limits<double>::quiet_NaN(), 2, "—"}));

struct HeaderCase {
    const char* name;
    const char* text;
    const char* file;   // expected database file, or the expected part of the error
    const char* table;  // nullptr: an error is expected
    reports::Orientation orientation;
};

class TemplateHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(TemplateHeader, ReadsTheTableAndTheOrientation) {
    const HeaderCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // A null table marks an error case, in which file holds a fragment of the expected message
    // instead of a database name.
    if (!c.table) {
        try {
            reports::parseTemplate(text, QStringLiteral("/pop/x.rpt"));
            FAIL() << "no error";
        } catch (const store::Error& e) {
            // The message must carry both the template's path and the reason, so that a user can
            // tell which file to correct.
            EXPECT_TRUE(e.message().contains(QStringLiteral("/pop/x.rpt")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.file)))
                << e.message().toStdString();
        }
        return;
    }
    const reports::ReportTemplate t = reports::parseTemplate(text, QStringLiteral("/pop/x.rpt"));
    EXPECT_EQ(t.databaseFile, QString::fromUtf8(c.file));
    EXPECT_EQ(t.table, QString::fromUtf8(c.table));
    EXPECT_EQ(t.orientation, c.orientation);
    // The header comment is cut from the body; otherwise its text, tags included, would go on to
    // be rendered.
    EXPECT_FALSE(t.body.contains(QStringLiteral("<!--")));
}

// The accented case starts with a UTF-8 byte order mark, which must not hide the header. A
// template without a header is valid and leaves file and table empty with portrait orientation.
// The error cases cover a path leaving the folder, a missing table part, an unknown orientation
// and a comment that never ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateHeader,
    testing::Values(
        HeaderCase{"landscape",
                   "<!--\ntabela: calc.mdb/0\norientacao: paisagem\nExemplo: {{x:2}}\n-->\n<p/>",
                   "calc.mdb", "0", reports::Orientation::Landscape},
        HeaderCase{"accentedTable", "\xEF\xBB\xBF<!-- tabela: arboreal.mdb/Cad_Espécies -->x",
                   "arboreal.mdb", "Cad_Espécies", reports::Orientation::Portrait},
        HeaderCase{"noHeader", "<p>{{titulo}}</p>", "", "", reports::Orientation::Portrait},
        HeaderCase{"outsideTheFolder", "<!-- tabela: ../Pop_02/calc.mdb/0 -->", "não pode conter",
                   nullptr, reports::Orientation::Portrait},
        HeaderCase{"noTable", "<!-- tabela: calc.mdb -->", "arquivo/tabela", nullptr,
                   reports::Orientation::Portrait},
        HeaderCase{"badOrientation", "<!-- orientacao: deitada -->", "deitada", nullptr,
                   reports::Orientation::Portrait},
        HeaderCase{"unclosedComment", "<!-- tabela: calc.mdb/0", "-->", nullptr,
                   reports::Orientation::Portrait}),
    [](const auto& info) { return std::string(info.param.name); });

// A file far larger than any template (a mistake: a listing saved as .rpt) is refused by its
// size, naming it, before it is read whole.
TEST(TemplateFile, BeyondOneMegabyteIsRefusedNamingTheFile) {
    testsupport::TempFolder dir;
    const QString path = dir.file(QStringLiteral("grande.rpt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray line = "<p>{{titulo}}</p>\n";
    for (int i = 0; i < (1 << 20) / line.size() + 1; ++i) f.write(line);
    f.close();
    try {
        reports::readTemplate(path);
        FAIL() << "read";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("passa de 1 MB")))
            << e.message().toStdString();
    }
}

class ReportRender : public testing::Test {
protected:
    void SetUp() override {
        reporttest::gui();
        pop = testsupport::createPopulation(dir.path());
        // The title is written into the population's databases, so the population has to be
        // created first.
        reporttest::setTitle(pop, QStringLiteral("População processada: Talhão 3"));
    }
    testsupport::TempFolder dir;
    QString pop;
};

TEST_F(ReportRender, PrintsHeadingRecordsClassSumsAndTotalsInBrazilianFormat) {
    addRecord(pop, "calc.mdb", "0",
              {{"sp_amo_fisio", " "}});  // the placeholder of an emptied table
    // The expected sums for this record: vc3 = 0.25 + 0.75 = 1.00 over the qualities of class 3,
    // vq2 = 0.75 + 1000.5 = 1001.25 over the classes of quality 2, and vt = 1001.50 over
    // everything. The name holds angle brackets to show the escaping.
    addRecord(pop, "calc.mdb", "0",
              {{"sp_amo_fisio", "MMB_0043_2"},
               {"Nome_Vulgar", "Maçaranduba <velha>"},
               {"vc3q1", 0.25},
               {"vc3q2", 0.75},
               {"vc5q2", 1000.5},
               {"gc3q2", 0.03},
               {"fc3q2", 2}});
    // Only vc3q2 is filled in, so its class, quality and overall sums are all 1234.5678, and the
    // fields never set print as 0. Added last, this record must still print first by its key.
    addRecord(pop, "calc.mdb", "0",
              {{"sp_amo_fisio", "ANG_0043_1"}, {"Nome_Vulgar", "Angelim"}, {"vc3q2", 1234.5678}});
    writeTemplate(
        pop, "t.rpt",
        "<!--\ntabela: calc.mdb/0\nordem: sp_amo_fisio\nDocumentação: {{nao_e_marca}}\n-->\n"
        "{{titulo}}|{{quantidade}}|{{#registros}}[{{linha}} {{sp_amo_fisio}} {{Nome_Vulgar}}; "
        "{{vc3:2}}; {{vq2:2}}; {{vt:2}}; {{fc3q2}}; {{gc3q2:3}}; "
        "{{#classes}}{{#ativa}}{{numero}}={{v:1}} {{/ativa}}{{/classes}}]{{/registros}}|"
        "{{#totais}}{{vc3q2:2}}; {{vt:2}}; {{#qualidades}}{{numero}}={{v:2}} "
        "{{/qualidades}}{{/totais}}");
    const QString html = renderText(pop, "t.rpt");
    // The count is 2 although three records are stored, since the placeholder is left out. The
    // leading line break is the one that followed the header comment.
    EXPECT_TRUE(html.startsWith(QStringLiteral("\nPopulação processada: Talhão 3|2|")))
        << html.toStdString();
    // Sorted by key; the placeholder is not printed; text is escaped for HTML.
    EXPECT_TRUE(html.contains(
        QStringLiteral("[1 ANG_0043_1 Angelim; 1.234,57; 1.234,57; 1.234,57; 0; 0,000; "
                       "1=0,0 2=0,0 3=1.234,6 4=0,0 5=0,0 ")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(
        QStringLiteral("[2 MMB_0043_2 Maçaranduba &lt;velha&gt;; 1,00; 1.001,25; 1.001,50; 2; "
                       "0,030; 1=0,0 2=0,0 3=1,0 4=0,0 5=1.000,5 ")))
        << html.toStdString();
    // Totals add the unrounded values: vc3q2 is 0.75 + 1234.5678 = 1235.3178 and vt is 1001.5 +
    // 1234.5678 = 2236.0678. By quality, 1 holds 0.25 and 2 holds 2235.8178; rounding takes place
    // only on printing.
    EXPECT_TRUE(
        html.contains(QStringLiteral("|1.235,32; 2.236,07; 1=0,25 2=2.235,82 3=0,00 4=0,00 ")))
        << html.toStdString();
    // A tag inside the header comment is documentation: it is neither filled in nor printed.
    EXPECT_FALSE(html.contains(QStringLiteral("nao_e_marca")));
}

// The t of the last run prints on the reports of the species table as on that of the population
// record, and a population never processed prints no t at all.
TEST_F(ReportRender, StudentTOfTheRunPrintsOnEveryStatisticsTable) {
    const char* body =
        "{{#registros}}[{{sp_amo_fisio}}{{#t_Student}} t({{GL_t}}) = {{t_Student:4}}"
        "{{/t_Student}}]{{/registros}}";
    writeTemplate(pop, "s0.rpt", QStringLiteral("<!-- tabela: stat.mdb/0 -->") + body);
    writeTemplate(pop, "s1.rpt", QStringLiteral("<!-- tabela: stat.mdb/1 -->") + body);
    // At this point table 1 has no record to supply a t, so the t_Student section disappears and
    // the key stands alone between the brackets.
    addRecord(pop, "stat.mdb", "0", {{"sp_amo_fisio", "Pop_01_MMB"}, {"Nome_Vulgar", "M"}});
    EXPECT_TRUE(renderText(pop, "s0.rpt").contains("[Pop_01_MMB]"));

    // The value goes through float, as 2.0301f, so the stored double is not exactly 2.0301; four
    // decimals still print 2,0301. The species record in table 0 is left without a t, so s0.rpt
    // has to take it from this record.
    addRecord(pop, "stat.mdb", "1",
              {{"sp_amo_fisio", "Pop_01"}, {"GL_t", 35}, {"t_Student", double(2.0301f)}});
    for (const char* name : {"s0.rpt", "s1.rpt"}) {
        const QString html = renderText(pop, name);
        EXPECT_TRUE(html.contains(QStringLiteral(" t(35) = 2,0301]")))
            << name << html.toStdString();
    }
}

TEST_F(ReportRender, HeadersGiveTheLabelsOfTheirOptionsAndKeepTheirOwnData) {
    testsupport::addHeader(pop, "0002",
                           {{"Zona", 6}, {"Topografia", 3}, {"Rocha", 2}, {"Data", "12/08/2024"}});
    // Added second but with the lower Zona, 2 against 6, so sorting must put it first. It has no
    // Data, which leaves the blank before its semicolon in the expected text.
    testsupport::addHeader(pop, "0001", {{"Zona", 2}, {"Topografia", 1}, {"Rocha", 1}});
    // Tag names distinguish letter case: {{Data}} is the header's field and {{data}} the printing
    // date. The second pass over the records prints only inside the last one, which places that
    // date at the very end of the text.
    writeTemplate(pop, "z.rpt",
                  "<!-- tabela: arboreal.mdb/Cab_Amostra\nordem: Zona -->"
                  "{{#registros}}{{Número}} {{Zona_texto}} {{Topografia_texto}} {{Rocha_texto}} "
                  "{{Data}};{{/registros}}"
                  "{{#registros}}{{#ultimo}}{{data}}{{/ultimo}}{{/registros}}");
    const QString html = renderText(pop, "z.rpt");
    EXPECT_TRUE(
        html.startsWith(QStringLiteral("0001 II Plana Sim ;0002 VI Acidentada Não 12/08/2024;")))
        << html.toStdString();
    // {{data}} is the day of printing, not the field Data of the last header.
    EXPECT_FALSE(html.endsWith(QStringLiteral("12/08/2024"))) << html.toStdString();
}

struct FailureCase {
    const char* name;
    const char* templateName;
    const char* text;   // nullptr: the template is not written
    const char* named;  // what the message must name
};

// Inherits the population and title from ReportRender and adds the parameter through
// WithParamInterface, because TestWithParam would bring in a second testing::Test base.
class ReportFailure : public ReportRender, public testing::WithParamInterface<FailureCase> {};

TEST_P(ReportFailure, GivesAMessageNamingTheFile) {
    const FailureCase& c = GetParam();
    if (c.text) writeTemplate(pop, QString::fromUtf8(c.templateName), QString::fromUtf8(c.text));
    try {
        renderText(pop, QString::fromUtf8(c.templateName));
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
    }
}

// Each message names what has to be corrected: usually the template or the database, but the field
// itself when the sort field does not exist. A missing table is reported under its database,
// calc.mdb. Changing the tag delimiters is not supported and counts as a template error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFailure,
    testing::Values(
        FailureCase{"missingTemplate", "nenhum.rpt", nullptr, "nenhum.rpt"},
        FailureCase{"unclosedSection", "q.rpt", "{{#registros}}x", "q.rpt"},
        FailureCase{"setDelimiters", "d.rpt", "{{=<% %>=}}", "d.rpt"},
        FailureCase{"missingDatabase", "m.rpt", "<!-- tabela: nada.mdb/0 -->x", "nada.mdb"},
        FailureCase{"missingTable", "t.rpt", "<!-- tabela: calc.mdb/9 -->x", "calc.mdb"},
        FailureCase{"missingSortField", "o.rpt", "<!-- tabela: calc.mdb/0\nordem: xyz -->x", "xyz"},
        FailureCase{"templateOutside", "../x.rpt", nullptr, "../x.rpt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportRender, DataFileZeroTakesThePlaceOfTheTemplatesDatabase) {
    testsupport::addHeader(pop, "0007");
    writeTemplate(pop, "h.rpt",
                  "<!-- tabela: bd1.mdb/Cab_Amostra -->{{#registros}}{{Número}}{{/registros}}");
    // The third argument replaces bd1.mdb from the header while the table name Cab_Amostra is
    // kept, so the same template prints from arboreal.mdb.
    EXPECT_EQ(renderText(pop, "h.rpt", store::fileIn(pop, "arboreal.mdb")), QStringLiteral("0007"));
    // A database outside the population is refused.
    const QString other = testsupport::createPopulation(dir.path());
    EXPECT_THROW(renderText(pop, "h.rpt", store::fileIn(other, "arboreal.mdb")), store::Error);
}

TEST_F(ReportRender, TheDocumentLoadsPicturesOfThePopulationFolderOnly) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(pop + "/logo.png"));
    ASSERT_TRUE(image.save(dir.file("fora.png")));
    reports::ReportDocument doc{store::Population(pop)};
    const auto picture = [&](const QUrl& name) {
        return doc.resource(QTextDocument::ImageResource, name).value<QImage>().size();
    };
    EXPECT_EQ(picture(QUrl("logo.png")), QSize(4, 4));
    // A refused name gets an empty picture of its own, so that Qt reads no file for it.
    EXPECT_EQ(picture(QUrl("http://example.com/a.png")), QSize(1, 1));
    EXPECT_EQ(picture(QUrl::fromLocalFile(dir.file("fora.png"))), QSize(1, 1));
    EXPECT_EQ(picture(QUrl("../fora.png")), QSize(1, 1));
    EXPECT_TRUE(doc.resource(QTextDocument::StyleSheetResource, QUrl("logo.png")).isNull());
}

TEST_F(ReportRender, TableHeaderRowsRepeatOnEveryPageOfTheBuiltTemplates) {
    for (int i = 0; i < 300; ++i)
        addRecord(pop, "calc.mdb", "0",
                  {{"sp_amo_fisio", QStringLiteral("MMB_%1_1").arg(i, 4, 10, QChar('0'))}});
    reports::ReportRequest request;
    request.population = store::Population(pop);
    request.templateName = "mem00a.rpt";
    const reports::RenderedReport report = reports::renderReport(request);
    EXPECT_EQ(report.orientation, reports::Orientation::Landscape);

    reports::ReportDocument doc{store::Population(pop)};
    doc.setHtml(report.html());
    QTextCursor cursor(&doc);
    QTextTable* table = nullptr;
    while (!table && !cursor.atEnd()) {
        table = cursor.currentTable();
        cursor.movePosition(QTextCursor::NextBlock);
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->format().headerRowCount(), 2);  // both rows of <thead>

    const QString pdf = dir.file("mem00a.pdf");
    reports::writePdf(report, pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GE(
        bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
        2);
}

}  // namespace

namespace {

// Values per hectare of the primary units: their mean over the units ({{#medias}}), the parts of
// the key in columns of their own, and an empty field that prints nothing around it.
TEST_F(ReportRender, MeansOverTheUnitsKeyPartsAndEmptyFields) {
    // The two headers supply the number of units for the means. The fc fields add up to 2.5 + 0.5
    // + 1.0 = 4.0, hence a mean of 2.0; class 3 alone gives (2.5 + 0.5) / 2 = 1.50.
    testsupport::addHeader(pop, "0043");
    testsupport::addHeader(pop, "0044");
    addRecord(
        pop, "calc_fis.mdb", "0",
        {{"sp_amo_fisio", "Pop_01\\0043_MMB"}, {"Nome_Vulgar", "Maçaranduba"}, {"fc3q1", 2.5}});
    // Without a Nome_Vulgar the section around it is dropped, dash included, so this record ends
    // directly after the population.
    addRecord(pop, "calc_fis.mdb", "0",
              {{"sp_amo_fisio", "Pop_01\\0044_MMB"}, {"fc3q1", 0.5}, {"fc4q2", 1.0}});
    // Keys in calc.mdb run species, primary unit, secondary unit, whereas those in calc_fis.mdb
    // run population, backslash, unit, species. The same chave_ tags must work for both, and the
    // underscore within Pop_01 must not be taken for a separator.
    addRecord(pop, "calc.mdb", "0", {{"sp_amo_fisio", "MMB_0043_2"}});
    writeTemplate(pop, "m.rpt",
                  "<!-- tabela: calc_fis.mdb/0 -->"
                  "{{#registros}}[{{chave_up}}|{{chave_especie}}|{{chave_populacao}}"
                  "{{#Nome_Vulgar}} — {{Nome_Vulgar}}{{/Nome_Vulgar}}]{{/registros}}"
                  "{{#totais}}T {{ft:1}}{{/totais}} {{#medias}}M {{ft:1}} {{fc3:2}}{{/medias}}");
    EXPECT_EQ(renderText(pop, "m.rpt"),
              "[0043|MMB|Pop_01 — Maçaranduba][0044|MMB|Pop_01]T 4,0 M 2,0 1,50");
    writeTemplate(pop, "k.rpt",
                  "<!-- tabela: calc.mdb/0 -->"
                  "{{#registros}}{{chave_especie}}/{{chave_up}}/{{chave_us}}{{/registros}}");
    EXPECT_EQ(renderText(pop, "k.rpt"), "MMB/0043/2");
}

}  // namespace

namespace {

// The cells of the row of a rendered table whose first cell reads `label`, tags left out.
QStringList rowCells(const QString& html, const QString& label) {
    // The label must fill the cell from the closing bracket of its tag to the end tag, so a longer
    // label that merely contains it is not found. An absent row gives an empty list, which makes
    // the caller's comparison fail and print the HTML.
    const qsizetype labelAt = html.indexOf(u'>' + label + QStringLiteral("</td>"));
    if (labelAt < 0) return {};
    // Searching backwards from the label finds the start of its own row; the first end tag after
    // that closes it. This relies on cells that hold no nested table.
    const qsizetype at = html.lastIndexOf(QStringLiteral("<tr"), labelAt);
    const QString row = html.mid(at, html.indexOf(QStringLiteral("</tr>"), at) - at);
    // The lazy match stops at the nearest end tag; a greedy one would take all the cells of the
    // row as one. The dot does not match a line break, so a cell's content has to be on one line.
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    QStringList cells;
    for (auto it = cell.globalMatch(row); it.hasNext();)
        cells << it.next().captured(1).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return cells;
}

// The summary page prints for the trees per hectare what it prints for volume and basal area,
// from the statistics of the tree counts: two primary units of two secondary units of 0,5 ha,
// 2 and 1 trees in the secondary units of 0001, 1 and none in those of 0002.
TEST(SummaryReport, TreeRowsCarryTheStatisticsOfTheTreeCounts) {
    reporttest::gui();
    testsupport::TempFolder dir;
    const QString pop = processingtest::makePopulation(dir.path(), {"0001", "0002"}, 2, 0.5, 100);
    testsupport::addSpecies(pop, "MMB", "Maçaranduba", "Manilkara huberi");
    testsupport::addSpecies(pop, "CUM", "Cumaru", "Dipteryx odorata");
    processingtest::addMeasuredTrees(pop, "0001",
                                     {{1, 1, "MMB", 1, 2, 1.0, 0.5, "Maçaranduba"},
                                      {2, 2, "MMB", 1, 2, 3.0, 0.25, "Maçaranduba"},
                                      {3, 1, "CUM", 2, 3, 0.5, 0.125, "Cumaru"}});
    processingtest::addMeasuredTrees(pop, "0002", {{1, 1, "MMB", 1, 2, 2.0, 0.5, "Maçaranduba"}});
    stats::processPopulation(store::Population(pop), {"0001", "0002"},
                             fielddata::processingVariables(processingtest::variables(pop)));

    stats::RunConstants c =
        stats::runConstants(2, fielddata::processingVariables(processingtest::variables(pop)));
    c.t = processingtest::recordsByKey(store::fileIn(pop, "stat.mdb"), "1")
              .at("Pop_01")
              .at("t_Student")
              .toDouble();
    const stats::MeasureStatistics trees =
        stats::treeCountStatistics({{0, 1, 2}, {0, 2, 1}, {1, 1, 1}}, c);
    ASSERT_DOUBLE_EQ(trees.x_ha, 2.0);  // 4 trees on 2 ha
    ASSERT_GT(trees.sx_ha, 0);

    const QString html = renderText(pop, "resumo.rpt");
    using reports::brazilianNumber;
    EXPECT_EQ(rowCells(html, QStringLiteral("Árvores por hectare")),
              (QStringList{"Árvores por hectare", "2,0", brazilianNumber(trees.sx_ha, 1),
                           brazilianNumber(c.t, 4), brazilianNumber(trees.li_ha, 1),
                           brazilianNumber(trees.ls_ha, 1),
                           brazilianNumber(trees.le, 2) + QStringLiteral(" %")}))
        << html.toStdString();
    EXPECT_EQ(rowCells(html, QStringLiteral("Número de árvores")),
              (QStringList{"Número de árvores", brazilianNumber(trees.T_m_ha, 0),
                           brazilianNumber(trees.T_li_ha, 0), brazilianNumber(trees.T_ls_ha, 0)}))
        << html.toStdString();
    EXPECT_DOUBLE_EQ(trees.T_m_ha, 200.0);  // 2 trees/ha over 100 ha
}

}  // namespace

// A population made before a template was shipped prints it from the program's Rel/ copy,
// which is copied in once; a template the population holds (edited by its user) stays as it is.
TEST_F(ReportRender, ATemplateMissingFromAnOlderPopulationComesFromTheProgram) {
    const QString rel = testsupport::appFolder() + QStringLiteral("/Rel");
    reports::setShippedTemplateFolder(rel);
    ASSERT_TRUE(QFile::remove(pop + QStringLiteral("/estoque.rpt")));
    QFile::remove(pop + QStringLiteral("/carbono.rpt"));
    writeTemplate(pop, "carbono.rpt", "<!--\n-->\nmodelo do usuário {{titulo}}");
    reports::ReportRequest q;
    q.population = store::Population(pop);
    q.templateName = QStringLiteral("estoque.rpt");
    EXPECT_NO_THROW(reports::renderReport(q));
    QFile copied(pop + QStringLiteral("/estoque.rpt")),
        shipped(rel + QStringLiteral("/estoque.rpt"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), shipped.readAll());
    EXPECT_TRUE(copied.permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(renderText(pop, "carbono.rpt").contains(QStringLiteral("modelo do usuário")));
    QFile edited(pop + QStringLiteral("/carbono.rpt"));
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_TRUE(edited.readAll().contains("modelo do usuário"));
    // A name the program does not ship is still missing, with the message naming it.
    q.templateName = QStringLiteral("nenhum.rpt");
    try {
        reports::renderReport(q);
        FAIL() << "rendered";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nenhum.rpt não existe")))
            << e.message().toStdString();
    }
    reports::setShippedTemplateFolder({});
}
