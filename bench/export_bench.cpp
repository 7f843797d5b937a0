// The export of a processed population as an XLSX workbook beside its floor: a plain C program
// on libxlsxwriter writing the same cells (the same sheets, information lines, bold headings,
// frozen heading row, number formats and column widths) from memory, in the same
// constant-memory mode. The cells are the export's own, taken once through a SheetOutput that
// keeps them (not timed); the floor then only calls the library, so the ratio tells what the
// reading of the results and the forming of the cells add to the writing itself.
//
// Make the populations with the processing benchmark and process them with the batch tool:
//   processing_bench --generate DIR 149000 60 149          (1 000 units)
//   processing_bench --generate DIR 1000000 60 200         (5 000 units)
//   inventario-lote processar DIR/Pop_01
// then
//   export_bench POP [REPETITIONS]
// prints the medians of the export and of the floor, timed back to back in every repetition.
// The export's peak memory is measured apart, on the batch tool alone:
//   /usr/bin/time -v inventario-lote exportar POP --saida x.xlsx

#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "export/population_export.h"
#include "export/sheet_output.h"
#include "export/xlsx_output.h"
#include "store/database.h"

namespace {

// The cells of every sheet, kept compact: a kind per cell, numbers and texts in their own
// arrays, and the end of every row.
struct SheetCells {
    std::string name;
    std::vector<std::pair<std::string, spreadsheet::Cell>> info;
    std::vector<std::pair<std::string, int>> headings;  // text, decimals
    std::vector<unsigned char> kinds;
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::vector<size_t> rowEnds;
    std::vector<double> widths;  // as the export sets them
};

class Recorder : public spreadsheet::SheetOutput {
public:
    std::vector<SheetCells> sheets;
    void begin(const QString& name, const QString&) override {
        sheets.push_back({});
        sheets.back().name = name.toStdString();
    }
    void info(const QString& label, const spreadsheet::Cell& value) override {
        sheets.back().info.emplace_back(label.toStdString(), value);
    }
    void headings(const std::vector<spreadsheet::Column>& columns) override {
        for (const auto& c : columns)
            sheets.back().headings.emplace_back(c.heading.toStdString(), c.decimals);
    }
    void row(const std::vector<spreadsheet::Cell>& cells) override {
        SheetCells& s = sheets.back();
        for (const spreadsheet::Cell& c : cells) {
            s.kinds.push_back(static_cast<unsigned char>(c.kind));
            if (c.kind == spreadsheet::Cell::Kind::Number) s.numbers.push_back(c.number);
            if (c.kind == spreadsheet::Cell::Kind::Text) s.texts.push_back(c.text.toStdString());
        }
        s.rowEnds.push_back(s.kinds.size());
    }
    void end() override {}
    QStringList commit() override { return {}; }
};

// Receives the cells and drops them, timing every sheet: what reading the results and forming
// the cells cost without any writing.
class SheetTimer : public spreadsheet::SheetOutput {
public:
    std::vector<std::pair<std::string, double>> times;
    void begin(const QString& name, const QString&) override {
        name_ = name.toStdString();
        start_ = std::chrono::steady_clock::now();
    }
    void info(const QString&, const spreadsheet::Cell&) override {}
    void headings(const std::vector<spreadsheet::Column>&) override {}
    void row(const std::vector<spreadsheet::Cell>& cells) override { cells_ += cells.size(); }
    void end() override {
        times.emplace_back(
            name_,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    }
    QStringList commit() override { return {}; }

private:
    std::string name_;
    std::chrono::steady_clock::time_point start_;
    size_t cells_ = 0;
};

// The column widths the export gives: read back from the export's own sheets is not possible
// with libxlsxwriter, so they are formed here as the export forms them, from the text widths.
void fitWidths(SheetCells& s) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const auto widen = [&](size_t column, int width) {
        if (column >= s.widths.size()) s.widths.resize(column + 1, 0);
        s.widths[column] = std::max(s.widths[column], double(width));
    };
    for (size_t c = 0; c < s.headings.size(); ++c)
        widen(c, int(QString::fromStdString(s.headings[c].first).size()));
    size_t n = 0, t = 0, cell = 0;
    for (size_t end : s.rowEnds)
        for (size_t column = 0; cell < end; ++cell, ++column) {
            const auto kind = spreadsheet::Cell::Kind(s.kinds[cell]);
            if (kind == spreadsheet::Cell::Kind::Number) {
                const int decimals = column < s.headings.size() ? s.headings[column].second : -1;
                widen(column,
                      int(brazil.toString(s.numbers[n++], 'f', std::max(decimals, 0)).size()));
            } else if (kind == spreadsheet::Cell::Kind::Text) {
                widen(column, int(QString::fromStdString(s.texts[t++]).size()));
            }
        }
    for (double& w : s.widths) w = std::min(w, 60.0) + 2;
}

// The floor: the same cells written with the plain library calls.
void writeFloor(const std::vector<SheetCells>& sheets, const char* path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path, &options);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    std::map<int, lxw_format*> formats;
    const auto numberFormat = [&](int decimals) {
        lxw_format*& f = formats[decimals];
        if (!f) {
            f = workbook_add_format(book);
            std::string code = "#,##0";
            if (decimals > 0) code += "." + std::string(size_t(decimals), '0');
            format_set_num_format(f, code.c_str());
        }
        return f;
    };
    for (const SheetCells& s : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.c_str());
        lxw_row_t row = 0;
        for (const auto& [label, value] : s.info) {
            worksheet_write_string(sheet, row, 0, label.c_str(), bold);
            if (value.kind == spreadsheet::Cell::Kind::Number)
                worksheet_write_number(sheet, row, 1, value.number, numberFormat(0));
            else if (value.kind == spreadsheet::Cell::Kind::Text)
                worksheet_write_string(sheet, row, 1, value.text.toUtf8().constData(), nullptr);
            ++row;
        }
        if (row > 0) ++row;
        std::vector<lxw_format*> columnFormat;
        for (size_t c = 0; c < s.headings.size(); ++c) {
            worksheet_write_string(sheet, row, lxw_col_t(c), s.headings[c].first.c_str(), bold);
            columnFormat.push_back(numberFormat(std::max(s.headings[c].second, 0)));
        }
        worksheet_freeze_panes(sheet, row + 1, 0);
        ++row;
        size_t n = 0, t = 0, cell = 0;
        for (size_t end : s.rowEnds) {
            for (lxw_col_t column = 0; cell < end; ++cell, ++column) {
                const auto kind = spreadsheet::Cell::Kind(s.kinds[cell]);
                if (kind == spreadsheet::Cell::Kind::Number)
                    worksheet_write_number(
                        sheet, row, column, s.numbers[n++],
                        column < columnFormat.size() ? columnFormat[column] : numberFormat(0));
                else if (kind == spreadsheet::Cell::Kind::Text)
                    worksheet_write_string(sheet, row, column, s.texts[t++].c_str(), nullptr);
            }
            ++row;
        }
        for (size_t c = 0; c < s.widths.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), s.widths[c], nullptr);
    }
    workbook_close(book);
}

double seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    store::startEngine();
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "export_bench POP [REPETITIONS]\n");
        return 2;
    }
    const QString population = QString::fromLocal8Bit(argv[1]);
    const int repetitions = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    Recorder recorder;
    spreadsheet::writeSheets(store::Population(population), recorder);
    size_t cells = 0;
    for (SheetCells& s : recorder.sheets) {
        fitWidths(s);
        cells += s.kinds.size();
    }
    std::printf("%zu sheets, %zu cells\n", recorder.sheets.size(), cells);
    const std::string floorPath = dir.filePath("floor.xlsx").toStdString();
    std::vector<double> exports, floors;
    for (int i = 0; i < repetitions; ++i) {
        exports.push_back(seconds([&] {
            spreadsheet::exportPopulation(store::Population(population), spreadsheet::Format::Xlsx,
                                          dir.filePath("export.xlsx"));
        }));
        floors.push_back(seconds([&] { writeFloor(recorder.sheets, floorPath.c_str()); }));
        std::printf("repetition %d: export %.3f s, floor %.3f s\n", i + 1, exports.back(),
                    floors.back());
    }
    // Reading and forming alone, sheet by sheet (the best of the repetitions).
    std::vector<std::pair<std::string, double>> best;
    for (int i = 0; i < repetitions; ++i) {
        SheetTimer timer;
        spreadsheet::writeSheets(store::Population(population), timer);
        if (best.empty()) best = timer.times;
        for (size_t k = 0; k < best.size() && k < timer.times.size(); ++k)
            best[k].second = std::min(best[k].second, timer.times[k].second);
    }
    double reading = 0;
    for (const auto& [name, time] : best) {
        std::printf("  reading and forming %-20s %.3f s\n", name.c_str(), time);
        reading += time;
    }
    std::printf("reading and forming, all sheets: %.3f s\n", reading);
    const double e = median(exports), f = median(floors);
    std::printf("median: export %.3f s, floor %.3f s, ratio %.2f\n", e, f, e / f);
    return 0;
}
