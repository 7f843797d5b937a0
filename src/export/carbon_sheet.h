#pragma once

// The biomass of a tree in the sheet "Árvores": AGB (kg) by the population's allometry, with the
// wood density of its species from the register (the default density for a species without
// one), from the tree's CAP, Código and height as the sheet shows them: H_Com where it was
// measured, else the estimate of the height fits (H_Est).

#include <memory>

#include "export/export_source.h"
#include "export/sheet_output.h"

namespace spreadsheet {

inline const QString treeBiomassHeading = QStringLiteral("AGB (kg)");

class TreeBiomassColumn {
public:
    explicit TreeBiomassColumn(const ExportSource& source);
    // Empty when the tree has no CAP (or no height where the allometry takes one), or when the
    // population's choices cannot be read.
    Cell cell(const Cell& code, const Cell& cap, const Cell& height,
              const Cell& estimatedHeight) const;

private:
    struct Model;
    std::shared_ptr<const Model> model_;
};

}  // namespace spreadsheet
