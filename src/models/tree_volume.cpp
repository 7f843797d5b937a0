#include "models/tree_volume.h"

#include <cmath>
#include <numbers>

namespace models {

namespace {

// Within this many metres a section counts as being at the commercial height or in the middle
// of a log: heights are measured to the centimetre.
constexpr double heightTolerance = 0.005;

struct Point {
    double height = 0, area = 0;
    int section = -1;  // the measured section, -1 for the one made at the commercial height
};

}  // namespace

double sectionArea(double diameterCm) {
    return std::numbers::pi * diameterCm * diameterCm / 40000.0;
}

TreeVolume cubeTree(const fielddata::CubedTree& tree) {
    TreeVolume v;
    const auto& s = tree.sections;
    v.sectionArea.resize(s.size());
    v.sectionSmalian.assign(s.size(), 0.0);
    std::vector<Point> points;
    for (size_t i = 0; i < s.size(); ++i) {
        v.sectionArea[i] = sectionArea(s[i].diameter);
        if (s[i].height <= tree.height + heightTolerance) {
            points.push_back({s[i].height, v.sectionArea[i], int(i)});
        } else if (!points.empty() && points.back().height < tree.height - heightTolerance) {
            // The first section above the commercial height: the diameter there, interpolated.
            const auto& below = s[size_t(points.back().section)];
            const double share = (tree.height - below.height) / (s[i].height - below.height);
            const double d = below.diameter + share * (s[i].diameter - below.diameter);
            points.push_back({tree.height, sectionArea(d), -1});
        }
    }
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const double piece =
            (points[k].area + points[k + 1].area) / 2.0 * (points[k + 1].height - points[k].height);
        v.sectionSmalian[size_t(points[k].section)] = piece;
        v.smalian += piece;
    }
    if (points.size() >= 3 && points.size() % 2 == 1) {
        bool logs = true;
        for (size_t k = 0; k + 2 < points.size() && logs; k += 2)
            logs = std::fabs(points[k + 1].height -
                             (points[k].height + points[k + 2].height) / 2) <= heightTolerance;
        if (logs) {
            double huber = 0, newton = 0;
            for (size_t k = 0; k + 2 < points.size(); k += 2) {
                const double length = points[k + 2].height - points[k].height;
                huber += points[k + 1].area * length;
                newton +=
                    (points[k].area + 4 * points[k + 1].area + points[k + 2].area) / 6.0 * length;
            }
            v.huber = huber;
            v.newton = newton;
        }
    }
    return v;
}

}  // namespace models
