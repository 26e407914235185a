// Read-only parameters computed from a curve or a surface read at other parameters' values.

#include "FunctionValueTestSupport.h"
#include "LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCurveValueParam.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CCaptureSurfaceValueParam.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CaptureValueParamTest
{
    using namespace Pellam::DataModel::Objects;
    using FunctionValueTest::CCountedCurve;
    using FunctionValueTest::CCountedSurface;
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using LinkTest::HasListeners;
    using LinkTest::IsUnobserved;

    // Logs capture and release of an object in order.
    class CGestureLog
    {
    public:
        explicit CGestureLog(Pellam::DataModel::IConstCaptureParam& param)
            : m_capture(param.GetCaptureEvent(), [this] { m_log.push_back("capture"); }),
              m_release(param.GetReleaseEvent(), [this] { m_log.push_back("release"); })
        {}

        std::vector<std::string> m_log;

    private:
        CScopedCounter m_capture;
        CScopedCounter m_release;
    };

    class CurveValueParamTest : public ::testing::Test
    {
    protected:
        CurveValueParamTest()
        {
            const CParamInfo y(2, -10.0, 10.0, 0.75, "gain", "dB");
            m_curve.GetWritableInfo().SetYInfo(y);
        }

        CCaptureCurve m_curve;
        CTestParam m_x{0.0, 10.0, 2.0};
    };

    TEST_F(CurveValueParamTest, OverTheIdentityCurveFollowsItsParameterExactly)
    {
        CCaptureCurveValueParam param(&m_curve, &m_x);
        CScopedCounter changed(param.GetValueChangedEvent());
        for (const double x : {0.0, 0.1, 3.3, 9.999, 10.0})
        {
            m_x.SetValue(x);
            EXPECT_EQ(param.GetValue(), x);
        }
        EXPECT_EQ(changed.m_count, 5);

        m_curve.SetValue(CCountedCurve(3.0));
        EXPECT_EQ(changed.m_count, 6);
        EXPECT_EQ(param.GetValue(), 30.0);
    }

    TEST_F(CurveValueParamTest, TakesItsDescriptionFromTheCurvesYAxisAndReadsItsDefaultWithoutASource)
    {
        CCaptureCurveValueParam param(nullptr, nullptr);
        EXPECT_EQ(param.GetValue(), 0.0);
        EXPECT_EQ(param.GetInfo().GetType(), 2);

        param.SetCurve(&m_curve);
        EXPECT_STREQ(param.GetInfo().GetName(), "gain");
        EXPECT_EQ(param.GetInfo().GetMin(), -10.0);
        EXPECT_EQ(param.GetValue(), 0.75);
        param.SetXParam(&m_x);
        EXPECT_EQ(param.GetValue(), 2.0);

        const CParamInfo y(2, -20.0, 20.0, -1.0, "level", "dB");
        m_curve.GetWritableInfo().SetYInfo(y);
        EXPECT_STREQ(param.GetInfo().GetName(), "level");

        param.SetCurve(nullptr);
        EXPECT_EQ(param.GetValue(), -1.0);
        EXPECT_FALSE(HasListeners(m_curve.GetInfo().GetEventProvider()));
        EXPECT_TRUE(IsUnobserved(m_curve));
    }

    // Gestures on the parameter (x) and the curve (c), in order; the value is captured while either is.
    struct GestureCase
    {
        const char* steps;
        std::vector<std::string> expected;
        bool capturedAtEnd;
    };

    class CurveValueParamGestureTest : public CurveValueParamTest, public ::testing::WithParamInterface<GestureCase>
    {};

    TEST_P(CurveValueParamGestureTest, BracketsOverlappingGesturesOnItsSourcesWithOneCaptureAndOneRelease)
    {
        const GestureCase& c = GetParam();
        CCaptureCurveValueParam param(&m_curve, &m_x);
        CGestureLog log(param);
        for (const char* step = c.steps; *step != '\0'; ++step)
        {
            switch (*step)
            {
            case 'X':
                m_x.Capture();
                break;
            case 'x':
                m_x.Release();
                break;
            case 'C':
                m_curve.Capture();
                break;
            case 'c':
                m_curve.Release();
                break;
            case 'D':
                param.Disconnect();
                break;
            default:
                FAIL() << *step;
            }
        }
        EXPECT_EQ(log.m_log, c.expected) << c.steps;
        EXPECT_EQ(param.IsCaptured(), c.capturedAtEnd) << c.steps;
    }

    INSTANTIATE_TEST_SUITE_P(Sequences, CurveValueParamGestureTest,
                             ::testing::Values(GestureCase{"XCxc", {"capture", "release"}, false},
                                               GestureCase{"XCcx", {"capture", "release"}, false},
                                               GestureCase{"XxCc", {"capture", "release", "capture", "release"}, false},
                                               GestureCase{"XC", {"capture"}, true},
                                               GestureCase{"Xc", {"capture"}, true}, GestureCase{"xc", {}, false},
                                               // Letting go of the sources ends their gestures here.
                                               GestureCase{"XCD", {"capture", "release"}, false},
                                               GestureCase{"XDX", {"capture", "release"}, false}));

    TEST_F(CurveValueParamTest, DisconnectAndDestructionLeaveTheSourcesUnobserved)
    {
        {
            CCaptureCurveValueParam param(&m_curve, &m_x);
            param.Disconnect();
            EXPECT_TRUE(IsUnobserved(m_curve));
            EXPECT_TRUE(IsUnobserved(m_x));
            EXPECT_FALSE(HasListeners(m_curve.GetInfo().GetEventProvider()));
            EXPECT_EQ(param.GetValue(), 0.75);
            param.SetCurve(&m_curve);
            param.SetXParam(&m_x);
        }
        EXPECT_TRUE(IsUnobserved(m_curve));
        EXPECT_TRUE(IsUnobserved(m_x));
        EXPECT_FALSE(HasListeners(m_curve.GetInfo().GetEventProvider()));
    }

    class SurfaceValueParamTest : public ::testing::Test
    {
    protected:
        SurfaceValueParamTest()
        {
            const CParamInfo z(2, 0.0, 100.0, 42.0, "depth", "m");
            m_surface.GetWritableInfo().SetZInfo(z);
        }

        CCaptureSurface m_surface{new CCountedSurface(2.0), true};
        CTestParam m_x{0.0, 10.0, 1.0};
        CTestParam m_y{0.0, 10.0, 3.0};
    };

    TEST_F(SurfaceValueParamTest, ReadsTheSurfaceAtBothParametersAndItsDefaultWhenAnyIsMissing)
    {
        CCaptureSurfaceValueParam param(&m_surface, &m_x, &m_y);
        EXPECT_STREQ(param.GetInfo().GetName(), "depth");
        EXPECT_EQ(param.GetValue(), 8.0);

        CScopedCounter changed(param.GetValueChangedEvent());
        m_x.SetValue(2.0);
        m_y.SetValue(4.0);
        m_surface.SetValue(CCountedSurface(1.0));
        EXPECT_EQ(changed.m_count, 3);
        EXPECT_EQ(param.GetValue(), 6.0);

        param.SetYParam(nullptr);
        EXPECT_EQ(param.GetValue(), 42.0);
        EXPECT_TRUE(IsUnobserved(m_y));
        param.SetYParam(&m_y);
        param.SetXParam(nullptr);
        EXPECT_EQ(param.GetValue(), 42.0);
        param.SetXParam(&m_x);
        param.SetSurface(nullptr);
        EXPECT_EQ(param.GetValue(), 42.0);
        EXPECT_TRUE(IsUnobserved(m_surface));
        EXPECT_FALSE(HasListeners(m_surface.GetInfo().GetEventProvider()));
    }

    TEST_F(SurfaceValueParamTest, FollowsTheSurfacesZAxis)
    {
        CCaptureSurfaceValueParam param(&m_surface, nullptr, nullptr);
        const CParamInfo z(2, -1.0, 1.0, 0.5, "tilt", "");
        m_surface.GetWritableInfo().SetZInfo(z);
        EXPECT_STREQ(param.GetInfo().GetName(), "tilt");
        EXPECT_EQ(param.GetValue(), 0.5);
    }

    TEST_F(SurfaceValueParamTest, OneParameterMayServeAsBothAxes)
    {
        CCaptureSurfaceValueParam param(&m_surface, &m_x, &m_x);
        EXPECT_EQ(param.GetValue(), 4.0);
        CScopedCounter changed(param.GetValueChangedEvent());
        CGestureLog log(param);

        m_x.Capture();
        m_x.Release();
        EXPECT_EQ(log.m_log, (std::vector<std::string>{"capture", "release"}));

        // Moving x elsewhere keeps y listening to the shared parameter.
        param.SetXParam(&m_y);
        m_x.SetValue(5.0);
        EXPECT_GE(changed.m_count, 1);
        EXPECT_EQ(param.GetValue(), 16.0);
        param.Disconnect();
        EXPECT_TRUE(IsUnobserved(m_x));
        EXPECT_TRUE(IsUnobserved(m_y));
    }

    TEST_F(SurfaceValueParamTest, IsCapturedWhileAnyOfItsThreeSourcesIs)
    {
        CCaptureSurfaceValueParam param(&m_surface, &m_x, &m_y);
        CGestureLog log(param);
        m_x.Capture();
        m_surface.Capture();
        m_y.Capture();
        m_x.Release();
        m_y.Release();
        EXPECT_TRUE(param.IsCaptured());
        m_surface.Release();
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_EQ(log.m_log, (std::vector<std::string>{"capture", "release"}));

        m_y.Capture();
        param.SetYParam(nullptr);
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_EQ(log.m_log.size(), 4u);
        m_y.Release();
        EXPECT_EQ(log.m_log.size(), 4u);
    }

    TEST_F(SurfaceValueParamTest, DestructionLeavesTheSourcesUnobserved)
    {
        {
            CCaptureSurfaceValueParam param(&m_surface, &m_x, &m_y);
            m_x.Capture();
        }
        m_x.Release();
        EXPECT_TRUE(IsUnobserved(m_surface));
        EXPECT_TRUE(IsUnobserved(m_x));
        EXPECT_TRUE(IsUnobserved(m_y));
        EXPECT_FALSE(HasListeners(m_surface.GetInfo().GetEventProvider()));
    }
} // namespace CaptureValueParamTest
