#pragma once

// The text listings written into a population folder ("cod.txt", "deb_cab.txt", "deb_am.txt"):
// Latin-1 bytes, CR LF line ends, print zones every 14 columns starting at column 1, and numbers
// printed with the place of their sign in front and one space behind.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace store {

class ListingWriter {
public:
    static constexpr int zoneWidth = 14;

    // Creates the file anew (an earlier listing of the same name is overwritten); throws a
    // store::Error naming the file when it cannot be created.
    explicit ListingWriter(const QString& path);
    // Writes what is left; a failure here is lost, so callers that care call close().
    ~ListingWriter();
    ListingWriter(const ListingWriter&) = delete;
    ListingWriter& operator=(const ListingWriter&) = delete;

    // Text as it is; characters outside Latin-1 become '?'.
    ListingWriter& text(const QString& value);
    // " 11 ", "-3 ", " .5 ", " 1E+15 ": a blank or the minus sign, the digits, one blank.
    ListingWriter& number(qint64 value);
    ListingWriter& number(int value) { return number(qint64(value)); }
    ListingWriter& number(double value);
    // Pads with blanks up to the next zone start after the current column (1, 15, 29, …);
    // at a zone start it moves on to the following one.
    ListingWriter& nextZone();
    ListingWriter& endLine();
    // A whole line of text.
    ListingWriter& line(const QString& value) { return text(value).endLine(); }

    // 1-based column where the next character goes.
    int column() const { return column_; }
    const QString& path() const { return path_; }

    // Writes everything and closes the file; throws a store::Error naming it on failure.
    void close();

private:
    QString path_;
    QFile file_;
    QByteArray buffer_;
    int column_ = 1;
    void put(const QByteArray& bytes);
    void flush();
};

// The digits of a number as the listings print it, without the surrounding blanks and with
// "-" for a negative value: "11", "-3", ".5", "1E+15" (up to 15 significant digits).
QByteArray numberDigits(double value);

}  // namespace store
