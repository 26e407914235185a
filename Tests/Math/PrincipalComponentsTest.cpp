/*
 * Checks a principal component model, and the two-dimensional pad map built on it, against small
 * point sets whose axes and eigenvalues can be worked out by hand. Samples enter the model as raw
 * arrays, Compute turns them into axes sorted by ascending eigenvalue, and Build then reads axes
 * and samples to lay out the map's points and triangles. Neither step runs by itself, so new axes
 * need Compute and a new map needs Build after it. The solver may flip an axis, so checks of
 * directions use absolute values or accept either end. The map tests share a fixture with one
 * model and one map pointing to it.
 */
#include "Pellam/Math/CPCAMap.h"
#include "Pellam/Math/CPCAModel.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace PrincipalComponentsTest
{
    using Pellam::Math::CPCAMap;
    using Pellam::Math::CPCAModel;

    using Sample = std::vector<double>;

    // AddSample gets only a pointer, so the number of values it reads can come only from the
    // model's dimension. Every sample passed here must hold at least that many values.
    void AddSamples(CPCAModel& model, const std::vector<Sample>& samples)
    {
        for (const Sample& sample : samples)
        {
            model.AddSample(sample.data());
        }
    }

    // |a · b| for unit vectors: 1 when they span the same axis, whatever the solver's choice of sign.
    double AxisAlignment(const Eigen::VectorXd& a, const Eigen::VectorXd& b)
    {
        // Dividing by both norms keeps the result at 1 for parallel vectors of any length. A zero
        // vector would give 0/0, a NaN, which fails every EXPECT_NEAR.
        return std::fabs(a.dot(b)) / (a.norm() * b.norm());
    }

    // The mean is the origin, so the scatter matrix is diagonal: 1 + 1 = 2 along x and 0.25 + 0.25
    // = 0.5 along y. Several tests rely on these two numbers and on the order of the samples.
    const std::vector<Sample> kCross = {{1, 0}, {-1, 0}, {0, 0.5}, {0, -0.5}};

    // Points stretched along the axis at 30 degrees (spread 3) with a narrow spread across it (0.5), shifted away
    // from the origin: the scatter matrix is 40 u uᵀ + 2 v vᵀ.
    std::vector<Sample> RotatedCloud(Eigen::Vector2d& u)
    {
        const double angle = std::numbers::pi / 6.0;
        u = Eigen::Vector2d(std::cos(angle), std::sin(angle));
        // v is u turned by 90 degrees, so the two spreads do not mix and u stays an exact
        // eigenvector.
        const Eigen::Vector2d v(-std::sin(angle), std::cos(angle));
        std::vector<Sample> samples;
        // Each value of a occurs with both values of b, which gives 2 * (9 + 1 + 1 + 9) = 40 along
        // u and 8 * 0.25 = 2 along v. The shift by (5, -2) must drop out when the mean is removed.
        for (const double a : {-3.0, -1.0, 1.0, 3.0})
        {
            for (const double b : {-0.5, 0.5})
            {
                const Eigen::Vector2d p = a * u + b * v + Eigen::Vector2d(5.0, -2.0);
                samples.push_back({p.x(), p.y()});
            }
        }
        return samples;
    }

    TEST(PCAModelTest, CrossOfFourSamples)
    {
        CPCAModel model(2);
        AddSamples(model, kCross);
        model.Compute();
        // A hard assertion, because the lines below index into eigenvalues that would not be there
        // without axes.
        ASSERT_TRUE(model.HasAxes());
        ASSERT_EQ(model.GetEigenvalues().rows(), 2);
        EXPECT_NEAR(model.GetEigenvalues()(0), 0.5, 1e-12);
        EXPECT_NEAR(model.GetEigenvalues()(1), 2.0, 1e-12);
        // Eigenvalues ascend, so the strongest axis is the last column, here column 1.
        EXPECT_NEAR(AxisAlignment(model.GetEigenvectors().col(1), Eigen::Vector2d(1, 0)), 1.0, 1e-12);
        // The count runs from the strongest axis down: one axis explains 2 / (2 + 0.5) = 0.8, both
        // explain everything.
        EXPECT_NEAR(model.GetExplainedVariance(1), 0.8, 1e-12);
        EXPECT_NEAR(model.GetExplainedVariance(2), 1.0, 1e-12);
        // The count is limited to the dimension; nothing is no share.
        EXPECT_NEAR(model.GetExplainedVariance(7), 1.0, 1e-12);
        EXPECT_EQ(model.GetExplainedVariance(0), 0.0);
        EXPECT_EQ(model.GetExplainedVariance(-3), 0.0);
    }

    TEST(PCAModelTest, RotatedAxisIsFound)
    {
        Eigen::Vector2d u;
        CPCAModel model(2);
        AddSamples(model, RotatedCloud(u));
        model.Compute();
        ASSERT_TRUE(model.HasAxes());
        EXPECT_NEAR(model.GetEigenvalues()(0), 2.0, 1e-9);
        EXPECT_NEAR(model.GetEigenvalues()(1), 40.0, 1e-9);
        EXPECT_NEAR(AxisAlignment(model.GetEigenvectors().col(1), u), 1.0, 1e-12);
        EXPECT_NEAR(model.GetExplainedVariance(1), 40.0 / 42.0, 1e-12);
        const Eigen::MatrixXd& axes = model.GetEigenvectors();
        // The axes must be orthonormal, since only then is the transpose the inverse and ToAxes
        // followed by FromAxes gives the vector back.
        EXPECT_TRUE((axes.transpose() * axes).isIdentity(1e-12));
    }

    TEST(PCAModelTest, ThreeAxesInAscendingOrder)
    {
        // Orthogonal spreads 4, 2 and 0.5 along a rotated frame of three dimensions.
        const Eigen::Matrix3d frame = Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, 3).normalized()).toRotationMatrix();
        CPCAModel model(3);
        // The spreads are listed in ascending order so that index axis matches the position of its
        // eigenvalue after sorting.
        const double spreads[3] = {0.5, 2.0, 4.0};
        for (int axis = 0; axis < 3; ++axis)
        {
            for (const double sign : {-1.0, 1.0})
            {
                // Each axis gets two points at plus and minus its spread around (1, 1, 1), so its
                // eigenvalue is 2 * spread²: 0.5, 8 and 32, with a sum of 40.5.
                const Eigen::Vector3d p = sign * spreads[axis] * frame.col(axis) + Eigen::Vector3d(1, 1, 1);
                model.AddSample(p.data());
            }
        }
        model.Compute();
        ASSERT_TRUE(model.HasAxes());
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(model.GetEigenvalues()(axis), 2.0 * spreads[axis] * spreads[axis], 1e-9);
            EXPECT_NEAR(AxisAlignment(model.GetEigenvectors().col(axis), frame.col(axis)), 1.0, 1e-9);
        }
        // Two of three axes are the two strongest, 32 and 8; the weakest, 0.5, is left out of the
        // share.
        EXPECT_NEAR(model.GetExplainedVariance(2), (32.0 + 8.0) / 40.5, 1e-12);
    }

    TEST(PCAModelTest, AxesTransformsAreInversesWithoutMean)
    {
        Eigen::Vector2d u;
        CPCAModel model(2);
        AddSamples(model, RotatedCloud(u));
        model.Compute();
        // Both transforms work in place on this array. Its length is 2 along u, the strong axis,
        // so the whole length must end up at index 1.
        double vector[2] = {u.x() * 2.0, u.y() * 2.0};
        model.ToAxes(vector);
        // No mean is taken off: a vector along the first axis lands on that axis only.
        EXPECT_NEAR(std::fabs(vector[1]), 2.0, 1e-12);
        EXPECT_NEAR(vector[0], 0.0, 1e-12);
        model.FromAxes(vector);
        EXPECT_NEAR(vector[0], u.x() * 2.0, 1e-12);
        EXPECT_NEAR(vector[1], u.y() * 2.0, 1e-12);
    }

    TEST(PCAModelTest, ResultsChangeOnlyOnCompute)
    {
        CPCAModel model(2);
        AddSamples(model, kCross);
        model.Compute();
        // Taken as a copy on purpose: a reference would follow the model and the comparison after
        // the second Compute would compare the matrix with itself.
        const Eigen::MatrixXd before = model.GetEigenvalues();
        // With (0, 10) added the mean is (0, 2) and the scatter along y becomes 0.5 + 100 - 5 * 4
        // = 80.5 against 2 along x, so the strongest axis turns from x to y.
        const double extra[2] = {0, 10};
        model.AddSample(extra);
        EXPECT_EQ(model.GetSamples().rows(), 5);
        EXPECT_EQ(model.GetEigenvalues(), before);
        model.Compute();
        EXPECT_NE(model.GetEigenvalues(), before);
        EXPECT_NEAR(AxisAlignment(model.GetEigenvectors().col(1), Eigen::Vector2d(0, 1)), 1.0, 1e-12);
    }

    TEST(PCAModelTest, DimensionChangeClears)
    {
        CPCAModel model(2);
        AddSamples(model, kCross);
        model.Compute();
        // Setting the dimension it already has keeps samples and axes; only a real change drops
        // them. BuildFrom in the map fixture has to call Clear for this reason.
        model.SetDimension(2);
        EXPECT_EQ(model.GetSamples().rows(), 4);
        EXPECT_TRUE(model.HasAxes());
        model.SetDimension(3);
        EXPECT_EQ(model.GetSamples().size(), 0);
        EXPECT_FALSE(model.HasAxes());
        EXPECT_EQ(model.GetExplainedVariance(2), 0.0);
        // A negative dimension is taken as 0. With dimension 0 a sample has no values, so
        // AddSample stores no row and Compute finds no axes.
        model.SetDimension(-4);
        EXPECT_EQ(model.GetDimension(), 0);
        const double values[1] = {1};
        model.AddSample(values);
        model.Compute();
        EXPECT_EQ(model.GetSamples().rows(), 0);
        EXPECT_FALSE(model.HasAxes());
    }

    TEST(PCAModelTest, NormalizedProjectionSpansTheUnitRange)
    {
        CPCAModel model(2);
        AddSamples(model, kCross);
        model.Compute();
        const Eigen::MatrixXd projection = model.GetNormalizedProjection();
        ASSERT_EQ(projection.rows(), 4);
        ASSERT_EQ(projection.cols(), 2);
        for (int column = 0; column < 2; ++column)
        {
            // Each column is scaled by its own minimum and maximum, so the weak axis fills 0 to 1
            // just like the strong one.
            EXPECT_DOUBLE_EQ(projection.col(column).minCoeff(), 0.0);
            EXPECT_DOUBLE_EQ(projection.col(column).maxCoeff(), 1.0);
        }
        // The first sample lies at an end of the first component and in the middle of the second.
        EXPECT_DOUBLE_EQ(std::fabs(projection(0, 1) - 0.5), 0.5);
        EXPECT_DOUBLE_EQ(projection(0, 0), 0.5);
    }

    TEST(PCAModelTest, NormalizedProjectionOfConstantColumns)
    {
        CPCAModel model(2);
        // Only the first parameter varies, from 1 to 3, so the third sample scales to (2 - 1) / (3
        // - 1) = 0.5 whichever way the axis points. The first two are the ends, at 0 and 1 in
        // either order.
        AddSamples(model, {{1, 5}, {3, 5}, {2, 5}});
        model.Compute();
        const Eigen::MatrixXd projection = model.GetNormalizedProjection();
        ASSERT_EQ(projection.rows(), 3);
        // The second parameter never varies: its axis column becomes zeros, the other one 0..1.
        EXPECT_TRUE(projection.col(0).isZero(0.0));
        EXPECT_DOUBLE_EQ(projection(2, 1), 0.5);
        EXPECT_DOUBLE_EQ(std::fabs(projection(0, 1) - projection(1, 1)), 1.0);

        CPCAModel still(2);
        // Identical samples have no range to divide by. The length of (1, 5) is sqrt(1 + 25) in
        // any orthonormal axes, so the check does not depend on which axes the solver returns.
        AddSamples(still, {{1, 5}, {1, 5}});
        still.Compute();
        const Eigen::MatrixXd unscaled = still.GetNormalizedProjection();
        ASSERT_EQ(unscaled.rows(), 2);
        // Nothing varies: the coordinates come back unscaled.
        EXPECT_NEAR(unscaled.row(0).norm(), std::sqrt(26.0), 1e-12);
    }

    TEST(PCAModelTest, EmptyModelDoesNothing)
    {
        CPCAModel model(3);
        model.Compute();
        EXPECT_FALSE(model.HasAxes());
        EXPECT_EQ(model.GetExplainedVariance(2), 0.0);
        // Without axes both transforms must leave the caller's array as it is rather than zero it.
        double vector[3] = {1, 2, 3};
        model.ToAxes(vector);
        model.FromAxes(vector);
        EXPECT_EQ(vector[0], 1.0);
        EXPECT_EQ(vector[2], 3.0);
        EXPECT_EQ(model.GetNormalizedProjection().size(), 0);
        // Null pointers are accepted and ignored, for transforms as well as for samples; the row
        // count below shows that no empty sample was added.
        model.ToAxes(nullptr);
        model.AddSample(nullptr);
        EXPECT_EQ(model.GetSamples().rows(), 0);
    }

    TEST(PCAModelTest, ZeroVarianceGivesZeroShare)
    {
        CPCAModel model(2);
        // The eigenvalues sum to 0, so a plain division would give 0/0. The model still has axes
        // here, unlike an empty one, and the share has to be 0 and not NaN.
        AddSamples(model, {{3, 4}, {3, 4}, {3, 4}});
        model.Compute();
        ASSERT_TRUE(model.HasAxes());
        EXPECT_TRUE(model.GetEigenvalues().isZero(0.0));
        EXPECT_EQ(model.GetExplainedVariance(1), 0.0);
        EXPECT_FALSE(std::isnan(model.GetExplainedVariance(2)));
    }

    TEST(PCAModelTest, NonFiniteSamplesLeaveNoAxes)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // The last set holds finite numbers only, but 1e300 squared overflows to infinity in the
        // scatter matrix. Checking the samples alone would therefore not be enough.
        const std::vector<Sample> hostile[] = {
            {{1, 0}, {nan, 0}, {0, 1}},
            {{1, 0}, {inf, 0}, {0, 1}},
            {{1, -inf}, {0, 0}},
            {{1e300, 0}, {-1e300, 0}, {0, 1}},
        };
        for (const auto& samples : hostile)
        {
            CPCAModel model(2);
            AddSamples(model, kCross);
            // A valid result is computed first, so that the checks below also show that a failed
            // Compute does not leave the earlier axes in place.
            model.Compute();
            ASSERT_TRUE(model.HasAxes());
            model.Clear();
            AddSamples(model, samples);
            model.Compute();
            EXPECT_FALSE(model.HasAxes());
            EXPECT_EQ(model.GetExplainedVariance(2), 0.0);
            EXPECT_EQ(model.GetNormalizedProjection().size(), 0);
            double vector[2] = {1, 2};
            model.ToAxes(vector);
            EXPECT_EQ(vector[1], 2.0);
        }
    }

    // Deterministic points in a tilted ellipse of three dimensions, with the map's extreme samples first.
    std::vector<Sample> EllipseCloud()
    {
        const Eigen::Matrix3d frame =
            Eigen::AngleAxisd(0.4, Eigen::Vector3d(0.3, -1, 0.5).normalized()).toRotationMatrix();
        // These four are the ends of the map: ±3 along the first local axis and ±1.5 along the
        // second. Tests rely on them being rows 0 to 3 and on interior samples starting at row 4.
        std::vector<Eigen::Vector3d> local = {{-3, 0, 0.1}, {3, 0, -0.1}, {0, -1.5, 0.2}, {0, 1.5, -0.2}};
        // A fixed start value and unsigned arithmetic, which wraps by definition, give the same
        // points on every platform and run.
        std::uint32_t state = 2024;
        const auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            // Dropping 8 bits leaves 24, and 16777216 is 2 to the power 24, so the quotient is in
            // [0, 1) and the result in [-1, 1).
            return static_cast<double>(state >> 8) / 16777216.0 * 2.0 - 1.0;
        };
        while (local.size() < 40)
        {
            const double a = next() * 2.5;
            const double b = next() * 1.2;
            // Keeps points inside 0.9 of an ellipse with half axes 2.5 and 1.2. That bounds them
            // to about 2.37 and 1.14, clear of the extreme samples at 3 and 1.5. Rejected draws
            // still advance the generator.
            if ((a * a) / 6.25 + (b * b) / 1.44 < 0.9)
            {
                local.emplace_back(a, b, next() * 0.3);
            }
        }
        std::vector<Sample> samples;
        for (const Eigen::Vector3d& p : local)
        {
            // The map's first component is the parameters' stretch along frame column 0.
            const Eigen::Vector3d q = frame * p + Eigen::Vector3d(0.5, 0.25, -1);
            samples.push_back({q.x(), q.y(), q.z()});
        }
        return samples;
    }

    class PCAMapTest : public ::testing::Test
    {
    protected:
        // The order matters: the dimension decides how samples are read, Clear removes samples
        // that an unchanged dimension would keep, and Build needs the axes from Compute.
        void BuildFrom(const std::vector<Sample>& samples, int dimension)
        {
            m_model.SetDimension(dimension);
            m_model.Clear();
            AddSamples(m_model, samples);
            m_model.Compute();
            m_map.Build();
        }

        // The map keeps using this model through the pointer, so the model is declared first: it
        // is constructed before the map and destroyed after it.
        CPCAModel m_model{2};
        CPCAMap m_map{&m_model};
    };

    TEST_F(PCAMapTest, CrossSamplesComeBack)
    {
        BuildFrom(kCross, 2);
        // The rows are the four samples followed by four corners of the bounding rectangle.
        ASSERT_EQ(m_map.GetPoints().rows(), 8);
        EXPECT_FALSE(m_map.GetTriangles().empty());
        for (int i = 0; i < 4; ++i)
        {
            Sample vector = kCross[i];
            // Starts outside the valid range 0 to 1, so the range checks also prove that Project
            // wrote both outputs.
            double x = -1.0;
            double y = -1.0;
            m_map.Project(vector.data(), &x, &y);
            EXPECT_GE(x, 0.0);
            EXPECT_LE(x, 1.0);
            EXPECT_GE(y, 0.0);
            EXPECT_LE(y, 1.0);
            // Samples at the ends of one component sit in the middle of the other.
            EXPECT_TRUE(x == 0.5 || y == 0.5) << i;
            Sample synthesized(2, 0.0);
            // At the position of a sample, Synthesize returns that sample's row and its parameters
            // unblended.
            EXPECT_EQ(m_map.Synthesize(x, y, synthesized.data()), i);
            EXPECT_NEAR(synthesized[0], kCross[i][0], 1e-12) << i;
            EXPECT_NEAR(synthesized[1], kCross[i][1], 1e-12) << i;
        }
    }

    TEST_F(PCAMapTest, InteriorSamplesComeBack)
    {
        const std::vector<Sample> samples = EllipseCloud();
        BuildFrom(samples, 3);
        const int count = static_cast<int>(samples.size());
        ASSERT_EQ(m_map.GetPoints().rows(), count + 4);
        // Rows 0 to 3 lie on the border of the pad, where rounding can push a position over the
        // edge, so only samples strictly inside are checked.
        for (int i = 4; i < count; ++i)
        {
            Sample vector = samples[i];
            double x = 0.0;
            double y = 0.0;
            m_map.Project(vector.data(), &x, &y);
            ASSERT_GT(x, 0.0);
            ASSERT_LT(x, 1.0);
            ASSERT_GT(y, 0.0);
            ASSERT_LT(y, 1.0);
            Sample synthesized(3, 0.0);
            EXPECT_EQ(m_map.Synthesize(x, y, synthesized.data()), i);
            for (int k = 0; k < 3; ++k)
            {
                // The pad gives only two coordinates. The third component can match only because
                // the sample is itself a vertex and carries its full set of components.
                EXPECT_NEAR(synthesized[k], samples[i][k], 1e-9) << i << ", " << k;
            }
        }
    }

    TEST_F(PCAMapTest, EveryPointOfThePadLandsInATriangle)
    {
        BuildFrom(EllipseCloud(), 3);
        for (int i = 0; i <= 20; ++i)
        {
            for (int j = 0; j <= 20; ++j)
            {
                // Off the grid of exact edges, where rounding may refuse a point.
                const double x = 0.013 + 0.97 * i / 20.0;
                const double y = 0.011 + 0.97 * j / 20.0;
                double vector[3] = {};
                EXPECT_GE(m_map.Synthesize(x, y, vector), 0) << x << ", " << y;
                double px = -1.0;
                double py = -1.0;
                m_map.Project(vector, &px, &py);
                // The vertices are blended linearly, so projecting the blend must give the pad
                // position back in whichever triangle it fell.
                EXPECT_NEAR(px, x, 1e-9);
                EXPECT_NEAR(py, y, 1e-9);
            }
        }
    }

    TEST_F(PCAMapTest, OriginLandsOnTheLowCorner)
    {
        const std::vector<Sample> samples = EllipseCloud();
        BuildFrom(samples, 3);
        const int corner = static_cast<int>(samples.size());
        double vector[3] = {};
        EXPECT_EQ(m_map.Synthesize(0.0, 0.0, vector), corner);
        // The points are stored in axis coordinates while Synthesize returns parameters, so the
        // result is transformed before the comparison.
        m_model.ToAxes(vector);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(vector[k], m_map.GetPoints()(corner, k), 1e-12);
        }
    }

    TEST_F(PCAMapTest, CornersBlendTheirExtremeSamplesByNearness)
    {
        // Plane coordinates (x, y) = parameters 2 and 1; parameter 0 varies least and is orthogonal to both. For
        // every corner the x-extreme sample lies 1 away and the y-extreme sample 2 away, so the blend of parameter
        // 0 is 0.8 of the x-extreme's (1.1) and 0.2 of the y-extreme's (0.9), whatever signs the solver picks.
        BuildFrom({{1.1, 0, -2}, {0.9, -1, 0}, {1.1, 0, 2}, {0.9, 1, 0}}, 3);
        const Eigen::MatrixXd& points = m_map.GetPoints();
        ASSERT_EQ(points.rows(), 8);
        // The corners come in the order low-low, high-low, low-high, high-high. x is the strongest
        // component, the last column, and y the one before it.
        const double expected[4][2] = {{-2, -1}, {2, -1}, {-2, 1}, {2, 1}};
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_NEAR(points(4 + corner, 2), expected[corner][0], 1e-12) << corner;
            EXPECT_NEAR(points(4 + corner, 1), expected[corner][1], 1e-12) << corner;
            // Weights of 1/1² and 1/2² normalise to 0.8 and 0.2, so the blend is 0.8 * 1.1 + 0.2 *
            // 0.9 = 1.06. The mean of 1 is still included, since the axes transform does not
            // remove it.
            EXPECT_NEAR(std::fabs(points(4 + corner, 0)), 1.06, 1e-12) << corner;
        }
    }

    TEST_F(PCAMapTest, SamplesOnOneLineGiveNoTriangles)
    {
        // Every sample has the same second component: the corners collapse onto the samples' line.
        BuildFrom({{0, 5}, {1, 5}, {2, 5}, {4, 5}}, 2);
        EXPECT_TRUE(m_map.GetTriangles().empty());
        double vector[2] = {0, 5};
        double x = -1.0;
        double y = -1.0;
        m_map.Project(vector, &x, &y);
        // Project still writes its outputs when there are no triangles: the start values of -1 are
        // replaced by 0.
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
        for (const double p : {0.0, 0.5, 1.0})
        {
            double out[2] = {};
            EXPECT_EQ(m_map.Synthesize(p, p, out), -1);
        }
    }

    TEST_F(PCAMapTest, IdenticalSamplesGiveNoTriangles)
    {
        BuildFrom({{3, 4, 5}, {3, 4, 5}, {3, 4, 5}}, 3);
        EXPECT_TRUE(m_map.GetTriangles().empty());
        double vector[3] = {};
        EXPECT_EQ(m_map.Synthesize(0.5, 0.5, vector), -1);
        // The plane coordinates are still those of the single position.
        double position[3] = {3, 4, 5};
        // Synthesize returned -1 but still filled the vector. Only the two plane components are
        // compared, as the remaining one is not determined by a pad position.
        m_model.ToAxes(position);
        m_model.ToAxes(vector);
        EXPECT_NEAR(vector[1], position[1], 1e-12);
        EXPECT_NEAR(vector[2], position[2], 1e-12);
    }

    TEST_F(PCAMapTest, PadOutsideTheMapGivesMinusOne)
    {
        BuildFrom(kCross, 2);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const double positions[][2] = {{-0.5, 0.5}, {0.5, 1.5}, {nan, 0.5}, {0.5, nan}, {inf, 0.5}, {-inf, -inf}};
        for (const auto& position : positions)
        {
            double vector[2] = {};
            EXPECT_EQ(m_map.Synthesize(position[0], position[1], vector), -1);
        }
        double vector[2] = {};
        EXPECT_EQ(m_map.Synthesize(0.5, 0.5, nullptr), -1);
        // The same map accepts the centre, which shows that the refusals above come from the
        // arguments and not from an empty map.
        EXPECT_GE(m_map.Synthesize(0.5, 0.5, vector), 0);
    }

    TEST_F(PCAMapTest, SmallDimensionDoesNothing)
    {
        // The map needs two components for its plane. With one, Build makes no points, and Project
        // leaves even its outputs alone, unlike the case of samples on a line.
        BuildFrom({{1}, {2}, {4}}, 1);
        EXPECT_EQ(m_map.GetPoints().size(), 0);
        double vector[1] = {7};
        double x = 0.25;
        double y = 0.75;
        m_map.Project(vector, &x, &y);
        EXPECT_EQ(vector[0], 7.0);
        EXPECT_EQ(x, 0.25);
        EXPECT_EQ(y, 0.75);
        EXPECT_EQ(m_map.Synthesize(0.5, 0.5, vector), -1);
        EXPECT_EQ(vector[0], 7.0);
    }

    TEST_F(PCAMapTest, NonFiniteSamplesEmptyTheMap)
    {
        BuildFrom(kCross, 2);
        ASSERT_FALSE(m_map.GetTriangles().empty());
        // Added after the decomposition, so the axes stay and only the map sees the NaN.
        const double nan[2] = {std::numeric_limits<double>::quiet_NaN(), 0};
        m_model.AddSample(nan);
        m_map.Build();
        EXPECT_TRUE(m_map.GetTriangles().empty());
        double vector[2] = {};
        EXPECT_EQ(m_map.Synthesize(0.5, 0.5, vector), -1);
        // Computing now leaves the model without axes and the map as it was.
        m_model.Compute();
        m_map.Build();
        EXPECT_EQ(m_map.GetPoints().size(), 0);
    }

    TEST_F(PCAMapTest, MapOfAnotherDimensionIsNotRead)
    {
        BuildFrom(EllipseCloud(), 3);
        ASSERT_FALSE(m_map.GetTriangles().empty());
        // The map still holds points with three columns while the model and the output array now
        // have two. Synthesize has to notice the difference before it reads or writes a vector,
        // until Build brings the two together again.
        m_model.SetDimension(2);
        AddSamples(m_model, kCross);
        m_model.Compute();
        double vector[2] = {};
        EXPECT_EQ(m_map.Synthesize(0.5, 0.5, vector), -1);
        m_map.Build();
        EXPECT_GE(m_map.Synthesize(0.5, 0.5, vector), 0);
    }

    TEST(PCAMapWithoutModelTest, DoesNothing)
    {
        CPCAMap map(nullptr);
        map.Build();
        double vector[2] = {1, 2};
        double x = 0.5;
        double y = 0.5;
        map.Project(vector, &x, &y);
        EXPECT_EQ(vector[0], 1.0);
        EXPECT_EQ(map.Synthesize(0.5, 0.5, vector), -1);
    }

    TEST(PCAMapWithoutModelTest, UncomputedModelBuildsNothing)
    {
        CPCAModel model(2);
        // The samples are there but Compute was not called, and Build does not call it for the
        // caller.
        AddSamples(model, kCross);
        CPCAMap map(&model);
        map.Build();
        EXPECT_EQ(map.GetPoints().size(), 0);
        EXPECT_TRUE(map.GetTriangles().empty());
    }
} // namespace PrincipalComponentsTest
