#pragma once

// The cells of a record's table row, formed straight from the record's fields. The record part of
// a template ({{#registros}}…{{/registros}}) is read once into a small program: the literal HTML,
// the record's values, the first/last/even marks, the class and quality sums of the record and the
// report's own values (fixed for the whole report, resolved once). Running it for a record feeds
// the row's HTML to a cell reader as it goes, without building the template library's data and
// without writing the row's HTML first: the text of each cell comes out as the document would
// show it (tags taken off, line breaks kept, entities decoded, white space folded).
//
// The names are looked up as the template library looks them up: the innermost section first,
// then the record, then the report's own values. A template the program cannot follow exactly
// (dotted names, {{.}}, partials, the record list itself inside a record) gives no program, and
// its rows are taken from the record's HTML.

#include <QString>
#include <QStringView>
#include <kainjow/mustache.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reports {

// Reads the cell texts of one table row from its HTML, given piece by piece.
class CellTextReader {
public:
    void feed(QStringView html);
    // A value printed by a {{name}} tag: escaped as the template library escapes it.
    void feedEscaped(QStringView text);
    std::vector<QString> finish();

private:
    std::vector<QString> texts_;
    QString tag_;
    bool inTag_ = false, inCell_ = false, space_ = false, broken_ = false;
    void endTag();
};

// The text of the cells of one table row of HTML.
std::vector<QString> cellTexts(const QString& rowHtml);

// What the program knows of the record's names when it is made.
class RecordNames {
public:
    virtual ~RecordNames() = default;
    // The position of a record value by its tag ("x_Vol_ha:2"); -1 when the record has none.
    virtual int value(const std::string& key) const = 0;
    // Whether each record carries its own {{#classes}} (false) or {{#qualidades}} (true) list,
    // with the sums of its class and quality fields.
    virtual bool recordList(bool qualities) const = 0;
    // The measure (0 v, 1 g, 2 f) and decimals of an entry's sum tag ("v:4"); nothing when the
    // tag is no such sum.
    virtual std::optional<std::pair<int, int>> entrySum(const std::string& key) const = 0;
    // The report's own values (titles, counts, the class list, totals…).
    virtual const kainjow::mustache::data& root() const = 0;
};

// What the program asks of a record while it runs.
class RecordFields {
public:
    virtual ~RecordFields() = default;
    virtual QString text(int value) = 0;  // empty when the record's field is empty
    virtual bool mark(int which) = 0;     // 0 first, 1 last, 2 even line
    // The sum of a DAP class (`qualities` false, entry 1..12) or quality (entry 1..4).
    virtual QString sum(bool qualities, int measure, int entry, int decimals) = 0;
};

class RecordCells {
public:
    struct Node;
    std::vector<QString> cells(RecordFields& record) const;
    std::vector<int> values;  // the record values the program prints or tests
    std::shared_ptr<const std::vector<Node>> nodes;
};

// The program of a template's record part, or nothing when it cannot be followed exactly.
std::optional<RecordCells> compileRecordCells(const QString& recordPart, const RecordNames& names);

}  // namespace reports
