#include "stats/student_t.h"

#include <boost/math/distributions/students_t.hpp>

namespace stats {

double studentT95(double degrees) {
    if (!(degrees > 0)) return 0;
    const boost::math::students_t dist(degrees);
    return boost::math::quantile(dist, 0.975);
}

}  // namespace stats
