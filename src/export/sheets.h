#pragma once

// The sheets of an export, one function each: it writes its sheet's information lines,
// headings and rows to the output. The list of sheets and their order is in
// population_export.cpp; a new sheet is a function here and one line there.

#include "export/export_source.h"
#include "export/sheet_output.h"

namespace spreadsheet {

// Results of the last processing run.
void writeSummarySheet(const ExportSource& source, SheetOutput& out);   // Resumo
void writeSpeciesSheet(const ExportSource& source, SheetOutput& out);   // Espécies
void writeDapClassSheet(const ExportSource& source, SheetOutput& out);  // Classes de DAP
// The forest structure of estrutura.mdb (no rows when the last run did not write it).
void writePhytosociologySheet(const ExportSource& source, SheetOutput& out);  // Fitossociologia
void writeDistributionSheet(const ExportSource& source, SheetOutput& out);    // Distribuição
void writeSufficiencySheet(const ExportSource& source, SheetOutput& out);     // Suficiência
// The stratified estimates of estratos.mdb (no rows when the last run was not stratified).
void writeStrataSheet(const ExportSource& source, SheetOutput& out);  // Estratos
// The commercial stock of estoque.mdb (no rows when the last run did not write it).
void writeCommercialStockSheet(const ExportSource& source, SheetOutput& out);  // Estoque comercial
// The biomass, carbon and CO₂e of carbono.mdb (no rows when the last run did not write it).
void writeCarbonSheet(const ExportSource& source, SheetOutput& out);  // Carbono

// Field data (Unidades also carries the results of each unit when there are results).
void writeUnitSheet(const ExportSource& source, SheetOutput& out);      // Unidades
void writeTreeSheet(const ExportSource& source, SheetOutput& out);      // Árvores
void writeRegisterSheet(const ExportSource& source, SheetOutput& out);  // Cadastro

}  // namespace spreadsheet
