#include "fielddata/cubage_sheet.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "fielddata/csv_sheet.h"
#include "fielddata/number_parse.h"
#include "store/error.h"

namespace fielddata {

namespace {

constexpr int problemsListed = 50;

// The sheet's columns and the names each goes by (matched by columnKey: case, accents, blanks,
// "_" and "." do not matter).
struct CubageColumn {
    const char* field;
    QStringList names;
};

const std::vector<CubageColumn>& cubageColumns() {
    static const std::vector<CubageColumn> columns = {
        {"Árvore", {"Árvore", "Arv", "Árv", "Árvore-amostra", "Amostra", "Id", "Nº", "N"}},
        {"DAP", {"DAP", "D", "Diâmetro", "d1,30"}},
        {"CAP", {"CAP", "C", "Circunferência", "c1,30"}},
        {"Altura", {"Altura", "Altura comercial", "H_Com", "HC", "H", "Hcom"}},
        {"h_secao", {"h_secao", "h_seção", "hi", "Altura da seção", "Posição", "Posição da seção"}},
        {"d_secao", {"d_secao", "d_seção", "di", "Diâmetro da seção"}},
        {"c_secao", {"c_secao", "c_seção", "ci", "Circunferência da seção"}},
    };
    return columns;
}

// The problems found, one line each, as "file, line n, column C: why".
struct ProblemList {
    QString file;
    QStringList lines;
    int count = 0;

    void add(int line, const QString& column, const QString& why) {
        if (++count > problemsListed) return;
        lines << QStringLiteral("%1, linha %2, coluna %3: %4").arg(file).arg(line).arg(column, why);
    }
    void addTree(const QString& tree, int line, const QString& why) {
        if (++count > problemsListed) return;
        lines << QStringLiteral("%1, árvore %2 (linha %3): %4").arg(file, tree).arg(line).arg(why);
    }
};

// A tree while its lines are read.
struct TreeLines {
    CubedTree tree;
    int firstLine = 0;
    std::optional<double> dap, height;
    int dapLine = 0, heightLine = 0;
};

class CubageReader {
public:
    explicit CubageReader(const Sheet& sheet) : sheet_(sheet) {
        problems_.file = QFileInfo(sheet.path).fileName();
        for (int i = 0; i < sheet.header.size(); ++i) {
            const QString key = columnKey(sheet.header[i]);
            QString found;
            for (const CubageColumn& c : cubageColumns())
                for (const QString& n : c.names)
                    if (found.isEmpty() && columnKey(n) == key) found = QString::fromUtf8(c.field);
            if (!found.isEmpty() && !at_.contains(found))
                at_[found] = i;
            else if (!sheet.header[i].trimmed().isEmpty())
                ignored << sheet.header[i].trimmed();
        }
        require({"Árvore"});
        require({"DAP", "CAP"});
        require({"Altura"});
        require({"h_secao"});
        require({"d_secao", "c_secao"});
    }

    void read() {
        for (const SheetRow& row : sheet_.rows) readRow(row);
        for (TreeLines& t : trees_) finishTree(t);
    }

    std::vector<CubedTree> trees() const {
        std::vector<CubedTree> out;
        for (const TreeLines& t : trees_) out.push_back(t.tree);
        return out;
    }
    const ProblemList& problems() const { return problems_; }
    QStringList ignored;

private:
    const Sheet& sheet_;
    QHash<QString, int> at_;
    ProblemList problems_;
    std::vector<TreeLines> trees_;
    QHash<QString, size_t> index_;

    void require(std::initializer_list<const char*> fields) {
        QStringList names;
        for (const char* f : fields) {
            if (at_.contains(QString::fromUtf8(f))) return;
            names << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(f),
                                                   cubageColumnNames(QString::fromUtf8(f)));
        }
        throw store::Error(QStringLiteral("A planilha de cubagem %1 não tem a coluna %2. Nada foi "
                                          "gravado.")
                               .arg(sheet_.path, names.join(QStringLiteral(" nem a coluna "))));
    }

    QString cell(const SheetRow& row, const char* field) const {
        const int i = at_.value(QString::fromUtf8(field), -1);
        return i >= 0 && i < row.cells.size() ? row.cells[i].trimmed() : QString();
    }
    QString header(const char* field) const {
        const int i = at_.value(QString::fromUtf8(field), -1);
        return i >= 0 ? sheet_.header[i].trimmed() : QString::fromUtf8(field);
    }

    // The cell's number; nothing when it is empty or (a problem named) not a number, negative,
    // or 0 where it must be above 0.
    std::optional<double> number(const SheetRow& row, const char* field, bool zeroAllowed) {
        const QString text = cell(row, field);
        if (text.isEmpty()) return std::nullopt;
        double v = 0;
        if (!sheetNumber(text, sheet_.separator, v)) {
            problems_.add(row.line, header(field),
                          QStringLiteral("\"%1\" não é um número.").arg(text));
            return std::nullopt;
        }
        if (v < 0 || (!zeroAllowed && v == 0)) {
            problems_.add(row.line, header(field),
                          QStringLiteral("%1 deve ser %2 que zero.")
                              .arg(text, zeroAllowed ? QStringLiteral("maior ou igual")
                                                     : QStringLiteral("maior")));
            return std::nullopt;
        }
        return v;
    }

    // The diameter of a line from the diameter's column or, when that is empty or missing, from
    // the circumference's (divided by pi).
    std::optional<double> diameterOf(const SheetRow& row, const char* diameter,
                                     const char* circumference, bool zeroAllowed, bool& given) {
        given = !cell(row, diameter).isEmpty() || !cell(row, circumference).isEmpty();
        if (!cell(row, diameter).isEmpty()) return number(row, diameter, zeroAllowed);
        if (const auto c = number(row, circumference, zeroAllowed)) return *c / std::numbers::pi;
        return std::nullopt;
    }

