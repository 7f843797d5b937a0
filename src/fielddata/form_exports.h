#pragma once

// The exports of the phone form's submissions, read into one shape whatever tool collected them:
// - ODK Central's CSV export: a .zip (or the folder it unzips to) holding the main file
//   `<form>.csv` and the repeat's file `<form>-arvore.csv`, joined by `KEY` / `PARENT_KEY`;
//   a geopoint comes split into `coordenadas-Latitude`, `-Longitude`, `-Altitude`, `-Accuracy`.
// - KoboToolbox's XLSX export: the main sheet first and the repeat's sheet `arvore`, joined by
//   `_index` / `_parent_index`; the geopoint as "lat lon alt precisão" or in
//   `_coordenadas_latitude` / `_coordenadas_longitude`.
// Columns are matched by the question's own name (fielddata/form_names.h), whatever group path
// a tool puts before it ("arvore/cap", "meta-instanceID").

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fielddata {

struct FormTree {
    int line = 0;    // the line (or row) of the repeat's file
    QHash<QString, QString> values;  // by question name; "" where unanswered
};

struct FormSubmission {
    QString instance;  // the submission's identity, stable across its edits ("uuid:…")
    int line = 0;      // the line (or row) of the main file
    QHash<QString, QString> values;  // the header's questions by name
    std::optional<double> latitude, longitude;  // decimal degrees of the geopoint
    std::vector<FormTree> trees;
};

struct FormExport {
    QString path;
    QString tool;      // "ODK Central" or "KoboToolbox"
    QString mainFile;  // as messages name it ("campo.csv", "planilha Campo")
    QString treeFile;  // ("campo-arvore.csv", "planilha arvore")
    std::vector<FormSubmission> submissions;  // in the export's order
    QStringList notes;  // what was left aside and why (a rejected submission, …)
};

// Whether the path is read as a form export: a .zip, a folder, or a workbook with a sheet
// named `arvore`.
bool isFormExport(const QString& path);

// Reads the export. Throws a store::Error naming the file when it is not an export of the phone
// form (no `up` column, no repeat file, a tree whose parent is not in the main file, …).
FormExport readFormExport(const QString& path);

}  // namespace fielddata
