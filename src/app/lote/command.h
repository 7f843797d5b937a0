#pragma once

// The batch tool's subcommands. Every file of this folder registers its own:
//
//     static const lote::Registration reg{{"recalcular", "recalcular POP", "…", run}};
//
// A command receives its arguments (without the program and command names) and returns the
// exit status: 0 success, 1 failure (the message already on stderr), 2 bad usage.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "store/population.h"

namespace lote {

struct Command {
    QString name;
    QString usage;        // e.g. "recalcular POP"
    QString description;  // one line, Portuguese
    std::function<int(const QStringList& args)> run;
    // Whether the command, given these arguments, lays out text or draws (reports, graphs):
    // that needs the fonts of a GUI application, whose start would cost every other command
    // time (none when empty).
    std::function<bool(const QStringList& args)> draws = {};
};

// The `draws` of a command that always lays out text.
inline bool alwaysDraws(const QStringList&) {
    return true;
}

std::vector<Command>& commands();

struct Registration {
    explicit Registration(Command c) { commands().push_back(std::move(c)); }
};

// Exit statuses.
constexpr int ok = 0;
constexpr int failure = 1;
constexpr int badUsage = 2;

// Messages on stderr (UTF-8).
void printError(const QString& message);
void printOut(const QString& text);
// Bad usage: the message and the command's usage line on stderr; returns badUsage.
int usageError(const QString& command, const QString& message);

// The population folder given on the command line, made absolute (links not resolved): it
// plays the part of the text of the population list in every path and listing. Throws a
// store::Error when it is not a readable population folder. Every command opens its population
// here, which first finishes a replacement of files left pending by a crash.
store::Population populationArgument(const QString& arg);

// The program's templates (Ori/, Rel/, arj/): beside the binaries in a build folder, in the
// shared data folder when installed (workspace::templateFolder).
QString appFolder();
// Where a new population goes without --pasta: the user's populations folder, the one the window
// uses (workspace::populationsFolder), made when it does not exist yet.
QString defaultPopulationsFolder();
// The value of --pasta made absolute, or the default populations folder without it.
QString populationsParent(const QString& pastaOption);

// A progress bar on stderr, drawn only when stderr is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(QString label);
    ~ProgressBar();
    void set(int percent);
    void setLabel(const QString& label);

private:
    QString label_;
    int last_ = -1;
    bool terminal_;
};

// Runs `body`, turning a store::Error into its message on stderr and status 1.
int guarded(const std::function<int()>& body);

}  // namespace lote
