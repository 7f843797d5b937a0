#pragma once

// A Prompter for the widget tests: records every message and question and answers the
// questions from a queue (No when the queue is empty).

#include <QString>
#include <deque>
#include <vector>

#include "host/prompter.h"

namespace paneltest {

class TestPrompter : public host::Prompter {
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon = Icon::None;
        Answer byDefault = Answer::Yes;  // of ask(); confirm() defaults to Yes
        bool withCancel = false;
    };
    std::vector<Shown> messages;
    std::vector<Shown> questions;
    std::deque<bool> answers;  // Yes = true, in the order the questions come
    int unanswered = 0;        // questions asked with the queue empty

    void message(const QString& title, const QString& text, Icon icon) override {
        messages.push_back({title, text, icon});
    }
    bool confirm(const QString& title, const QString& text) override {
        questions.push_back({title, text, Icon::Question});
        if (answers.empty()) {
            ++unanswered;
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    // ask(): the queued answers, or the default when the queue holds an explicit one for it;
    // the queue of ask() answers is apart so that a Cancel can be given.
    std::deque<Answer> askAnswers;
    Answer ask(const QString& title, const QString& text, Answer byDefault,
               bool withCancel) override {
        questions.push_back({title, text, Icon::Question, byDefault, withCancel});
        if (!askAnswers.empty()) {
            const Answer a = askAnswers.front();
            askAnswers.pop_front();
            return a;
        }
        if (!answers.empty()) {
            const bool yes = answers.front();
            answers.pop_front();
            return yes ? Answer::Yes : Answer::No;
        }
        ++unanswered;
        return byDefault;  // Enter on the box
    }

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
    void clear() {
        messages.clear();
        questions.clear();
        answers.clear();
        askAnswers.clear();
        unanswered = 0;
    }
};

}  // namespace paneltest
