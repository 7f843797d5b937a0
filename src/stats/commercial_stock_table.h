#pragma once

// estoque.mdb "Estoque", written by the processing run from the commercial stock: one record
// per commercial species in the order of the codes, then the record "*" of all of them.

#include "stats/commercial_stock.h"
#include "store/result_files.h"

namespace stats {

void writeCommercialStock(store::ResultFiles& files, const CommercialStock& stock);

}  // namespace stats
