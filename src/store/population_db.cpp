/*
 * Turns the name arrays of an included file into lists and resolves names inside a population
 * folder without regard to letter case. fileIn() builds a FolderNames for one lookup; a caller
 * with many names keeps one object, so that the listing held in entries_ serves them all.
 * sampleNumberProblem() checks a number apart from unitDatabasePath(), which builds the path
 * without checking.
 */
#include "store/population_db.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

namespace store {

namespace {
#include "store/population_files.inc"

QStringList namesOf(const char* const* names, size_t count) {
    QStringList list;
    for (size_t i = 0; i < count; ++i) list << QString::fromUtf8(names[i]);
    return list;
}
}  // namespace

QStringList populationDatabaseFiles() {
    return namesOf(databaseNames, std::size(databaseNames));
}

QStringList reportTemplateFiles() {
    return namesOf(reportNames, std::size(reportNames));
}

QString fileIn(const QString& folder, const QString& name) {
    return FolderNames(folder).find(name).filePath();
}

FolderNames::FolderNames(const QString& folder) : folder_(folder) {}

QFileInfo FolderNames::find(const QString& name) {
    // QDir::filePath() returns an absolute path unchanged, so a leading slash would lead out of
    // the folder: "/Amostra.mdb" is looked up as "Amostra.mdb".
    QString clean = name;
    while (clean.startsWith(u'/') || clean.startsWith(u'\\')) clean.remove(0, 1);
    const QDir dir(folder_);
    const QFileInfo exact(dir.filePath(clean));
    if (exact.exists()) return exact;
    // The listing is kept as long as the object lives. A file created after it was made is found
    // only under its exact spelling.
    if (!entries_) {
        // The first in the listing's order where several differ in letter case only.
        entries_.emplace();
        for (const QString& entry :
             dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (const QString folded = entry.toCaseFolded(); !entries_->contains(folded))
                entries_->insert(folded, entry);
    }
    const auto found = entries_->constFind(clean.toCaseFolded());
    return found == entries_->constEnd() ? exact : QFileInfo(dir.filePath(*found));
}

QString sampleNumberProblem(const QString& trimmedNumber) {
    if (trimmedNumber.isEmpty()) return QStringLiteral("O número da unidade amostral está vazio.");
    if (trimmedNumber == u"." || trimmedNumber == u"..")
        return QStringLiteral("\"%1\" não pode ser o número de uma unidade amostral.")
            .arg(trimmedNumber);
    for (const QChar c : trimmedNumber) {
        if (c == u'/' || c == u'\\' || c == u':')
            return QStringLiteral("O número da unidade amostral \"%1\" não pode conter \"%2\".")
                .arg(trimmedNumber, QString(c));
        // The control category also covers the characters from 0x7F to 0x9F, which the comparison
        // with 0x20 does not reach.
        if (c.category() == QChar::Other_Control || c.unicode() < 0x20)
            return QStringLiteral("O número da unidade amostral contém um caractere de controle.");
    }
    return {};
}

QString unitDatabasePath(const QString& populationFolder, const QString& sampleNumber) {
    // Unlike fileIn(), this does not look at the disk, so the letter case stays as given.
    return QDir(populationFolder).filePath(sampleNumber.trimmed() + QStringLiteral(".mdb"));
}

}  // namespace store
