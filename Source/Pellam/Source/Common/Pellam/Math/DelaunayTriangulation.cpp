#include "Pellam/Math/DelaunayTriangulation.h"

#include <libqhull_r/libqhull_r.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>

namespace Pellam::Math
{
    namespace
    {
        struct CFileCloser
        {
            void operator()(std::FILE* file) const { std::fclose(file); }
        };

        using FilePtr = std::unique_ptr<std::FILE, CFileCloser>;

        // Qhull insists on a stream for its messages; nothing it says is for our users.
        FilePtr OpenMessageSink()
        {
            FilePtr sink(std::fopen("/dev/null", "w"));
            if (!sink)
            {
                sink.reset(std::tmpfile());
            }
            return sink;
        }

        // Releases everything qhull allocated, on every way out, exceptions included.
        struct CQhullRelease
        {
            qhT* qh;

            ~CQhullRelease()
            {
                // A later qhull error must exit through no stale jump buffer.
                qh->NOerrexit = True;
                qh_freeqhull(qh, !qh_ALL);
                int curlong = 0;
                int totlong = 0;
                qh_memfreeshort(qh, &curlong, &totlong);
            }
        };

        double SignedArea2(const double* xy, int a, int b, int c)
        {
            return (xy[2 * b] - xy[2 * a]) * (xy[2 * c + 1] - xy[2 * a + 1]) -
                   (xy[2 * c] - xy[2 * a]) * (xy[2 * b + 1] - xy[2 * a + 1]);
        }

        // Only trivially destructible locals here: a qhull error would leave this frame by longjmp.
        void CollectTriangles(qhT* qh, const double* xy, int pointCount, std::vector<int>* triangles)
        {
            facetT* facet = nullptr;
            vertexT* vertex = nullptr;
            vertexT** vertexp = nullptr;
            FORALLfacets
            {
                if (facet->upperdelaunay)
                {
                    continue;
                }
                int ids[3] = {-1, -1, -1};
                int count = 0;
                bool valid = true;
                FOREACHvertex_(facet->vertices)
                {
                    const int id = qh_pointid(qh, vertex->point);
                    // The point at infinity and anything qhull made up are no input points.
                    if (count == 3 || id < 0 || id >= pointCount)
                    {
                        valid = false;
                        break;
                    }
                    ids[count++] = id;
                }
                if (!valid || count != 3)
                {
                    continue;
                }
                const double area = SignedArea2(xy, ids[0], ids[1], ids[2]);
                // Triangulating a merged facet can leave slivers of zero area: they contain nothing.
                if (area == 0.0)
                {
                    continue;
                }
                if (area > 0.0)
                {
                    const int swap = ids[1];
                    ids[1] = ids[2];
                    ids[2] = swap;
                }
                triangles->push_back(ids[0]);
                triangles->push_back(ids[1]);
                triangles->push_back(ids[2]);
            }
        }

        bool CollectTrianglesGuarded(qhT* qh, const double* xy, int pointCount, std::vector<int>* triangles)
        {
            if (setjmp(qh->errexit) == 0)
            {
                qh->NOerrexit = False;
                CollectTriangles(qh, xy, pointCount, triangles);
                qh->NOerrexit = True;
                return true;
            }
            qh->NOerrexit = True;
            return false;
        }
    } // namespace

    std::vector<int> TriangulateDelaunay(const std::vector<double>& coordinates)
    {
        std::vector<int> triangles;
        const std::size_t pointCount = coordinates.size() / 2;
        // Qhull counts in int and adds a point at infinity.
        if (pointCount < 3 || pointCount > static_cast<std::size_t>(INT_MAX / 4))
        {
            return triangles;
        }
        double largest = 0.0;
        for (std::size_t i = 0; i < pointCount * 2; ++i)
        {
            if (!std::isfinite(coordinates[i]))
            {
                return triangles;
            }
            largest = std::max(largest, std::fabs(coordinates[i]));
        }
        if (largest == 0.0)
        {
            return triangles;
        }

        // Qhull lifts every point onto x² + y²: a power-of-two scale into [-1, 1] keeps that finite for any input
        // and changes neither the triangulation nor the orientation tests.
        int exponent = 0;
        std::frexp(largest, &exponent);
        std::vector<double> scaled(pointCount * 2);
        for (std::size_t i = 0; i < scaled.size(); ++i)
        {
            scaled[i] = std::ldexp(coordinates[i], -exponent);
        }

        FilePtr sink = OpenMessageSink();
        if (!sink)
        {
            return triangles;
        }

        auto qhState = std::make_unique<qhT>();
        qhT* qh = qhState.get();
        QHULL_LIB_CHECK
        qh_zero(qh, sink.get());
        const CQhullRelease release{qh};

        // Qz adds a point above the paraboloid, which keeps cocircular input (the corners of a box) well-conditioned
        // and lets three points triangulate; Qt splits merged facets into triangles.
        char options[] = "qhull d Qt Qbb Qz";
        const int points = static_cast<int>(pointCount);
        if (qh_new_qhull(qh, 2, points, scaled.data(), False, options, nullptr, sink.get()) != 0)
        {
            return triangles;
        }
        if (!CollectTrianglesGuarded(qh, scaled.data(), points, &triangles))
        {
            triangles.clear();
        }
        return triangles;
    }
} // namespace Pellam::Math
