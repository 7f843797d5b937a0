/*
 * Writes each sheet to its own text file in one folder, in three stages: the constructor secures
 * the folder, each sheet passes through begin, info, headings, row and end, and commit puts the
 * finished files in place. One QFile serves all sheets in turn, writing to the temporary path of
 * the newest staged file, so a sheet must be ended before the next begins. An object destroyed
 * without a commit drops its temporary files and the folder it created.
 */
#include "export/csv_output.h"

#include <QDir>
#include <QFileInfo>

#include "store/error.h"

namespace spreadsheet {

QString csvField(const QString& text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvNumber(double value) {
    // Minus zero compares equal to zero, so it loses its sign here.
    if (value == 0) return QStringLiteral("0");  // also -0
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    s.replace(u'.', u',');
    return s;
}

namespace {

QString cellText(const Cell& c) {
    switch (c.kind) {
        case Cell::Kind::Text:
            return csvField(c.text);
        case Cell::Kind::Number:
            return csvNumber(c.number);
        // An empty cell still yields an empty field, so the cells after it keep their columns.
        case Cell::Kind::Empty:
            break;
    }
    return {};
}

}  // namespace

CsvOutput::CsvOutput(const QString& folder) : folder_(QDir(folder).absolutePath()) {
    const QFileInfo info(folder_);
    if (info.exists() && !info.isDir())
        throw store::Error(QStringLiteral("Não foi possível gravar na pasta %1: existe um arquivo "
                                          "com esse nome.")
                               .arg(QDir::toNativeSeparators(folder_)));
    if (!info.exists()) {
        if (!QDir().mkpath(folder_))
            throw store::Error(QStringLiteral("Não foi possível criar a pasta %1.")
                                   .arg(QDir::toNativeSeparators(folder_)));
        createdFolder_ = true;
    }
}

CsvOutput::~CsvOutput() {
    if (file_.isOpen()) file_.close();
    // The order matters: the file is closed before its staged file is dropped, and the folder goes
    // last because rmdir removes only an empty one.
    files_.clear();  // removes the temporary files not put in place
    if (createdFolder_ && !committed_) QDir().rmdir(folder_);
}

void CsvOutput::writeLine(const QString& line) {
    // The file is opened without text mode, so these two bytes reach the disk unchanged on every
    // platform.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (file_.write(bytes) != bytes.size())
        throw store::Error(writeProblem(files_.back()->path(), file_.errorString()));
}

void CsvOutput::begin(const QString&, const QString& fileStem) {
    files_.push_back(
        std::make_unique<StagedFile>(QDir(folder_).filePath(fileStem + QStringLiteral(".csv"))));
    file_.setFileName(files_.back()->temporaryPath());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw store::Error(writeProblem(files_.back()->path(), file_.errorString()));
    if (file_.write("\xEF\xBB\xBF", 3) != 3)
        throw store::Error(writeProblem(files_.back()->path(), file_.errorString()));
    wroteInfo_ = false;
}

void CsvOutput::info(const QString& label, const Cell& value) {
    writeLine(csvField(label) + u';' + cellText(value));
    wroteInfo_ = true;
}

void CsvOutput::headings(const std::vector<Column>& columns) {
    // A blank line parts the label and value lines from the table; a sheet without them starts
    // directly with its headings.
    if (wroteInfo_) writeLine({});
    QStringList fields;
    for (const Column& c : columns) fields << csvField(c.heading);
    writeLine(fields.join(u';'));
}

void CsvOutput::row(const std::vector<Cell>& cells) {
    QString line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += u';';
        line += cellText(cells[i]);
    }
    writeLine(line);
}

void CsvOutput::end() {
    if (!file_.flush())
        throw store::Error(writeProblem(files_.back()->path(), file_.errorString()));
    file_.close();
    // Closing can itself fail, so the error is read again after it; a sheet counts as complete
    // only past this point.
    if (file_.error() != QFileDevice::NoError)
        throw store::Error(writeProblem(files_.back()->path(), file_.errorString()));
}

QStringList CsvOutput::commit() {
    QStringList paths;
    for (const auto& f : files_) {
        f->putInPlace();
        paths << f->path();
    }
    // Set only after the last file is in place, which keeps the destructor from trying to remove
    // the folder.
    committed_ = true;
    return paths;
}

}  // namespace spreadsheet
