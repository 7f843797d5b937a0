#include "reports/record_cells.h"

#include <QRegularExpression>

namespace reports {

namespace mu = kainjow::mustache;

namespace {

QString decodeEntities(const QString& text) {
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    for (auto m = entity.globalMatch(text); m.hasNext();) {
        const auto e = m.next();
        out += text.mid(last, e.capturedStart() - last);
        const QString name = e.captured(1);
        char32_t code = 0;
        if (name.startsWith(u"#x", Qt::CaseInsensitive))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt();
        else if (name == u"amp")
            code = '&';
        else if (name == u"lt")
            code = '<';
        else if (name == u"gt")
            code = '>';
        else if (name == u"quot")
            code = '"';
        else if (name == u"apos")
            code = '\'';
        else if (name == u"nbsp")
            code = 0xA0;
        if (code)
            out += QString::fromUcs4(&code, 1);
        else
            out += e.captured(0);
        last = e.capturedEnd();
    }
    return out + text.mid(last);
}

bool tagIs(QStringView tag, QLatin1StringView name) {
    if (!tag.startsWith(name, Qt::CaseInsensitive)) return false;
    if (tag.size() == name.size()) return true;
    const QChar next = tag[name.size()];
    return next.isSpace() || next == u'>' || next == u'/';
}

// The escape of the template library (kainjow::mustache::html_escape).
QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) switch (c.unicode()) {
            case '&':
                out += QLatin1StringView("&amp;");
                break;
            case '<':
                out += QLatin1StringView("&lt;");
                break;
            case '>':
                out += QLatin1StringView("&gt;");
                break;
            case '"':
                out += QLatin1StringView("&quot;");
                break;
            case '\'':
                out += QLatin1StringView("&apos;");
                break;
            default:
                out += c;
        }
    return out;
}

bool needsEscape(QStringView text) {
    for (const QChar c : text)
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'') return true;
    return false;
}

}  // namespace

void CellTextReader::endTag() {
    const QStringView tag(tag_);
    if (tagIs(tag, QLatin1StringView("td")) || tagIs(tag, QLatin1StringView("th"))) {
        texts_.emplace_back();
        inCell_ = true;
        space_ = false;
    } else if (tagIs(tag, QLatin1StringView("/td")) || tagIs(tag, QLatin1StringView("/th"))) {
        inCell_ = false;
    } else if (inCell_ && tagIs(tag, QLatin1StringView("br"))) {
        texts_.back() += u'\n';
        space_ = false;
    }
}

void CellTextReader::feed(QStringView html) {
    for (const QChar c : html) {
        if (inTag_) {
            if (c == u'>') {
                endTag();
                inTag_ = false;
            } else {
                tag_ += c;
            }
        } else if (c == u'<') {
            inTag_ = true;
            tag_.truncate(0);
        } else if (inCell_) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                space_ = true;
            } else {
                QString& cell = texts_.back();
                if (space_ && !cell.isEmpty() && !cell.endsWith(u'\n')) cell += u' ';
                space_ = false;
                cell += c;
            }
        }
    }
}

void CellTextReader::feedEscaped(QStringView text) {
    if (needsEscape(text))
        feed(escaped(text));
    else
        feed(text);
}

std::vector<QString> CellTextReader::finish() {
    for (QString& t : texts_)
        if (t.contains(u'&')) t = decodeEntities(t);
    inTag_ = inCell_ = space_ = false;
    return std::move(texts_);
}

std::vector<QString> cellTexts(const QString& rowHtml) {
    CellTextReader reader;
    reader.feed(rowHtml);
    return reader.finish();
}

struct RecordCells::Node {
    enum class Kind { Html, Value, IfValue, IfMark, Sum } kind = Kind::Html;
    QString html;
    int index = 0;     // Value, IfValue: the record value; IfMark: the mark; Sum: the measure
    bool raw = false;  // a {{{name}}} or {{&name}} value: printed as HTML
    bool qualities = false;
    int entry = 0, decimals = -1;
    std::vector<Node> then, otherwise;  // Value: `otherwise` when the record's text is empty
};

