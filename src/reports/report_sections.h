#pragma once

// The other tables of a report's file, each a list a template can walk besides its records:
// {{#tabela_Estratificada}}…{{/tabela_Estratificada}} repeats once for every record of table
// "Estratificada" of the file the template's "tabela:" line names, with every field by its name
// ({{Media:2}} with 2 decimals, as in the records) and {{linha}}. A report of one page can so
// print several small tables of one file (estratos.rpt: the strata, the stratified estimates and
// the allocation).

#include <QString>
#include <kainjow/mustache.hpp>
#include <set>

namespace reports {

inline const QString tableSectionPrefix = QStringLiteral("tabela_");

// A tag of the template as the records print it: "Media:2" is field Media with 2 decimals.
struct FieldTag {
    std::string tag;
    QString field;
    int decimals = -1;  // the default of the field
};

// Sets on `root` a list for every name of `used` that is the prefix and a table of the file at
// `databasePath`, each record with the `tags` that name a field of that table; a name that names
// no table of the file is left unset (its section is empty).
void addTableSections(kainjow::mustache::data& root, const QString& databasePath,
                      const std::set<QString>& used, const std::vector<FieldTag>& tags);

}  // namespace reports
