// The cells of a record's row formed from its fields must be the cells of the row's HTML, as the
// template library renders it, for every kind of tag a record part may hold.

#include "reports/record_cells.h"

#include "report_test_support.h"
#include "support/population_fixture.h"

namespace {

class RecordCellsTest : public testing::Test {
protected:
    void SetUp() override {
        reporttest::gui();
        pop = testsupport::createPopulation(dir.path());
        reporttest::setTitle(pop, QStringLiteral("Fazenda & Filhos <Norte>"));
        const QStringList names = {QStringLiteral("Ipê & \"roxo\" <b>"), QString(),
                                   QStringLiteral("  Cedro   rosa  "), QStringLiteral("amp;x"),
                                   QStringLiteral("Angico d'água")};
        store::Database db(store::fileIn(pop, "calc.mdb"));
        store::Transaction t(db);
        store::RecordSet r(db, "0");
        for (int i = 0; i < 7; ++i) {
            r.addNew();
            r.setValue("sp_amo_fisio", QStringLiteral("S%1_0001_%2").arg(i % 3).arg(i + 1));
            if (!names[i % names.size()].isNull())
                r.setValue("Nome_Vulgar", names[i % names.size()]);
            r.setValue(QStringLiteral("gc%1q%2").arg(i % 12 + 1).arg(i % 4 + 1), 0.0125 * (i + 1));
            r.setValue(QStringLiteral("vc%1q1").arg((i * 5) % 12 + 1), 1234.5 * i);
            r.update();
        }
        t.commit();
    }

    // Every record's cells, formed from its fields and read from its HTML.
    void expectSameCells(const QString& recordPart) {
        const QString name = QStringLiteral("linhas.rpt");
        reporttest::writeTemplate(
            pop, name,
            QStringLiteral("<!--\ntabela: calc.mdb/0\n-->\n<table><thead><tr><th>a</th></tr>"
                           "</thead><tbody>{{#registros}}%1{{/registros}}</tbody>"
                           "<tr><td>{{#totais}}{{gt:4}}{{/totais}}</td></tr></table>")
                .arg(recordPart));
        reports::ReportRequest request;
        request.population = store::Population(pop);
        request.templateName = name;
        const reports::RenderedReport report = reports::renderReport(request);
        ASSERT_EQ(report.content.records(), 7) << recordPart.toStdString();
        for (int k = 0; k < 7; ++k) {
            const std::vector<QString> html = reports::cellTexts(report.content.record(k));
            const std::vector<QString> cells = report.content.cells(k);
            EXPECT_EQ(QStringList(cells.begin(), cells.end()),
                      QStringList(html.begin(), html.end()))
                << "record " << k << " of " << recordPart.toStdString();
        }
    }

    testsupport::TempFolder dir;
    QString pop;
};

TEST_F(RecordCellsTest, EveryKindOfTagGivesTheCellsOfTheRowsHtml) {
    const QStringList parts = {
        // the calculation memory: key parts, classes in use with their sums, the record's total
        "<tr><td class=\"l\">{{chave_especie}}</td><td>{{chave_up}}</td><td>{{chave_us}}</td>"
        "<td>{{Nome_Vulgar}}</td>{{#classes}}{{#ativa}}<td class=\"n\">{{g:4}}</td>{{/ativa}}"
        "{{/classes}}<td><b>{{gt:4}}</b></td></tr>",
        // qualities, sums of a class and of a quality, numbers with their default decimals
        "<tr>{{#qualidades}}<td>{{numero}}: {{v}} {{g:2}}</td>{{/qualidades}}<td>{{vc3}}</td>"
        "<td>{{gq2:3}}</td><td>{{vt}}</td><td>{{gc1q1}}</td></tr>",
        // an empty field's sections, inverted sections, raw values and escapes
        "<tr><td>{{#Nome_Vulgar}}[{{Nome_Vulgar}}]{{/Nome_Vulgar}}{{^Nome_Vulgar}}sem nome"
        "{{/Nome_Vulgar}}</td><td>{{{Nome_Vulgar}}}</td><td>{{& Nome_Vulgar }}</td>"
        "<td>&amp;{{Nome_Vulgar}}&#8212;&nbsp;x</td></tr>",
        // the line, first, last and even marks; a line break inside a cell
        "<tr{{#par}} class=\"par\"{{/par}}><td>{{linha}}{{#primeiro}} (primeiro){{/primeiro}}"
        "{{#ultimo}} (último){{/ultimo}}{{^par}}<br>ímpar{{/par}}</td></tr>",
        // the report's own values and sections inside a record, with the record's names still
        // found under them; a comment; the classes' limits
        "<tr><td>{{titulo}} {{quantidade}} {{! nada }}{{n_up}}</td>"
        "<td>{{#totais}}{{gt:4}} / {{Nome_Vulgar}}{{/totais}}</td>"
        "<td>{{#classes}}{{numero}}={{inferior}}-{{superior}};{{/classes}}</td>"
        "<td>{{^naoexiste}}sim{{/naoexiste}}{{#naoexiste}}não{{/naoexiste}}{{naoexiste}}</td></tr>",
        // what the cells cannot be formed from goes through the HTML: dotted names
        "<tr><td>{{totais.gt:4}}</td><td>{{Nome_Vulgar}}</td></tr>",
        // a tag spread over a value, white space and a cell without its end
        "<tr>\n  <td title=\"{{Nome_Vulgar}}\">  {{Nome_Vulgar}}  \n  x </td>\n"
        "  {{#primeiro}}\n  <td>um</td>\n  {{/primeiro}}\n<th>{{chave_us}}</tr>",
    };
    for (const QString& part : parts) expectSameCells(part);
}

TEST(CellTexts, ReadsTheTextOfEachCellAsTheDocumentShowsIt) {
    const auto cells = reports::cellTexts(QStringLiteral(
        "<tr><td class=\"a\">  Um \n  dois </td><TH>a<br/>b</TH><td>&lt;x&gt; &amp; &#233;"
        "&#x41;&bogus;</td><td><b>negrito</b> fim<td></tr>"));
    EXPECT_EQ(QStringList(cells.begin(), cells.end()),
              QStringList({"Um dois", "a\nb", "<x> & éA&bogus;", "negrito fim", ""}));
}

}  // namespace
