/*
 * Checks the widget that lets the mouse move a 3D viewpoint: its projection, the demo scene,
 * wheel, buttons and drags, the matrix helpers beneath the rotation, and the GL state after a
 * scene. A mouse test shows the widget, sends events to the window and compares the getters, and
 * often the counts of change events. Redraws wait for events to be processed, so that is done
 * before a draw count is read. Angles are degrees in the setters and getters but radians in the
 * matrix helpers, and matrices are stored column by column as GL has them.
 */
#include "GUIOpenGL/OpenGLFixture.h"

#include "Pellam/GUI/OpenGL/COpenGLWidget.h"
#include "Platform/AppKit/NSEvent.h"

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OpenGLWidgetTest
{
    using namespace OpenGLFixture;
    using Pellam::GUI::OpenGL::COpenGLWidget;

    // A widget whose scene can be swapped, counting its draws.
    class CSceneWidget : public COpenGLWidget
    {
    public:
        using COpenGLWidget::GetContext;

        void DrawScene() override
        {
            ++m_Draws;
            if (!m_Scene)
            {
                COpenGLWidget::DrawScene();
                return;
            }
            // Works on a copy, because clearing m_Scene below would otherwise destroy the function
            // before it is called.
            const std::function<void()> scene = m_Scene;
            if (m_SceneOnce)
                m_Scene = nullptr;
            scene();
        }

        std::function<void()> m_Scene;
        // When set, the scene runs for one draw and later draws fall back to the demo scene.
        bool m_SceneOnce = false;
        int m_Draws = 0;
    };

    // Counts each of the six viewpoint events.
    struct CViewpointEvents
    {
        explicit CViewpointEvents(COpenGLWidget& widget)
            : m_Counters{std::make_unique<CCounter>(widget.GetTranslationXChangedEvent()),
                         std::make_unique<CCounter>(widget.GetTranslationYChangedEvent()),
                         std::make_unique<CCounter>(widget.GetTranslationZChangedEvent()),
                         std::make_unique<CCounter>(widget.GetRotationXChangedEvent()),
                         std::make_unique<CCounter>(widget.GetRotationYChangedEvent()),
                         std::make_unique<CCounter>(widget.GetRotationZChangedEvent())}
        {}
        // Translation x, y, z and then rotation x, y, z: {0, 0, 1, 0, 0, 0} is one change of the z
        // translation alone.
        std::vector<int> Counts() const
        {
            std::vector<int> counts;
            for (const auto& counter : m_Counters)
                counts.push_back(counter->m_Count);
            return counts;
        }

        std::array<std::unique_ptr<CCounter>, 6> m_Counters;
    };

    struct CViewpoint
    {
        float tx, ty, tz, rx, ry, rz;
    };

    CViewpoint ViewpointOf(const COpenGLWidget& widget)
    {
        return {widget.GetTranslationX(), widget.GetTranslationY(), widget.GetTranslationZ(),
                widget.GetRotationX(),    widget.GetRotationY(),    widget.GetRotationZ()};
    }

    // Compares without tolerance: a viewpoint that nothing touched gives back the very same
    // floats.
    void ExpectSameViewpoint(const CViewpoint& a, const CViewpoint& b)
    {
        EXPECT_EQ(a.tx, b.tx);
        EXPECT_EQ(a.ty, b.ty);
        EXPECT_EQ(a.tz, b.tz);
        EXPECT_EQ(a.rx, b.rx);
        EXPECT_EQ(a.ry, b.ry);
        EXPECT_EQ(a.rz, b.rz);
    }

    class OpenGLWidget : public COpenGLTest
    {
    protected:
        // Widget coordinates to the window's content.
        AppKit::NSPoint InWidget(double x, double y) const { return At(m_Rect.origin.x + x, m_Rect.origin.y + y); }

        // Takes points in the widget's own coordinates, y downwards, and makes one press, one move
        // and one release with the same modifier flags. Events are not processed here, so a test
        // that counts draws does it afterwards.
        void Drag(C2DPoint from, C2DPoint to, unsigned long flags = 0)
        {
            Testing::MouseDown(m_Window, InWidget(from.x, from.y), 0, flags);
            Testing::MouseMove(m_Window, InWidget(to.x, to.y), flags);
            Testing::MouseUp(m_Window, InWidget(to.x, to.y), 0, flags);
        }

        // The window point (origin bottom left) where the view space point lands, with the widget's projection.
        std::array<double, 3> Project(CSceneWidget& widget, double x, double y, double z)
        {
            // The viewport and matrix are copied out while the context is current; gluProject only
            // calculates and needs no context.
            GLint viewport[4] = {};
            GLdouble projection[16] = {};
            widget.MakeCurrentContext();
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            COpenGLWidget::ClearCurrentContext();
            const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            std::array<double, 3> window{};
            EXPECT_EQ(gluProject(x, y, z, identity, projection, viewport, &window[0], &window[1], &window[2]), GL_TRUE);
            return window;
        }

        C2DRectangle m_Rect{C2DPoint(20, 30), C2DSize(120, 90)};
    };

    TEST_F(OpenGLWidget, ProjectionIsTheUtilityLibrarysPerspectiveInTheWidgetsContext)
    {
        CSceneWidget widget;
        Show(widget, m_Rect);
        ASSERT_NE(widget.GetContext(), nullptr);
        GLfloat projection[16] = {};
        GLint viewport[4] = {};
        widget.MakeCurrentContext();
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        COpenGLWidget::ClearCurrentContext();
        EXPECT_EQ(viewport[2], 120);
        EXPECT_EQ(viewport[3], 90);
        // The usual perspective matrix with a 45 degree angle of view, near plane 0.1 and far
        // plane 100: f is 2.4142, and the first entry is f / (120 / 90) = 1.8107. The depth terms
        // are -(100 + 0.1) / (100 - 0.1) and -2 * 100 * 0.1 / (100 - 0.1).
        const double f = 1 / std::tan(22.5 * M_PI / 180);
        const double expected[16] = {f / (120.0 / 90),      0, 0, 0, 0, f, 0, 0, 0, 0, -100.1 / 99.9, -1, 0, 0,
                                     -2 * 100 * 0.1 / 99.9, 0};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection[i], expected[i], 1e-5) << i;
    }

    TEST_F(OpenGLWidget, DemoSceneMatchesItsGoldenAndTheWindowShowsTheContextsFrame)
    {
        CSceneWidget widget;
        widget.SetTranslationZ(-7);
        widget.SetRotationX(20);
        widget.SetRotationY(-30);
        const C2DRectangle rect(C2DPoint(10, 10), C2DSize(128, 96));
        Show(widget, rect);
        EXPECT_EQ(widget.m_Draws, 1);
        // Agreement between context and window does not tell whether the scene itself is right;
        // the golden image covers that.
        EXPECT_TRUE(WindowShowsFrame(widget, rect));
        EXPECT_TRUE(RegionMatchesGolden(rect, "demo_scene"));
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
        std::fprintf(stderr, "GL_RENDERER: %s\n", widget.GetRenderer());
    }

    TEST_F(OpenGLWidget, WheelMovesNearerOrFartherWithinTheRange)
    {
        struct CCase
        {
            float m_Start;
            int m_Delta;
            bool m_Shift;
            float m_Expected;
            int m_Events;
        };
        // A wheel delta of 1 moves 0.3, or 0.03 with shift, and the result is held between -10 and
        // 0: -9.9 - 0.3 = -10.2 becomes -10, and -0.1 + 0.3 = 0.2 becomes 0. Where the start is
        // already at the limit nothing changes, so neither an event nor a redraw is expected.
        const CCase cases[] = {
            {-0.1f, 1, false, -0.4f, 1}, {-0.1f, 1, true, -0.13f, 1}, {-9.9f, 1, false, -10, 1},
            {-0.1f, -1, false, 0, 1},    {-10, 1, false, -10, 0},     {0, -3, false, 0, 0},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_Start) + " " + std::to_string(c.m_Delta) + (c.m_Shift ? " shift" : ""));
            CSceneWidget widget;
            widget.SetTranslationZ(c.m_Start);
            Show(widget, m_Rect);
            const CViewpointEvents events(widget);
            CCounter captures(widget.GetCapture().GetCaptureEvent());
            CCounter releases(widget.GetCapture().GetReleaseEvent());
            const int draws = widget.m_Draws;
            Testing::Wheel(m_Window, InWidget(50, 40), c.m_Delta,
                           c.m_Shift ? static_cast<unsigned long>(AppKit::NSEventModifierFlagShift) : 0UL);
            Testing::ProcessEvents();
            EXPECT_NEAR(widget.GetTranslationZ(), c.m_Expected, 1e-6);
            EXPECT_EQ(events.Counts(), (std::vector<int>{0, 0, c.m_Events, 0, 0, 0}));
            EXPECT_EQ(widget.m_Draws - draws, c.m_Events);
            // The wheel takes the capture and gives it back within the one event, also when the
            // translation stays at its limit.
            EXPECT_EQ(captures.m_Count, 1);
            EXPECT_EQ(releases.m_Count, 1);
            EXPECT_FALSE(widget.GetCapture().IsCaptured());
        }
    }

    TEST_F(OpenGLWidget, RotationIsSetInDegreesAndKeptInRadians)
    {
        CSceneWidget widget;
        const CViewpointEvents events(widget);
        // No native view is made in this test; the viewpoint and its events work without one.
        widget.SetRotationX(90);
        EXPECT_NEAR(widget.GetRotationX(), 90, 1e-4);
        // The same value again is no change, so the x count stays at 1 in spite of the conversion
        // to radians.
        widget.SetRotationX(90);
        widget.SetRotationY(-45);
        EXPECT_EQ(events.Counts(), (std::vector<int>{0, 0, 0, 1, 1, 0}));
        // pi/2 about x: y goes to -z, z to y, as the matrix the view is drawn with has it.
        const float radians[3] = {static_cast<float>(M_PI / 2), 0, 0};
        float matrix[16];
        COpenGLWidget::GetRotationMatrix(radians, matrix);
        // Column by column: entry 6 is the z part of the image of y, here -1, and entry 9 is the y
        // part of the image of z, here 1.
        const float expected[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix[i], expected[i], 1e-6) << i;
        // Ratios redraw and tell nothing.
        widget.SetXRatio(2);
        EXPECT_EQ(widget.GetXRatio(), 2);
        EXPECT_EQ(events.Counts(), (std::vector<int>{0, 0, 0, 1, 1, 0}));
    }

    TEST_F(OpenGLWidget, RightButtonReturnsHomeAndTellsAllSixEventsEvenWhenUnchanged)
    {
        CSceneWidget widget;
        widget.SetHomeTranslationX(0.5f);
        widget.SetHomeTranslationZ(-3);
        widget.SetHomeRotationY(30);
        // Setting a home value moves nothing until the right button is clicked.
        EXPECT_EQ(widget.GetTranslationX(), 0);
        Show(widget, m_Rect);
        const CViewpointEvents events(widget);
        Testing::Click(m_Window, InWidget(10, 10), 1);
        EXPECT_EQ(widget.GetTranslationX(), 0.5f);
        EXPECT_EQ(widget.GetTranslationZ(), -3);
        EXPECT_NEAR(widget.GetRotationY(), 30, 1e-4);
        EXPECT_EQ(events.Counts(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
        m_Clock.Advance(1000);
        Testing::Click(m_Window, InWidget(10, 10), 1);
        // The viewpoint is home already, so this click changes no value and still raises each
        // count by one.
        EXPECT_EQ(events.Counts(), (std::vector<int>{2, 2, 2, 2, 2, 2}));
        EXPECT_FALSE(widget.GetCapture().IsCaptured());
    }

    TEST_F(OpenGLWidget, ControlDragPansTheSceneWithTheMouse)
    {
        CSceneWidget widget;
        // How far a drag moves the scene depends on its depth: 5 away, the view is 2 * 5 *
        // tan(22.5 degrees) = 4.14 units high over 90 points, so 20 points are about 0.92 units.
        widget.SetTranslationZ(-5);
        Show(widget, m_Rect);
        const std::array<double, 3> before = Project(widget, 0, 0, -5);
        const CViewpointEvents events(widget);
        CCounter captures(widget.GetCapture().GetCaptureEvent());
        Drag(C2DPoint(60, 45), C2DPoint(80, 35), AppKit::NSEventModifierFlagControl);
        const std::array<double, 3> after =
            Project(widget, widget.GetTranslationX(), widget.GetTranslationY(), widget.GetTranslationZ());
        // The scene's origin follows the mouse: 20 points right, 10 up.
        EXPECT_NEAR(after[0] - before[0], 20, 1e-3);
        // gluProject counts y upwards while the drag's y runs downwards, so the move from 45 to 35
        // comes out as +10.
        EXPECT_NEAR(after[1] - before[1], 10, 1e-3);
        EXPECT_EQ(widget.GetRotationX(), 0);
        EXPECT_EQ(events.Counts(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
        EXPECT_EQ(captures.m_Count, 1);
        EXPECT_FALSE(widget.GetCapture().IsCaptured());
    }

    TEST_F(OpenGLWidget, PanFollowsTheMouseOnAScreenOfTwoPixelsPerPoint)
    {
        Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1440, 900), 2}});
        // The fixture's window was made before the screen changed, so it is replaced. The new one
        // goes into m_Window because Drag sends its events there.
        m_Window->close();
        m_Window->release();
        m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), 3);
        // Closing must not release the window, so that its owner can close and then release it, as
        // is done with the old one above.
        m_Window->setReleasedWhenClosed(ObjC::NO);
        m_Window->makeKeyAndOrderFront(nullptr);
        // m_Parent was made in the window that is now closed, so Show, which uses it, is no help
        // here.
        CTestWidget parent;
        Make(parent, C2DRectangle(C2DPoint(0, 0), C2DSize(300, 200)));
        CSceneWidget widget;
        widget.SetTranslationZ(-5);
        widget.SetPosition(m_Rect.origin);
        widget.SetSize(m_Rect.size);
        ASSERT_TRUE(widget.CreateNative(parent));
        Testing::ProcessEvents();
        // 120 points are 240 pixels, which shows that the new scale has reached the context.
        ASSERT_EQ(widget.GetContext()->GetBufferWidth(), 240u);
        const std::array<double, 3> before = Project(widget, 0, 0, -5);
        Drag(C2DPoint(60, 45), C2DPoint(80, 35), AppKit::NSEventModifierFlagControl);
        const std::array<double, 3> after =
            Project(widget, widget.GetTranslationX(), widget.GetTranslationY(), widget.GetTranslationZ());
        // 20 points right and 10 up are twice as many pixels.
        EXPECT_NEAR(after[0] - before[0], 40, 1e-3);
        EXPECT_NEAR(after[1] - before[1], 20, 1e-3);
    }

    TEST_F(OpenGLWidget, PlainDragRotatesAboutTheAxisAcrossTheDrag)
    {
        CSceneWidget widget;
        widget.SetTranslationZ(-5);
        Show(widget, m_Rect);
        const CViewpointEvents events(widget);
        const int draws = widget.m_Draws;
        // Sideways through the centre: about the y axis only.
        Drag(C2DPoint(40, 45), C2DPoint(80, 45));
        Testing::ProcessEvents();
        EXPECT_EQ(widget.GetTranslationX(), 0);
        EXPECT_EQ(widget.GetTranslationY(), 0);
        EXPECT_NEAR(widget.GetRotationX(), 0, 1e-3);
        EXPECT_NEAR(widget.GetRotationZ(), 0, 1e-3);
        EXPECT_GT(std::fabs(widget.GetRotationY()), 20);
        // A drag tells all three rotation events, although only the y angle turned noticeably.
        EXPECT_EQ(events.Counts(), (std::vector<int>{0, 0, 0, 1, 1, 1}));
        EXPECT_EQ(widget.m_Draws - draws, 1);
    }

    TEST_F(OpenGLWidget, DragsThatCannotMoveTheViewpointChangeNothing)
    {
        struct CCase
        {
            const char* m_Name;
            C2DSize m_Size;
            C2DPoint m_From;
            C2DPoint m_To;
            unsigned long m_Flags;
            // Leaves a projection that cannot be inverted, as a script drawing outside the scene could.
            bool m_SingularProjection;
        };
        // A drag of no length has no axis to turn about, and a projection without an inverse
        // cannot take a mouse point back into the scene. The last four cases do move the mouse, so
        // it is the view or the projection that stops them.
        const CCase cases[] = {
            {"zero length", C2DSize(120, 90), C2DPoint(30, 30), C2DPoint(30, 30), 0, false},
            {"view under 2 x 2", C2DSize(1, 1), C2DPoint(0, 0), C2DPoint(30, 20), 0, false},
            {"view 1 high", C2DSize(50, 1), C2DPoint(0, 0), C2DPoint(30, 20), AppKit::NSEventModifierFlagControl,
             false},
            {"singular projection, rotate", C2DSize(120, 90), C2DPoint(30, 30), C2DPoint(70, 50), 0, true},
            {"singular projection, pan", C2DSize(120, 90), C2DPoint(30, 30), C2DPoint(70, 50),
             AppKit::NSEventModifierFlagControl, true},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CSceneWidget widget;
            widget.SetTranslationZ(-5);
            widget.SetRotationX(10);
            m_Rect = C2DRectangle(C2DPoint(20, 30), c.m_Size);
            Show(widget, m_Rect);
            if (c.m_SingularProjection)
            {
                // Has to follow Show: the context is made there, and drawing leaves the widget's
                // own projection in place again.
                widget.MakeCurrentContext();
                const GLfloat zero[16] = {};
                glMatrixMode(GL_PROJECTION);
                glLoadMatrixf(zero);
                glMatrixMode(GL_MODELVIEW);
                COpenGLWidget::ClearCurrentContext();
            }
            const CViewpoint before = ViewpointOf(widget);
            const CViewpointEvents events(widget);
            Drag(c.m_From, c.m_To, c.m_Flags);
            ExpectSameViewpoint(ViewpointOf(widget), before);
            EXPECT_EQ(events.Counts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
        }
    }

    TEST_F(OpenGLWidget, DecomposedAnglesReproduceTheRotation)
    {
        // The matrices are compared and not the angles, because one rotation has several sets of
        // angles: 0, 180, 0 is the same as 180, 0, 180. With y at 90 or -90 the x and z turns
        // share an axis and only their combination is determined.
        const float degrees[][3] = {
            {0, 0, 0},    {30, -20, 10}, {-170, 45, 120}, {90, 89, -90}, {10, 90, 0},
            {10, -90, 0}, {-40, 90, 25}, {120, -90, -60}, {0, 180, 0},   {179, 1, -179},
        };
        for (const auto& angles : degrees)
        {
            SCOPED_TRACE(std::to_string(angles[0]) + ", " + std::to_string(angles[1]) + ", " +
                         std::to_string(angles[2]));
            float radians[3];
            for (int i = 0; i < 3; ++i)
                radians[i] = static_cast<float>(angles[i] * M_PI / 180);
            float matrix[16];
            COpenGLWidget::GetRotationMatrix(radians, matrix);
            // Entry 8 holds the sine of the y angle up to its sign. It is made exactly 1 or -1 so
            // that rounding cannot keep these cases from being degenerate.
            if (std::fabs(angles[1]) == 90)
                matrix[8] = matrix[8] > 0 ? 1.0f : -1.0f;
            float decomposed[3];
            COpenGLWidget::DecomposeRotation(matrix, decomposed);
            float again[16];
            COpenGLWidget::GetRotationMatrix(decomposed, again);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(again[i], matrix[i], 1e-5) << i;
        }
    }

    TEST_F(OpenGLWidget, ProductOfMatricesMayBeWrittenOverAFactor)
    {
        float a[16], b[16], expected[16];
        for (int i = 0; i < 16; ++i)
        {
            // a holds 1 to 16 and b runs from 8 down to 0.5 in halves, so the sums are exact in
            // float and can be compared without tolerance.
            a[i] = static_cast<float>(i + 1);
            b[i] = static_cast<float>(16 - i) * 0.5f;
        }
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
            {
                // One entry of a times b, column by column. The first is 1 * 8 + 5 * 7.5 + 9 * 7 +
                // 13 * 6.5 = 193.
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += a[k * 4 + row] * b[column * 4 + k];
                expected[column * 4 + row] = sum;
            }
        float left[16], right[16];
        std::copy(a, a + 16, left);
        std::copy(b, b + 16, right);
        // The result goes over the left factor here and over the right one next; a product that
        // wrote its entries straight into the output would read factors it had already
        // overwritten.
        COpenGLWidget::MultiplyMatrices(left, b, left);
        COpenGLWidget::MultiplyMatrices(a, right, right);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(left[i], expected[i]) << i;
            EXPECT_EQ(right[i], expected[i]) << i;
        }
    }

    TEST_F(OpenGLWidget, WhatTheSceneLeavesOfGLStateIsPutBackAfterIt)
    {
        struct CCase
        {
            const char* m_Name;
            std::function<void()> m_Scene;
        };
        const CCase cases[] = {
            {"pushes left and state changed",
             [] {
                 glPushMatrix();
                 glPushMatrix();
                 glRotatef(30, 1, 0, 0);
                 glMatrixMode(GL_PROJECTION);
                 glPushMatrix();
                 glLoadIdentity();
                 glOrtho(-1, 1, -1, 1, -1, 1);
                 glMatrixMode(GL_TEXTURE);
                 glScalef(2, 2, 2);
                 glPushAttrib(GL_ENABLE_BIT);
                 glEnable(GL_LIGHTING);
                 glDisable(GL_DEPTH_TEST);
                 glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
                 glEnableClientState(GL_VERTEX_ARRAY);
                 glColor3f(0, 0, 1);
             }},
            {"more popped than pushed, projection replaced",
             [] {
                 glEnable(GL_CULL_FACE);
                 glMatrixMode(GL_MODELVIEW);
                 // The scene has pushed nothing itself, so these pops take entries saved outside
                 // it or hit the bottom of the stack. Putting the state back therefore cannot rest
                 // on matching pops alone.
                 glPopMatrix();
                 glPopMatrix();
                 glLoadIdentity();
                 glMatrixMode(GL_PROJECTION);
                 const GLfloat zero[16] = {};
                 glLoadMatrixf(zero);
                 glPopAttrib();
                 glPopAttrib();
                 glPopClientAttrib();
                 glPopClientAttrib();
             }},
            {"primitive left open",
             [] {
                 // Until glEnd, GL refuses nearly all other calls, so the primitive has to be
                 // closed before anything else can be put back.
                 glBegin(GL_LINES);
                 glVertex3f(0, 0, 0);
             }},
        };
        const C2DRectangle rect(C2DPoint(10, 10), C2DSize(64, 48));
        // An untouched widget of the same size gives the picture and projection that the others
        // are measured against.
        CSceneWidget reference;
        reference.SetTranslationZ(-7);
        Show(reference, rect);
        const std::vector<std::uint8_t> expected = ReadFrame(reference, 64, 48);
        GLfloat expectedProjection[16] = {};
        reference.MakeCurrentContext();
        glGetFloatv(GL_PROJECTION_MATRIX, expectedProjection);
        COpenGLWidget::ClearCurrentContext();
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CSceneWidget widget;
            widget.SetTranslationZ(-7);
            // Once only: the next frame draws the demo scene, which must look as it always does.
            widget.m_Scene = c.m_Scene;
            widget.m_SceneOnce = true;
            const C2DRectangle at(C2DPoint(100, 10), rect.size);
            Show(widget, at);
            widget.MakeCurrentContext();
            // A query refused by GL writes nothing, so a primitive still open would show as -1.
            GLint values[6] = {-1, -1, -1, -1, -1, -1};
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &values[0]);
            glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &values[1]);
            glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &values[2]);
            glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &values[3]);
            glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &values[4]);
            glGetIntegerv(GL_MATRIX_MODE, &values[5]);
            // An empty matrix stack has depth 1, since its current matrix counts, while an empty
            // attribute stack has depth 0.
            EXPECT_EQ(std::vector<GLint>(values, values + 6), (std::vector<GLint>{1, 1, 1, 0, 0, GL_MODELVIEW}));
            EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
            EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
            // GL starts with the depth test off, so on is the widget's own setting, which the
            // first scene switched off.
            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
            EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
            GLfloat projection[16] = {};
            glGetFloatv(GL_PROJECTION_MATRIX, projection);
            EXPECT_EQ(std::vector<GLfloat>(projection, projection + 16),
                      std::vector<GLfloat>(expectedProjection, expectedProjection + 16));
            GLfloat texture[16] = {};
            glGetFloatv(GL_TEXTURE_MATRIX, texture);
            EXPECT_EQ(texture[0], 1);
            COpenGLWidget::ClearCurrentContext();
            // The next frame is the demo scene as a fresh widget draws it.
            ViewOf(widget)->setNeedsDisplay(ObjC::YES);
            Testing::ProcessEvents();
            EXPECT_EQ(widget.m_Draws, 2);
            // Catches what is not queried above, such as the blue current colour the first scene
            // left, should it tint the picture.
            EXPECT_TRUE(ReadFrame(widget, 64, 48) == expected);
        }
    }
} // namespace OpenGLWidgetTest
