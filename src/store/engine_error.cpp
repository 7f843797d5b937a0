/*
 * Turns engine failures, failed file writes and other exceptions into messages for the user. The
 * engineError() forms all end in the one that takes a result code; failureOf() reduces that code
 * to a cause, and the cause picks the sentence.
 */
#include "store/engine_error.h"

#include <sqlite3.h>

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <new>

namespace store {

Failure failureOf(int resultCode) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // SQLITE_BUSY, and so InUse.
    switch (resultCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Failure::InUse;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Failure::ReadOnly;
        case SQLITE_FULL:
            return Failure::DiskFull;
        case SQLITE_CORRUPT:
            return Failure::Damaged;
        case SQLITE_NOTADB:
            return Failure::NotADatabase;
        case SQLITE_CANTOPEN:
            return Failure::CannotOpen;
        default:
            return Failure::Other;
    }
}

Error engineError(const QString& path, int resultCode, const QString& engineText) {
    // By Failure, in its order; %1 is the file.
    static const char* const causes[] = {
        "O arquivo %1 está em uso por outro programa: feche-o no outro programa e tente de novo.",
        "O arquivo %1 (ou sua pasta) não pode ser gravado: está protegido contra gravação.",
        "Disco cheio: o arquivo %1 não pôde ser gravado. Libere espaço no disco e tente de novo.",
        "O arquivo %1 está danificado: o banco de dados não pode ser lido. Restaure-o da cópia "
        "de segurança.",
        "O arquivo %1 não é um banco de dados válido.",
        "O arquivo %1 não pode ser aberto.",
    };
    // Without a path the sentences still read well: "O arquivo de dados está em uso…".
    const QString file = path.isEmpty() ? QStringLiteral("de dados") : path;
    const Failure failure = failureOf(resultCode);
    // Other has no entry in causes and must return before the lookup. A new cause needs its
    // sentence at the same position as in Failure.
    if (failure == Failure::Other)
        return Error(QStringLiteral("Falha no banco de dados %1: %2").arg(file, engineText));
    return Error(QString::fromUtf8(causes[int(failure)]).arg(file));
}

// Reads the state of the connection's latest call, so call it before using the connection again.
Error engineError(const QString& path, sqlite3* db) {
    return engineError(path, sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

Error engineError(const QString& path, const SQLite::Exception& e) {
    // An extended code of -1 means there is none. If the plain code is -1 too, its low byte is
    // 255, which falls to Other and keeps the exception's text.
    const int code = e.getExtendedErrorCode() != -1 ? e.getExtendedErrorCode() : e.getErrorCode();
    return engineError(path, code, QString::fromUtf8(e.what()));
}

Error fileWriteError(const QString& path, const QFileDevice& file) {
    // Copied first, because the disk query below may overwrite errno.
    const int cause = errno;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (cause == ENOSPC || (disk.isValid() && disk.bytesAvailable() == 0))
        return engineError(path, SQLITE_FULL, {});
    return Error(
        QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

QString failureMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Error*>(&e)) return own->message();
    if (const auto* engine = dynamic_cast<const SQLite::Exception*>(&e))
        return engineError({}, *engine).message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Memória insuficiente para concluir a operação.");
    return QStringLiteral("Erro: %1").arg(QString::fromUtf8(e.what()));
}

}  // namespace store
