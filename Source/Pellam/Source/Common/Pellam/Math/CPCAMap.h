#pragma once

#include <Eigen/Core>

#include <vector>

namespace Pellam::Math
{
    class CPCAModel;

    // A planar map over the first two principal components of a model: a point of the unit square is placed among
    // the samples, completed by interpolating their other components and turned back into parameter values.
    class CPCAMap
    {
    public:
        // The model is borrowed and must outlive the map.
        explicit CPCAMap(CPCAModel* model);

        // Rebuilds from the model's samples and axes (computed beforehand). Without samples or axes, or with D < 2,
        // the map stays as it was; samples holding a NaN or an infinity empty it.
        void Build();
        // Replaces vector by its axis coordinates and gives its place on the unit square of the samples' range
        // (0, 0 when a range is empty). Does nothing when D < 2 or a pointer is null.
        void Project(double* vector, double* x, double* y) const;
        // Fills vector with the parameter values at (x, y) and returns the row of the nearest vertex of the triangle
        // used, or -1 when no triangle holds the point (the interpolated components then keep what the caller put
        // there). Returns -1 without writing when D < 2 or vector is null.
        int Synthesize(double x, double y, double* vector) const;

        // Samples' axis coordinates, then the four corners (minX, minY), (maxX, minY), (minX, maxY), (maxX, maxY).
        const Eigen::MatrixXd& GetPoints() const { return m_points; }
        // Three rows of GetPoints per triangle.
        const std::vector<int>& GetTriangles() const { return m_triangles; }

    private:
        void Reset();

        CPCAModel* m_model;
        Eigen::MatrixXd m_points;
        double m_minX;
        double m_maxX;
        double m_minY;
        double m_maxY;
        std::vector<int> m_triangles;
    };
} // namespace Pellam::Math
