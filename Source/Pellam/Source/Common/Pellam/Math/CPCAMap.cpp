#include "Pellam/Math/CPCAMap.h"

#include "Pellam/Math/CPCAModel.h"
#include "Pellam/Math/DelaunayTriangulation.h"

#include <algorithm>
#include <cmath>

namespace Pellam::Math
{
    namespace
    {
        // Components other than the two plane coordinates of a corner, blended from the sample A that gives its x
        // and the sample B that gives its y: the nearer of the two weighs more.
        void BlendCorner(Eigen::MatrixXd& points, Eigen::Index corner, Eigen::Index a, Eigen::Index b,
                         Eigen::Index xColumn, Eigen::Index yColumn)
        {
            const double cornerX = points(a, xColumn);
            const double cornerY = points(b, yColumn);
            double dA = (cornerY - points(a, yColumn)) * (cornerY - points(a, yColumn));
            double dB = (cornerX - points(b, xColumn)) * (cornerX - points(b, xColumn));
            double s = dA + dB;
            if (!std::isfinite(s))
            {
                // Coordinates beyond 1e154: the same ratio from distances scaled to at most 1.
                const double distanceA = std::fabs(cornerY * 0.5 - points(a, yColumn) * 0.5);
                const double distanceB = std::fabs(cornerX * 0.5 - points(b, xColumn) * 0.5);
                const double largest = std::max(distanceA, distanceB);
                dA = (distanceA / largest) * (distanceA / largest);
                dB = (distanceB / largest) * (distanceB / largest);
                s = dA + dB;
            }
            const double weightB = s == 0.0 ? 0.5 : dA / s;
            const double weightA = s == 0.0 ? 0.5 : dB / s;
            const Eigen::Index others = points.cols() - 2;
            points.row(corner).head(others) =
                weightA * points.row(a).head(others) + weightB * points.row(b).head(others);
            points(corner, xColumn) = cornerX;
            points(corner, yColumn) = cornerY;
        }
    } // namespace

    CPCAMap::CPCAMap(CPCAModel* model) : m_model(model), m_minX(0.0), m_maxX(0.0), m_minY(0.0), m_maxY(0.0) {}

    void CPCAMap::Reset()
    {
        m_points.resize(0, 0);
        m_minX = m_maxX = m_minY = m_maxY = 0.0;
        m_triangles.clear();
    }

    void CPCAMap::Build()
    {
        if (m_model == nullptr)
        {
            return;
        }
        const int dimension = m_model->GetDimension();
        const Eigen::MatrixXd& samples = m_model->GetSamples();
        if (dimension < 2 || !m_model->HasAxes() || samples.rows() == 0 || samples.cols() != dimension)
        {
            return;
        }
        const Eigen::MatrixXd projection = samples * m_model->GetEigenvectors();
        // Samples added since the last decomposition may hold anything; a map over them would mean nothing.
        if (!projection.allFinite())
        {
            Reset();
            return;
        }

        const Eigen::Index count = projection.rows();
        const Eigen::Index xColumn = dimension - 1;
        const Eigen::Index yColumn = dimension - 2;
        // Of several extreme samples, the last one in sample order.
        Eigen::Index minXRow = 0;
        Eigen::Index maxXRow = 0;
        Eigen::Index minYRow = 0;
        Eigen::Index maxYRow = 0;
        for (Eigen::Index row = 1; row < count; ++row)
        {
            const double x = projection(row, xColumn);
            const double y = projection(row, yColumn);
            if (x <= projection(minXRow, xColumn))
            {
                minXRow = row;
            }
            if (x >= projection(maxXRow, xColumn))
            {
                maxXRow = row;
            }
            if (y <= projection(minYRow, yColumn))
            {
                minYRow = row;
            }
            if (y >= projection(maxYRow, yColumn))
            {
                maxYRow = row;
            }
        }
        m_minX = projection(minXRow, xColumn);
        m_maxX = projection(maxXRow, xColumn);
        m_minY = projection(minYRow, yColumn);
        m_maxY = projection(maxYRow, yColumn);

        m_points.resize(count + 4, dimension);
        m_points.topRows(count) = projection;
        BlendCorner(m_points, count, minXRow, minYRow, xColumn, yColumn);
        BlendCorner(m_points, count + 1, maxXRow, minYRow, xColumn, yColumn);
        BlendCorner(m_points, count + 2, minXRow, maxYRow, xColumn, yColumn);
        BlendCorner(m_points, count + 3, maxXRow, maxYRow, xColumn, yColumn);

        std::vector<double> positions(static_cast<std::size_t>(count + 4) * 2);
        for (Eigen::Index row = 0; row < count + 4; ++row)
        {
            positions[static_cast<std::size_t>(row) * 2] = m_points(row, xColumn);
            positions[static_cast<std::size_t>(row) * 2 + 1] = m_points(row, yColumn);
        }
        m_triangles = TriangulateDelaunay(positions);
    }

