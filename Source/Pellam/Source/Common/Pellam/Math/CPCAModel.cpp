/*
 * Collects samples row by row, finds their principal axes from the scatter matrix and turns
 * vectors into axis coordinates and back. AddSample only marks the model dirty, so the transforms
 * and the projection keep using the axes of the last Compute until it runs again. ClearResults
 * drops the three result matrices together, and HasAxes tells the transforms by matrix size
 * whether there is anything to work with.
 */
#include "Pellam/Math/CPCAModel.h"

#include <Eigen/Eigenvalues>

#include <algorithm>

namespace Pellam::Math
{
    CPCAModel::CPCAModel(int dimension) : m_dimension(std::max(dimension, 0)), m_dirty(true) {}

    void CPCAModel::SetDimension(int dimension)
    {
        dimension = std::max(dimension, 0);
        if (dimension != m_dimension)
        {
            m_dimension = dimension;
            // The stored rows have the old width, so neither they nor the axes found from them can
            // stay.
            Clear();
        }
    }

    void CPCAModel::Clear()
    {
        m_samples.resize(0, 0);
        ClearResults();
        m_dirty = true;
    }

    void CPCAModel::ClearResults()
    {
        m_eigenvalues.resize(0, 0);
        m_eigenvectors.resize(0, 0);
        m_eigenvectorsT.resize(0, 0);
    }

    void CPCAModel::AddSample(const double* values)
    {
        if (values == nullptr || m_dimension == 0)
        {
            return;
        }
        const Eigen::Index row = m_samples.rows();
        // conservativeResize keeps the earlier rows; the new one is uninitialised until the next
        // statement fills it.
        m_samples.conservativeResize(row + 1, m_dimension);
        m_samples.row(row) = Eigen::Map<const Eigen::RowVectorXd>(values, m_dimension);
        m_dirty = true;
    }

    void CPCAModel::Compute()
    {
        if (!m_dirty || m_samples.rows() == 0 || m_dimension == 0)
        {
            return;
        }
        const Eigen::RowVectorXd means = m_samples.colwise().mean();
        // Samples (1, 2) and (3, 6) have the means (2, 4) and become (-1, -2) and (1, 2); their
        // scatter is then 2, 4 / 4, 8, with the eigenvalues 0 and 10.
        const Eigen::MatrixXd centred = m_samples.rowwise() - means;
        // Not divided by the sample count: neither the axes nor the explained share depend on that factor.
        const Eigen::MatrixXd scatter = centred.transpose() * centred;
        // Reset ahead of the checks, so samples that give no axes are not decomposed again until
        // AddSample or Clear marks a change.
        m_dirty = false;
        ClearResults();
        if (!scatter.allFinite())
        {
            return;
        }
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(scatter, Eigen::ComputeEigenvectors);
        if (solver.info() != Eigen::Success || !solver.eigenvectors().allFinite())
        {
            return;
        }
        m_eigenvalues = solver.eigenvalues();
        m_eigenvectors = solver.eigenvectors();
        // The eigenvectors are orthonormal, so the transpose is the inverse that FromAxes needs.
        m_eigenvectorsT = m_eigenvectors.transpose();
    }

    bool CPCAModel::HasAxes() const
    {
        return m_dimension > 0 && m_eigenvectors.rows() == m_dimension && m_eigenvectors.cols() == m_dimension;
    }

    double CPCAModel::GetExplainedVariance(int count) const
    {
        const Eigen::Index size = m_eigenvalues.size();
        const Eigen::Index used = std::clamp<Eigen::Index>(count, 0, size);
        const double total = m_eigenvalues.sum();
        // Eigenvalues ascend, so the strongest stand at the bottom: for 1, 3, 6 and a count of 2
        // the share is (3 + 6) / 10 = 0.9.
        const double strongest = m_eigenvalues.bottomRows(used).sum();
        return total == 0.0 ? strongest : strongest / total;
    }

    void CPCAModel::ToAxes(double* vector) const
    {
        if (vector == nullptr || !HasAxes())
        {
            return;
        }
        Eigen::Map<Eigen::RowVectorXd> row(vector, m_dimension);
        // Eigen evaluates the product into a temporary before assigning, which lets row stand on
        // both sides; noalias() would break this.
        row = row * m_eigenvectors;
    }

    void CPCAModel::FromAxes(double* vector) const
    {
        if (vector == nullptr || !HasAxes())
        {
            return;
        }
        Eigen::Map<Eigen::RowVectorXd> row(vector, m_dimension);
        row = row * m_eigenvectorsT;
    }

    Eigen::MatrixXd CPCAModel::GetNormalizedProjection() const
    {
        if (!HasAxes() || m_samples.cols() != m_dimension)
        {
            return Eigen::MatrixXd();
        }
        // The means stay in the projection; subtracting each column's minimum below removes that
        // shift.
        Eigen::MatrixXd projection = m_samples * m_eigenvectors;
        if (projection.rows() == 0)
        {
            return projection;
        }
        const Eigen::RowVectorXd minima = projection.colwise().minCoeff();
        const Eigen::RowVectorXd maxima = projection.colwise().maxCoeff();
        if ((minima.array() == maxima.array()).all())
        {
            return projection;
        }
        for (Eigen::Index column = 0; column < projection.cols(); ++column)
        {
            // A column without spread would divide by zero. Otherwise a column 2, 4, 6 is scaled
            // by 1 / 4 to 0, 0.5, 1.
            if (minima(column) == maxima(column))
            {
                projection.col(column).setZero();
            }
            else
            {
                projection.col(column) =
                    (projection.col(column).array() - minima(column)) * (1.0 / (maxima(column) - minima(column)));
            }
        }
        return projection;
    }
} // namespace Pellam::Math
