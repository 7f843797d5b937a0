/*
 * Builds a listing in memory and writes it out in blocks of about 64 KiB. Text, numbers and zone
 * padding pass through put(), which also advances the column that nextZone() reckons from;
 * endLine() sets it back to 1. Callers finish with close() to learn of a failed write.
 */
#include "store/listing_writer.h"

#include <cmath>
#include <cstdio>

#include "store/engine_error.h"
#include "store/link_guard.h"

namespace store {

namespace {
constexpr qsizetype flushSize = 1 << 16;

QByteArray latin1(const QString& value) {
    QByteArray bytes;
    bytes.reserve(value.size());
    for (const QChar c : value) bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    return bytes;
}
}  // namespace

QByteArray numberDigits(double value) {
    if (std::isnan(value)) return QByteArrayLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QByteArrayLiteral("-Inf") : QByteArrayLiteral("Inf");
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0) return QByteArrayLiteral("0");
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.15G", value);
    QByteArray text(digits);
    // Fractions lose their leading zero: ".5", "-.25".
    if (text.startsWith("0."))
        text.remove(0, 1);
    else if (text.startsWith("-0."))
        text.remove(1, 1);
    return text;
}

ListingWriter::ListingWriter(const QString& path) : path_(path), file_(path) {
    // Must come before the opening, which would already empty the file a link points to.
    refuseSymbolicLink(path);
    // Unbuffered: the listing keeps its own buffer, and a failed write reports its own cause
    // (a full disk) at once.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw store::Error(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                               .arg(path, file_.errorString()));
}

ListingWriter::~ListingWriter() {
    // An exception leaving a destructor would end the process.
    try {
        if (file_.isOpen()) close();
    } catch (const store::Error&) {
    }
}

void ListingWriter::put(const QByteArray& bytes) {
    buffer_.append(bytes);
    column_ += int(bytes.size());
    if (buffer_.size() >= flushSize) flush();
}

void ListingWriter::flush() {
    if (buffer_.isEmpty()) return;
    if (file_.write(buffer_) != buffer_.size()) throw fileWriteError(path_, file_);
    buffer_.clear();
}

ListingWriter& ListingWriter::text(const QString& value) {
    put(latin1(value));
    return *this;
}

ListingWriter& ListingWriter::number(qint64 value) {
    QByteArray bytes = QByteArray::number(value);
    if (value >= 0) bytes.prepend(' ');
    bytes.append(' ');
    put(bytes);
    return *this;
}

ListingWriter& ListingWriter::number(double value) {
    QByteArray bytes = numberDigits(value);
    if (!bytes.startsWith('-')) bytes.prepend(' ');
    bytes.append(' ');
    put(bytes);
    return *this;
}

ListingWriter& ListingWriter::nextZone() {
    // Columns 1 to 14 all lead to 15: from 14, (13 / 14 + 1) * 14 + 1 = 15, one blank. From 15 it
    // is 29, so at least one blank is put.
    const int next = ((column_ - 1) / zoneWidth + 1) * zoneWidth + 1;
    put(QByteArray(next - column_, ' '));
    return *this;
}

ListingWriter& ListingWriter::endLine() {
    // Bypasses put() so that the line end does not count as columns, which is why the size test is
    // repeated here.
    buffer_.append("\r\n");
    column_ = 1;
    if (buffer_.size() >= flushSize) flush();
    return *this;
}

void ListingWriter::close() {
    if (!file_.isOpen()) return;
    flush();
    if (!file_.flush()) throw fileWriteError(path_, file_);
    file_.close();
}

}  // namespace store
