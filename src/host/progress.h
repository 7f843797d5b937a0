#pragma once

// Progress of long work, reported to whoever runs the core (the window's bars, the batch tool's
// terminal bar, a test).

#include <functional>

namespace host {

// A progress value 0..100 on the named bar; "the whole part of done / total × 100, at most 100".
using ProgressFn = std::function<void(int percent)>;
inline int progressValue(long long done, long long total) {
    if (total <= 0) return 100;
    const long long v = done * 100 / total;
    return v > 100 ? 100 : int(v);
}

}  // namespace host