    void CPCAMap::Project(double* vector, double* x, double* y) const
    {
        if (m_model == nullptr || vector == nullptr || x == nullptr || y == nullptr)
        {
            return;
        }
        const int dimension = m_model->GetDimension();
        if (dimension < 2)
        {
            return;
        }
        m_model->ToAxes(vector);
        *x = 0.0;
        *y = 0.0;
        if (m_minX != m_maxX && m_minY != m_maxY)
        {
            *x = (vector[dimension - 1] - m_minX) / (m_maxX - m_minX);
            *y = (vector[dimension - 2] - m_minY) / (m_maxY - m_minY);
        }
    }

    int CPCAMap::Synthesize(double x, double y, double* vector) const
    {
        if (m_model == nullptr || vector == nullptr)
        {
            return -1;
        }
        const int dimension = m_model->GetDimension();
        if (dimension < 2)
        {
            return -1;
        }
        const Eigen::Index xColumn = dimension - 1;
        const Eigen::Index yColumn = dimension - 2;
        const double qx = m_minX + x * (m_maxX - m_minX);
        const double qy = m_minY + y * (m_maxY - m_minY);
        vector[xColumn] = qx;
        vector[yColumn] = qy;

        int result = -1;
        // A map built for another dimension describes nothing the model can transform back.
        const bool usable = m_points.cols() == dimension;
        for (std::size_t t = 0; usable && t + 2 < m_triangles.size(); t += 3)
        {
            const int i0 = m_triangles[t];
            const int i1 = m_triangles[t + 1];
            const int i2 = m_triangles[t + 2];
            const double x0 = m_points(i0, xColumn);
            const double y0 = m_points(i0, yColumn);
            const double x1 = m_points(i1, xColumn);
            const double y1 = m_points(i1, yColumn);
            const double x2 = m_points(i2, xColumn);
            const double y2 = m_points(i2, yColumn);
            const double determinant = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
            if (determinant == 0.0)
            {
                continue;
            }
            const double w0 = ((y1 - y2) * (qx - x2) + (x2 - x1) * (qy - y2)) / determinant;
            const double w1 = ((y2 - y0) * (qx - x2) + (x0 - x2) * (qy - y2)) / determinant;
            double w2 = 1.0 - w0 - w1;
            if (std::fabs(w2) < 1e-6)
            {
                w2 = 0.0;
            }
            const auto inUnit = [](double w) { return w >= 0.0 && w <= 1.0; };
            if (!inUnit(w0) || !inUnit(w1) || !inUnit(w2))
            {
                continue;
            }
            const Eigen::Index others = dimension - 2;
            Eigen::Map<Eigen::RowVectorXd> head(vector, others);
            head = w0 * m_points.row(i0).head(others) + w1 * m_points.row(i1).head(others) +
                   w2 * m_points.row(i2).head(others);
            if (w1 > w0 && w1 > w2)
            {
                result = i1;
            }
            else if (w0 < w2)
            {
                result = i2;
            }
            else
            {
                result = i0;
            }
            break;
        }
        m_model->FromAxes(vector);
        return result;
    }
} // namespace Pellam::Math
