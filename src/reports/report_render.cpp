#include "reports/report_render.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <kainjow/mustache.hpp>
#include <map>
#include <mutex>
#include <set>

#include "reports/number_format.h"
#include "reports/record_cells.h"
#include "reports/report_sections.h"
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

// The suffix must be a whole number from 0 to 9. In "x:12" or "x:ab" the name is returned uncut,
// colon included, with decimals -1, so the lookups that follow search for that full text. A colon
// in first position is not taken as a separator, since it would leave an empty base.
Name splitName(const QString& name) {
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        const int d = name.mid(colon + 1).toInt(&ok);
        if (ok && d >= 0 && d <= 9) return {name.left(colon), d};
    }
    return {name, -1};
}

// The mustache engine works on std::string, so text goes in as UTF-8 here and comes back through
// QString::fromStdString.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// Every name the template's tags use, split at the dots of dotted names: the engine builds only
// those, so a large table costs what the template prints, not all its fields.
std::set<QString> usedNames(const ReportTemplate& t) {
    // Captures an optional third brace, the tag's kind character and its name without surrounding
    // blanks. The dot also matches line breaks, so a tag or comment that spans lines is still
    // found. splitAtRecords() uses the same pattern, and the two must agree on what a tag is.
    static const QRegularExpression tag(
        QStringLiteral(R"(\{\{(\{?)\s*([#^/&!>=]?)\s*(.*?)\s*\}?\}\})"),
        QRegularExpression::DotMatchesEverythingOption);
    std::set<QString> names;
    auto it = tag.globalMatch(t.body);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString kind = m.captured(2);
        // Comments and partials carry no data name.
        if (kind == u"!" || kind == u">") continue;
        // The scans here look for double braces only. After a change of delimiters they would miss
        // the names that follow, so the template is refused before anything is read.
        if (kind == u"=")
            throw store::Error(
                QStringLiteral("O modelo de relatório %1 não pode ser usado: a troca "
                               "de delimitadores ({{= =}}) não é aceita.")
                    .arg(t.path));
        // "totais.vt:2" yields "totais" and "vt:2". The ":2" stays because the engine looks values
        // up by the exact text in the tag, so the value must be set under that text.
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
    static const std::set<QString> names = {"titulo",
                                            "populacao",
                                            "populacao_nome",
                                            "data",
                                            "hora",
                                            "tabela",
                                            "quantidade",
                                            "n_up",
                                            "n_us",
                                            "gl_e",
                                            "gl_d",
                                            "gl_t",
                                            "classes",
                                            "qualidades",
                                            "registros",
                                            "totais",
                                            "medias",
                                            "populacao_descricao",
                                            "classes_ativas",
                                            "area_populacao",
                                            "area_us",
                                            "arvores",
                                            "arvores_ha",
                                            "especies",
                                            "linha",
                                            "primeiro",
                                            "ultimo",
                                            "par",
                                            "notas_estimativas"};
    return names;
}

// The order is the measure index used throughout: v is 0, g is 1, f is 2. The searches in "vgf"
// further down depend on the same order.
constexpr char measures[3] = {'v', 'g', 'f'};

// Where a printed value comes from.
struct Value {
    enum class Kind { Column, Sum, Label, Line, KeyPart } kind = Kind::Column;
    int column = -1;
    int measure = 0;   // Sum: 0 v, 1 g, 2 f
    int dapClass = 0;  // Sum: 1..12, or 0 for all classes
    int quality = 0;   // Sum: 1..4, or 0 for all qualities
    const QStringList* labels = nullptr;
    int decimals = -1;
    int part = 0;  // KeyPart: 0 population, 1 species, 2 primary unit, 3 secondary unit,
                   // 4 the species code of a statistics key ("Pop_01_MMB": MMB)
};

