#pragma once

// Messages and questions of the program as message boxes over the active window.

#include "host/prompter.h"

namespace app {

class MessageBoxPrompter : public host::Prompter {
public:
    void message(const QString& title, const QString& text, Icon icon) override;
    bool confirm(const QString& title, const QString& text) override;
    Answer ask(const QString& title, const QString& text, Answer byDefault,
               bool withCancel) override;
};

}  // namespace app
