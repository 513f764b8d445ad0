#include "cmn/model/geometry/OctagonUtils.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "gen/GenAssert.h"

#include <cmath>

namespace {

// A regular octagon of half width h has corner cuts h * (2 - sqrt 2), which makes its
// cut edges as long as its straight sides. The cut is kept even so that the cut edges
// end on whole units.
int EvenCut(int half)
{
    static const double k = 2.0 - std::sqrt(2.0);
    const int cut = static_cast<int>(half * k);
    return cut / 2 * 2;
}

}  // namespace

void OctagonFromLine(const Abstract45Line& line, int size, Abstract45Octagon* out)
{
    if (!GEN_CHECK(out))
        return;
    const int half = size / 2;
    const int cut = EvenCut(half);
    const int w = line.Width();
    const int riseCut = line.kind == Abstract45Line::kRising ? cut + w : cut;
    const int fallCut = line.kind == Abstract45Line::kFalling ? cut + w : cut;
    *out = Abstract45Octagon(GenPoint(line.Left() - half, line.Bottom() - half), w + size, line.Height() + size,
                             riseCut, fallCut);
}
