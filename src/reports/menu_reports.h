#pragma once

// The registers printed from the menu "&Relatórios": the processing variables, the sample-unit
// headers, the field data of one sample unit and the species register. Each sets up the bound
// data source of its report and runs the report; the window hides its panels and shows the
// hourglass around them.

#include <QString>
#include <QStringList>

#include "reports/report_engine.h"
#include "store/data_source.h"
#include "store/population.h"

namespace reports {

// The selector's text while no sample unit is chosen.
inline const QString samplePrompt = QStringLiteral("Amostras");

// "&Variáveis" (Rel_Var_Click): Data7 (var.mdb, table "0") refreshed, "var.rpt".
void printVariablesReport(const store::Population& population, store::DataSource& variables,
                          ReportSink& sink);

// "Cabeçalhos das &Amostras" (Cad_Amo_Click): Data1 on Cab_Amostra of arboreal.mdb,
// "cabeca.rpt", data file 0 the population's arboreal.mdb.
void printHeadersReport(const store::Population& population, store::DataSource& headers,
                        ReportSink& sink);

// "&Espécies Florestais" (Cad_Esp_Click): Data4 on Cad_Espécies of arboreal.mdb,
// "espécies.rpt", data file 0 the population's arboreal.mdb.
void printSpeciesReport(const store::Population& population, store::DataSource& speciesRegister,
                        ReportSink& sink);

// The reports of the forest structure (fitossociologia.rpt, distribuicao.rpt, suficiencia.rpt):
// each prints the table of estrutura.mdb its template names.
void printStructureReport(const store::Population& population, const QString& templateName,
                          ReportSink& sink);

// "&Dados de Campo" (Dad_Amo_Click), its first step: Data1 on Cab_Amostra refreshed, and the
// sample numbers of the headers in table order, without surrounding spaces (the selector
// sorts them).
QStringList sampleChoices(const store::Population& population, store::DataSource& headers);

// The button "Relatório" (Rel_Campo_Click): with the selector still at "Amostras" nothing is
// printed or changed and false is returned. Otherwise the title record's `a` becomes the
// chosen text, Data2 is put on the unit's database (first record) and "amostra.rpt" prints
// with that database as data file 0; then `a` gets back the heading it had, so that the later
// reports do not carry the sample number. A number that names no sample-unit database gives a
// store::Error before anything is changed.
bool printSampleReport(const store::Population& population, const QString& chosen,
                       store::DataSource& headingLine, store::DataSource& trees, ReportSink& sink);

// Any template of the population made as the window makes it: the four registers above with
// their data sources (amostra.rpt on the sample unit `sample`), the processing reports on their
// result tables, every other template on the table it names.
void printTemplate(const store::Population& population, const QString& templateName,
                   const QString& sample, ReportSink& sink);

}  // namespace reports
