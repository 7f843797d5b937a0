#include "reports/report_render.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <kainjow/mustache.hpp>
#include <set>

#include "reports/number_format.h"
#include "stats/cluster_statistics.h"
#include "store/error.h"

namespace reports {

namespace {

namespace mu = kainjow::mustache;

using Row = std::vector<QVariant>;

// "x_Vol_ha:2" is the field x_Vol_ha with 2 decimals; a name without ":" keeps the default.
struct Name {
    QString base;
    int decimals = -1;
};

Name splitName(const QString& name) {
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        const int d = name.mid(colon + 1).toInt(&ok);
        if (ok && d >= 0 && d <= 9) return {name.left(colon), d};
    }
    return {name, -1};
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

// Every name the template's tags use, split at the dots of dotted names: the engine builds only
// those, so a large table costs what the template prints, not all its fields.
std::set<QString> usedNames(const ReportTemplate& t) {
    static const QRegularExpression tag(
        QStringLiteral(R"(\{\{(\{?)\s*([#^/&!>=]?)\s*(.*?)\s*\}?\}\})"),
        QRegularExpression::DotMatchesEverythingOption);
    std::set<QString> names;
    auto it = tag.globalMatch(t.body);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString kind = m.captured(2);
        if (kind == u"!" || kind == u">") continue;
        if (kind == u"=")
            throw store::Error(
                QStringLiteral("O modelo de relatório %1 não pode ser usado: a troca "
                               "de delimitadores ({{= =}}) não é aceita.")
                    .arg(t.path));
        for (const QString& part : m.captured(3).split(u'.', Qt::SkipEmptyParts))
            names.insert(part);
    }
    return names;
}

// Labels of the option groups of the sample-unit headers, by stored code.
struct LabelSet {
    const char* field;
    QStringList labels;  // code 1 at position 0
};
const std::vector<LabelSet>& labelSets() {
    static const std::vector<LabelSet> sets = {
        {"Zona", {"I", "II", "III", "IV", "V", "VI"}},
        {"Topografia",
         {QStringLiteral("Plana"), QStringLiteral("Ondulada"), QStringLiteral("Acidentada")}},
        {"Rocha", {QStringLiteral("Sim"), QStringLiteral("Não")}},
    };
    return sets;
}

const std::set<QString>& reservedNames() {
    static const std::set<QString> names = {
        "titulo",    "populacao", "populacao_nome", "data",     "hora",   "tabela",  "quantidade",
        "n_up",      "n_us",      "gl_e",           "gl_d",     "gl_t",   "classes", "qualidades",
        "registros", "totais",    "linha",          "primeiro", "ultimo", "par"};
    return names;
}

constexpr char measures[3] = {'v', 'g', 'f'};

// Where a printed value comes from.
struct Value {
    enum class Kind { Column, Sum, Label, Line } kind = Kind::Column;
    int column = -1;
    int measure = 0;   // Sum: 0 v, 1 g, 2 f
    int dapClass = 0;  // Sum: 1..12, or 0 for all classes
    int quality = 0;   // Sum: 1..4, or 0 for all qualities
    const QStringList* labels = nullptr;
    int decimals = -1;
};

class Table {
public:
    explicit Table(const ReportTable* t) : t_(t) {
        if (!t_) return;
        hasAccumulators_ = true;
        for (int m = 0; m < 3; ++m)
            for (int k = 1; k <= 12; ++k)
                for (int q = 1; q <= 4; ++q) {
                    const int c = t_->column(
                        QStringLiteral("%1c%2q%3").arg(QChar(measures[m])).arg(k).arg(q));
                    acc_[m][k - 1][q - 1] = c;
                    if (c < 0) hasAccumulators_ = false;
                }
    }
    bool hasAccumulators() const { return hasAccumulators_; }
    const ReportTable* table() const { return t_; }

