#include "store/staged_files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "store/database.h"
#include "store/engine_error.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/link_guard.h"
#include "store/plain_connection.h"
#include "store/plain_statement.h"

namespace store {

namespace {

// Writes the file's contents to disk; a file that cannot be synced is not put in place.
void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced)
        throw Error(QStringLiteral("Não foi possível gravar %1 no disco. Nenhum arquivo foi "
                                   "substituído.")
                        .arg(path));
}

// Whether the two files hold the same bytes.
bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(chunk), y = fb.read(chunk);
        if (x.isEmpty() || x != y) return false;
    }
    return true;
}

}  // namespace

StagedFiles::~StagedFiles() {
    if (placed_ || targets_.isEmpty()) return;
    if (hasPendingReplacement(QFileInfo(targets_[0]).absolutePath())) return;
    for (const QString& t : std::as_const(targets_)) QFile::remove(newFilePath(t));
}

QString StagedFiles::stage(const QString& target) {
    const QString staged = newFilePath(target);
    refuseSymbolicLink(target);
    refuseSymbolicLink(staged);
    QFile::remove(staged);  // what an interrupted run left
    targets_ << target;
    return staged;
}

QString StagedFiles::copyOf(const QString& target) {
    const QString staged = stage(target);
    refuseSymbolicLink(target + QStringLiteral("-journal"));
    const PlainConnection db = openPlain(target);
    // The write lock: no other program changes the file while it is copied.
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // No database (an older Jet file): a Database names what the file is.
        if (sqlite3_errcode(db.get()) == SQLITE_NOTADB) const Database check(target);
        throw engineError(target, db.get());
    }
    std::error_code ec;
    std::filesystem::copy_file(QFile::encodeName(target).toStdString(),
                               QFile::encodeName(staged).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (ec == std::errc::no_space_on_device) throw engineError(target, SQLITE_FULL, {});
    if (ec)
        throw Error(QStringLiteral("Não foi possível copiar %1 para %2: %3.")
                        .arg(target, QFileInfo(staged).fileName(),
                             QString::fromLocal8Bit(ec.message().c_str())));
    QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::WriteOwner);
    copies_.insert(target);
    return staged;
}

QString StagedFiles::named(QString message) const {
    for (const QString& t : targets_) message.replace(newFilePath(t), t);
    return message;
}

QString StagedFiles::fresh(const QString& target) {
    return stage(target);
}

void StagedFiles::putInPlace() {
    // A copy that came out as its file was (a recalculation with the same variables) replaces
    // nothing: it goes, and the file stays untouched.
    QStringList changed;
    for (const QString& t : std::as_const(targets_)) {
        if (copies_.contains(t) && sameBytes(t, newFilePath(t)))
            QFile::remove(newFilePath(t));
        else
            changed << t;
    }
    targets_ = changed;
    for (const QString& t : std::as_const(targets_)) syncFile(newFilePath(t));
    replaceTogether(targets_);
    placed_ = true;
}

void useStagedCopySettings(const PlainHandle& db) {
    if (sqlite3_exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        const Database check(db.path());
        throw engineError(db.path(), db.get());
    }
}

}  // namespace store
