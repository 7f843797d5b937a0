#pragma once

// Messages and questions to the user, through the window's message boxes or the batch tool's
// error output. Tests replace it.

#include <QString>

namespace host {

class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    virtual ~Prompter() = default;
    // A message box with an OK button.
    virtual void message(const QString& title, const QString& text, Icon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool confirm(const QString& title, const QString& text) = 0;
};

}  // namespace host