    // A name of the record scope, or nothing when the record has no such value.
    std::optional<Value> resolve(const QString& name) const {
        const Name n = splitName(name);
        Value v;
        v.decimals = n.decimals;
        if (n.base == u"linha") {
            v.kind = Value::Kind::Line;
            return v;
        }
        if (!t_) return std::nullopt;
        if (const int c = t_->column(n.base); c >= 0) {
            // The report's own names ({{data}}, the day of printing) are not taken for a field
            // spelt otherwise ("Data" of the headers).
            if (reservedNames().count(n.base) && t_->columns[c].name != n.base) return std::nullopt;
            v.column = c;
            return v;
        }
        if (hasAccumulators_) {
            static const QRegularExpression sum(
                QStringLiteral("^([vgf])(c|q)(\\d{1,2})$|^([vgf])t$"));
            const auto m = sum.match(n.base);
            if (m.hasMatch()) {
                v.kind = Value::Kind::Sum;
                const QString letter = m.captured(1).isEmpty() ? m.captured(4) : m.captured(1);
                v.measure = int(std::string("vgf").find(letter.toLatin1().at(0)));
                if (!m.captured(2).isEmpty()) {
                    const int i = m.captured(3).toInt();
                    if (m.captured(2) == u"c" && i >= 1 && i <= 12)
                        v.dapClass = i;
                    else if (m.captured(2) == u"q" && i >= 1 && i <= 4)
                        v.quality = i;
                    else
                        return std::nullopt;
                }
                return v;
            }
        }
        for (const LabelSet& set : labelSets()) {
            if (n.base.compare(QStringLiteral("%1_texto").arg(QLatin1String(set.field)),
                               Qt::CaseInsensitive) != 0)
                continue;
            const int c = t_->column(QLatin1String(set.field));
            if (c < 0) return std::nullopt;
            v.kind = Value::Kind::Label;
            v.column = c;
            v.labels = &set.labels;
            return v;
        }
        return std::nullopt;
    }

    bool isNumeric(const Value& v) const {
        if (v.kind == Value::Kind::Sum) return true;
        if (v.kind != Value::Kind::Column) return false;
        const auto type = t_->columns[v.column].type;
        return type != store::FieldType::Text && type != store::FieldType::Memo &&
               type != store::FieldType::Boolean;
    }
    bool isWhole(const Value& v) const {
        if (v.kind != Value::Kind::Column) return false;
        const auto type = t_->columns[v.column].type;
        return type == store::FieldType::Short || type == store::FieldType::Long;
    }

    // The number of a numeric value in a record (null fields count as 0).
    double number(const Row& row, const Value& v) const {
        if (v.kind == Value::Kind::Column) return row[v.column].toDouble();
        double s = 0;
        for (int k = 1; k <= 12; ++k) {
            if (v.dapClass && k != v.dapClass) continue;
            for (int q = 1; q <= 4; ++q) {
                if (v.quality && q != v.quality) continue;
                s += row[acc_[v.measure][k - 1][q - 1]].toDouble();
            }
        }
        return s;
    }

    QString format(double x, const Value& v) const {
        if (v.decimals >= 0) return brazilianNumber(x, v.decimals);
        return isWhole(v) ? brazilianNumber(x, 0) : brazilianNumber(x);
    }

