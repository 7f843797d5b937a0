#pragma once

#include <QString>

namespace store {

// A name folded for matching without regard to letter case or accents: "Histórico",
// "HISTORICO" and "historico" give the same key. Used where names come from outside the
// program (the fields of an older database, the columns of a spreadsheet).
QString nameKey(const QString& name);

}  // namespace store
