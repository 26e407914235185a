#pragma once

#include <Eigen/Core>

namespace Pellam::Math
{
    // Principal axes of a set of samples of D values each. The transforms to and from axis coordinates subtract and
    // add no mean, so they are exact inverses of each other.
    class CPCAModel
    {
    public:
        // A negative dimension counts as 0.
        explicit CPCAModel(int dimension);

        void SetDimension(int dimension);
        int GetDimension() const { return m_dimension; }
        void Clear();
        // Copies D values into a new last sample; a null pointer or a dimension of 0 adds nothing.
        void AddSample(const double* values);
        // Eigen-decomposition of the samples' scatter matrix, only when the samples changed. Samples whose scatter
        // is not finite (a NaN, an infinity or an overflow) leave the model without axes.
        void Compute();

        // Share of the count strongest axes in the total variance; 0 without axes.
        double GetExplainedVariance(int count) const;
        // Replace D values in place; nothing happens without axes or with a null pointer.
        void ToAxes(double* vector) const;
        void FromAxes(double* vector) const;
        // N × D axis coordinates of the samples, each column scaled onto 0..1; 0 × 0 without axes.
        Eigen::MatrixXd GetNormalizedProjection() const;

        const Eigen::MatrixXd& GetSamples() const { return m_samples; }
        // Ascending: the last entry belongs to the first principal component.
        const Eigen::MatrixXd& GetEigenvalues() const { return m_eigenvalues; }
        // Column j is the unit axis of eigenvalue j; 0 × 0 without axes.
        const Eigen::MatrixXd& GetEigenvectors() const { return m_eigenvectors; }
        // True when the axes are those of the current samples' dimension.
        bool HasAxes() const;

    private:
        void ClearResults();

        Eigen::MatrixXd m_samples;
        int m_dimension;
        bool m_dirty;
        Eigen::MatrixXd m_eigenvalues;
        Eigen::MatrixXd m_eigenvectors;
        Eigen::MatrixXd m_eigenvectorsT;
    };
} // namespace Pellam::Math
