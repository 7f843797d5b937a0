#include "store/population_db.h"

#include <QDir>
#include <QFileInfo>

namespace store {

QStringList populationDatabaseFiles() {
    return {QStringLiteral("amo_rel.mdb"),  QStringLiteral("amostra.mdb"),
            QStringLiteral("bd1.mdb"),      QStringLiteral("calc.mdb"),
            QStringLiteral("calc_am.mdb"),  QStringLiteral("calc_fis.mdb"),
            QStringLiteral("calc_ha.mdb"),  QStringLiteral("calc_sp.mdb"),
            QStringLiteral("calc_tot.mdb"), QStringLiteral("deb_fin.mdb"),
            QStringLiteral("debug.mdb"),    QStringLiteral("estrutura.mdb"),
            QStringLiteral("fisio.mdb"),    QStringLiteral("arboreal.mdb"),
            QStringLiteral("stat.mdb"),     QStringLiteral("temp.mdb"),
            QStringLiteral("temp1.mdb"),    QStringLiteral("titulo.mdb"),
            QStringLiteral("var.mdb")};
}

QStringList reportTemplateFiles() {
    static const char* const names[] = {
        "amostra.rpt",      "c_fre.rpt",      "c_g.rpt",     "c_vol.rpt",   "cabeca.rpt",
        "espécies.rpt",     "f_fre.rpt",      "f_g.rpt",     "f_vol.rpt",   "fis_are.rpt",
        "fis_ger.rpt",      "fis_loc.rpt",    "fisio.rpt",   "fre_ha.rpt",  "g_ha.rpt",
        "mem00a.rpt",       "mem00b.rpt",     "mem00c.rpt",  "stat_3a.rpt", "stat_3b.rpt",
        "stat_4a.rpt",      "stat_4b.rpt",    "stat_5a.rpt", "stat_5b.rpt", "stat_6a.rpt",
        "stat_6b.rpt",      "stat_f.rpt",     "stat_g.rpt",  "stat2_f.rpt", "stat2_g.rpt",
        "tab01a.rpt",       "tab01b.rpt",     "tab01c.rpt",  "tab02a.rpt",  "tab02b.rpt",
        "tab02c.rpt",       "var.rpt",        "vol_ha.rpt",  "zona.rpt",    "fitossociologia.rpt",
        "distribuicao.rpt", "suficiencia.rpt"};
    QStringList list;
    for (const char* n : names) list << QString::fromUtf8(n);
    return list;
}

QString fileIn(const QString& folder, const QString& name) {
    QString clean = name;
    while (clean.startsWith(u'/') || clean.startsWith(u'\\')) clean.remove(0, 1);
    const QDir dir(folder);
    const QString exact = dir.filePath(clean);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(clean, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return exact;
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
        if (c.category() == QChar::Other_Control || c.unicode() < 0x20)
            return QStringLiteral("O número da unidade amostral contém um caractere de controle.");
    }
    return {};
}

QString unitDatabasePath(const QString& populationFolder, const QString& sampleNumber) {
    return QDir(populationFolder).filePath(sampleNumber.trimmed() + QStringLiteral(".mdb"));
}

}  // namespace store
