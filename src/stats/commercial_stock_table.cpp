#include "stats/commercial_stock_table.h"

namespace stats {

void writeCommercialStock(store::ResultFiles& files, const CommercialStock& stock) {
    store::ResultTableWriter w(files, store::ResultFile::Stock, QStringLiteral("Estoque"),
                               {"Código", "Nome_Vulgar", "N", "N_ha", "G_ha", "V_ha", "EP_V_ha",
                                "LI_V_ha", "LS_V_ha", "Erro_pct", "V_total", "LI_V_total",
                                "LS_V_total", "t_Student", "GL", "DAP_min", "Qualidades"});
    const QString qualities = qualitiesText(stock.selection.qualities);
    const auto write = [&](const CommercialStockRecord& r) {
        const MeasureStatistics& v = r.stats.vol;
        w.setText(0, r.code);
        w.setText(1, r.name);
        const double values[] = {double(r.trees),
                                 r.nHa,
                                 r.stats.g.x_ha,
                                 v.x_ha,
                                 v.sx_ha,
                                 v.li_ha,
                                 v.ls_ha,
                                 v.le,
                                 v.T_m_ha,
                                 v.T_li_ha,
                                 v.T_ls_ha,
                                 stock.constants.t,
                                 double(stock.constants.tDegrees),
                                 stock.selection.minimumDap};
        w.setNumbers(2, values, int(std::size(values)));
        w.setText(16, qualities);
        w.add();
    };
    for (const CommercialStockRecord& r : stock.species) write(r);
    write(stock.all);
}

}  // namespace stats