// The parts of a result table's key: "S00_0043_2" (species, primary and secondary unit of the
// calculation memory), "Pop_01\\0043_S00" (population, unit and species) or "Pop_01\\0043".
QString keyPart(const QString& key, int part) {
    QString population, unit, subPlot, species;
    if (const qsizetype slash = key.indexOf(u'\\'); slash >= 0) {
        // With a backslash the first underscore after it ends the unit: "Pop_01\0043_S00" gives
        // population "Pop_01", unit "0043" and species "S00". Underscores in the population do no
        // harm, because it is cut off first.
        population = key.left(slash);
        const QString rest = key.mid(slash + 1);
        const qsizetype cut = rest.indexOf(u'_');
        unit = cut >= 0 ? rest.left(cut) : rest;
        if (cut >= 0) species = rest.mid(cut + 1);
    } else {
        QStringList parts = key.split(u'_');
        // The last two parts are taken from the end, so a species that itself contains underscores
        // survives: "A_B_0043_2" gives secondary unit "2", primary unit "0043" and species "A_B".
        // With fewer than three parts the whole key counts as the species.
        if (parts.size() >= 3) {
            subPlot = parts.takeLast();
            unit = parts.takeLast();
        }
        species = parts.join(u'_');
    }
    const QString* parts[] = {&population, &species, &unit, &subPlot};
    return part >= 0 && part < 4 ? parts[part]->trimmed() : QString();
}

