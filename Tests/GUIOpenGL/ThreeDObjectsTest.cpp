/*
 * Tests the 3D composite, grid, colour surface and XYZ curves in two ways. The numeric tests pass
 * an object's drawing to CFeedback, which runs it in GL feedback mode on its own context and turns
 * the returned floats into CPrimitive records, so that positions, colours and counts are compared
 * as numbers. The ThreeDViewer tests put an object under a root, show it in a viewer, and compare
 * pixels with a golden picture or count invalidations. Axis descriptions and captured data are
 * passed to the objects by pointer, so the tests declare them first and keep them alive until the
 * object is gone.
 */
#include "GUIOpenGL/OpenGLFixture.h"

#include "DataModel/FunctionValueTestSupport.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/GUIWidgets/OpenGL/C3DColorSurface.h"
#include "Pellam/DataModel/GUIWidgets/OpenGL/C3DGrid.h"
#include "Pellam/DataModel/GUIWidgets/OpenGL/C3DXYZCurves.h"
#include "Pellam/GUI/OpenGL/C3DObjectBase.h"
#include "Pellam/GUI/OpenGL/CGUI3DObjectViewer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace ThreeDObjectsTest
{
    using namespace OpenGLFixture;
    using namespace FunctionValueTest;
    using Pellam::DataModel::eParamTypeInteger;
    using Pellam::DataModel::eParamTypeReal;
    using Pellam::DataModel::GUIWidgets::C3DColorSurface;
    using Pellam::DataModel::GUIWidgets::C3DGrid;
    using Pellam::DataModel::GUIWidgets::C3DXYZCurves;
    using Pellam::DataModel::Objects::CCaptureCurve;
    using Pellam::DataModel::Objects::CCaptureSurface;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::GUI::OpenGL::C3DCompositeObject;
    using Pellam::GUI::OpenGL::C3DObjectBase;
    using Pellam::GUI::OpenGL::CGUI3DObjectViewer;
    using Pellam::GUI::OpenGL::I3DObject;

    constexpr double kInfinity = std::numeric_limits<double>::infinity();

    // Logs its drawing and its end under its name.
    class CLoggingObject : public C3DObjectBase
    {
    public:
        CLoggingObject(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
        ~CLoggingObject() override { m_Log.push_back("~" + m_Name); }
        using C3DObjectBase::OnChanged;

    protected:
        void DrawContent() override { m_Log.push_back(m_Name); }

    private:
        std::string m_Name;
        // Held by reference and written to by the destructor, so the log must be declared before
        // the object and outlive it.
        std::vector<std::string>& m_Log;
    };

    // One vertex as read back: the position in scene coordinates and the colour on a scale of 0 to
    // 1, so a component of 225 out of 255 arrives as about 0.882.
    struct CVertex
    {
        float x, y, z, r, g, b, a;
    };

    struct CPrimitive
    {
        // GL_POINT_TOKEN, GL_LINE_TOKEN or GL_POLYGON_TOKEN. A line that GL reports with the reset
        // token is stored as GL_LINE_TOKEN, so tests need to look for one value.
        GLenum m_Token;
        std::vector<CVertex> m_Vertices;
    };

    // What drawing sends to GL, in feedback mode, with the unit cube seen straight on: window x = (x + 0.5) × 100,
    // y likewise, window depth = 0.5 - z / 4. Read back as scene coordinates.
    class CFeedback
    {
    public:
        CFeedback()
        {
            // The list mixes names and values: 24 is the value that belongs to the depth size, and
            // the 0 ends the list.
            const AppKit::NSOpenGLPixelFormatAttribute attributes[] = {AppKit::NSOpenGLPFADoubleBuffer,
                                                                       AppKit::NSOpenGLPFADepthSize, 24, 0};
            m_Format = AppKit::NSOpenGLPixelFormat::Create(attributes);
            m_Context = NSOpenGLContext::Create(m_Format, nullptr);
        }
        ~CFeedback()
        {
            // The context must not be current when it is released, and it goes before the format
            // it was created from.
            NSOpenGLContext::clearCurrentContext();
            AppKit::NSRelease(m_Context);
            AppKit::NSRelease(m_Format);
        }
        CFeedback(const CFeedback&) = delete;
        CFeedback& operator=(const CFeedback&) = delete;

        // Runs the drawing once and returns its primitives in the order they were sent. The
        // capacity counts floats, not vertices. The largest mesh here is 127 × 127 × 2 = 32258
        // triangles of 2 + 3 × 7 = 23 floats, 741934 in all, which fits in the default 1048576.
        std::vector<CPrimitive> Run(const std::function<void()>& draw, std::size_t capacity = 1 << 20)
        {
            std::vector<GLfloat> buffer(capacity);
            m_Context->makeCurrentContext();
            // The read-back below depends on these numbers: 200 pixels over 2 scene units give the
            // factor 100, and a depth of 4 units gives the factor 4. Clipping still applies in
            // feedback mode, so anything outside -0.5..1.5 in x and y or -2..2 in z is cut off.
            glViewport(0, 0, 200, 200);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-0.5, 1.5, -0.5, 1.5, -2, 2);
            // The modelview matrix stays selected and starts as the identity, so translations made
            // while drawing count from the scene's origin and nothing is left over from an earlier
            // run.
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            // GL must know the buffer before feedback mode is entered. GL_3D_COLOR yields seven
            // floats for a vertex: x, y, depth and four colour components.
            glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
            glRenderMode(GL_FEEDBACK);
            draw();
            // Leaving feedback mode returns the number of floats written, or a negative number if
            // the buffer overflowed. In that case the loop below does not run and the result is
            // empty, but the failed expectation keeps an overflow from passing as "nothing was
            // drawn".
            const GLint count = glRenderMode(GL_RENDER);
            EXPECT_GE(count, 0) << "feedback buffer too small";
            NSOpenGLContext::clearCurrentContext();
            std::vector<CPrimitive> primitives;
            for (GLint i = 0; i < count;)
            {
                // The buffer is one flat run of floats, so each record must be consumed to its
                // exact length for the next token to be found.
                const auto token = static_cast<GLenum>(buffer[i++]);
                std::size_t vertices = 0;
                switch (token)
                {
                case GL_POINT_TOKEN:
                    vertices = 1;
                    break;
                case GL_LINE_TOKEN:
                case GL_LINE_RESET_TOKEN:
                    vertices = 2;
                    break;
                case GL_POLYGON_TOKEN:
                    // A polygon's token is followed by its vertex count. Reading it here moves i
                    // on to the first vertex.
                    vertices = static_cast<std::size_t>(buffer[i++]);
                    break;
                default:
                    // The length of any other record is not known here, so the next token could
                    // not be found. The test fails and gets what was read so far.
                    ADD_FAILURE() << "token " << token;
                    return primitives;
                }
                CPrimitive primitive{token == GL_LINE_RESET_TOKEN ? GL_LINE_TOKEN : token, {}};
                // Undoes the projection. For example, window x 150 becomes 150 / 100 - 0.5 = 1,
                // and depth 0.25 becomes (0.5 - 0.25) × 4 = 1.
                for (std::size_t v = 0; v < vertices; ++v, i += 7)
                    primitive.m_Vertices.push_back({buffer[i] / 100 - 0.5f, buffer[i + 1] / 100 - 0.5f,
                                                    (0.5f - buffer[i + 2]) * 4, buffer[i + 3], buffer[i + 4],
                                                    buffer[i + 5], buffer[i + 6]});
                primitives.push_back(std::move(primitive));
            }
            return primitives;
        }

    private:
        AppKit::NSOpenGLPixelFormat* m_Format = nullptr;
        NSOpenGLContext* m_Context = nullptr;
    };

    std::size_t CountOf(const std::vector<CPrimitive>& primitives, GLenum token)
    {
        return static_cast<std::size_t>(std::count_if(primitives.begin(), primitives.end(),
                                                      [token](const CPrimitive& p) { return p.m_Token == token; }));
    }

    // z = x + y over x, y in 0..1 and z in 0..zMax.
    struct CSurfaceData
    {
        // zMax sets the scale of the z axis and leaves the function alone. The far corner has the
        // value 1 + 1 = 2: with zMax 2 it is drawn at height 1, with zMax 1 at height 2.
        explicit CSurfaceData(double zMax) : surface(new CCountedSurface(1.0), true)
        {
            surface.GetWritableInfo().SetXInfo(CParamInfo(eParamTypeReal, 0.0, 1.0, 0.0));
            surface.GetWritableInfo().SetYInfo(CParamInfo(eParamTypeReal, 0.0, 1.0, 0.0));
            surface.GetWritableInfo().SetZInfo(CParamInfo(eParamTypeReal, 0.0, zMax, 0.0));
        }
        CCaptureSurface surface;
    };

    // y = factor × x over x in 0..1, y in yMin..yMax with its default at yDefault.
    struct CCurveData
    {
        // yDefault matters to the curtain of C3DXYZCurves, whose foot stands at the two curves'
        // defaults. xMax can be infinite to make an axis without an end.
        CCurveData(double factor, double yMin, double yMax, double yDefault, double xMax = 1.0)
            : curve(new CCountedCurve(factor), true)
        {
            curve.GetWritableInfo().SetXInfo(CParamInfo(eParamTypeReal, 0.0, xMax, 0.0));
            curve.GetWritableInfo().SetYInfo(CParamInfo(eParamTypeReal, yMin, yMax, yDefault));
        }
        CCaptureCurve curve;
    };

    // The steps run on one object, so the expected change counts add up. 3 is stored as 1 and
    // told; setting 1 afterwards stores the same value and is not told. NAN is ignored: the
    // opacity stays 0.25 and the count stays 3.
    TEST(ThreeDObject, OpacityIsClampedAndOnlyAChangeOfAVisibleObjectIsTold)
    {
        std::vector<std::string> log;
        CLoggingObject object("a", log);
        CCounter changes(object.GetChangedEvent());
        struct CStep
        {
            float m_Set;
            float m_Stored;
            int m_Changes;
        };
        const CStep steps[] = {{-0.5f, 0, 1}, {0, 0, 1}, {3, 1, 2}, {1, 1, 2}, {0.25f, 0.25f, 3}, {NAN, 0.25f, 3}};
        for (const CStep& step : steps)
        {
            SCOPED_TRACE(step.m_Set);
            object.SetOpacity(step.m_Set);
            EXPECT_EQ(object.GetOpacity(), step.m_Stored);
            EXPECT_EQ(changes.m_Count, step.m_Changes);
        }
        object.SetVisible(false);
        EXPECT_EQ(changes.m_Count, 4) << "hiding is a change";
        object.SetVisible(false);
        // While hidden, the new opacity is stored but not told, and a direct OnChanged is
        // swallowed as well.
        object.SetOpacity(0.5f);
        object.OnChanged();
        EXPECT_EQ(object.GetOpacity(), 0.5f);
        EXPECT_EQ(changes.m_Count, 4);
        object.SetPosition(1, 2, 3);
        EXPECT_EQ(changes.m_Count, 5) << "a move is told even while hidden";
    }

    TEST(ThreeDObject, ChildrenAreDrawnInOrderWhileVisibleAndDeletedWithTheParent)
    {
        CFeedback feedback;
        std::vector<std::string> log;
        auto* root = new C3DCompositeObject();
        auto* a = new CLoggingObject("a", log);
        auto* b = new CLoggingObject("b", log);
        auto* c = new CLoggingObject("c", log);
        auto* d = new CLoggingObject("d", log);
        CLoggingObject stranger("stranger", log);
        {
            // The inner block ends the counter before the root, whose event it was given, is
            // deleted.
            CCounter changes(root->GetChangedEvent());
            root->AddChild(a, nullptr);
            root->AddChild(b, nullptr);
            root->AddChild(c, a);
            // The second argument names the child to insert before. A null pointer, or an object
            // that is not a child such as this one, puts the new child at the end, so the order
            // becomes c, a, b, d.
            root->AddChild(d, &stranger);
            EXPECT_EQ(changes.m_Count, 4);
            // A child's change climbs once; a hidden parent keeps its children's changes to itself.
            b->OnChanged();
            EXPECT_EQ(changes.m_Count, 5);
            root->SetVisible(false);
            EXPECT_EQ(changes.m_Count, 6);
            // b is itself visible and does change here. It is the hidden root that stops both
            // changes, including the move, which a hidden object would tell about itself.
            b->SetOpacity(0.5f);
            b->SetPosition(0, 0, 1);
            EXPECT_EQ(changes.m_Count, 6);
            root->SetVisible(true);
        }
        b->SetVisible(false);
        feedback.Run([&] { root->Draw(); });
        // b is hidden, which leaves c, a, d of the four.
        EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "d"}));
        log.clear();
        delete root;
        // Sorted because the order in which children are deleted is not part of what is tested.
        // The root alone is deleted, so each of the four entries comes from the parent deleting
        // its child.
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (std::vector<std::string>{"~a", "~b", "~c", "~d"}));
        log.clear();
    }

    TEST(ThreeDObject, ObjectsAreTranslatedByTheirOwnPositionAndTheirParents)
    {
        CFeedback feedback;
        auto* root = new C3DCompositeObject();
        auto* grid = new C3DGrid(nullptr, nullptr, nullptr);
        root->AddChild(grid, nullptr);
        root->SetPosition(0.25f, 0, 0);
        grid->SetPosition(0, 0.5f, 0.125f);
        const std::vector<CPrimitive> drawn = feedback.Run([&] { root->Draw(); });
        // Axes without a description: one line through 0 along each, of no length.
        ASSERT_EQ(CountOf(drawn, GL_LINE_TOKEN), 6u);
        // Each vertex must show the sum of both positions: 0.25 comes from the root, 0.5 and 0.125
        // from the grid. Lines of no length are still fed back, so their ends can be read.
        for (const CPrimitive& line : drawn)
            for (const CVertex& v : line.m_Vertices)
            {
                EXPECT_NEAR(v.x, 0.25f, 1e-4);
                EXPECT_NEAR(v.y, 0.5f, 1e-4);
                EXPECT_NEAR(v.z, 0.125f, 1e-4);
            }
        delete root;
    }

    TEST(ThreeDGrid, LinesStartAtTheDefaultAndStayOnTheAxis)
    {
        struct CCase
        {
            const char* m_Name;
            CParamInfo m_Info;
            int m_Positions;
            // A position's place on the axis, scaled to 0..1 and then times 1000, so that rounded
            // integers can be compared: 3 on an axis of 0..10 is 300.
            std::set<int> m_Expected; // thousandths
        };
        const CCase cases[] = {
            {"continuous",
             CParamInfo(eParamTypeReal, 0, 1, 0),
             0,
             {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
            {"default 0.5, 11 positions",
             CParamInfo(eParamTypeInteger, 0, 10, 5),
             0,
             {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
            {"2 positions", CParamInfo(eParamTypeInteger, 0, 1, 0), 0, {0, 1000}},
        };
        CFeedback feedback;
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            C3DGrid grid(&c.m_Info, nullptr, nullptr);
            if (c.m_Positions != 0)
                grid.GetXConfig().SetPositionsCount(c.m_Positions);
            grid.SetOpacity(0.5f);
            const std::vector<CPrimitive> drawn = feedback.Run([&] { grid.Draw(); });
            // The x lines come first, two segments each; y and z have no description: one line each, at 0.
            ASSERT_EQ(drawn.size(), c.m_Expected.size() * 2 + 4);
            // A multiset, because each grid line contributes two segments at the same x and both
            // must be there. The 11 lines of the first case give 22 entries, and with the 4
            // segments of the other axes 26 primitives.
            std::multiset<int> xs;
            for (std::size_t i = 0; i < c.m_Expected.size() * 2; ++i)
            {
                const CPrimitive& line = drawn[i];
                ASSERT_EQ(line.m_Token, static_cast<GLenum>(GL_LINE_TOKEN));
                EXPECT_NEAR(line.m_Vertices[0].x, line.m_Vertices[1].x, 1e-4);
                xs.insert(static_cast<int>(std::lround(line.m_Vertices[0].x * 1000)));
                for (const CVertex& v : line.m_Vertices)
                {
                    // The grid's colour is not set in this test, so 225 is its default, while
                    // alpha follows the opacity set above.
                    EXPECT_NEAR(v.r, 225 / 255.0, 1e-3);
                    EXPECT_NEAR(v.g, 225 / 255.0, 1e-3);
                    EXPECT_NEAR(v.a, 0.5, 1e-3);
                }
            }
            std::multiset<int> expected;
            for (int x : c.m_Expected)
                expected.insert({x, x});
            EXPECT_EQ(xs, expected);
            // The walk goes up from the default first.
            EXPECT_NEAR(drawn[0].m_Vertices[0].x, c.m_Info.GetDefault() / c.m_Info.GetMax(), 1e-4);
        }
    }

    // The walk goes up from the default to the high end, then down from one step below the
    // default. With default 0.25 and step 0.5 it visits 0.25 and 0.75; 1.25 and -0.25 lie outside.
    // A default above the axis gives a walk downwards from the top.
    TEST(ThreeDGrid, WalkVisitsThePositionsFromTheDefaultOutwardsInsideTheAxis)
    {
        struct CCase
        {
            double m_Low, m_High, m_Default, m_Step;
            std::vector<int> m_Expected; // thousandths, in the walk's order
        };
        const CCase cases[] = {
            {0, 1, 0.25, 0.5, {250, 750}},
            {0, 1, 0.5, 0.1, {500, 600, 700, 800, 900, 1000, 400, 300, 200, 100, 0}},
            {0, 1, 0, 0.25, {0, 250, 500, 750, 1000}},
            // A default outside the axis: only the positions on the axis, wherever the walk starts.
            {0, 1, -1000000, 0.5, {0, 500, 1000}},
            {0, 1, 1000000, 0.5, {1000, 500, 0}},
            {2, 3, 0, 0.5, {2000, 2500, 3000}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_Default) + " step " + std::to_string(c.m_Step));
            // The order matters here, so the positions are kept in a vector and not in a set.
            std::vector<int> visited;
            Pellam::DataModel::GUIWidgets::WalkGridLines(c.m_Low, c.m_High, c.m_Default, c.m_Step, [&](float at) {
                visited.push_back(static_cast<int>(std::lround(at * 1000)));
            });
            EXPECT_EQ(visited, c.m_Expected);
        }
        // Steps too small to move so far an anchor: the walk still ends, on the axis.
        std::vector<float> visited;
        // Near 1e300 a double cannot represent a change of 0.5, so adding or subtracting the step
        // gives the same number again, and a loop that relied on stepping back to the axis would
        // not end. The exact positions are left open: at most 8 for both walks together, within a
        // quarter of a step of the axis.
        Pellam::DataModel::GUIWidgets::WalkGridLines(0, 1, 1e300, 0.5, [&](float at) { visited.push_back(at); });
        Pellam::DataModel::GUIWidgets::WalkGridLines(0, 1, -1e300, 0.5, [&](float at) { visited.push_back(at); });
        EXPECT_LE(visited.size(), 8u);
        for (const float at : visited)
            EXPECT_TRUE(at >= -0.125f && at <= 1.125f) << at;
    }

    // One unusable axis suppresses the whole grid. The y and z axes have no description here and
    // would otherwise give one line each, yet the result must be empty.
    TEST(ThreeDGrid, AnAxisWithoutEndsOrWithoutPositionsDrawsNothing)
    {
        const CParamInfo cases[] = {
            CParamInfo(eParamTypeReal, 0, kInfinity, 0),
            CParamInfo(eParamTypeReal, -kInfinity, 1, 0),
            CParamInfo(eParamTypeInteger, 0, 0, 0),
        };
        CFeedback feedback;
        for (const CParamInfo& info : cases)
        {
            SCOPED_TRACE(info.GetMax());
            C3DGrid grid(&info, nullptr, nullptr);
            EXPECT_TRUE(feedback.Run([&] { grid.Draw(); }).empty());
        }
    }

    TEST(ThreeDColorSurface, MeshHasOneSamplePerPositionAndQuadsBetweenThem)
    {
        CFeedback feedback;
        CSurfaceData data(2.0);
        C3DColorSurface surface(&data.surface);
        surface.SetLowColor(Pellam::Core::CColor(255, 0, 0));
        surface.SetHighColor(Pellam::Core::CColor(0, 0, 255));
        surface.SetOpacity(0.75f);
        const std::vector<CPrimitive> drawn = feedback.Run([&] { surface.Draw(); });
        // A continuous axis: 128 samples, 127 × 127 quadrilaterals (each fed back as two triangles).
        ASSERT_EQ(drawn.size(), 127u * 127u * 2u);
        // Both start at the opposite end, so they reach 0 and 1 only if the mesh really spans the
        // whole axis.
        float lowest = 1, highest = 0;
        for (const CPrimitive& polygon : drawn)
            for (const CVertex& v : polygon.m_Vertices)
            {
                // The value x + y is divided by the z axis length of 2, so the middle of the mesh,
                // 0.5 + 0.5, lies at height 0.5.
                EXPECT_NEAR(v.z, (v.x + v.y) / 2, 1e-3);
                EXPECT_NEAR(v.a, 0.75f, 1e-3);
                lowest = std::min(lowest, v.x);
                highest = std::max(highest, v.x);
            }
        EXPECT_NEAR(lowest, 0, 1e-4);
        EXPECT_NEAR(highest, 1, 1e-4);
        // At z 0 the low colour, at z 1 the high one.
        const CVertex& first = drawn.front().m_Vertices.front();
        // The mesh starts at the corner x = y = 0, where the value is 0 and the colour is the pure
        // low one, red without blue.
        EXPECT_NEAR(first.z, 0, 1e-4);
        EXPECT_NEAR(first.r, 1, 1e-3);
        EXPECT_NEAR(first.b, 0, 1e-3);
    }

    TEST(ThreeDColorSurface, WithoutASurfaceTheMeshIsFlatInTheLowColourAndAboveTheTopInTheHighColour)
    {
        CFeedback feedback;
        {
            C3DColorSurface surface(nullptr);
            surface.SetLowColor(Pellam::Core::CColor(0, 255, 0));
            const std::vector<CPrimitive> drawn = feedback.Run([&] { surface.Draw(); });
            ASSERT_FALSE(drawn.empty());
            for (const CPrimitive& polygon : drawn)
                for (const CVertex& v : polygon.m_Vertices)
                {
                    // An exact comparison works because height 0 has the window depth 0.5, which a
                    // float holds exactly, and it reads back as (0.5 - 0.5) × 4 = 0.
                    EXPECT_EQ(v.z, 0);
                    EXPECT_NEAR(v.g, 1, 1e-3);
                    EXPECT_NEAR(v.r, 0, 1e-3);
                }
        }
        // z = x + y over a z axis of 0..1: the far corner at z 2, in the high colour.
        CSurfaceData data(1.0);
        C3DColorSurface surface(&data.surface);
        const std::vector<CPrimitive> drawn = feedback.Run([&] { surface.Draw(); });
        // Height is not clamped to the axis, but the colour is. The colour is looked at where a
        // vertex sets a new top; below height 1 the red is compared with itself, so the check
        // takes hold from 1 upwards. Height 2 lies just on the edge of CFeedback's depth range.
        float top = 0;
        for (const CPrimitive& polygon : drawn)
            for (const CVertex& v : polygon.m_Vertices)
                if (v.z > top)
                {
                    top = v.z;
                    EXPECT_NEAR(v.r, v.z >= 1 ? 1 : v.r, 1e-3);
                }
        EXPECT_NEAR(top, 2, 1e-3);
    }

    // Drawing a sample for each of 1000001 positions on two axes would be far too much, so the cap
    // limits the samples while the first and last still fall on the axis ends. The z axis runs to
    // 2000000 because x + y does.
    TEST(ThreeDColorSurface, AxesWithManyPositionsAreSampledAtTheCapBetweenTheSameEnds)
    {
        CFeedback feedback;
        const CParamInfo wide(eParamTypeInteger, 0, 1000000, 0);
        CSurfaceData data(2.0);
        data.surface.GetWritableInfo().SetXInfo(wide);
        data.surface.GetWritableInfo().SetYInfo(wide);
        data.surface.GetWritableInfo().SetZInfo(CParamInfo(eParamTypeReal, 0, 2000000, 0));
        C3DColorSurface surface(&data.surface);
        EXPECT_EQ(surface.GetMaxAxisSamples(), 1024);
        // The position count is reported uncapped, even though the cap is 1024 at this point. The
        // cap affects the sampling and not the axis.
        ASSERT_EQ(surface.GetSurfaceViewer().GetXConfig().GetEffectivePositionsCount(), 1000001);
        CCounter changes(surface.GetChangedEvent());
        surface.SetMaxAxisSamples(5);
        EXPECT_EQ(changes.m_Count, 1);
        const std::vector<CPrimitive> drawn = feedback.Run([&] { surface.Draw(); });
        // Five samples an axis leave four gaps, so 4 × 4 quadrilaterals of two triangles each.
        ASSERT_EQ(drawn.size(), 4u * 4u * 2u);
        std::set<int> xs;
        for (const CPrimitive& polygon : drawn)
            for (const CVertex& v : polygon.m_Vertices)
                xs.insert(static_cast<int>(std::lround(v.x * 1000)));
        // The five samples are spread evenly, at 0, 250000, 500000, 750000 and 1000000 on the
        // axis.
        EXPECT_EQ(xs, (std::set<int>{0, 250, 500, 750, 1000}));
    }

    // The x axis stays usable in both cases. The y axis alone, with no gap between samples or no
    // end to reach, is enough to leave the mesh undrawn.
    TEST(ThreeDColorSurface, AxisWithFewerThanTwoPositionsOrNoEndsDrawsNothing)
    {
        CFeedback feedback;
        for (const CParamInfo& info :
             {CParamInfo(eParamTypeInteger, 0, 0, 0), CParamInfo(eParamTypeReal, 0, kInfinity, 0)})
        {
            CSurfaceData data(1.0);
            data.surface.GetWritableInfo().SetYInfo(info);
            C3DColorSurface surface(&data.surface);
            EXPECT_TRUE(feedback.Run([&] { surface.Draw(); }).empty()) << info.GetMax();
        }
    }

    // A point of the curve is (u, v, position): the two captured curves give x and y, and the
    // position along their common input gives z. With two positions the line runs from (0, 0, 0)
    // to (1, 0.5, 1).
    TEST(ThreeDXYZCurves, TwoPositionsDrawOneSegmentAndOneCurtainQuad)
    {
        CFeedback feedback;
        // u = x, v = 0.5 x over outputs 0..1 with defaults 0.5 and 0.25.
        CCurveData xCurve(1.0, 0, 1, 0.5);
        CCurveData yCurve(0.5, 0, 1, 0.25);
        C3DXYZCurves curves(&xCurve.curve, &yCurve.curve);
        curves.SetColor(Pellam::Core::CColor(255, 0, 0));
        curves.SetOpacity(0.5f);
        curves.SetPositionsCount(2);
        const std::vector<CPrimitive> drawn = feedback.Run([&] { curves.Draw(); });
        ASSERT_EQ(CountOf(drawn, GL_LINE_TOKEN), 1u);
        ASSERT_EQ(CountOf(drawn, GL_POLYGON_TOKEN), 2u) << "one quadrilateral";
        // The line comes first and the curtain's triangles after it, which the loop from index 1
        // relies on.
        const CPrimitive& line = drawn[0];
        EXPECT_NEAR(line.m_Vertices[0].x, 0, 1e-4);
        EXPECT_NEAR(line.m_Vertices[1].x, 1, 1e-4);
        EXPECT_NEAR(line.m_Vertices[1].y, 0.5f, 1e-4);
        EXPECT_NEAR(line.m_Vertices[1].z, 1, 1e-4);
        EXPECT_NEAR(line.m_Vertices[0].a, 0.5f, 1e-3);
        EXPECT_NEAR(line.m_Vertices[0].r, 1, 1e-3);
        // A set of x and y in hundredths, which drops the corners shared by the two triangles.
        // Left are the curve's two ends and the foot at the defaults (0.5, 0.25), the same at both
        // heights.
        std::set<std::pair<int, int>> footAndCurve;
        for (std::size_t p = 1; p < drawn.size(); ++p)
            for (const CVertex& v : drawn[p].m_Vertices)
            {
                // The curtain has half the line's alpha: 0.5 × 0.5 = 0.25.
                EXPECT_NEAR(v.a, 0.25f, 1e-3);
                footAndCurve.insert(
                    {static_cast<int>(std::lround(v.x * 100)), static_cast<int>(std::lround(v.y * 100))});
            }
        EXPECT_EQ(footAndCurve, (std::set<std::pair<int, int>>{{50, 25}, {0, 0}, {100, 50}}));
    }

    TEST(ThreeDXYZCurves, ManyPositionsAreDrawnAtTheCapBetweenTheSameEnds)
    {
        CFeedback feedback;
        CCurveData xCurve(1.0, 0, 1, 0);
        CCurveData yCurve(1.0, 0, 1, 0);
        C3DXYZCurves curves(&xCurve.curve, &yCurve.curve);
        EXPECT_EQ(curves.GetPositionsCount(), 1024);
        EXPECT_EQ(curves.GetMaxPositionsCount(), 65536);
        // The largest int is accepted as a count, and the cap set after it still applies when
        // drawing. Five positions give four segments, the second of which starts at 1 / 4 = 0.25.
        curves.SetPositionsCount(2147483647);
        curves.SetMaxPositionsCount(5);
        const std::vector<CPrimitive> drawn = feedback.Run([&] { curves.Draw(); });
        ASSERT_EQ(CountOf(drawn, GL_LINE_TOKEN), 4u);
        EXPECT_NEAR(drawn[0].m_Vertices[0].x, 0, 1e-4);
        EXPECT_NEAR(drawn[3].m_Vertices[1].x, 1, 1e-4);
        EXPECT_NEAR(drawn[1].m_Vertices[0].x, 0.25, 1e-4);
        // A segment needs two positions, so 1, 0 and a negative count all draw nothing, without an
        // error.
        for (const int count : {1, 0, -5})
        {
            curves.SetPositionsCount(count);
            EXPECT_TRUE(feedback.Run([&] { curves.Draw(); }).empty()) << count;
        }
    }

    TEST(ThreeDXYZCurves, AnInfiniteEndOrDefaultDrawsNothing)
    {
        CFeedback feedback;
        CCurveData endless(1.0, 0, 1, 0, kInfinity);
        CCurveData plain(1.0, 0, 1, 0);
        CCurveData footless(1.0, 0, 1, kInfinity);
        // The first pair has an input axis that does not end, so positions cannot be spread over
        // it. The second has a finite curve but an infinite default, which leaves the curtain
        // without a foot; the line is then left out too.
        for (const auto& [x, y] : {std::pair{&endless, &plain}, std::pair{&plain, &footless}})
        {
            C3DXYZCurves curves(&x->curve, &y->curve);
            curves.SetPositionsCount(3);
            EXPECT_TRUE(feedback.Run([&] { curves.Draw(); }).empty());
        }
    }

    // A viewer that counts its invalidations.
    class CCountingViewer : public CGUI3DObjectViewer
    {
    public:
        using CGUI3DObjectViewer::CGUI3DObjectViewer;
        // Counts and then hands on to the base class, so the viewer still redraws as usual.
        void Invalidate() override
        {
            ++m_Invalidations;
            CGUI3DObjectViewer::Invalidate();
        }
        int m_Invalidations = 0;
    };

    class ThreeDViewer : public COpenGLTest
    {
    protected:
        // A root holding the object with the unit cube's centre at the origin.
        static I3DObject* Centred(I3DObject* object)
        {
            auto* root = new C3DCompositeObject();
            // The objects draw themselves in 0..1 on each axis. Moving them by half a unit lets
            // the viewer's rotations turn the cube about its centre and not about a corner.
            root->SetPosition(-0.5f, -0.5f, -0.5f);
            root->AddChild(object, nullptr);
            return root;
        }

        // Looking at the unit cube from above its front edge.
        void ShowScene(CCountingViewer& viewer)
        {
            // The view is set before the viewer is shown, so the picture compared with the golden
            // is taken from this angle. Changing any of these numbers changes the golden pictures.
            viewer.SetTranslationZ(-2.6f);
            viewer.SetRotationX(55);
            viewer.SetRotationZ(35);
            Show(viewer, m_Rect);
        }

        // The size must agree with the 96 × 96 passed to ReadFrame, and with the golden pictures,
        // which are compared over this rectangle.
        C2DRectangle m_Rect{C2DPoint(10, 10), C2DSize(96, 96)};
    };

    TEST_F(ThreeDViewer, HiddenRootLeavesTheClearedFrameAndEachChangeRedrawsOnce)
    {
        auto* root = new C3DCompositeObject();
        auto* grid = new C3DGrid(nullptr, nullptr, nullptr);
        root->AddChild(grid, nullptr);
        CCountingViewer viewer(root);
        root->SetVisible(false);
        ShowScene(viewer);
        const std::vector<std::uint8_t> frame = ReadFrame(viewer, 96, 96);
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](std::uint8_t byte) { return byte == 0; }));
        EXPECT_TRUE(WindowShowsFrame(viewer, m_Rect));

        root->SetVisible(true);
        // Reset after the root is shown again, so that its own change is not counted. The root
        // must be visible here, or it would keep the grid's changes from reaching the viewer.
        viewer.m_Invalidations = 0;
        grid->SetColor(Pellam::Core::CColor(1, 2, 3));
        EXPECT_EQ(viewer.m_Invalidations, 1);
        // A change in an axis configuration climbs the same way as one of the grid itself: from
        // the grid to the root to the viewer, with one invalidation.
        grid->GetXConfig().SetReverse(true);
        EXPECT_EQ(viewer.m_Invalidations, 2);
        // The colour is already this one, so there is no change and no redraw.
        grid->SetColor(Pellam::Core::CColor(1, 2, 3));
        EXPECT_EQ(viewer.m_Invalidations, 2);
    }

    // The axes differ on purpose in the picture: x starts from a default in the middle, y has the
    // five positions 0 to 4, and z is continuous from its low end.
    TEST_F(ThreeDViewer, GridMatchesItsGolden)
    {
        const CParamInfo x(eParamTypeReal, 0, 1, 0.5);
        const CParamInfo y(eParamTypeInteger, 0, 4, 0);
        const CParamInfo z(eParamTypeReal, 0, 1, 0);
        auto* grid = new C3DGrid(&x, &y, &z);
        grid->SetColor(Pellam::Core::CColor(255, 255, 0));
        CCountingViewer viewer(Centred(grid));
        ShowScene(viewer);
        EXPECT_TRUE(WindowShowsFrame(viewer, m_Rect));
        EXPECT_TRUE(RegionMatchesGolden(m_Rect, "grid_3d"));
    }

    TEST_F(ThreeDViewer, ColourSurfaceInEachStyleMatchesItsGolden)
    {
        const char* names[] = {"surface_points", "surface_wireframe", "surface_solid"};
        // The loop index is the draw style itself, so the names must stay in the order points,
        // wireframe, solid.
        for (int style = 0; style < 3; ++style)
        {
            SCOPED_TRACE(names[style]);
            CSurfaceData data(2.0);
            auto* surface = new C3DColorSurface(&data.surface);
            surface->SetLowColor(Pellam::Core::CColor(0, 64, 255));
            surface->SetHighColor(Pellam::Core::CColor(255, 64, 0));
            surface->SetDrawStyle(style);
            {
                CCountingViewer viewer(Centred(surface));
                ShowScene(viewer);
                EXPECT_TRUE(WindowShowsFrame(viewer, m_Rect));
                EXPECT_TRUE(RegionMatchesGolden(m_Rect, names[style]));
            }
            // The viewer is gone at this point, and it must not leave its context current on the
            // thread.
            EXPECT_TRUE(NSOpenGLContext::currentContext() == nullptr);
        }
    }

    TEST_F(ThreeDViewer, CurvesMatchTheirGolden)
    {
        CCurveData xCurve(1.0, 0, 1, 0.5);
        // The default 0.5 puts the curtain's foot at (0.5, 0.5), off the line y = x / 2 on which
        // the curve lies seen from above, so the curtain spreads out as a surface with two sides.
        CCurveData yCurve(0.5, 0, 1, 0.5);
        auto* curves = new C3DXYZCurves(&xCurve.curve, &yCurve.curve);
        curves->SetColor(Pellam::Core::CColor(255, 64, 0));
        curves->SetPositionsCount(16);
        {
            CCountingViewer viewer(Centred(curves));
            ShowScene(viewer);
            EXPECT_TRUE(WindowShowsFrame(viewer, m_Rect));
            EXPECT_TRUE(RegionMatchesGolden(m_Rect, "xyz_curves"));
        }
    }
} // namespace ThreeDObjectsTest