namespace {

using Node = RecordCells::Node;

// The tags of the record part as the template library reads them.
struct Tag {
    enum class Kind { Text, Variable, Raw, Section, Inverted, Unsupported } kind = Kind::Text;
    QString text;  // Text
    std::string name;
    std::vector<Tag> children;
};

bool asciiSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

QString trimmed(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && asciiSpace(s[b])) ++b;
    while (e > b && asciiSpace(s[e - 1])) --e;
    return s.mid(b, e - b).toString();
}

std::optional<std::vector<Tag>> parse(const QString& text) {
    std::vector<Tag> top;
    std::vector<std::vector<Tag>*> open{&top};
    std::vector<Tag*> sections;
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        const qsizetype start = text.indexOf(QLatin1StringView("{{"), at);
        if (start < 0) {
            open.back()->push_back({Tag::Kind::Text, text.mid(at), {}, {}});
            break;
        }
        if (start > at) open.back()->push_back({Tag::Kind::Text, text.mid(at, start - at), {}, {}});
        qsizetype contentsAt = start + 2;
        const bool unescaped = start != size - 2 && contentsAt < size && text[contentsAt] == u'{';
        if (unescaped) ++contentsAt;
        const QLatin1StringView end =
            unescaped ? QLatin1StringView("}}}") : QLatin1StringView("}}");
        const qsizetype stop = text.indexOf(end, contentsAt);
        if (stop < 0) return std::nullopt;
        const QString contents = trimmed(QStringView(text).mid(contentsAt, stop - contentsAt));
        at = stop + end.size();
        Tag tag;
        if (unescaped) {
            tag.kind = Tag::Kind::Raw;
            tag.name = contents.toStdString();
        } else if (contents.isEmpty()) {
            tag.kind = Tag::Kind::Variable;
        } else {
            const QChar first = contents[0];
            const std::string rest = trimmed(QStringView(contents).mid(1)).toStdString();
            if (first == u'#' || first == u'^') {
                tag.kind = first == u'#' ? Tag::Kind::Section : Tag::Kind::Inverted;
                tag.name = rest;
                open.back()->push_back(std::move(tag));
                sections.push_back(&open.back()->back());
                open.push_back(&sections.back()->children);
                continue;
            }
            if (first == u'/') {
                if (sections.empty() || sections.back()->name != rest) return std::nullopt;
                sections.pop_back();
                open.pop_back();
                continue;
            }
            if (first == u'!') continue;
            if (first == u'&') {
                tag.kind = Tag::Kind::Raw;
                tag.name = rest;
            } else if (first == u'>' || first == u'=') {
                tag.kind = Tag::Kind::Unsupported;
            } else {
                tag.kind = Tag::Kind::Variable;
                tag.name = contents.toStdString();
            }
        }
        if (tag.kind != Tag::Kind::Variable && tag.kind != Tag::Kind::Raw &&
            tag.kind != Tag::Kind::Unsupported)
            continue;
        open.back()->push_back(std::move(tag));
    }
    if (!sections.empty()) return std::nullopt;
    return top;
}

// Where the lookup of a name stands: innermost last.
struct Scope {
    enum class Kind { Constant, Entry, Record } kind = Kind::Constant;
    const mu::data* data = nullptr;  // Constant
    bool qualities = false;          // Entry
    int entry = 0;                   // Entry: 1-based
};

struct Found {
    enum class Kind { None, Constant, Value, Mark, Sum, RecordList, Unsupported } kind = Kind::None;
    const mu::data* data = nullptr;
    int index = 0;  // Value: record value; Mark: 0 first 1 last 2 even; Sum: measure
    bool qualities = false;
    int entry = 0, decimals = -1;
    size_t record = 0;  // Value: the record's scope, where the lookup goes on when it is empty
};

class Compiler {
public:
    explicit Compiler(const RecordNames& names) : names_(names) {}
    bool unsupported = false;
    std::vector<int> values;

    std::vector<Node> compile(const std::vector<Tag>& tags, std::vector<Scope>& stack) {
        std::vector<Node> out;
        for (const Tag& tag : tags) {
            if (unsupported) return {};
            switch (tag.kind) {
                case Tag::Kind::Text:
                    html(out, tag.text);
                    break;
                case Tag::Kind::Variable:
                case Tag::Kind::Raw:
                    variable(out, find(tag.name, stack, stack.size(), false), tag, stack);
                    break;
                case Tag::Kind::Section:
                case Tag::Kind::Inverted:
                    section(out, find(tag.name, stack, stack.size(), false), tag, stack);
                    break;
                case Tag::Kind::Unsupported:
                    unsupported = true;
                    break;
            }
        }
        return out;
    }

private:
    const RecordNames& names_;

