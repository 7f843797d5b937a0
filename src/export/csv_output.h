#pragma once

// The sheets of an export as CSV files in one folder, one file per sheet ("resumo.csv", …), in
// the convention a spreadsheet set to Brazilian Portuguese opens without asking: ";" between
// fields, a decimal comma, UTF-8 with a byte-order mark, CR LF at the end of every line. A text
// is quoted only when it holds ";", a quote or a line break.

#include <QFile>
#include <memory>
#include <vector>

#include "export/sheet_output.h"
#include "export/staged_file.h"

namespace spreadsheet {

// A text field as it goes into a line: quoted, with its quotes doubled, when it holds ";", '"',
// CR or LF; as it is otherwise.
QString csvField(const QString& text);
// A number with a decimal comma and every digit needed to read it back (no thousands
// separator, no exponent): "1234,5", "-0,0625".
QString csvNumber(double value);

class CsvOutput : public SheetOutput {
public:
    // `folder` is created when it does not exist (and removed again when nothing is put in it).
    explicit CsvOutput(const QString& folder);
    ~CsvOutput() override;

    void begin(const QString& name, const QString& fileStem) override;
    void info(const QString& label, const Cell& value) override;
    void headings(const std::vector<Column>& columns) override;
    void row(const std::vector<Cell>& cells) override;
    void end() override;
    QStringList commit() override;

private:
    QString folder_;
    bool createdFolder_ = false;
    std::vector<std::unique_ptr<StagedFile>> files_;
    QFile file_;
    bool wroteInfo_ = false;
    bool committed_ = false;
    void writeLine(const QString& line);
};

}  // namespace spreadsheet
