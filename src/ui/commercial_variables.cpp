#include "ui/commercial_variables.h"

#include <QLineEdit>

#include "fielddata/number_parse.h"
#include "stats/commercial_stock.h"
#include "store/failure_message.h"
#include "store/population_options.h"
#include "ui/twips_layout_panel.h"

namespace ui {

CommercialVariables::CommercialVariables(QWidget* panel, double left, double top,
                                         std::function<void(const QString&)> showError)
    : QObject(panel), showError_(std::move(showError)) {
    labelAt(panel, QStringLiteral("DAP corte (cm)"), {left, top + 30, 1440, 255});
    diameter_ = boxAt(panel, QStringLiteral("Txt_Diametro_Corte"), variablesBoxColour,
                      Qt::AlignRight, {left + 1440, top, 600, 315});
    diameter_->setToolTip(
        QStringLiteral("Diâmetro mínimo de corte do estoque comercial: as "
                       "árvores com DAP igual ou maior"));
    labelAt(panel, QStringLiteral("Qualid. com."), {left + 2130, top + 30, 1140, 255});
    qualities_ = boxAt(panel, QStringLiteral("Txt_Qualidades_Comerciais"), variablesBoxColour,
                       Qt::AlignLeft, {left + 3270, top, 660, 315});
    qualities_->setToolTip(
        QStringLiteral("Qualidades (QL) do estoque comercial, separadas por "
                       "vírgula: 1,2"));
    for (QLineEdit* box : {diameter_, qualities_})
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (!population_.folder().isEmpty()) store();
        });
}

void CommercialVariables::show(const store::Population& population) {
    population_ = population;
    stats::CommercialSelection s;
    if (!population_.folder().isEmpty()) {
        try {
            s = stats::commercialSelection(population_);
        } catch (const std::exception& e) {
            if (showError_) showError_(store::failureMessage(e));
        }
    }
    diameter_->setText(fielddata::boxText(s.minimumDap));
    qualities_->setText(stats::qualitiesText(s.qualities));
}

bool CommercialVariables::store() {
    if (population_.folder().isEmpty()) return true;
    try {
        const double d = fielddata::localeNumber(diameter_->text(), QStringLiteral("DAP de corte"));
        if (!(d > 0))
            throw store::Error(QStringLiteral("O DAP de corte deve ser maior que zero (cm)."));
        std::array<bool, 4> q{};
        if (!stats::parseCommercialQualities(qualities_->text(), q))
            throw store::Error(
                QStringLiteral("As qualidades comerciais devem ser números de 1 a "
                               "4 separados por vírgula, como 1,2."));
        const stats::CommercialSelection stored = stats::commercialSelection(population_);
        if (stored.minimumDap != d)
            store::setPopulationOption(population_, stats::cuttingDiameterOption,
                                       QString::number(d, 'g', 17));
        if (stored.qualities != q)
            store::setPopulationOption(population_, stats::commercialQualitiesOption,
                                       stats::qualitiesText(q));
        return true;
    } catch (const std::exception& e) {
        if (showError_) showError_(store::failureMessage(e));
        show(population_);
        return false;
    }
}

}  // namespace ui