class Table {
public:
    explicit Table(const ReportTable* t) : t_(t) {
        if (!t_) return;
        hasAccumulators_ = true;
        // Looks up the 3 x 12 x 4 = 144 columns "vc1q1" to "fc12q4". One missing column turns the
        // accumulators off for the whole table, so code that passes the hasAccumulators() test can
        // index a row with acc_ without meeting -1.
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
    // The value of one class and quality field of a record.
    double accumulator(const Row& row, int measure, int dapClass, int quality) const {
        // Class and quality are 1-based, the measure is 0-based. Call it only when
        // hasAccumulators() is true.
        return row[acc_[measure][dapClass - 1][quality - 1]].toDouble();
    }
    void addAccumulatorColumns(std::vector<int>& columns, const bool (&measuresUsed)[3]) const {
        for (int m = 0; m < 3; ++m)
            if (measuresUsed[m])
                for (const auto& k : acc_[m])
                    for (const int c : k) columns.push_back(c);
    }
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
        static const QStringList keyNames = {"chave_populacao", "chave_especie", "chave_up",
                                             "chave_us", "codigo"};
        if (const qsizetype part = keyNames.indexOf(n.base); part >= 0) {
            const int c = t_->column(QStringLiteral("sp_amo_fisio"));
            if (c < 0) return std::nullopt;
            v.kind = Value::Kind::KeyPart;
            v.column = c;
            v.part = int(part);
            return v;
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

    // Decides which values enter the totals and means. Line numbers, labels and key parts are
    // excluded, as are text, memo and boolean columns.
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
        // Only Column and Sum values belong here, so callers check isNumeric() first: any other
        // kind would fall through to the accumulator loop.
        if (v.kind == Value::Kind::Column) return row[v.column].toDouble();
        double s = 0;
        for (int k = 1; k <= 12; ++k) {
            // A filter of 0 lets every index pass.
            if (v.dapClass && k != v.dapClass) continue;
            for (int q = 1; q <= 4; ++q) {
                if (v.quality && q != v.quality) continue;
                s += row[acc_[v.measure][k - 1][q - 1]].toDouble();
            }
        }
        return s;
    }

    // Decimals given in the template win. Without them whole-number columns print none, and the
    // rest take the default of brazilianNumber().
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
            case Value::Kind::KeyPart:
                if (v.part == 4) return statisticsCode(row[v.column].toString());
                return keyPart(row[v.column].toString(), v.part);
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

    // A key of stat.mdb "0" is the population's tag (its folder's name), "_" and the code.
    QString statisticsCode(const QString& key) const {
        const QString tag = QFileInfo(QFileInfo(t_->databasePath).absolutePath()).fileName() + u'_';
        return key.startsWith(tag) ? key.mid(tag.size()) : key;
    }
    int acc_[3][12][4]{};
};

// Names of a class or quality entry: numero, inferior, superior, v, g, f (each with ":d").
struct EntryName {
    // The name as written in the template, suffix included, which is the key the engine will ask
    // for; base is the same name without the suffix.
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
    // Builds one object per class with its number, limits and enabled flag under the names the
    // template uses. With an empty `sums` the v, g and f names are left unset; the root list is
    // made that way.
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
            else if (sums && (n.base == u"v" || n.base == u"g" || n.base == u"f")) {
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

struct ReportContent::Impl {
    ReportTemplate tmpl;
    ReportContext context;
    const ReportTable* rt = nullptr;
    std::optional<Table> table;
    std::vector<std::pair<std::string, Value>> values;  // record scope
    std::vector<EntryName> entries;
    bool wantClasses = false, wantQualities = false, sums = false;
    std::vector<int> wanted;  // the columns the template prints
    bool measuresUsed[3]{};   // v, g, f of the class and quality fields
    int count = 0;
    bool split = false;
    mu::data root{mu::data::type::object};
    std::optional<mu::mustache> recordEngine;
    std::optional<RecordCells> recordCells;  // the rows' cells without the engine's data
    std::mutex mutex;
    // Buffer for the record last read. record() overwrites it, and the sums and totals are taken
    // from it straight afterwards.
    Row row;

    // Record i (read into `row`) as the template sees it.
    mu::data record(int i) {
        rt->read(i, wanted, row);
        mu::data record{mu::data::type::object};
        record.set("primeiro", flag(i == 0));
        record.set("ultimo", flag(i == count - 1));
        // Counts from 1, so the second record (i = 1) is the first even one.
        record.set("par", flag((i + 1) % 2 == 0));
        // An empty field is left out of the record: {{#campo}}…{{/campo}} prints nothing for it.
        for (const auto& [key, v] : values)
            if (const QString text = table->text(row, i + 1, v); !text.isEmpty())
                record.set(key, utf8(text));
        if (sums && (wantClasses || wantQualities)) {
            double cls[3][12]{}, qual[3][4]{};
            // Reads the row filled at the top of this method, so it must follow the read.
            classAndQualitySums(cls, qual);
            if (wantClasses)
                record.set("classes", classList(context.facts, entries,
                                                [&](int m, int k) { return cls[m][k - 1]; }));
            if (wantQualities)
                record.set("qualidades",
                           qualityList(entries, [&](int m, int q) { return qual[m][q - 1]; }));
        }
        return record;
    }

    // Adds to the arrays instead of setting them. record() passes zeroed arrays to get one
    // record's sums, while the totals pass hands over the same arrays for record after record.
    void classAndQualitySums(double (&cls)[3][12], double (&qual)[3][4]) const {
        for (int m = 0; m < 3; ++m)
            if (measuresUsed[m])
                for (int k = 1; k <= 12; ++k)
                    for (int q = 1; q <= 4; ++q) {
                        // The same value goes into its class and its quality, so one pass over the
                        // 48 fields of a measure gives both breakdowns.
                        const double x = table->accumulator(row, m, k, q);
                        cls[m][k - 1] += x;
                        qual[m][q - 1] += x;
                    }
    }

    std::string render(mu::mustache& engine, const mu::data& data) const {
        const std::string html = engine.render(data);
        // A template can also fail while it is rendered, so the engine is checked again here
        // although compile() has already checked it.
        if (!engine.is_valid()) throw broken(engine);
        return html;
    }
    store::Error broken(const mu::mustache& engine) const {
        return store::Error(QStringLiteral("O modelo de relatório %1 está com defeito: %2")
                                .arg(tmpl.path, QString::fromStdString(engine.error_message())));
    }
    mu::mustache compile(const QString& text) const {
        mu::mustache engine(utf8(text));
        if (!engine.is_valid()) throw broken(engine);
        return engine;
    }
};

namespace {

// The template cut around its records section: `{{#registros}}` at the top level, once.
struct RecordSplit {
    QString before, inner, after;
    bool ok = false;
};

// Walks the tags with a stack of open sections. "A{{#registros}}B{{/registros}}C" gives before
// "A", inner "B" and after "C". If the section is missing, nested, repeated or badly closed, ok
// stays false and the caller renders the template as a whole.
RecordSplit splitAtRecords(const QString& body) {
    static const QRegularExpression tag(
        QStringLiteral(R"(\{\{(\{?)\s*([#^/&!>=]?)\s*(.*?)\s*\}?\}\})"),
        QRegularExpression::DotMatchesEverythingOption);
    RecordSplit split;
    QStringList open;
    qsizetype start = -1, innerStart = -1;
    auto it = tag.globalMatch(body);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString kind = m.captured(2), name = m.captured(3);
        if (kind == u"#" || kind == u"^") {
            if (kind == u"#" && name == u"registros") {
                if (!open.isEmpty() || start >= 0) return {};  // nested or twice: not split
                start = m.capturedStart();
                innerStart = m.capturedEnd();
            }
            open << name;
        } else if (kind == u"/") {
            // A closing tag that does not match the innermost open section ends the attempt. The
            // engine then gets the whole text and can report the defect itself.
            if (open.isEmpty() || open.last() != name) return {};
            open.removeLast();
            // An inverted {{^registros}} section closes under the same name. Before the records it
            // is passed over because start is still -1, and after them because inner is already
            // filled.
            if (open.isEmpty() && name == u"registros" && start >= 0 && split.inner.isNull()) {
                split.before = body.left(start);
                split.inner = body.mid(innerStart, m.capturedStart() - innerStart);
                split.after = body.mid(m.capturedEnd());
            }
        }
    }
    split.ok = start >= 0 && !split.inner.isNull();
    return split;
}

}  // namespace

int ReportContent::records() const {
    // A report rendered in one piece answers 0 even when its table has rows, because its records
    // are already inside `lead`.
    return impl && impl->split ? impl->count : 0;
}

QString ReportContent::record(int k) const {
    // Needs k from 0 to records() - 1; recordEngine is filled only for a split report. The lock
    // covers the row buffer and the "registros" entry of the root, both of which this call
    // overwrites.
    std::lock_guard lock(impl->mutex);
    mu::data list{mu::data::type::list};
    list.push_back(impl->record(k));
    // A list of one makes the section in recordEngine run once, with the root's names still
    // reachable from inside the record.
    impl->root.set("registros", list);
    return QString::fromStdString(impl->render(*impl->recordEngine, impl->root));
}

namespace {

// The record's names for the program of its cells.
class ContentNames : public RecordNames {
public:
    explicit ContentNames(const ReportContent::Impl& r) : r_(r) {
        for (size_t j = 0; j < r.values.size(); ++j) index_.emplace(r.values[j].first, int(j));
    }
    int value(const std::string& key) const override {
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : it->second;
    }
    bool recordList(bool qualities) const override {
        return r_.sums && (qualities ? r_.wantQualities : r_.wantClasses);
    }
    std::optional<std::pair<int, int>> entrySum(const std::string& key) const override {
        for (const EntryName& e : r_.entries)
            if (e.key == key && (e.base == u"v" || e.base == u"g" || e.base == u"f"))
                return std::pair{int(std::string("vgf").find(e.base.toLatin1().at(0))), e.decimals};
        return std::nullopt;
    }
    const mu::data& root() const override { return r_.root; }

private:
    const ReportContent::Impl& r_;
    std::map<std::string, int> index_;
};

// Record k (read into the content's row) for the program of its cells: texts formatted when
// first asked for, the class and quality sums added once.
class ContentRecord : public RecordFields {
public:
    ContentRecord(ReportContent::Impl& r, int k) : r_(r), k_(k), texts_(r.values.size()) {}
    QString text(int value) override {
        auto& t = texts_[size_t(value)];
        if (!t) t = r_.table->text(r_.row, k_ + 1, r_.values[size_t(value)].second);
        return *t;
    }
    bool mark(int which) override {
        return which == 0 ? k_ == 0 : which == 1 ? k_ == r_.count - 1 : (k_ + 1) % 2 == 0;
    }
    QString sum(bool qualities, int measure, int entry, int decimals) override {
        if (!summed_) {
            r_.classAndQualitySums(cls_, qual_);
            summed_ = true;
        }
        return entryNumber(qualities ? qual_[measure][entry - 1] : cls_[measure][entry - 1],
                           decimals);
    }

private:
    ReportContent::Impl& r_;
    int k_;
    std::vector<std::optional<QString>> texts_;
    bool summed_ = false;
    double cls_[3][12]{}, qual_[3][4]{};
};

}  // namespace

std::vector<QString> ReportContent::cells(int k) const {
    {
        std::lock_guard lock(impl->mutex);
        if (impl->recordCells) {
            impl->rt->read(k, impl->wanted, impl->row);
            ContentRecord record(*impl, k);
            return impl->recordCells->cells(record);
        }
    }
    return cellTexts(record(k));
}

// Gives the caller a snapshot handle of the table to hold while it reads several records, or an
// empty handle when there is no table. The mutex is released on return and the handle stays with
// the caller.
std::shared_ptr<void> ReportContent::reading() const {
    if (!impl || !impl->rt) return {};
    std::lock_guard lock(impl->mutex);
    return impl->rt->snapshot();
}

QString ReportContent::html() const {
    // reading() has let go of the mutex by the time the loop starts. That matters because record()
    // locks it for each record and std::mutex cannot be locked twice by one thread.
    const std::shared_ptr<void> held = reading();
    QString html = lead + tableOpen;
    for (int k = 0; k < records(); ++k) html += record(k);
    return html + tableRest + trailer;
}

ReportContent renderReportContent(const ReportTemplate& tmpl, ReportContext context) {
    auto impl = std::make_shared<ReportContent::Impl>();
    ReportContent::Impl& r = *impl;
    r.tmpl = tmpl;
    r.context = std::move(context);
    r.rt = r.context.table ? &*r.context.table : nullptr;
    r.table.emplace(r.rt);
    const Table& table = *r.table;

    const std::set<QString> used = usedNames(tmpl);
    for (const QString& name : used)
        if (auto v = table.resolve(name)) r.values.emplace_back(utf8(name), *v);
    r.entries = entryNames(used);
    r.wantClasses = used.count(QStringLiteral("classes")) > 0;
    r.wantQualities = used.count(QStringLiteral("qualidades")) > 0;
    r.sums = table.hasAccumulators();
    bool wantsAccumulators = r.sums && (r.wantClasses || r.wantQualities);
    for (const auto& [key, v] : r.values) {
        if (v.kind == Value::Kind::Column || v.kind == Value::Kind::Label ||
            v.kind == Value::Kind::KeyPart)
            r.wanted.push_back(v.column);
        if (v.kind == Value::Kind::Sum) {
            wantsAccumulators = true;
            r.measuresUsed[v.measure] = true;
        }
    }
    for (const EntryName& e : r.entries)
        if (e.base == u"v" || e.base == u"g" || e.base == u"f")
            r.measuresUsed[std::string("vgf").find(e.base.toLatin1().at(0))] = true;
    if (wantsAccumulators) table.addAccumulatorColumns(r.wanted, r.measuresUsed);
    std::sort(r.wanted.begin(), r.wanted.end());
    r.wanted.erase(std::unique(r.wanted.begin(), r.wanted.end()), r.wanted.end());

    mu::data& root = r.root;
    const ReportContext& c = r.context;
    root.set("titulo", utf8(c.title));
    root.set("populacao", utf8(QDir::toNativeSeparators(c.population.folder())));
    root.set("populacao_nome", utf8(QFileInfo(c.population.folder()).fileName()));
    root.set("populacao_descricao",
             utf8(c.facts.areaNome.trimmed().isEmpty() ? QFileInfo(c.population.folder()).fileName()
                                                       : c.facts.areaNome.trimmed()));
    root.set("data", utf8(c.printedAt.toString(QStringLiteral("dd/MM/yyyy"))));
    root.set("hora", utf8(c.printedAt.toString(QStringLiteral("HH:mm"))));
    const PopulationFacts& f = c.facts;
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
    if (r.wantClasses) root.set("classes", classList(f, r.entries, {}));
    // {{#notas_estimativas}}{{texto}}{{/notas_estimativas}}: a negative lower limit, the
    // sampling fraction of a finite population.
    {
        mu::data notes{mu::data::type::list};
        for (const QString& note : f.estimateNotes) {
            mu::data entry{mu::data::type::object};
            entry.set("texto", utf8(note));
            notes.push_back(entry);
        }
        root.set("notas_estimativas", notes);
    }
    root.set("area_populacao", utf8(brazilianNumber(f.areaPop, 2)));
    root.set("area_us", utf8(brazilianNumber(f.areaUs)));
    if (used.count(QStringLiteral("arvores")) || used.count(QStringLiteral("arvores_ha")) ||
        used.count(QStringLiteral("especies"))) {
        const PopulationSummary summary = loadPopulationSummary(c.population, f.headers);
        if (summary.trees >= 0) root.set("arvores", utf8(brazilianNumber(summary.trees, 0)));
        if (summary.treesPerHectare >= 0)
            root.set("arvores_ha", utf8(brazilianNumber(summary.treesPerHectare, 1)));
        if (summary.species >= 0) root.set("especies", utf8(QString::number(summary.species)));
    }
    // The statistics of the number of trees per hectare, under the names of the stored fields
    // with "Arv" for the measure (x_Arv_ha, sx_Arv_ha, li_Arv_ha, …).
    const QStringList treeFields = stats::statisticsFieldNames(treeCountMeasure);
    if (std::any_of(used.begin(), used.end(),
                    [&](const QString& name) { return treeFields.contains(splitName(name).base); }))
        if (const auto trees = loadTreeCountStatistics(c.population, f)) {
            const auto values = stats::statisticsValues(*trees);
            for (const QString& name : used) {
                const Name n = splitName(name);
                const qsizetype at = treeFields.indexOf(n.base);
                if (at >= 0)
                    root.set(utf8(name), utf8(n.decimals < 0 ? brazilianNumber(values[size_t(at)])
                                                             : brazilianNumber(values[size_t(at)],
                                                                               n.decimals)));
            }
        }
    root.set("classes_ativas",
             utf8(QString::number(std::count_if(f.classes.begin(), f.classes.end(),
                                                [](const auto& k) { return k.enabled; }))));
    if (r.wantQualities) root.set("qualidades", qualityList(r.entries, {}));

    r.count = r.rt ? r.rt->size() : 0;
    root.set("quantidade", utf8(brazilianNumber(r.count, 0)));
    const RecordSplit split = splitAtRecords(tmpl.body);
    if (r.rt) {
        root.set("tabela", utf8(QStringLiteral("%1/%2").arg(
                               QFileInfo(r.rt->databasePath).fileName(), r.rt->table)));
        // {{#tabela_Nome}}: the other tables of the file.
        std::vector<FieldTag> tags;
        for (const QString& name : used) {
            const Name n = splitName(name);
            tags.push_back({utf8(name), n.base, n.decimals});
        }
        addTableSections(root, r.rt->databasePath, used, tags);
        // The totals: one pass over the records before any is printed.
        std::vector<double> totals(r.values.size(), 0.0);
        double classTotals[3][12]{}, qualityTotals[3][4]{};
        mu::data records{mu::data::type::list};
        const bool wantTotals =
            used.count(QStringLiteral("totais")) > 0 || used.count(QStringLiteral("medias")) > 0;
        const std::shared_ptr<void> held = r.rt->snapshot();
        if (wantTotals || !split.ok)
            for (int i = 0; i < r.count; ++i) {
                if (!split.ok) {
                    records.push_back(r.record(i));
                } else {
                    r.rt->read(i, r.wanted, r.row);
                }
                for (size_t j = 0; j < r.values.size(); ++j)
                    if (table.isNumeric(r.values[j].second))
                        totals[j] += table.number(r.row, r.values[j].second);
                if (r.sums && (r.wantClasses || r.wantQualities))
                    r.classAndQualitySums(classTotals, qualityTotals);
            }
        mu::data total{mu::data::type::object};
        for (size_t j = 0; j < r.values.size(); ++j)
            if (table.isNumeric(r.values[j].second))
                total.set(r.values[j].first, utf8(table.format(totals[j], r.values[j].second)));
        if (r.sums && r.wantClasses)
            total.set("classes",
                      classList(f, r.entries, [&](int m, int k) { return classTotals[m][k - 1]; }));
        if (r.sums && r.wantQualities)
            total.set("qualidades", qualityList(r.entries, [&](int m, int q) {
                          return qualityTotals[m][q - 1];
                      }));
        root.set("totais", total);
        // The means over the primary units, for tables of values per hectare: a sum of those
        // over the units means nothing.
        if (f.headers > 0) {
            const double n = f.headers;
            mu::data mean{mu::data::type::object};
            for (size_t j = 0; j < r.values.size(); ++j)
                if (table.isNumeric(r.values[j].second))
                    mean.set(r.values[j].first,
                             utf8(table.format(totals[j] / n, r.values[j].second)));
            if (r.sums && r.wantClasses)
                mean.set("classes", classList(f, r.entries, [&](int m, int k) {
                             return classTotals[m][k - 1] / n;
                         }));
            if (r.sums && r.wantQualities)
                mean.set("qualidades", qualityList(r.entries, [&](int m, int q) {
                             return qualityTotals[m][q - 1] / n;
                         }));
            root.set("medias", mean);
        }
        root.set("registros", records);
    } else {
        root.set("registros", mu::data{mu::data::type::list});
    }

    ReportContent content;
    content.impl = impl;
    if (!split.ok || !r.rt) {
        mu::mustache engine = r.compile(tmpl.body);
        content.lead = QString::fromStdString(r.render(engine, root));
        return content;
    }
    // The text around the records sees them as present or absent ({{^registros}}).
    mu::data presence{mu::data::type::list};
    if (r.count > 0) presence.push_back(mu::data{mu::data::type::object});
    root.set("registros", presence);
    mu::mustache beforeEngine = r.compile(split.before), afterEngine = r.compile(split.after);
    const QString before = QString::fromStdString(r.render(beforeEngine, root));
    const QString after = QString::fromStdString(r.render(afterEngine, root));
    r.recordEngine.emplace(
        r.compile(QStringLiteral("{{#registros}}%1{{/registros}}").arg(split.inner)));
    r.split = true;
    r.recordCells = compileRecordCells(split.inner, ContentNames(r));
    static const QRegularExpression breaks(QStringLiteral("<(br|p|div|li|table|h\\d)[\\s/>]"),
                                           QRegularExpression::CaseInsensitiveOption);
    content.singleLineRecords = !split.inner.contains(breaks);

    const qsizetype table0 = before.lastIndexOf(QStringLiteral("<table"), -1, Qt::CaseInsensitive);
    const qsizetype tableEnd = after.indexOf(QStringLiteral("</table"), 0, Qt::CaseInsensitive);
    const qsizetype tableEndClose = tableEnd >= 0 ? after.indexOf(u'>', tableEnd) : -1;
    if (table0 >= 0 && before.indexOf(QStringLiteral("</table"), table0, Qt::CaseInsensitive) < 0 &&
        tableEndClose >= 0) {
        content.lead = before.left(table0);
        content.tableOpen = before.mid(table0);
        content.tableRest = after.left(tableEndClose + 1);
        content.trailer = after.mid(tableEndClose + 1);
    } else {
        content.lead = before;
        content.trailer = after;
    }
    return content;
}

QString renderReportHtml(const ReportTemplate& tmpl, const ReportContext& context) {
    return renderReportContent(tmpl, context).html();
}

}  // namespace reports
