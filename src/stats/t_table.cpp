/*
 * Keeps the t values in one table built inside a function and looks them up by degrees of freedom,
 * so the result of studentT is a stored entry widened to double, with no interpolation or
 * calculation.
 */
#include "stats/t_table.h"

namespace stats {

const std::array<float, tTableLast + 1>& studentTTable() {
    // Built on the first call and shared by later ones, so the returned reference stays valid. The
    // list holds 131 values, tTableLast + 1; a shorter list would still compile and leave zeros at
    // the end.
    static const std::array<float, tTableLast + 1> table{
        0.0f,    12.7062f, 4.3027f, 3.1824f, 2.7765f, 2.5706f, 2.4469f, 2.3646f, 2.3060f, 2.2622f,
        2.2281f, 2.2010f,  2.1788f, 2.1604f, 2.1448f, 2.1315f, 2.1199f, 2.1098f, 2.1009f, 2.0930f,
        2.0860f, 2.0796f,  2.0739f, 2.0687f, 2.0639f, 2.0595f, 2.0555f, 2.0518f, 2.0484f, 2.0452f,
        2.0423f, 2.0395f,  2.0369f, 2.0345f, 2.0322f, 2.0301f, 2.0281f, 2.0262f, 2.0244f, 2.0227f,
        2.0211f, 2.0195f,  2.0181f, 2.0167f, 2.0154f, 2.0141f, 2.0129f, 2.0117f, 2.0106f, 2.0096f,
        2.0086f, 2.0076f,  2.0066f, 2.0057f, 2.0049f, 2.0040f, 2.0032f, 2.0025f, 2.0017f, 2.0010f,
        2.0003f, 1.9996f,  1.9990f, 1.9983f, 1.9977f, 1.9971f, 1.9966f, 1.9960f, 1.9955f, 1.9949f,
        1.9944f, 1.9939f,  1.9935f, 1.9930f, 1.9925f, 1.9921f, 1.9917f, 1.9913f, 1.9908f, 1.9905f,
        1.9901f, 1.9897f,  1.9893f, 1.9890f, 1.9886f, 1.9883f, 1.9879f, 1.9876f, 1.9873f, 1.9870f,
        1.9867f, 1.9864f,  1.9861f, 1.9858f, 1.9855f, 1.9852f, 1.9850f, 1.9847f, 1.9845f, 1.9842f,
        1.9840f, 1.9837f,  1.9835f, 1.9833f, 1.9830f, 1.9828f, 1.9826f, 1.9824f, 1.9822f, 1.9820f,
        1.9818f, 1.9816f,  1.9814f, 1.9812f, 1.9810f, 1.9808f, 1.9806f, 1.9804f, 1.9803f, 1.9801f,
        1.9799f, 1.9798f,  1.9796f, 1.9794f, 1.9793f, 1.9791f, 1.9790f, 1.9788f, 1.9787f, 1.9785f,
        1.9784f,
    };
    return table;
}

double studentT(long long degreesOfFreedom) {
    if (degreesOfFreedom <= 0) return double(studentTTable()[0]);
    // Keeps the index inside the array for large samples: 500 reads position 130 (1.9784), while 4
    // reads its own position (2.7765).
    const long long position = degreesOfFreedom > tTableLast ? tTableLast : degreesOfFreedom;
    return double(studentTTable()[position]);
}

}  // namespace stats
