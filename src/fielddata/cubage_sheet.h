#pragma once

// A cubage sheet (the trees measured section by section to fit a volume equation), saved by a
// spreadsheet as CSV and read as the field sheets are (fielddata::readSheet: separator, decimal
// comma, encodings, quotes): one line per measured section with the tree's identification
// (`Árvore`), its diameter (`DAP`, cm) or circumference (`CAP`, cm) at breast height, its
// commercial height (`Altura`, m), the section's height (`h_secao`, m) and its diameter
// (`d_secao`, cm) or circumference (`c_secao`, cm). The tree's own columns may be filled on
// every line of the tree or on one of them only. Every problem of every line is gathered and
// named (file, line, column); a sheet with any problem is refused whole.

#include <QString>
#include <QStringList>
#include <vector>

namespace fielddata {

struct CubageSection {
    int line = 0;         // of the sheet, from 1
    double height = 0;    // m above the ground
    double diameter = 0;  // cm
};

struct CubedTree {
    QString id;                           // `Árvore` as written, blanks trimmed
    double dap = 0;                       // cm
    double height = 0;                    // commercial height, m
    std::vector<CubageSection> sections;  // by height, lowest first
};

struct CubageSheet {
    QString path;
    std::vector<CubedTree> trees;  // in the order they first appear
    QStringList ignoredColumns;
};

// The names each column goes by, for the messages and the documentation ("Árvore, Arvore, …").
QString cubageColumnNames(const QString& column);

// Reads and checks the sheet. Throws a store::Error with every problem found (the first 50 and
// a count of the rest) when a required column is missing or any line or tree is unsound: a
// tree's diameter or height missing or disagreeing between its lines, a number that is none
// or not above 0, two sections at one height, fewer than two sections, or sections that do not
// reach the commercial height.
CubageSheet readCubageSheet(const QString& path);

}  // namespace fielddata
