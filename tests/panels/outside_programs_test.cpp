// What the outside programs do is seen in the window: "&Compactação" shows the archiver's
// messages as it writes them and then the archive's volumes, or its failure; a listing opens
// in the program's own read-only viewer, decoded from Latin-1.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "panels/fichario_window.h"
#include "ui/backup_progress_window.h"
#include "ui/text_viewer_window.h"

using paneltest::FicharioWindow;

namespace {

// A window on a population that has something to archive: sample unit 0001 with one tree. The
// function passed to the base receives the population's folder and fills it through the test
// support.
struct BackupWindow : FicharioWindow {
    BackupWindow()
        : FicharioWindow([](const QString& population) {
              testsupport::addHeader(population, "0001");
              testsupport::addTrees(population, "0001",
                                    {{1, 1, 1, QString("MMB"), 100.0, 10.0, 1, {}}});
          }) {}
    // A and C choose "&Arquivo", then "&Compactação". The progress window is looked up by type
    // among the window's descendants, and the pointer is null if none was opened, so callers check
    // it first. The archiver may still be running on return; an empty result() means it has not
    // ended.
    ui::BackupProgressWindow* backUp() {
        paneltest::pressMenuKeys(w, QStringLiteral("AC"));
        return w->findChild<ui::BackupProgressWindow*>();
    }
};

// An archiver of the application folder that prints a message and ends with `code`.
void replaceArchiver(const QString& appFolder, const QByteArray& script) {
    // A file or link named arj has to go first: mkpath() could not make a folder in its place, and
    // writing through a link would change the link's target.
    QFile::remove(appFolder + "/arj");
    QDir(appFolder).mkpath("arj");
    QFile arj(appFolder + "/arj/arj");
    if (!arj.open(QIODevice::WriteOnly)) qWarning("no archiver written");
    arj.write(script);
    // The script must be closed before it is run: its text may still be in the buffer, and Linux
    // refuses to execute a file that is open for writing. A new file has no execute permission, so
    // that is added next.
    arj.close();
    arj.setPermissions(arj.permissions() | QFileDevice::ExeOwner);
}

}  // namespace

class OutsideProgramsTest : public QObject {
    Q_OBJECT

private slots:
    void backupShowsItsVolumes() {
        BackupWindow t;
        ui::BackupProgressWindow* progress = t.backUp();
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        // A non-empty result marks the end for success and failure alike, so success is asked for
        // only after this wait.
        QTRY_VERIFY_WITH_TIMEOUT(!progress->result().isEmpty(), 20000);
        QVERIFY2(progress->succeeded(), qPrintable(progress->result() + progress->output()));
        QCOMPARE(progress->result(),
                 QStringLiteral("Cópia de segurança concluída em 1 volume(s): amostras.arj"));
        QVERIFY(QFileInfo::exists(t.population + "/bck/amostras.arj"));
        // The archiver's messages, its percentages redrawn in place: no backspace is left.
        QVERIFY(progress->output().contains("0001.mdb"));
        QVERIFY(!progress->output().contains(u'\b'));
        QVERIFY(t.f.prompter.messages.empty());
    }

