#pragma once

#include <vector>

namespace Pellam::Math
{
    // Delaunay triangulation of the points x0, y0, x1, y1, ... (a trailing odd value is ignored). Returns three point
    // indices per triangle, every triangle clockwise with y pointing up (counter-clockwise on a screen whose y points
    // down) and of non-zero area. Of several points at one position only one appears. The list is empty, without
    // error, for fewer than three distinct points, for points that all lie on one line, and for input holding a
    // NaN or an infinity. Allocation failures propagate.
    std::vector<int> TriangulateDelaunay(const std::vector<double>& coordinates);
} // namespace Pellam::Math
