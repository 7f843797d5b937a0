#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// Every failure the program reports to the user: the message is Portuguese and complete.
// The window shows it in a message box, the batch tool on stderr.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace store

namespace store {

// A value that a field cannot hold (text in a number field, a number out of the field's range):
// the message names the table and field as stored; the window words it for the user with the
// field and record it belongs to (DataSource::describe).
class FieldValueError : public Error {
public:
    enum class Reason { NotANumber, NotYesNo, OutOfRange };
    FieldValueError(const QString& message, QString field, QString value, Reason reason,
                    QString range)
        : Error(message),
          field_(std::move(field)),
          value_(std::move(value)),
          reason_(reason),
          range_(std::move(range)) {}
    const QString& field() const { return field_; }
    const QString& value() const { return value_; }
    Reason reason() const { return reason_; }
    const QString& range() const { return range_; }  // "de -32768 a 32767" where out of range

private:
    QString field_;
    QString value_;
    Reason reason_;
    QString range_;
};

}  // namespace store
