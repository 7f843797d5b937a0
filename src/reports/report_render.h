#pragma once

// Turns a template and its table into HTML. What a template can print:
//
//   {{titulo}}            the heading line (field `a` of titulo.mdb)
//   {{populacao}}         the population folder; {{populacao_nome}} its name (Pop_01)
//   {{data}} {{hora}}     when the report was made (dd/mm/aaaa, hh:mm)
//   {{tabela}}            the file and table printed; {{quantidade}} its number of records
//   {{n_up}} {{n_us}}     sample-unit headers and secondary units per primary unit;
//   {{gl_e}} {{gl_d}} {{gl_t}}  the degrees of freedom between, within and in total
//   {{#classes}}…{{/classes}}   the 12 DAP classes: {{numero}}, {{inferior}}, {{superior}},
//                          {{#ativa}}…{{/ativa}}
//   {{#registros}}…{{/registros}}  one pass per record: every field by its name, {{linha}}
//                          (1, 2, …), {{#primeiro}}, {{#ultimo}} and {{#par}} (even lines)
//   {{#totais}}…{{/totais}}  the column total of every numeric field
//   {{#medias}}…{{/medias}}  the same divided by the primary units (for values per hectare)
//   {{populacao_descricao}}  the population's name (Area_Nome), {{classes_ativas}} the classes
//                          in use; a record's empty field is absent ({{#campo}} is false)
//   {{area_populacao}} {{area_us}}  the areas of the population and of a secondary unit (ha);
//   {{arvores}} {{arvores_ha}} {{especies}}  trees counted, trees per hectare, species
//   {{x_Arv_ha}} {{sx_Arv_ha}} … {{T_ls_Arv_ha}}  the statistics of the number of trees (every
//                          stored statistics field name with "Arv"), from the tree counts
//   {{chave_especie}} {{chave_up}} {{chave_us}} {{chave_populacao}}  the parts of the key
//                          sp_amo_fisio of the result tables
//
// A number prints the Brazilian way; "campo:2" asks for 2 decimals ({{x_Vol_ha:2}}). Without
// them a whole number prints without decimals and any other with up to 4.
// Tables with the class/quality fields (vc1q1 … fc12q4) also give, in every record and in the
// totals: vc1 … vc12 (class sums over the qualities), vq1 … vq4 (quality sums over the
// classes), vt (all 48), the same for g and f, and the lists {{#classes}} (with {{v}}, {{g}},
// {{f}}) and {{#qualidades}} ({{numero}}, {{v}}, {{g}}, {{f}}).
// Headers (Cab_Amostra) also give Zona_texto ("I" … "VI"), Topografia_texto and Rocha_texto.

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "reports/report_table.h"
#include "reports/report_template.h"
#include "store/population.h"

namespace reports {

struct ReportContext {
    store::Population population;
    QString title;  // the heading line
    QDateTime printedAt;
    std::optional<ReportTable> table;  // none when the template names no table
    PopulationFacts facts;
};

// A rendered report, its records HTML one at a time. A template whose records are the rows of
// one table ({{#registros}} between <tbody> and </tbody>) is split around them: the page
// layout takes the records page by page and never holds the whole document.
class ReportContent {
public:
    // The HTML around the records: everything before the table that holds them (`lead`), that
    // table's opening and header rows (`tableOpen`, empty when the records are not rows of one
    // table), the rows after the records and the table's end (`tableRest`), and the rest
    // (`trailer`). A template that cannot be split is all in `lead` with no records apart.
    QString lead, tableOpen, tableRest, trailer;

    // True when no record's row can take more than one line of text in a cell that does not
    // wrap: no line or paragraph breaks in the record's part of the template.
    bool singleLineRecords = false;

    int records() const;          // the records rendered one at a time
    QString record(int k) const;  // the HTML of record k (0-based); thread-safe
    // The texts of the cells of record k's table row, as the document shows them (tags taken
    // off, line breaks kept, entities decoded, white space folded); thread-safe. Formed from the
    // record's fields by the template's record part read once, without the HTML of the row.
    std::vector<QString> cells(int k) const;
    QString html() const;  // the whole document
    // Holds the table open in one read while many records are taken (see ReportTable).
    std::shared_ptr<void> reading() const;

    struct Impl;
    std::shared_ptr<Impl> impl;
};

// Throws a store::Error naming the template when its tags are broken.
ReportContent renderReportContent(const ReportTemplate& tmpl, ReportContext context);

// The whole document at once (small reports, tests).
QString renderReportHtml(const ReportTemplate& tmpl, const ReportContext& context);

}  // namespace reports
