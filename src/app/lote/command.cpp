#include "command.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "store/failure_message.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/pending_import.h"
#include "workspace/program_folders.h"

namespace lote {

// The list is created on first use because registrations run during static initialisation, whose
// order across source files is not fixed.
std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

void printError(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

void printOut(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

int usageError(const QString& command, const QString& message) {
    printError(message);
    for (const Command& c : commands())
        if (c.name == command) printError(QStringLiteral("uso: inventario-lote %1").arg(c.usage));
    return badUsage;
}

store::Population populationArgument(const QString& arg) {
    const QString path = QDir::cleanPath(QDir(arg).absolutePath());
    const QFileInfo info(path);
    if (!info.isDir())
        throw store::Error(QStringLiteral("A pasta da população não existe: %1").arg(path));
    if (!info.isReadable())
        throw store::Error(QStringLiteral("A pasta da população não pode ser lida: %1").arg(path));
    // A replacement of the result files cut off by a crash is finished before anything reads
    // them.
    store::completePendingReplacement(path);
    const store::Population population(path);
    // So is an import of a field sheet: all of it or none of it stays, and the user is told.
    if (const QString notice = store::settleInterruptedImport(population); !notice.isEmpty())
        printError(notice);
    return population;
}

QString appFolder() {
    return workspace::templateFolder(QCoreApplication::applicationDirPath());
}

QString defaultPopulationsFolder() {
    const QString folder = workspace::populationsFolder(QCoreApplication::applicationDirPath());
    workspace::preparePopulationsFolder(folder);
    return folder;
}

QString populationsParent(const QString& pastaOption) {
    return pastaOption.isEmpty() ? defaultPopulationsFolder()
                                 : QDir::cleanPath(QDir(pastaOption).absolutePath());
}

ProgressBar::ProgressBar(QString label)
    : label_(std::move(label)), terminal_(isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() {
    // Ends the bar's line, but only if one was drawn: last_ is negative until then.
    if (terminal_ && last_ >= 0) std::fprintf(stderr, "\n");
}

void ProgressBar::setLabel(const QString& label) {
    label_ = label;
    // No percentage equals -2, so the next set redraws even at an unchanged value.
    last_ = -2;
}

void ProgressBar::set(int percent) {
    if (!terminal_ || percent == last_) return;
    last_ = percent;
    // Integer division rounds down: 45 percent fills 13 of the 30 places.
    const int width = 30, filled = percent * width / 100;
    std::fprintf(stderr, "\r%-24s [%s%s] %3d%%", label_.left(24).toUtf8().constData(),
                 QString(filled, u'#').toUtf8().constData(),
                 QString(width - filled, u'.').toUtf8().constData(), percent);
    std::fflush(stderr);
}

// Catches any std::exception, not just store::Error.
int guarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        printError(store::failureMessage(e));
        return failure;
    }
}

}  // namespace lote