    void failedBackupShowsTheArchiversMessage() {
        BackupWindow t;
        // The C++ compiler turns \b into real backspaces: three of them take back "50%" before
        // "100%" is written. The script then leaves a half-written archive at its third argument
        // plus ".arj" and ends with code 3, so the window has both a failure to report and a
        // remnant to clear away.
        replaceArchiver(t.f.appFolder(),
                        "#!/bin/sh\necho 'Gravando 50%\b\b\b100%'\necho 'ERRO: disco cheio'\n"
                        "echo metade > \"$3.arj\"\nexit 3\n");
        // An earlier backup, which the failed one must leave as it was.
        QDir().mkpath(t.population + "/bck");
        QFile earlier(t.population + "/bck/amostras.arj");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("antigo");
        earlier.close();
        ui::BackupProgressWindow* progress = t.backUp();
        QTRY_VERIFY_WITH_TIMEOUT(!progress->result().isEmpty(), 20000);
        QVERIFY(!progress->succeeded());
        QVERIFY(progress->result().contains(QStringLiteral("código 3")));
        QVERIFY(progress->result().contains(QStringLiteral("anterior foi mantida")));
        // Opening by name again reads whatever now stands at that path, so an archive replaced by
        // the half-written "metade" would show.
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("antigo"));
        // The full listing shows that no partial archive stayed behind. entryList() sorts by name
        // without regard to case, which puts "amostras.arj" before "Dir.txt".
        QCOMPARE(QDir(t.population + "/bck").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"amostras.arj", "Dir.txt"}));
        QCOMPARE(progress->output(), QStringLiteral("Gravando 100%\nERRO: disco cheio\n"));
        QVERIFY(progress->findChild<QPushButton*>("Fechar")->isEnabled());
    }

    // "Cancelar" stops an archiver that would go on for long: its half archive goes, the
    // earlier backup stays, and the window says it was cancelled.
    void cancelledBackupKeepsTheEarlierOne() {
        BackupWindow t;
        replaceArchiver(t.f.appFolder(),
                        "#!/bin/sh\necho 'Gravando'\necho metade > \"$3.arj\"\nexec sleep 30\n");
        QDir().mkpath(t.population + "/bck");
        QFile earlier(t.population + "/bck/amostras.arj");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("antigo");
        earlier.close();
        ui::BackupProgressWindow* progress = t.backUp();
        auto* cancel = progress->findChild<QPushButton*>("Cancelar");
        QVERIFY(cancel && cancel->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(progress->output().contains("Gravando"), 20000);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!progress->result().isEmpty(), 20000);
        QVERIFY(!progress->succeeded());
        QCOMPARE(progress->result(), QStringLiteral("Cópia de segurança cancelada; a cópia de "
                                                    "segurança anterior foi mantida."));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("antigo"));
        QVERIFY(!cancel->isEnabled());
    }

    void terminalText_data() {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("shown");
        // Three backspaces cut "a  5%" to "a ", four more cut "a  10%" to "a " again, and "100%"
        // completes the line. The final \r\n is shown as \n.
        QTest::newRow("percentage redrawn") << "a  5%\b\b\b 10%\b\b\b\b100%\r\n"
                                            << "a 100%\n";
        // Both backspaces meet an empty line and have nothing to delete; the newline before them
        // must survive.
        QTest::newRow("backspace stops at the line start") << "x\n\b\by"
                                                           << "x\ny";
        QTest::newRow("plain lines") << "um\ndois\n"
                                     << "um\ndois\n";
    }
    void terminalText() {
        QFETCH(QString, received);
        QFETCH(QString, shown);
        QString text;
        // In two pieces, as the pipe may hand them over.
        ui::appendTerminalText(text, received.left(3));
        // In "x\n\b\by" the cut falls between the two backspaces, so the second call must find the
        // start of the line from the text gathered so far.
        ui::appendTerminalText(text, received.mid(3));
        QCOMPARE(text, shown);
    }

    void listingViewerDecodesLatin1() {
        testsupport::TempFolder folder;
        const QString path = folder.file("deb_cab.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Amostra 0001\r\nPopula\xe7\xe3o sem \xc1rea\r\n");
        file.close();
        ui::TextViewerWindow viewer(path);
        QCOMPARE(viewer.text()->toPlainText(),
                 QStringLiteral("Amostra 0001\nPopulação sem Área\n"));
        QVERIFY(viewer.text()->isReadOnly());
        QVERIFY(viewer.windowTitle().startsWith("deb_cab.txt"));
        QVERIFY(viewer.findChild<QPushButton*>("Externo"));
        // Esc closes it.
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.activateWindow();
        QTest::keyClick(viewer.text(), Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
    }
};

QTEST_MAIN(OutsideProgramsTest)
#include "outside_programs_test.moc"