    static void html(std::vector<Node>& out, const QString& text) {
        if (!out.empty() && out.back().kind == Node::Kind::Html)
            out.back().html += text;
        else {
            Node n;
            n.html = text;
            out.push_back(std::move(n));
        }
    }

    void useValue(int index) {
        if (std::find(values.begin(), values.end(), index) == values.end()) values.push_back(index);
    }

    static const mu::data* item(const mu::data& data, const std::string& name) {
        return data.is_object() ? data.get(name) : nullptr;
    }

    // The name in the scopes below `from` (the innermost first), as the template library's
    // context finds it; `skipValue` leaves out the record's value (an empty one is absent).
    Found find(const std::string& name, const std::vector<Scope>& stack, size_t from,
               bool skipValue) const {
        Found f;
        if (name == "." || name.find('.') != std::string::npos || name == "registros") {
            f.kind = Found::Kind::Unsupported;
            return f;
        }
        for (size_t i = from; i-- > 0;) {
            const Scope& s = stack[i];
            if (s.kind == Scope::Kind::Constant) {
                if (s.data)
                    if (const mu::data* d = item(*s.data, name)) {
                        f.kind = Found::Kind::Constant;
                        f.data = d;
                        return f;
                    }
            } else if (s.kind == Scope::Kind::Entry) {
                if (const auto sum = names_.entrySum(name)) {
                    f.kind = Found::Kind::Sum;
                    f.qualities = s.qualities;
                    f.index = sum->first;
                    f.decimals = sum->second;
                    f.entry = s.entry;
                    return f;
                }
                const mu::data* list = item(names_.root(), s.qualities ? "qualidades" : "classes");
                if (list && list->is_list() && size_t(s.entry) <= list->list_value().size())
                    if (const mu::data* d = item(list->list_value()[size_t(s.entry - 1)], name)) {
                        f.kind = Found::Kind::Constant;
                        f.data = d;
                        return f;
                    }
            } else {
                for (const bool qualities : {false, true})
                    if (name == (qualities ? "qualidades" : "classes") &&
                        names_.recordList(qualities)) {
                        f.kind = Found::Kind::RecordList;
                        f.qualities = qualities;
                        return f;
                    }
                if (!skipValue)
                    if (const int v = names_.value(name); v >= 0) {
                        f.kind = Found::Kind::Value;
                        f.index = v;
                        f.record = i;
                        return f;
                    }
                static const char* const marks[] = {"primeiro", "ultimo", "par"};
                for (int m = 0; m < 3; ++m)
                    if (name == marks[m]) {
                        f.kind = Found::Kind::Mark;
                        f.index = m;
                        return f;
                    }
            }
        }
        if (const mu::data* d = item(names_.root(), name)) {
            f.kind = Found::Kind::Constant;
            f.data = d;
        }
        return f;
    }

    static bool oddConstant(const mu::data* d) {
        return d->is_lambda() || d->is_lambda2() || d->is_partial() || d->is_invalid();
    }

    void variable(std::vector<Node>& out, const Found& f, const Tag& tag,
                  std::vector<Scope>& stack) {
        const bool raw = tag.kind == Tag::Kind::Raw;
        switch (f.kind) {
            case Found::Kind::Unsupported:
                unsupported = true;
                return;
            case Found::Kind::Constant:
                if (oddConstant(f.data)) {
                    unsupported = true;
                } else if (f.data->is_string()) {
                    const QString text = QString::fromStdString(f.data->string_value());
                    html(out, raw ? text : escaped(text));
                }
                return;
            case Found::Kind::Value: {
                Node n;
                n.kind = Node::Kind::Value;
                n.index = f.index;
                n.raw = raw;
                variable(n.otherwise, find(tag.name, stack, f.record + 1, true), tag, stack);
                useValue(f.index);
                out.push_back(std::move(n));
                return;
            }
            case Found::Kind::Sum: {
                Node n;
                n.kind = Node::Kind::Sum;
                n.index = f.index;
                n.qualities = f.qualities;
                n.entry = f.entry;
                n.decimals = f.decimals;
                n.raw = raw;
                out.push_back(std::move(n));
                return;
            }
            case Found::Kind::None:
            case Found::Kind::Mark:  // a mark or a list prints nothing as a value
            case Found::Kind::RecordList:
                return;
        }
    }

