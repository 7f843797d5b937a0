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