    // A value of the tree given on one of its lines: lines that give it again must agree.
    void treeValue(TreeLines& t, std::optional<double>& into, int& intoLine,
                   std::optional<double> value, int line, const QString& column) {
        if (!value) return;
        if (!into) {
            into = value;
            intoLine = line;
        } else if (std::fabs(*into - *value) > 1e-9 * std::max(1.0, std::fabs(*into))) {
            problems_.add(line, column,
                          QStringLiteral("a árvore %1 tem outro valor na linha %2.")
                              .arg(t.tree.id)
                              .arg(intoLine));
        }
    }

    void readRow(const SheetRow& row) {
        const QString id = cell(row, "Árvore");
        if (id.isEmpty()) {
            problems_.add(row.line, header("Árvore"),
                          QStringLiteral("a identificação da árvore está vazia."));
            return;
        }
        auto it = index_.constFind(id);
        if (it == index_.constEnd()) {
            it = index_.insert(id, trees_.size());
            trees_.push_back({});
            trees_.back().tree.id = id;
            trees_.back().firstLine = row.line;
        }
        TreeLines& t = trees_[*it];
        bool given = false;
        treeValue(t, t.dap, t.dapLine, diameterOf(row, "DAP", "CAP", false, given), row.line,
                  header(at_.contains(QStringLiteral("DAP")) ? "DAP" : "CAP"));
        treeValue(t, t.height, t.heightLine, number(row, "Altura", false), row.line,
                  header("Altura"));
        const bool hasHeight = !cell(row, "h_secao").isEmpty();
        const auto h = number(row, "h_secao", true);
        const auto d = diameterOf(row, "d_secao", "c_secao", true, given);
        if (!hasHeight && !given) return;  // a line of the tree's own values only
        if (!hasHeight)
            problems_.add(row.line, header("h_secao"),
                          QStringLiteral("a seção tem diâmetro mas não tem altura."));
        else if (!given)
            problems_.add(row.line,
                          header(at_.contains(QStringLiteral("d_secao")) ? "d_secao" : "c_secao"),
                          QStringLiteral("a seção tem altura mas não tem diâmetro."));
        if (h && d) t.tree.sections.push_back({row.line, *h, *d});
    }

    void finishTree(TreeLines& t) {
        CubedTree& tree = t.tree;
        if (!t.dap)
            problems_.addTree(tree.id, t.firstLine,
                              QStringLiteral("falta o DAP (ou o CAP) da árvore."));
        if (!t.height)
            problems_.addTree(tree.id, t.firstLine,
                              QStringLiteral("falta a altura comercial da árvore."));
        tree.dap = t.dap.value_or(0);
        tree.height = t.height.value_or(0);
        std::stable_sort(
            tree.sections.begin(), tree.sections.end(),
            [](const CubageSection& a, const CubageSection& b) { return a.height < b.height; });
        for (size_t i = 1; i < tree.sections.size(); ++i)
            if (tree.sections[i].height == tree.sections[i - 1].height)
                problems_.add(tree.sections[i].line, header("h_secao"),
                              QStringLiteral("a árvore %1 já tem uma seção a %2 m (linha %3).")
                                  .arg(tree.id, boxText(tree.sections[i].height))
                                  .arg(tree.sections[i - 1].line));
        if (tree.sections.size() < 2) {
            problems_.addTree(tree.id, t.firstLine,
                              QStringLiteral("são necessárias pelo menos duas seções medidas, e "
                                             "a árvore tem %1.")
                                  .arg(tree.sections.size()));
            return;
        }
        if (t.height && tree.sections.front().height >= *t.height)
            problems_.addTree(tree.id, t.firstLine,
                              QStringLiteral("a primeira seção (%1 m) não está abaixo da altura "
                                             "comercial (%2 m).")
                                  .arg(boxText(tree.sections.front().height), boxText(*t.height)));
        else if (t.height && tree.sections.back().height < *t.height - heightTolerance)
            problems_.addTree(tree.id, t.firstLine,
                              QStringLiteral("a seção mais alta (%1 m) não chega à altura "
                                             "comercial (%2 m): meça uma seção nessa altura.")
                                  .arg(boxText(tree.sections.back().height), boxText(*t.height)));
    }

    static constexpr double heightTolerance = 0.005;  // m: a section half a centimetre short
};

}  // namespace

QString cubageColumnNames(const QString& column) {
    for (const CubageColumn& c : cubageColumns())
        if (QString::fromUtf8(c.field) == column) return c.names.join(QStringLiteral(", "));
    return column;
}

CubageSheet readCubageSheet(const QString& path) {
    const Sheet sheet = readSheet(path);
    CubageReader reader(sheet);
    reader.read();
    const ProblemList& p = reader.problems();
    if (p.count > 0) {
        QStringList lines = p.lines;
        if (p.count > problemsListed)
            lines << QStringLiteral("… e mais %1.").arg(p.count - problemsListed);
        throw store::Error(QStringLiteral("A planilha de cubagem tem %1 erro(s); nada foi "
                                          "gravado.\n")
                               .arg(p.count) +
                           lines.join(u'\n'));
    }
    if (reader.trees().empty())
        throw store::Error(QStringLiteral("A planilha de cubagem %1 não tem nenhuma seção medida. "
                                          "Nada foi gravado.")
                               .arg(path));
    return {path, reader.trees(), reader.ignored};
}

}  // namespace fielddata
