#include "ui/template_chooser_panel.h"

#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "reports/empty_report_reason.h"
#include "reports/report_template.h"

namespace ui {

QString chooseTemplate(QWidget* parent, const store::Population& population) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Outros_Relatorios"));
    dialog.setWindowTitle(QStringLiteral("Outros relatórios"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("Modelos"));
    for (const QString& name : reports::populationTemplates(population)) {
        const QString path = QDir(population.folder()).filePath(name);
        const QString title = reports::templateTitle(path);
        auto* item = new QListWidgetItem(QStringLiteral("%1   (%2)").arg(title, name), list);
        item->setData(Qt::UserRole, name);
        // A report whose table has no record says so, and why, before it is printed.
        QString empty;
        try {
            empty = reports::emptyReportReason(population, reports::readTemplate(path));
        } catch (const std::exception&) {
        }
        if (!empty.isEmpty()) {
            item->setText(item->text() + QStringLiteral(" — ") + empty);
            item->setToolTip(QStringLiteral("O relatório sairá sem registros: %1.").arg(empty));
            item->setForeground(QColor(96, 96, 96));
        }
    }
    if (list->count() > 0) list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Imprimir"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(list->count() > 0);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* box = new QVBoxLayout(&dialog);
    box->addWidget(new QLabel(list->count() > 0
                                  ? QStringLiteral("Escolha o relatório a imprimir:")
                                  : QStringLiteral("A população não tem modelos de relatório."),
                              &dialog));
    box->addWidget(list);
    box->addWidget(buttons);
    dialog.resize(620, 520);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return {};
    return list->currentItem()->data(Qt::UserRole).toString();
}

}  // namespace ui