    void section(std::vector<Node>& out, const Found& f, const Tag& tag,
                 std::vector<Scope>& stack) {
        const bool inverted = tag.kind == Tag::Kind::Inverted;
        auto children = [&](std::optional<Scope> pushed) {
            if (pushed) stack.push_back(*pushed);
            std::vector<Node> nodes = compile(tag.children, stack);
            if (pushed) stack.pop_back();
            for (Node& n : nodes) out.push_back(std::move(n));
        };
        switch (f.kind) {
            case Found::Kind::Unsupported:
                unsupported = true;
                return;
            case Found::Kind::None:
                if (inverted) children(std::nullopt);
                return;
            case Found::Kind::Constant: {
                const mu::data* d = f.data;
                if (oddConstant(d)) {
                    unsupported = true;
                    return;
                }
                const bool falsy = d->is_false() || d->is_empty_list();
                if (inverted != falsy) return;
                if (inverted) {
                    children(std::nullopt);
                } else if (d->is_non_empty_list()) {
                    for (const mu::data& each : d->list_value())
                        children(Scope{Scope::Kind::Constant, &each});
                } else {
                    children(Scope{Scope::Kind::Constant, d});
                }
                return;
            }
            case Found::Kind::Value: {
                Node n;
                n.kind = Node::Kind::IfValue;
                n.index = f.index;
                if (!inverted) n.then = compile(tag.children, stack);
                section(n.otherwise, find(tag.name, stack, f.record + 1, true), tag, stack);
                useValue(f.index);
                out.push_back(std::move(n));
                return;
            }
            case Found::Kind::Mark: {
                Node n;
                n.kind = Node::Kind::IfMark;
                n.index = f.index;
                (inverted ? n.otherwise : n.then) = compile(tag.children, stack);
                out.push_back(std::move(n));
                return;
            }
            case Found::Kind::Sum:  // a number is always there
                if (!inverted) children(std::nullopt);
                return;
            case Found::Kind::RecordList:
                if (!inverted)
                    for (int k = 1; k <= (f.qualities ? 4 : 12); ++k)
                        children(Scope{Scope::Kind::Entry, nullptr, f.qualities, k});
                return;
        }
    }
};

void run(const std::vector<Node>& nodes, RecordFields& record, CellTextReader& reader) {
    for (const Node& n : nodes) switch (n.kind) {
            case Node::Kind::Html:
                reader.feed(n.html);
                break;
            case Node::Kind::Value: {
                const QString text = record.text(n.index);
                if (text.isEmpty())
                    run(n.otherwise, record, reader);
                else if (n.raw)
                    reader.feed(text);
                else
                    reader.feedEscaped(text);
                break;
            }
            case Node::Kind::IfValue:
                run(record.text(n.index).isEmpty() ? n.otherwise : n.then, record, reader);
                break;
            case Node::Kind::IfMark:
                run(record.mark(n.index) ? n.then : n.otherwise, record, reader);
                break;
            case Node::Kind::Sum: {
                const QString text = record.sum(n.qualities, n.index, n.entry, n.decimals);
                if (n.raw)
                    reader.feed(text);
                else
                    reader.feedEscaped(text);
                break;
            }
        }
}

}  // namespace

std::vector<QString> RecordCells::cells(RecordFields& record) const {
    CellTextReader reader;
    run(*nodes, record, reader);
    return reader.finish();
}

std::optional<RecordCells> compileRecordCells(const QString& recordPart, const RecordNames& names) {
    const std::optional<std::vector<Tag>> tags = parse(recordPart);
    if (!tags) return std::nullopt;
    Compiler compiler(names);
    std::vector<Scope> stack{Scope{Scope::Kind::Record}};
    std::vector<Node> nodes = compiler.compile(*tags, stack);
    if (compiler.unsupported) return std::nullopt;
    RecordCells cells;
    cells.values = compiler.values;
    cells.nodes = std::make_shared<const std::vector<Node>>(std::move(nodes));
    return cells;
}

}  // namespace reports
