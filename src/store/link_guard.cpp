/*
 * Stops a write before it starts when the path itself is a symbolic link; fileToWrite() joins
 * folder and name and applies the same check. Only the last part of the path is examined, so
 * linked parent folders pass.
 */
#include "store/link_guard.h"

#include <QFileInfo>

#include "store/error.h"
#include "store/population_db.h"

namespace store {

void refuseSymbolicLink(const QString& path) {
    if (!QFileInfo(path).isSymLink()) return;
    throw Error(QStringLiteral("%1 é um link simbólico. Nada é gravado, apagado ou criado através "
                               "de links na pasta da população; substitua o link pelo próprio "
                               "arquivo ou pasta e repita a operação.")
                    .arg(path));
}

QString fileToWrite(const QString& folder, const QString& name) {
    const QString path = fileIn(folder, name);
    refuseSymbolicLink(path);
    return path;
}

}  // namespace store
