#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/GUI/OpenGL/COpenGLWidgetBase.h"
#include "Pellam/GUI/OpenGL/GLFunctions.h"

namespace Pellam::GUI::OpenGL
{
    // A perspective OpenGL view of a scene under a viewpoint the user moves with the mouse: a plain drag rotates
    // (virtual trackball), a drag with Control or with both buttons pans, the wheel moves nearer or farther, the right
    // button returns to the home viewpoint. Translation and rotation are observable, one event per value; the scene
    // comes from DrawScene. Interface thread.
    class COpenGLWidget : public COpenGLWidgetBase
    {
    public:
        // Takes the mouse for the viewpoint; what it does not handle goes to the widget's default target.
        class CMouseTarget : public GUI::CMouseTarget
        {
        public:
            CMouseTarget(COpenGLWidget& widget, IMouseTarget* next);

            bool OnLeftButtonDown(const IMouseEvent& event) override;
            bool OnLeftButtonUp(const IMouseEvent& event) override;
            bool OnRightButtonDown(const IMouseEvent& event) override;
            bool OnMouseDrag(const IMouseEvent& event) override;
            bool OnMouseWheel(const IMouseWheelEvent& event) override;

        private:
            bool m_Dragging = false;
            Core::C2DPoint m_LastPosition;
            COpenGLWidget& m_Widget;
        };

        COpenGLWidget();
        ~COpenGLWidget() override;

        IMouseTarget& GetMouseTarget() override { return m_MouseTarget; }

        // Scale of each axis; 1 by default.
        void SetXRatio(float ratio);
        float GetXRatio() const { return m_Scale[0]; }
        void SetYRatio(float ratio);
        float GetYRatio() const { return m_Scale[1]; }
        void SetZRatio(float ratio);
        float GetZRatio() const { return m_Scale[2]; }

        void SetTranslationX(float value) { SetTranslation(0, value); }
        void SetTranslationY(float value) { SetTranslation(1, value); }
        void SetTranslationZ(float value) { SetTranslation(2, value); }
        float GetTranslationX() const { return m_Translation[0]; }
        float GetTranslationY() const { return m_Translation[1]; }
        float GetTranslationZ() const { return m_Translation[2]; }
        Core::IEventProvider& GetTranslationXChangedEvent() { return m_ChangedEvents[0]; }
        Core::IEventProvider& GetTranslationYChangedEvent() { return m_ChangedEvents[1]; }
        Core::IEventProvider& GetTranslationZChangedEvent() { return m_ChangedEvents[2]; }

        // Degrees; kept in radians.
        void SetRotationX(float degrees) { SetRotation(0, degrees); }
        void SetRotationY(float degrees) { SetRotation(1, degrees); }
        void SetRotationZ(float degrees) { SetRotation(2, degrees); }
        float GetRotationX() const { return ToDegrees(m_Rotation[0]); }
        float GetRotationY() const { return ToDegrees(m_Rotation[1]); }
        float GetRotationZ() const { return ToDegrees(m_Rotation[2]); }
        Core::IEventProvider& GetRotationXChangedEvent() { return m_ChangedEvents[3]; }
        Core::IEventProvider& GetRotationYChangedEvent() { return m_ChangedEvents[4]; }
        Core::IEventProvider& GetRotationZChangedEvent() { return m_ChangedEvents[5]; }

        // The home viewpoint, applied by ResetViewpoint only; rotations in degrees.
        void SetHomeTranslationX(float value) { m_HomeTranslation[0] = value; }
        void SetHomeTranslationY(float value) { m_HomeTranslation[1] = value; }
        void SetHomeTranslationZ(float value) { m_HomeTranslation[2] = value; }
        void SetHomeRotationX(float degrees) { m_HomeRotation[0] = ToRadians(degrees); }
        void SetHomeRotationY(float degrees) { m_HomeRotation[1] = ToRadians(degrees); }
        void SetHomeRotationZ(float degrees) { m_HomeRotation[2] = ToRadians(degrees); }
        // Back to the home viewpoint; all six events are notified, changed or not.
        void ResetViewpoint();

        // Captured while the user moves the viewpoint.
        Core::ICapture& GetCapture() { return m_Capture; }

        void NotifyRotationChanged();

        // The rotation of the view as a column-major matrix: rotations about x, then y, then z.
        static void GetRotationMatrix(const float radians[3], float matrix[16]);
        // Angles (radians) whose rotation matrix is the rotation part of the column-major matrix.
        static void DecomposeRotation(const float matrix[16], float radians[3]);
        // result = a x b, column-major; result may be a or b.
        static void MultiplyMatrices(const float a[16], const float b[16], float result[16]);

    protected:
        // The context is current. Viewport, perspective projection and fixed state.
        void OnGLReshape() override;
        // The context is current. Clears, sets the viewpoint and draws the scene; whatever the scene leaves of GL's
        // state is put back, so that one frame cannot break the next or the viewpoint's own reading of it.
        void OnGLDraw() override;
        // The scene, under the viewpoint's transform; by default two coloured solids.
        virtual void DrawScene();

    private:
        static float ToRadians(float degrees);
        static float ToDegrees(float radians);

        void SetTranslation(int axis, float value);
        void SetRotation(int axis, float degrees);
        void SetRatio(int axis, float ratio);
        // Stores a changed value, redraws and notifies the value's event.
        void ChangeValue(float& stored, float value, Core::CEventProvider& event);

        // The viewpoint's gestures, in window points (origin top left).
        void OnWheel(int delta, bool fine);
        void OnDrag(const Core::C2DPoint& from, const Core::C2DPoint& to, bool pan);
        void Pan(const CGLFunctions& gl, const Core::C2DPoint& from, const Core::C2DPoint& to, const GLint viewport[4],
                 const GLdouble projection[16]);
        void Rotate(const CGLFunctions& gl, const Core::C2DPoint& from, const Core::C2DPoint& to,
                    const GLint viewport[4], const GLdouble projection[16]);

        float m_Translation[3] = {0, 0, 0};
        float m_HomeTranslation[3] = {0, 0, 0};
        float m_Scale[3] = {1, 1, 1};
        float m_Rotation[3] = {0, 0, 0};
        float m_HomeRotation[3] = {0, 0, 0};
        CMouseTarget m_MouseTarget;
        // tx, ty, tz, rx, ry, rz.
        Core::CEventProvider m_ChangedEvents[6];
        Core::CCapture m_Capture;
    };
} // namespace Pellam::GUI::OpenGL
