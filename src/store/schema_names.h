#pragma once

// The names of a population's files, and of the tables and fields that several rooms of the
// program read, each written here once. File names are matched without regard to letter case
// (store::Population::file), table and field names the same way by the engine layer.

#include <QString>

namespace store::names {

// Files of a population folder.
inline const QString arborealFile = QStringLiteral("arboreal.mdb");  // headers, species
inline const QString variablesFile = QStringLiteral("var.mdb");      // processing variables
inline const QString titleFile = QStringLiteral("titulo.mdb");       // the processing title
inline const QString unitModelFile = QStringLiteral("amostra.mdb");  // an empty unit database
inline const QString treeScratchFile = QStringLiteral("temp.mdb");   // the tree tab's copy
inline const QString calcFile = QStringLiteral("calc.mdb");
inline const QString calcUnitsFile = QStringLiteral("calc_am.mdb");
inline const QString calcStrataFile = QStringLiteral("calc_fis.mdb");
inline const QString calcHectareFile = QStringLiteral("calc_ha.mdb");
inline const QString statisticsFile = QStringLiteral("stat.mdb");
inline const QString structureFile = QStringLiteral("estrutura.mdb");
inline const QString strataResultFile = QStringLiteral("estratos.mdb");
inline const QString stockFile = QStringLiteral("estoque.mdb");
inline const QString carbonFile = QStringLiteral("carbono.mdb");
inline const QString strataRegisterFile = QStringLiteral("fisio.mdb");
inline const QString cubageFile = QStringLiteral("cubagem.mdb");
inline const QString heightFitsFile = QStringLiteral("hipsometria.mdb");
inline const QString unitFileSuffix = QStringLiteral(".mdb");  // a unit: its number and this

// Listings written into the population folder.
inline const QString codeListingFile = QStringLiteral("cod.txt");
inline const QString headerListingFile = QStringLiteral("deb_cab.txt");
inline const QString fieldDataListingFile = QStringLiteral("deb_am.txt");
inline const QString faultListingFile = QStringLiteral("deb_fai.txt");

// Tables.
inline const QString headerTable = QStringLiteral("Cab_Amostra");    // in arboreal.mdb
inline const QString speciesTable = QStringLiteral("Cad_Espécies");  // in arboreal.mdb
// The tables named by number: "0" is the record of var.mdb, the trees of a unit database and the
// first table of each result file; "1" the population records of stat.mdb.
inline const QString table0 = QStringLiteral("0");
inline const QString table1 = QStringLiteral("1");
inline const QString optionsTable = QStringLiteral("Opcoes");  // in var.mdb
inline const QString titleTable = QStringLiteral("Tit");       // in titulo.mdb

// Fields.
inline const QString unitNumberField = QStringLiteral("Número");  // of Cab_Amostra

}  // namespace store::names
