#include "export/phone_form.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "export/xlsx_output.h"
#include "fielddata/form_names.h"
#include "fielddata/number_parse.h"
#include "fielddata/processing_variables.h"
#include "fielddata/strata_register.h"
#include "store/database.h"
#include "store/population_db.h"
#include "store/table_scan.h"

namespace spreadsheet {

namespace form = fielddata::form;

namespace {

// The columns of the survey sheet, in the order XLSForm tools write them.
const QStringList surveyColumns = {
    "type",     "name",       "label",  "hint", "required", "constraint", "constraint_message",
    "relevant", "appearance", "default"};

struct Question {
    QString type, name, label, hint, required, constraint, constraintMessage, relevant, appearance,
        defaultValue;
};

struct Choice {
    QString list, name, label;
};

// A limit as XPath reads it (the decimal point) and as the crew reads it (the decimal comma).
QString xpathNumber(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// The constraint and its message for a measure between the population's limits; an upper
// limit not above the lower one (a population that set none) bounds nothing.
std::pair<QString, QString> rangeCheck(float min, float max, const QString& what,
                                       const QString& unit) {
    const bool hasMax = max > min && max > 0;
    const bool hasMin = min > 0;
    if (!hasMin && !hasMax)
        return {QStringLiteral(". > 0"),
                QStringLiteral("%1 deve ser maior que 0 %2.").arg(what, unit)};
    QStringList parts;
    if (hasMin) parts << QStringLiteral(". >= %1").arg(xpathNumber(min));
    if (hasMax) parts << QStringLiteral(". <= %1").arg(xpathNumber(max));
    QString message;
    if (hasMin && hasMax)
        message = QStringLiteral("%1 fora dos limites da população: de %2 a %3 %4.")
                      .arg(what, fielddata::boxText(min), fielddata::boxText(max), unit);
    else if (hasMin)
        message = QStringLiteral("%1 abaixo do limite da população: %2 %3.")
                      .arg(what, fielddata::boxText(min), unit);
    else
        message = QStringLiteral("%1 acima do limite da população: %2 %3.")
                      .arg(what, fielddata::boxText(max), unit);
    return {parts.join(QStringLiteral(" and ")), message};
}

// The form id: letters, digits and "_" only, from the population's folder name.
QString formIdOf(const store::Population& population) {
    QString id = QStringLiteral("inventario_");
    for (const QChar c : QFileInfo(population.folder()).fileName().toLower())
        id += c.isLetterOrNumber() && c.unicode() < 128 ? c : QChar(u'_');
    return id;
}

void writeSurvey(SheetOutput& out, const std::vector<Question>& questions) {
    out.begin(QStringLiteral("survey"), QStringLiteral("survey"));
    std::vector<Column> columns;
    for (const QString& c : surveyColumns) columns.push_back({c, -1});
    out.headings(columns);
    for (const Question& q : questions) {
        const QString values[] = {q.type,
                                  q.name,
                                  q.label,
                                  q.hint,
                                  q.required,
                                  q.constraint,
                                  q.constraintMessage,
                                  q.relevant,
                                  q.appearance,
                                  q.defaultValue};
        std::vector<Cell> cells;
        for (const QString& v : values) cells.push_back(v.isEmpty() ? emptyCell() : textCell(v));
        out.row(cells);
    }
    out.end();
}

void writeChoices(SheetOutput& out, const std::vector<Choice>& choices) {
    out.begin(QStringLiteral("choices"), QStringLiteral("choices"));
    out.headings({{QStringLiteral("list_name"), -1},
                  {QStringLiteral("name"), -1},
                  {QStringLiteral("label"), -1}});
    for (const Choice& c : choices)
        out.row({textCell(c.list), textCell(c.name), textCell(c.label)});
    out.end();
}

}  // namespace

QString PhoneFormSummary::text() const {
    QStringList lines{
        QStringLiteral("Formulário de campo gravado em %1 (XLSForm: survey, choices, settings).")
            .arg(path),
        QStringLiteral("Identificação: %1, versão %2.").arg(formId, version),
        QStringLiteral("Espécies na lista: %1 (mais \"Outro código\").").arg(species),
        strata > 0 ? QStringLiteral("Fisionomias na lista: %1.").arg(strata)
                   : QStringLiteral("Fisionomia digitada (o cadastro de fisionomias está vazio).")};
    if (!leftOut.isEmpty())
        lines << QStringLiteral(
                     "Códigos com espaço no meio ficaram fora da lista (digite-os em "
                     "\"Outro código\"): %1.")
                     .arg(leftOut.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

PhoneFormSummary writePhoneForm(const store::Population& population, const QString& outputPath) {
    const fielddata::VariablesText variables = fielddata::storedVariables(population);
    const fielddata::EntryLimits limits = fielddata::readEntryLimits(variables);
    const int subPlots = int(std::lround(fielddata::leadingNumber(variables.nroUs)));

    PhoneFormSummary summary;
    summary.path = outputPath;
    summary.formId = formIdOf(population);
    summary.version = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm"));

    std::vector<Choice> choices;
    {
        store::Database db(population.arboreal());
        QSet<QString> seen;
        store::scanTable(
            db, QStringLiteral("Cad_Espécies"),
            {QStringLiteral("Código"), QStringLiteral("Nome_Vulgar")},
            [&](qint64, const std::vector<QVariant>& v) {
                const QString code = v[0].toString().trimmed();
                if (code.isEmpty() || seen.contains(code)) return;
                seen.insert(code);
                if (code.contains(QRegularExpression(QStringLiteral("\\s")))) {
                    summary.leftOut << code;
                    return;
                }
                const QString common = v[1].toString().trimmed();
                choices.push_back(
                    {QStringLiteral("especies"), code,
                     common.isEmpty() ? code : QStringLiteral("%1 — %2").arg(code, common)});
                ++summary.species;
            });
    }
    choices.push_back({QStringLiteral("especies"), form::otherCodeChoice,
                       QStringLiteral("Outro código (não cadastrado)")});
    for (int q = 1; q <= 4; ++q)
        choices.push_back(
            {QStringLiteral("qualidade"), QString::number(q), QStringLiteral("QL %1").arg(q)});
    for (const fielddata::Stratum& s : fielddata::readStrata(population)) {
        if (s.name.trimmed().isEmpty()) continue;
        choices.push_back(
            {QStringLiteral("fisionomias"), form::stratumChoice(s.name), s.name.trimmed()});
        ++summary.strata;
    }

    const auto [capCheck, capMessage] =
        rangeCheck(limits.capMin, limits.capMax, QStringLiteral("CAP"), QStringLiteral("cm"));
    const auto [heightCheck, heightMessage] = rangeCheck(
        limits.altMin, limits.altMax, QStringLiteral("Altura comercial"), QStringLiteral("m"));
    const QString usCheck = subPlots > 0 ? QStringLiteral(". >= 1 and . <= %1").arg(subPlots)
                                         : QStringLiteral(". >= 1");
    const QString usMessage =
        subPlots > 0 ? QStringLiteral("A subparcela vai de 1 a %1 nesta população.").arg(subPlots)
                     : QStringLiteral("A subparcela começa em 1.");

    std::vector<Question> q;
    q.push_back({"integer",
                 form::unit,
                 "Unidade amostral (UP)",
                 "O número do conglomerado.",
                 "yes",
                 ". >= 1 and . <= 9999",
                 "O número da unidade vai de 1 a 9999.",
                 {},
                 {},
                 {}});
    q.push_back({"date", form::date, "Data da medição", {}, "yes", {}, {}, {}, {}, "today()"});
    q.push_back({"text", form::crew, "Equipe (responsável)", {}, {}, {}, {}, {}, {}, {}});
    q.push_back({"geopoint",
                 form::coordinates,
                 "Coordenadas do conglomerado",
                 "Aguarde a precisão do GPS antes de gravar.",
                 {},
                 {},
                 {},
                 {},
                 {},
                 {}});
    if (summary.strata > 0)
        q.push_back({"select_one fisionomias",
                     form::stratum,
                     "Fisionomia (estrato)",
                     {},
                     {},
                     {},
                     {},
                     {},
                     "minimal",
                     {}});
    else
        q.push_back({"text", form::stratum, "Fisionomia (estrato)", {}, {}, {}, {}, {}, {}, {}});
    q.push_back({"begin_repeat", form::tree, "Árvore", {}, {}, {}, {}, {}, "field-list", {}});
    q.push_back({"integer",
                 form::number,
                 "Nº da árvore",
                 {},
                 "yes",
                 ". >= 1 and . <= 32767",
                 "O número da árvore vai de 1 a 32767.",
                 {},
                 {},
                 "position(..)"});
    q.push_back(
        {"integer", form::subPlot, "Subparcela (US)", {}, "yes", usCheck, usMessage, {}, {}, {}});
    q.push_back({"integer",
                 form::stake,
                 "Piquete",
                 {},
                 {},
                 ". >= 0 and . <= 32767",
                 "O piquete vai de 0 a 32767.",
                 {},
                 {},
                 {}});
    q.push_back({"select_one especies",
                 form::code,
                 "Espécie (código)",
                 "Digite parte do código ou do nome para procurar.",
                 "yes",
                 {},
                 {},
                 {},
                 "minimal autocomplete",
                 {}});
    q.push_back({"text",
                 form::otherCode,
                 "Outro código",
                 "O código da espécie não cadastrada.",
                 "yes",
                 {},
                 {},
                 QStringLiteral("${%1} = '%2'").arg(form::code, form::otherCodeChoice),
                 {},
                 {}});
    q.push_back({"decimal",
                 form::cap,
                 "CAP (cm)",
                 "Circunferência à altura do peito.",
                 "yes",
                 capCheck,
                 capMessage,
                 {},
                 {},
                 {}});
    q.push_back({"decimal",
                 form::height,
                 "Altura comercial (m)",
                 {},
                 {},
                 heightCheck,
                 heightMessage,
                 {},
                 {},
                 {}});
    q.push_back({"select_one qualidade",
                 form::quality,
                 "Qualidade do fuste (QL)",
                 {},
                 "yes",
                 {},
                 {},
                 {},
                 "minimal",
                 {}});
    q.push_back({"text", form::remarks, "Observações", {}, {}, {}, {}, {}, {}, {}});
    q.push_back({"end_repeat", form::tree, {}, {}, {}, {}, {}, {}, {}, {}});

    QString title = variables.areaNome.trimmed();
    if (title.isEmpty()) title = QFileInfo(population.folder()).fileName();

    XlsxOutput out(outputPath);
    writeSurvey(out, q);
    writeChoices(out, choices);
    out.begin(QStringLiteral("settings"), QStringLiteral("settings"));
    out.headings({{QStringLiteral("form_title"), -1},
                  {QStringLiteral("form_id"), -1},
                  {QStringLiteral("version"), -1}});
    out.row({textCell(QStringLiteral("Inventário florestal — %1").arg(title)),
             textCell(summary.formId), textCell(summary.version)});
    out.end();
    out.commit();
    return summary;
}

}  // namespace spreadsheet
