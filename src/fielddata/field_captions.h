#pragma once

// The plain names of the stored fields of the field data, as a technician reads them in grid
// headings and messages; the stored names themselves never change.

#include <QString>

namespace store {
class FieldValueError;
}

namespace fielddata {

// The heading of a grid column for a stored field ("Altura comercial (m)" for H_Com); a field
// without a plain name keeps its stored name.
QString fieldHeading(const QString& storedName);
// The field's name in a sentence, without its unit ("Altura comercial").
QString fieldName(const QString& storedName);
// Whether the field is computed by the tree measures or the recalculation (overwritten there).
bool isComputedTreeField(const QString& storedName);

// A value refused by a field, in the user's words: "CAP deve ser um número (árvore 12,
// unidade 0001)"; `place` names the record.
QString fieldValueProblem(const store::FieldValueError& error, const QString& place);

}  // namespace fielddata
