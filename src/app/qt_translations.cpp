#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

namespace app {

namespace {

// Texts of Qt's file dialogs that its Portuguese catalogue lacks (they moved to a context the
// catalogue does not have): the type column of the file list.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        (void)disambiguation;
        (void)n;
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> texts[] = {
            {"Folder", "Pasta"},       {"Drive", "Unidade"},        {"File", "Arquivo"},
            {"%1 File", "Arquivo %1"}, {"Unknown", "Desconhecido"}, {"Shortcut", "Atalho"},
        };
        for (const auto& [english, portuguese] : texts)
            if (qstrcmp(source, english) == 0) return QString::fromUtf8(portuguese);
        return {};
    }
};

}  // namespace

void preferBrazilianDates() {
    // Qt's own widgets (the dates of the file dialogs) write dates as the session's time locale
    // does; a session in the C locale (LANG=C.UTF-8) gets the Brazilian ones. Only the time
    // category changes: numbers keep their own rule (fielddata::userLocale).
    if (!qEnvironmentVariableIsEmpty("LC_ALL")) return;
    QByteArray time = qgetenv("LC_TIME");
    if (time.isEmpty()) time = qgetenv("LANG");
    if (time.isEmpty() || time == "C" || time.startsWith("C.") || time == "POSIX")
        qputenv("LC_TIME", "pt_BR.UTF-8");
}

bool loadQtTranslations(QCoreApplication& application) {
    // The program speaks Brazilian Portuguese whatever the session's locale: Qt's texts, and
    // the dates and month names of its widgets (the stored numbers keep their own rules, see
    // fielddata::userLocale).
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCoreApplication::installTranslator(new MissingQtTexts(&application));
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace app
