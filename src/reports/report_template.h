#pragma once

// A report template (.rpt): UTF-8 HTML with Mustache tags, opened by a header comment that says
// which table the report prints and how its pages are laid out:
//
//     <!--
//     tabela: calc.mdb/0
//     ordem: sp_amo_fisio
//     orientacao: paisagem
//     … anything else is documentation for whoever edits the template …
//     -->
//
// The header comment is taken off before the Mustache tags are read, so it can show tags as
// examples. `tabela` names a database file of the population folder and one of its tables;
// `ordem` the fields the records are sorted by (table order without it; a field followed by
// "decrescente" sorts from the largest value down); `orientacao` is
// "retrato" (the default) or "paisagem".

#include <QString>
#include <QStringList>

#include "store/population.h"

namespace reports {

enum class Orientation { Portrait, Landscape };

struct ReportTemplate {
    QString path;          // the file it was read from
    QString body;          // the HTML with Mustache tags, without the header comment
    QString databaseFile;  // "calc.mdb"; empty when the template names no table
    QString table;         // "0"
    QStringList order;     // fields to sort the records by
    Orientation orientation = Orientation::Portrait;
};

// Reads a template file; throws a store::Error naming the file when it is missing, cannot be
// read, is not UTF-8 text or has a header that does not make sense.
ReportTemplate readTemplate(const QString& path);

// The same from text already read (`path` names it in messages).
ReportTemplate parseTemplate(const QString& text, const QString& path);

// A template's title: the text of its first <h1>, tags and marks taken off; the file name when
// it has none or cannot be read.
QString templateTitle(const QString& path);

// The templates of a population folder (*.rpt), by file name.
QStringList populationTemplates(const store::Population& population);

// A name that may stand for a file of the population folder: a plain file name, without a
// folder part, "..", or a control character. Empty when it may, the reason otherwise.
QString plainFileNameProblem(const QString& name);

}  // namespace reports