    QString text(const Row& row, int line, const Value& v) const {
        switch (v.kind) {
            case Value::Kind::Line:
                return QString::number(line);
            case Value::Kind::Label: {
                const QVariant& x = row[v.column];
                const int code = x.toInt();
                if (x.isNull() || code < 1 || code > v.labels->size()) return x.toString();
                return v.labels->at(code - 1);
            }
            case Value::Kind::Sum:
                return format(number(row, v), v);
            case Value::Kind::Column:
                break;
        }
        const QVariant& x = row[v.column];
        if (x.isNull()) return {};
        const auto type = t_->columns[v.column].type;
        if (type == store::FieldType::Text || type == store::FieldType::Memo) return x.toString();
        if (type == store::FieldType::Boolean)
            return x.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
        bool ok = false;
        const double d = x.toDouble(&ok);
        return ok ? format(d, v) : x.toString();
    }

private:
    const ReportTable* t_;
    bool hasAccumulators_ = false;
    int acc_[3][12][4]{};
};

// Names of a class or quality entry: numero, inferior, superior, v, g, f (each with ":d").
struct EntryName {
    std::string key;
    QString base;
    int decimals;
};

std::vector<EntryName> entryNames(const std::set<QString>& used) {
    std::vector<EntryName> out;
    for (const QString& name : used) {
        const Name n = splitName(name);
        if (n.base == u"numero" || n.base == u"inferior" || n.base == u"superior" ||
            n.base == u"v" || n.base == u"g" || n.base == u"f")
            out.push_back({utf8(name), n.base, n.decimals});
    }
    return out;
}

QString entryNumber(double x, int decimals) {
    return decimals >= 0 ? brazilianNumber(x, decimals) : brazilianNumber(x);
}

mu::data flag(bool b) {
    return mu::data{b ? mu::data::type::bool_true : mu::data::type::bool_false};
}

// The 12 DAP classes; `sums(measure, class)` gives the class values of a record or of the totals.
mu::data classList(const PopulationFacts& facts, const std::vector<EntryName>& names,
                   const std::function<double(int, int)>& sums) {
    mu::data list{mu::data::type::list};
    for (int k = 1; k <= 12; ++k) {
        mu::data entry{mu::data::type::object};
        const auto& c = facts.classes[k - 1];
        entry.set("ativa", flag(c.enabled));
        for (const EntryName& n : names) {
            if (n.base == u"numero")
                entry.set(n.key, utf8(QString::number(k)));
            else if (n.base == u"inferior")
                entry.set(n.key, utf8(entryNumber(c.lower, n.decimals)));
            else if (n.base == u"superior")
                entry.set(n.key, utf8(entryNumber(c.upper, n.decimals)));
            else if (sums) {
                const int m = int(std::string("vgf").find(n.base.toLatin1().at(0)));
                entry.set(n.key, utf8(entryNumber(sums(m, k), n.decimals)));
            }
        }
        list.push_back(entry);
    }
    return list;
}

mu::data qualityList(const std::vector<EntryName>& names,
                     const std::function<double(int, int)>& sums) {
    mu::data list{mu::data::type::list};
    for (int q = 1; q <= 4; ++q) {
        mu::data entry{mu::data::type::object};
        for (const EntryName& n : names) {
            if (n.base == u"numero")
                entry.set(n.key, utf8(QString::number(q)));
            else if (n.base == u"v" || n.base == u"g" || n.base == u"f") {
                const int m = int(std::string("vgf").find(n.base.toLatin1().at(0)));
                entry.set(n.key, utf8(entryNumber(sums(m, q), n.decimals)));
            }
        }
        list.push_back(entry);
    }
    return list;
}

// Degrees of freedom as the statistics divide by them: the true whole numbers (only the place
// in the t table stops at 130).
QString degrees(int value) {
    return QString::number(std::max(value, 0));
}

}  // namespace

