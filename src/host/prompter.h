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

    // A question whose answer may undo work: Yes, No and, where given, Cancel (also Esc), with
    // the safe answer as the default that Enter gives.
    enum class Answer { Yes, No, Cancel };
    virtual Answer ask(const QString& title, const QString& text, Answer byDefault,
                       bool withCancel) {
        (void)byDefault;
        (void)withCancel;
        return confirm(title, text) ? Answer::Yes : Answer::No;
    }
    // A Yes/No question whose default is No (a deletion).
    bool confirmNo(const QString& title, const QString& text) {
        return ask(title, text, Answer::No, false) == Answer::Yes;
    }
};

}  // namespace host
