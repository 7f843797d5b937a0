#pragma once

// The message a boundary (the window, the batch tool) shows for a failure that ended an
// operation, without the engine's own headers (the causes are told in store/engine_error.h).

#include <QString>
#include <exception>

#include "store/error.h"

namespace store {

// The program's own errors as they stand, a failure of SQLite by its cause (naming no file),
// a lack of memory as such, anything else with its text.
QString failureMessage(const std::exception& e);

}  // namespace store