QString renderReportHtml(const ReportTemplate& tmpl, const ReportContext& context) {
    const std::set<QString> used = usedNames(tmpl);
    const ReportTable* rt = context.table ? &*context.table : nullptr;
    const Table table(rt);

    std::vector<std::pair<std::string, Value>> values;  // record scope
    for (const QString& name : used)
        if (auto v = table.resolve(name)) values.emplace_back(utf8(name), *v);
    const std::vector<EntryName> entries = entryNames(used);
    const bool wantClasses = used.count(QStringLiteral("classes")) > 0;
    const bool wantQualities = used.count(QStringLiteral("qualidades")) > 0;
    const bool sums = table.hasAccumulators();

    mu::data root{mu::data::type::object};
    root.set("titulo", utf8(context.title));
    root.set("populacao", utf8(QDir::toNativeSeparators(context.populationFolder)));
    root.set("populacao_nome", utf8(QFileInfo(context.populationFolder).fileName()));
    root.set("data", utf8(context.printedAt.toString(QStringLiteral("dd/MM/yyyy"))));
    root.set("hora", utf8(context.printedAt.toString(QStringLiteral("HH:mm"))));
    const PopulationFacts& f = context.facts;
    if (f.headers >= 0) root.set("n_up", utf8(QString::number(f.headers)));
    if (f.nroUs >= 0) root.set("n_us", utf8(QString::number(f.nroUs)));
    if (f.headers >= 0 && f.nroUs >= 0) {
        root.set("gl_e", utf8(degrees(f.headers - 1)));
        root.set("gl_d", utf8(degrees((f.nroUs - 1) * f.headers)));
        root.set("gl_t", utf8(degrees(f.nroUs * f.headers - 1)));
    }
    // Student's t of the run and its degrees of freedom, printable on the reports of every table
    // (the population record holds them as fields of its own).
    if (f.studentDegrees >= 0)
        for (const QString& name : used) {
            const Name n = splitName(name);
            if (n.base == stats::studentDegreesField)
                root.set(utf8(name),
                         utf8(brazilianNumber(double(f.studentDegrees), std::max(n.decimals, 0))));
            else if (n.base == stats::studentTField)
                root.set(utf8(name),
                         utf8(brazilianNumber(f.studentT, n.decimals < 0 ? 4 : n.decimals)));
        }
    if (wantClasses) root.set("classes", classList(f, entries, {}));

    const int count = rt ? int(rt->rows.size()) : 0;
    root.set("quantidade", utf8(brazilianNumber(count, 0)));
    if (rt) {
        root.set("tabela", utf8(QStringLiteral("%1/%2").arg(QFileInfo(rt->databasePath).fileName(),
                                                            rt->table)));
        mu::data records{mu::data::type::list};
        std::vector<double> totals(values.size(), 0.0);
        double classTotals[3][12]{}, qualityTotals[3][4]{};
        for (int i = 0; i < count; ++i) {
            const Row& row = rt->rows[i];
            mu::data record{mu::data::type::object};
            record.set("primeiro", flag(i == 0));
            record.set("ultimo", flag(i == count - 1));
            record.set("par", flag((i + 1) % 2 == 0));
            for (size_t j = 0; j < values.size(); ++j) {
                const Value& v = values[j].second;
                record.set(values[j].first, utf8(table.text(row, i + 1, v)));
                if (table.isNumeric(v)) totals[j] += table.number(row, v);
            }
            if (sums && (wantClasses || wantQualities)) {
                double cls[3][12]{}, qual[3][4]{};
                for (int m = 0; m < 3; ++m)
                    for (int k = 1; k <= 12; ++k)
                        for (int q = 1; q <= 4; ++q) {
                            Value v;
                            v.kind = Value::Kind::Sum;
                            v.measure = m;
                            v.dapClass = k;
                            v.quality = q;
                            const double x = table.number(row, v);
                            cls[m][k - 1] += x;
                            qual[m][q - 1] += x;
                        }
                for (int m = 0; m < 3; ++m) {
                    for (int k = 0; k < 12; ++k) classTotals[m][k] += cls[m][k];
                    for (int q = 0; q < 4; ++q) qualityTotals[m][q] += qual[m][q];
                }
                if (wantClasses)
                    record.set("classes",
                               classList(f, entries, [&](int m, int k) { return cls[m][k - 1]; }));
                if (wantQualities)
                    record.set("qualidades",
                               qualityList(entries, [&](int m, int q) { return qual[m][q - 1]; }));
            }
            records.push_back(record);
        }
        root.set("registros", records);

        mu::data total{mu::data::type::object};
        for (size_t j = 0; j < values.size(); ++j)
            if (table.isNumeric(values[j].second))
                total.set(values[j].first, utf8(table.format(totals[j], values[j].second)));
        if (sums && wantClasses)
            total.set("classes",
                      classList(f, entries, [&](int m, int k) { return classTotals[m][k - 1]; }));
        if (sums && wantQualities)
            total.set("qualidades",
                      qualityList(entries, [&](int m, int q) { return qualityTotals[m][q - 1]; }));
        root.set("totais", total);
    } else {
        root.set("registros", mu::data{mu::data::type::list});
    }

    mu::mustache engine(utf8(tmpl.body));
    if (!engine.is_valid())
        throw store::Error(QStringLiteral("O modelo de relatório %1 está com defeito: %2")
                               .arg(tmpl.path, QString::fromStdString(engine.error_message())));
    const std::string html = engine.render(root);
    if (!engine.is_valid())
        throw store::Error(QStringLiteral("O modelo de relatório %1 está com defeito: %2")
                               .arg(tmpl.path, QString::fromStdString(engine.error_message())));
    return QString::fromStdString(html);
}

}  // namespace reports
