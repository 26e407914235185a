// What a skin draws itself: CANVAS, painted by a render script, and VIEW_3D, an OpenGL view with a viewpoint, with
// the 3-D objects inside it (XY_CURVES_3D, COLOR_SURFACE_3D, GRID_3D and GL_OBJECT_3D, drawn by a render script).

#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/IAppScriptEngine.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/CColor.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/GUIWidgets/OpenGL/C3DColorSurface.h"
#include "Pellam/DataModel/GUIWidgets/OpenGL/C3DGrid.h"
#include "Pellam/DataModel/GUIWidgets/OpenGL/C3DXYZCurves.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/IWidget.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/GUI/OpenGL/C3DObjectBase.h"
#include "Pellam/GUI/OpenGL/CGUI3DObjectViewer.h"
#include "Pellam/GUI/OpenGL/COpenGLWidget.h"
#include "Pellam/GUI/OpenGL/I3DObject.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Pellam/Layout/ILayoutCell.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/SkinUI/SkinUIConversions.h"
#include "Pellam/SkinUI/SkinUIScriptGraphics.h"

#include <algorithm>
#include <climits>
#include <string>

// Runs the render script with this surface as the current one. The command takes no argument, so
// the drawing calls of the script have to find their target through SetCurrentDrawSurface.
void CScriptCanvasGraphics::Draw(Pellam::Graphics::IDrawSurface& surface) const
{
    if (m_RenderCommand == nullptr)
        return;
    // The matching RestoreState undoes the scale below, which would otherwise carry over to
    // whatever is drawn next on this surface.
    surface.SaveState();
    surface.GetTransform().Scale(m_Scale, m_Scale);
    // The script starts with an empty path (the clip to this widget leaves its rectangle there) and leaves none.
    surface.GetPath().Clear();
    // The surface that was current is kept and put back after the script, so a draw that runs
    // inside another one hands the outer surface back.
    Pellam::Graphics::IDrawSurface* previous = Pellam::Graphics::SetCurrentDrawSurface(&surface);
    m_RenderCommand->Execute();
    Pellam::Graphics::SetCurrentDrawSurface(previous);
    surface.GetPath().Clear();
    surface.RestoreState();
}

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace CanvasElements
    {
        using Attributes = Containers::IConstNamedAttributes;
        using Info = DataModel::Objects::CParamInfo;
        using GLWidget = GUI::OpenGL::COpenGLWidget;
        using Viewer = GUI::OpenGL::CGUI3DObjectViewer;

        // The type codes that Describe passes to SetType. The "visible" switch of a 3-D object
        // passes a plain 0 instead.
        enum EParamType : int
        {
            kInteger = 1,
            kReal = 2,
        };

        constexpr double kDegreesToRadians = 0.017453292519943295;

        // The element's id followed by "." and the suffix; empty when the element has no id.
        std::string ObjectId(const Attributes& attributes, const char* suffix)
        {
            // A missing id and an empty one are treated alike. With the id "view" and the suffix
            // "opacity" the result is "view.opacity"; without an id it is empty, which callers
            // test before they offer a setting or an action.
            const char* id = attributes.GetValue("id");
            if (id == nullptr || id[0] == '\0')
                return std::string();
            return std::string(id) + "." + suffix;
        }

        // Described as the skin's exposed settings are: named with the full id, then range, default and type.
        void Describe(Info& info, double min, double max, double defaultValue, int type)
        {
            // Callers that also read info attributes from the element do so first, so the range,
            // default and type given here are the last ones written.
            info.SetMin(min);
            info.SetMax(max);
            info.SetDefault(defaultValue);
            info.SetType(type);
        }

        // A setting of the viewer under its getter and setter, with the viewer's event and capture when it has
        // them.
        struct CViewerSetting
        {
            const char* m_Name;
            // Members of the widget base class, which is also the class CViewerParam is declared
            // on; a Viewer pointer converts to it.
            float (GLWidget::*m_Get)() const;
            void (GLWidget::*m_Set)(float);
            // Null for the three ratios, which then get a wrapper without event and capture.
            Core::IEventProvider& (GLWidget::*m_Event)();
            // The range handed to Describe. It describes the setting and is not applied to the
            // home values read from the attributes.
            double m_Min, m_Max;
            // 0: object-info attributes under the name and a dot; 1: full parameter description; 2: the same
            // info attributes as 0, and the value is kept in degrees while the viewer keeps radians.
            int m_Kind;
        };

        using CViewerParam = DataModel::TCaptureValueWrapper<GLWidget, DataModel::Objects::IConstParamInfo, Info, float,
                                                             float>;
        using CViewerText = DataModel::TConstCaptureValueWrapper<Viewer, DataModel::Objects::IConstStringInfo,
                                                                 DataModel::Objects::CStringInfo, const char*>;

        // 0 points, 1 wireframe, anything else (and nothing) solid.
        int ReadDrawStyle(const Attributes& attributes)
        {
            if (Containers::AttributeEquals(attributes, "draw_style", "points"))
                return DataModel::GUIWidgets::e3DDrawStylePoints;
            if (Containers::AttributeEquals(attributes, "draw_style", "wireframe"))
                return DataModel::GUIWidgets::e3DDrawStyleWireframe;
            return DataModel::GUIWidgets::e3DDrawStyleSolid;
        }

        // This pair and the ones below are plain functions over an object reference, the form in
        // which TSettingParam takes its getter and setter. They also bridge differences of type,
        // such as an int for the draw style.
        int GetPositionsCount(DataModel::GUIWidgets::C3DXYZCurves& curves)
        {
            return curves.GetPositionsCount();
        }
        void SetPositionsCount(DataModel::GUIWidgets::C3DXYZCurves& curves, int count)
        {
            curves.SetPositionsCount(count);
        }
        int GetDrawStyle(DataModel::GUIWidgets::C3DColorSurface& surface)
        {
            return surface.GetDrawStyle();
        }
        void SetDrawStyle(DataModel::GUIWidgets::C3DColorSurface& surface, int style)
        {
            surface.SetDrawStyle(style);
        }
        double GetObjectOpacity(GUI::OpenGL::I3DObject& object)
        {
            return object.GetOpacity();
        }
        void SetObjectOpacity(GUI::OpenGL::I3DObject& object, double opacity)
        {
            // A NaN or an infinity is dropped and the object keeps the opacity it had. The test
            // comes before the cast to float, on the value as it was given.
            if (std::isfinite(opacity))
                object.SetOpacity(static_cast<float>(opacity));
        }
        bool IsObjectVisible(GUI::OpenGL::I3DObject& object)
        {
            return object.IsVisible();
        }
        void SetObjectVisible(GUI::OpenGL::I3DObject& object, bool visible)
        {
            object.SetVisible(visible);
        }
    } // namespace CanvasElements

    // Ties each element name to a begin and an end method. The two must stay balanced: a begin
    // method leaves a level behind on its failure paths too, because the end method pops one
    // whatever the begin method returned.
    void CSkinUIElementsHandler::RegisterCanvasHandlers()
    {
        RegisterStart("CANVAS", &CSkinUIElementsHandler::BeginCanvas);
        RegisterEnd("CANVAS", &CSkinUIElementsHandler::OnWidgetEnd);
        RegisterStart("VIEW_3D", &CSkinUIElementsHandler::BeginView3D);
        RegisterEnd("VIEW_3D", &CSkinUIElementsHandler::EndView3D);
        RegisterStart("XY_CURVES_3D", &CSkinUIElementsHandler::BeginXYCurves3D);
        // The four kinds of 3-D object share one end method, since closing them differs in
        // nothing: it takes one level off m_Views3D.
        RegisterEnd("XY_CURVES_3D", &CSkinUIElementsHandler::End3DObject);
        RegisterStart("COLOR_SURFACE_3D", &CSkinUIElementsHandler::BeginColorSurface3D);
        RegisterEnd("COLOR_SURFACE_3D", &CSkinUIElementsHandler::End3DObject);
        RegisterStart("GRID_3D", &CSkinUIElementsHandler::BeginGrid3D);
        RegisterEnd("GRID_3D", &CSkinUIElementsHandler::End3DObject);
        RegisterStart("GL_OBJECT_3D", &CSkinUIElementsHandler::BeginGLObject3D);
        RegisterEnd("GL_OBJECT_3D", &CSkinUIElementsHandler::End3DObject);
    }

    // Asks for the six viewpoint settings of a view that keeps its viewpoint. BeginView3D creates
    // a setting only when its id is exposed, and without this a viewpoint that nothing else refers
    // to would have no setting to keep.
    bool CSkinUIElementsHandler::PreView3D(const Attributes& attributes)
    {
        const char* id = attributes.GetValue("id");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        // Without an id there is no name to expose, and without a filter nowhere to put it. For
        // the id "view" the loop exposes "view.transform.tx" through "view.transform.rz"; the
        // ratios are left out because they are not persistent.
        if (id != nullptr && id[0] != '\0' && filter != nullptr &&
            Containers::IsAttributeTrue(attributes, "persistent_viewpoint"))
            for (const char* suffix : {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx",
                                       ".transform.ry", ".transform.rz"})
                filter->Expose((std::string(id) + suffix).c_str());
        // Runs for every view, whether or not its viewpoint is persistent, and alone decides the
        // result.
        return PreDragDropIds(attributes);
    }

    // ---- CANVAS

    bool CSkinUIElementsHandler::BeginCanvas(const Attributes& attributes)
    {
        using namespace CanvasElements;
        // Comes before the early returns, so that an element that fails has its style level like
        // one that succeeds.
        PushElementStyle(attributes, false);
        // A missing skin UI and a missing engine end the same way: the canvas is logged and left
        // out, but the method still returns true. An empty script, tested next, returns false.
        IAppScriptEngine* engine = m_SkinUI != nullptr ? m_SkinUI->GetSkinModel().GetScriptEngine() : nullptr;
        if (engine == nullptr)
        {
            LogElementMessage(0, "No script engine available, cannot use script canvas.");
            // Stands in for the level that AddLightWidget would have made, so that the end handler
            // has something to close.
            PushEmptyWidgetLevel();
            return true;
        }
        const char* script = attributes.GetValue("render_script");
        if (script == nullptr || script[0] == '\0')
        {
            LogElementMessage(0, "render_script attribute is empty");
            PushEmptyWidgetLevel();
            return false;
        }
        ISkinModel& model = m_SkinUI->GetSkinModel();
        // The ids the script declares in "requires" join the exposed set, because settings and
        // actions are created only for exposed ids and the loader does not look for them inside
        // the script.
        m_ModelFactory.AddIdList(attributes.GetValue("requires"), m_ModelFactory.GetExposedSet());
        // Must precede the creation of the command, whose script relies on this interface.
        engine->RequireInterface("Pn::Graphics");
        Core::ICommand* command = engine->CreateScriptCommand(
            script, attributes.GetValue("id"), m_Parser != nullptr ? m_Parser->GetCurrentFile() : "",
            m_Parser != nullptr ? m_Parser->GetCurrentLine() - 1 : 0);
        // The model owns the command through the adapter. The graphics object below only borrows
        // the pointer and must not delete it.
        model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::ICommand>(command));

        auto* graphics = new CScriptCanvasGraphics(command, Containers::IsAttributeTrue(attributes,
                                                                                        "script_handles_opacity"),
                                                   Containers::IsAttributeTrue(attributes, "mouse_sensitive"));
        // Draw multiplies by this scale, so it has to be the one used for the pixel size further
        // down.
        graphics->SetScale(GetEffectivePixelScale());
        // The model lets go of the command before it deletes it: the canvas then paints nothing.
        model.AddDisconnectable(graphics, 0);
        auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(graphics, 1);

        // -1 stands for a missing attribute and is compared as such below, so that a width of 0
        // still counts as given.
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        // The layout gets a size without negative values, plus two flags for what is missing:
        // width="200" without a height gives 200 by 0 with the flags false and true.
        const Core::C2DSize size(std::max(width, 0), std::max(height, 0));
        const double scale = GetEffectivePixelScale();
        const bool ok = AddLightWidget(widget, attributes, false, &size, width == -1, height == -1, true, true);
        // The pixel size is set only when both dimensions were given; otherwise it is not touched
        // here. A single missing dimension is enough to skip it, since half a size would be
        // meaningless.
        if (width >= 0 && height >= 0)
            graphics->SetSize(Core::C2DSize(SkinUI::UnitsToPixels(width, scale), SkinUI::UnitsToPixels(height, scale)));

        const std::string invalidateId = ObjectId(attributes, "Invalidate");
        // The action exists only when something asked for it by its full id, for example
        // "scope.Invalidate" for a canvas whose id is "scope".
        if (!invalidateId.empty() && model.GetExposure().IsExposed(invalidateId.c_str()))
        {
            // The command calls Invalidate on the widget rather than on the graphics, since it is
            // the widget that has a place on the screen to repaint.
            auto* action =
                new DataModel::Objects::CAction(new Core::TCommand<GUI::CLightWidget>(widget, &GUI::CLightWidget::Invalidate), 1);
            // The action carries the short name, while the model files it under the full id.
            action->GetWritableInfo().SetName("Invalidate");
            model.AddAction(invalidateId.c_str(), action, &model.GetExposure(), 1);
        }
        return ok;
    }

    // ---- VIEW_3D

    bool CSkinUIElementsHandler::BeginView3D(const Attributes& attributes)
    {
        using namespace CanvasElements;
        PushElementStyle(attributes, false);
        // A view is refused both inside another view of this document and when the state already
        // supplies one in m_State.m_View3D.
        if (!m_Views3D.empty() || m_State.m_View3D != nullptr)
        {
            LogElementMessage(0, "Cannot instantiate a 3D viewer within another");
            PushEmptyWidgetLevel();
            // EndView3D pops a 3-D level as well as the widget levels, so the refused view needs
            // both. The null also makes GetCurrent3DContainer return null, so objects inside the
            // refused view are refused too and do not land in the outer one.
            m_Views3D.push_back(nullptr);
            return false;
        }
        // The composite is the root of the scene: the viewer draws it, and the elements inside
        // VIEW_3D are added to it as children.
        auto* root = new GUI::OpenGL::C3DCompositeObject();
        // The stack holds untyped pointers that are cast back to I3DObject. The conversion has to
        // be made before the push, because the address of the composite and that of its I3DObject
        // base may differ.
        m_Views3D.push_back(static_cast<GUI::OpenGL::I3DObject*>(root));
        // A new view has no earlier child, so the first object must not be placed relative to one
        // from a previous view.
        m_Object3D = nullptr;
        auto* viewer = new Viewer(root);

        viewer->SetXRatio(static_cast<float>(Containers::GetDoubleAttribute(attributes, "x_ratio", 1.0)));
        viewer->SetYRatio(static_cast<float>(Containers::GetDoubleAttribute(attributes, "y_ratio", 1.0)));
        viewer->SetZRatio(static_cast<float>(Containers::GetDoubleAttribute(attributes, "z_ratio", 1.0)));
        viewer->SetHomeTranslationX(static_cast<float>(Containers::GetDoubleAttribute(attributes, "transform.tx", 0.0)));
        viewer->SetHomeTranslationY(static_cast<float>(Containers::GetDoubleAttribute(attributes, "transform.ty", 0.0)));
        // Unlike the other home values, which default to 0, this one defaults to -2, so that the
        // view starts back from the scene rather than inside it.
        viewer->SetHomeTranslationZ(
            static_cast<float>(Containers::GetDoubleAttribute(attributes, "transform.tz", -2.0)));
        viewer->SetHomeRotationX(static_cast<float>(Containers::GetDoubleAttribute(attributes, "transform.rx", 0.0)));
        viewer->SetHomeRotationY(static_cast<float>(Containers::GetDoubleAttribute(attributes, "transform.ry", 0.0)));
        viewer->SetHomeRotationZ(static_cast<float>(Containers::GetDoubleAttribute(attributes, "transform.rz", 0.0)));
        // Has to follow the home values and precede the settings below, which take their defaults
        // from the current values of the viewer.
        viewer->ResetViewpoint();

        const double scale = GetEffectivePixelScale();
        const int width = Containers::GetIntAttribute(attributes, "width", -1);
        const int height = Containers::GetIntAttribute(attributes, "height", -1);
        // The viewer works in pixels while the attributes are in skin units. A missing dimension
        // becomes 0 here and is flagged to the layout further down.
        viewer->SetSize(Core::C2DSize(SkinUI::UnitsToPixels(std::max(width, 0), scale),
                                      SkinUI::UnitsToPixels(std::max(height, 0), scale)));
        // Affects the six transform settings only; see the test on m_Kind at the end of the loop.
        const bool persistent = Containers::IsAttributeTrue(attributes, "persistent_viewpoint");

        bool ok = true;
        ISkinModel& model = m_SkinUI->GetSkinModel();
        ISkinModelExposure* filter = &model.GetExposure();
        if (const char* id = attributes.GetValue("id"); id != nullptr && id[0] != '\0')
        {
            // One row for each numeric setting, so that all of them go through the same steps. A
            // row added with a kind other than 0 becomes persistent with the view, and its suffix
            // then belongs in the list of PreView3D as well.
            const CViewerSetting settings[] = {
                {"x_ratio", &GLWidget::GetXRatio, &GLWidget::SetXRatio, nullptr, 0.0, 1.0, 0},
                {"y_ratio", &GLWidget::GetYRatio, &GLWidget::SetYRatio, nullptr, 0.0, 1.0, 0},
                {"z_ratio", &GLWidget::GetZRatio, &GLWidget::SetZRatio, nullptr, 0.0, 1.0, 0},
                {"transform.rx", &GLWidget::GetRotationX, &GLWidget::SetRotationX,
                 &GLWidget::GetRotationXChangedEvent, -180.0, 180.0, 2},
                {"transform.ry", &GLWidget::GetRotationY, &GLWidget::SetRotationY,
                 &GLWidget::GetRotationYChangedEvent, -180.0, 180.0, 2},
                {"transform.rz", &GLWidget::GetRotationZ, &GLWidget::SetRotationZ,
                 &GLWidget::GetRotationZChangedEvent, -180.0, 180.0, 2},
                {"transform.tx", &GLWidget::GetTranslationX, &GLWidget::SetTranslationX,
                 &GLWidget::GetTranslationXChangedEvent, -10.0, 10.0, 1},
                {"transform.ty", &GLWidget::GetTranslationY, &GLWidget::SetTranslationY,
                 &GLWidget::GetTranslationYChangedEvent, -10.0, 10.0, 1},
                {"transform.tz", &GLWidget::GetTranslationZ, &GLWidget::SetTranslationZ,
                 &GLWidget::GetTranslationZChangedEvent, -10.0, 10.0, 1},
            };
            for (const CViewerSetting& setting : settings)
            {
                const std::string objectId = ObjectId(attributes, setting.m_Name);
                // Settings that nothing refers to are not created, which also spares the model
                // their wrappers.
                if (!filter->IsExposed(objectId.c_str()))
                    continue;
                // Rotations and translations also change when the user moves the view, so their
                // wrappers get the changed event and the capture of the viewer. The ratios have no
                // such event and take the shorter constructor.
                auto* wrapper =
                    setting.m_Event != nullptr
                        ? new CViewerParam(viewer, setting.m_Get, setting.m_Set, &(viewer->*setting.m_Event)(),
                                           &viewer->GetCapture())
                        : new CViewerParam(viewer, setting.m_Get, setting.m_Set);
                Info& info = wrapper->GetWritableInfo();
                info.SetName(objectId.c_str());
                // The call stands to the left of ok here and below, so that it runs even after an
                // earlier failure: one bad attribute does not keep the remaining settings from
                // being created, yet the result stays false.
                if (setting.m_Kind == 1)
                    ok = m_ModelFactory.ReadParamInfoAttributes(info, attributes, setting.m_Name) && ok;
                else
                    ok = m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, setting.m_Name) && ok;
                // The default is the value the viewer has after ResetViewpoint, not a constant.
                // For "transform.tz" without an attribute that is -2, in a range of -10 to 10.
                Describe(info, setting.m_Min, setting.m_Max, (viewer->*setting.m_Get)(), kReal);
                ok = model.AddParam(objectId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1) &&
                     ok;
                // Kind 0 marks the ratios, which belong to the design of the skin and not to the
                // viewpoint, so they are not kept.
                if (persistent && setting.m_Kind != 0)
                    m_ModelFactory.AddPersistentId(objectId.c_str());
            }
            // Read-only texts about the OpenGL implementation, offered under the id of the view
            // like the settings above.
            const struct
            {
                const char* m_Name;
                const char* (GUI::OpenGL::COpenGLWidgetBase::*m_Get)() const;
            } texts[] = {{"vendor", &Viewer::GetVendor},
                         {"renderer", &Viewer::GetRenderer},
                         {"version", &Viewer::GetVersion}};
            for (const auto& text : texts)
            {
                const std::string objectId = ObjectId(attributes, text.m_Name);
                if (!filter->IsExposed(objectId.c_str()))
                    continue;
                // The wrapper gets the getter and not the text, because OpenGL can report these
                // strings only once a context exists, and the view is not open yet while the skin
                // is being read.
                auto* wrapper = new CViewerText(viewer, text.m_Get);
                wrapper->GetWritableInfo().SetName(objectId.c_str());
                ok = model.AddConstString(objectId.c_str(), static_cast<DataModel::IConstCaptureString*>(wrapper),
                                          filter, 1) &&
                     ok;
            }
        }

        ok = ReadNativeWidgetAttributes(*viewer, attributes) && ok;
        // Mouse input is on unless it is explicitly switched off, the reverse of CANVAS, where it
        // has to be asked for.
        viewer->SetMouseSensitive(!Containers::IsAttributeFalse(attributes, "mouse_sensitive"));

        // The view's place: a layout cell of its unscaled size, its opening, and a container level of its own.
        const Core::C2DSize unscaled = SkinUI::PixelsToUnits(viewer->GetSize(), scale);
        // The flags tell the layout which dimension was missing, since the size alone shows 0 both
        // for that and for an explicit 0.
        Layout::ILayoutCell* cell = BuildWidgetCell(*viewer, attributes, &unscaled, width == -1, height == -1, true);
        // A null handle means that the native window does not exist yet, so its opening is
        // registered for later and the skin UI is told about the viewer.
        if (viewer->GetNativeHandle() == nullptr)
        {
            RegisterWidgetOpening(*viewer);
            m_SkinUI->KeepSystemWidget(viewer);
        }
        const CContainerRecord& current = GetCurrentContainer();
        // A copy, so that clearing the siblings below leaves the insertion point of the enclosing
        // container as it was.
        CInsertionRecord inner = GetCurrentInsertion();
        // Nothing has been placed inside the view yet, and the siblings outside it belong to
        // another container, so neither kind may serve as a reference for placing children.
        inner.m_NativeSibling = nullptr;
        inner.m_LightSibling = nullptr;
        // The new record takes its first entry and window from the enclosing container and names
        // the viewer as its native widget. It is built before the push, while the reference to the
        // current record is still good.
        PushContainer(CContainerRecord{current.m_FirstEntry, viewer, nullptr, current.m_Window, false}, inner);
        // Even a failed view has pushed its 3-D level, and the container level is pushed before
        // this test, so EndView3D finds them.
        return ok && cell != nullptr;
    }

    // Undoes BeginView3D: first the root object on the 3-D stack, then the container, then the
    // cell. The 3-D objects inside have closed their own levels by then, which leaves the root on
    // top.
    bool CSkinUIElementsHandler::EndView3D()
    {
        End3DObject();
        PopContainer();
        PopCell();
        return true;
    }

    // ---- 3-D objects

    GUI::OpenGL::I3DObject* CSkinUIElementsHandler::GetCurrent3DContainer() const
    {
        // The innermost open object, or the view supplied by the state when none is open. The
        // result is null inside an element that failed, even if a valid object encloses it, so
        // callers must test it.
        return static_cast<GUI::OpenGL::I3DObject*>(!m_Views3D.empty() ? m_Views3D.back() : m_State.m_View3D);
    }

    // Adds an object to its container and opens it as the level for its own children. A begin
    // method that calls this must not push a null as well, or the single pop at the end would
    // leave one level behind.
    void CSkinUIElementsHandler::Push3DObject(GUI::OpenGL::I3DObject* object, GUI::OpenGL::I3DObject& container)
    {
        // m_Object3D is the sibling closed last on this level. Take A with a child B, followed by
        // C: A goes in with null, B goes into A with null, and C goes in with A, because closing B
        // and then A left A there.
        container.AddChild(object, static_cast<GUI::OpenGL::I3DObject*>(m_Object3D));
        m_Views3D.push_back(object);
        m_Object3D = nullptr;
    }

    // Closes the top level and makes the object on it the insertion point for the next sibling.
    bool CSkinUIElementsHandler::End3DObject()
    {
        // An end without an open level is ignored, as popping an empty stack would be undefined.
        if (m_Views3D.empty())
            return true;
        // A level that a failed element pushed empty leaves the insertion point as it was.
        if (void* object = m_Views3D.back())
            m_Object3D = object;
        m_Views3D.pop_back();
        return true;
    }

    // Applies what the 3-D objects have in common and offers opacity and visibility as settings
    // when they are exposed. The attributes are applied first, because the settings take their
    // defaults from the object.
    bool CSkinUIElementsHandler::Read3DObjectAttributes(GUI::OpenGL::I3DObject& object, const Attributes& attributes)
    {
        using namespace CanvasElements;
        object.SetOpacity(static_cast<float>(Containers::GetDoubleAttribute(attributes, "opacity", 1.0)));
        // Visible unless the attribute says otherwise, so a missing attribute shows the object.
        object.SetVisible(!Containers::IsAttributeFalse(attributes, "visible"));
        object.SetPosition(static_cast<float>(Containers::GetDoubleAttribute(attributes, "x_position", 0.0)),
                           static_cast<float>(Containers::GetDoubleAttribute(attributes, "y_position", 0.0)),
                           static_cast<float>(Containers::GetDoubleAttribute(attributes, "z_position", 0.0)));
        // Without a skin UI there is no model to add settings to. The object itself is fully set
        // up by then, so this counts as success.
        if (m_SkinUI == nullptr)
            return true;
        ISkinModel& model = m_SkinUI->GetSkinModel();
        ISkinModelExposure* filter = &model.GetExposure();
        bool ok = true;
        const std::string opacityId = ObjectId(attributes, "opacity");
        if (!opacityId.empty() && filter->IsExposed(opacityId.c_str()))
        {
            // The setting works in double although the object stores a float; the adapter
            // functions convert in both directions.
            auto* wrapper =
                new TSettingParam<GUI::OpenGL::I3DObject, double>(&object, &GetObjectOpacity, &SetObjectOpacity);
            Info& info = wrapper->GetWritableInfo();
            info.SetName(opacityId.c_str());
            ok = m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, "opacity") && ok;
            // With opacity="0.5" the setting ranges from 0 to 1 and has 0.5 as its default.
            Describe(info, 0.0, 1.0, object.GetOpacity(), kReal);
            ok = model.AddParam(opacityId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1) && ok;
        }
        const std::string visibleId = ObjectId(attributes, "visible");
        if (!visibleId.empty() && filter->IsExposed(visibleId.c_str()))
        {
            auto* wrapper =
                new TSettingParam<GUI::OpenGL::I3DObject, bool>(&object, &IsObjectVisible, &SetObjectVisible);
            Info& info = wrapper->GetWritableInfo();
            info.SetName(visibleId.c_str());
            ok = m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, "visible") && ok;
            // The texts are numbered from the second argument on: here 0 reads "false" and 1 reads
            // "true", in line with the range and default described next.
            info.SetValueToText(new DataModel::Objects::CEnumToText("false;true", 0), true);
            Describe(info, 0.0, 1.0, object.IsVisible() ? 1.0 : 0.0, 0);
            ok = model.AddParam(visibleId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1) && ok;
        }
        return ok;
    }

    bool CSkinUIElementsHandler::BeginXYCurves3D(const Attributes& attributes)
    {
        using namespace CanvasElements;
        // Checked before anything is allocated, so a refused element leaves nothing to free.
        GUI::OpenGL::I3DObject* container = GetCurrent3DContainer();
        if (container == nullptr)
        {
            LogElementMessage(0, "Cannot create 3D Object outside of a 3D Viewer");
            // The end handler runs for this element as well. The null gives it a level of its own
            // to pop, where it would otherwise close the enclosing one.
            m_Views3D.push_back(nullptr);
            return false;
        }
        auto* curves = new DataModel::GUIWidgets::C3DXYZCurves(nullptr, nullptr);
        // Pushed before the attributes are read, so the level exists however the reading turns
        // out.
        Push3DObject(curves, *container);
        bool ok = Read3DObjectAttributes(*curves, attributes);
        // The curves were constructed as null and are connected by identifier. Both use the same
        // attribute name and are told apart by the prefix.
        ConnectCurveAttribute("curve_id", curves->GetXCurveViewer(), attributes, "x_");
        ConnectCurveAttribute("curve_id", curves->GetYCurveViewer(), attributes, "y_");
        // The axis attributes have a longer prefix that ends in a dot, unlike the plain "x_" and
        // "y_" of the identifiers.
        ok = ReadCurveViewerAxesAttributes(curves->GetXCurveViewer(), attributes, "x_curve.") && ok;
        ok = ReadCurveViewerAxesAttributes(curves->GetYCurveViewer(), attributes, "y_curve.") && ok;
        // The packed colour is taken apart from the low byte up: 0xFF204060 gives the components
        // 96, 64 and 32, and the top byte is dropped. The result serves only as the fallback when
        // the element has no "color".
        const std::uint32_t text = GetCurrentTextColor();
        const Core::CColor textColor(static_cast<unsigned char>(text & 0xFF),
                                     static_cast<unsigned char>((text >> 8) & 0xFF),
                                     static_cast<unsigned char>((text >> 16) & 0xFF));
        curves->SetColor(Containers::GetColorAttribute(attributes, "color", textColor));
        curves->SetPositionsCount(Containers::GetIntAttribute(attributes, "positions_count", 1024));

        const std::string countId = ObjectId(attributes, "positions_count");
        if (m_SkinUI != nullptr && !countId.empty())
        {
            ISkinModel& model = m_SkinUI->GetSkinModel();
            if (model.GetExposure().IsExposed(countId.c_str()))
            {
                auto* wrapper = new TSettingParam<DataModel::GUIWidgets::C3DXYZCurves, int>(
                    curves, &GetPositionsCount, &SetPositionsCount);
                Info& info = wrapper->GetWritableInfo();
                info.SetName(countId.c_str());
                // The default is read back from the curves and not from the attribute, so it shows
                // the count they really hold. The upper bound is the largest int, the type the
                // setter takes, and a double represents it exactly.
                Describe(info, 0.0, static_cast<double>(INT_MAX), curves->GetPositionsCount(), kInteger);
                ok = model.AddParam(countId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper),
                                    &model.GetExposure(), 1) &&
                     ok;
            }
        }
        return ok;
    }

    bool CSkinUIElementsHandler::BeginColorSurface3D(const Attributes& attributes)
    {
        using namespace CanvasElements;
        GUI::OpenGL::I3DObject* container = GetCurrent3DContainer();
        if (container == nullptr)
        {
            LogElementMessage(0, "Cannot create 3D Object outside of a 3D Viewer");
            m_Views3D.push_back(nullptr);
            return false;
        }
        auto* surface = new DataModel::GUIWidgets::C3DColorSurface(nullptr);
        Push3DObject(surface, *container);
        bool ok = Read3DObjectAttributes(*surface, attributes);
        // There is a single surface, so no prefix is needed to tell it from another, and null is
        // passed here and for its axes.
        ConnectSurfaceAttribute("surface_id", surface->GetSurfaceViewer(), attributes, nullptr);
        ok = ReadSurfaceViewerAxesAttributes(surface->GetSurfaceViewer(), attributes, nullptr) && ok;
        // Without attributes the surface shades from black at the low end to white at the high
        // end.
        surface->SetLowColor(Containers::GetColorAttribute(attributes, "low_color", Core::CColor(0, 0, 0)));
        surface->SetHighColor(Containers::GetColorAttribute(attributes, "high_color", Core::CColor(255, 255, 255)));
        // Set before the setting is offered, since the setting takes its default from the surface.
        surface->SetDrawStyle(ReadDrawStyle(attributes));

        const std::string styleId = ObjectId(attributes, "draw_style");
        if (m_SkinUI != nullptr && !styleId.empty())
        {
            ISkinModel& model = m_SkinUI->GetSkinModel();
            if (model.GetExposure().IsExposed(styleId.c_str()))
            {
                auto* wrapper = new TSettingParam<DataModel::GUIWidgets::C3DColorSurface, int>(surface, &GetDrawStyle,
                                                                                            &SetDrawStyle);
                Info& info = wrapper->GetWritableInfo();
                info.SetName(styleId.c_str());
                ok = m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, "draw_style") && ok;
                // Numbering starts at 1 here, so 1 reads "wireframe" and 2 reads "solid", which
                // matches the range of 1 to 2 below.
                info.SetValueToText(new DataModel::Objects::CEnumToText("wireframe;solid", 1), true);
                Describe(info, 1.0, 2.0, surface->GetDrawStyle(), kInteger);
                ok = model.AddParam(styleId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper),
                                    &model.GetExposure(), 1) &&
                     ok;
            }
        }
        return ok;
    }

    bool CSkinUIElementsHandler::BeginGrid3D(const Attributes& attributes)
    {
        GUI::OpenGL::I3DObject* container = GetCurrent3DContainer();
        if (container == nullptr)
        {
            LogElementMessage(0, "Cannot create 3D Object outside of a 3D Viewer");
            m_Views3D.push_back(nullptr);
            return false;
        }
        // The three parameters start as null; the loop below connects one for each axis.
        auto* grid = new DataModel::GUIWidgets::C3DGrid(nullptr, nullptr, nullptr);
        Push3DObject(grid, *container);
        bool ok = Read3DObjectAttributes(*grid, attributes);
        const struct
        {
            const char* m_Prefix;
            // A reference into the grid, so what the loop reads goes straight into the grid's own
            // configuration and not into a copy.
            DataModel::Controls::CParamViewerConfig& m_Config;
        } axes[] = {{"x_", grid->GetXConfig()}, {"y_", grid->GetYConfig()}, {"z_", grid->GetZConfig()}};
        for (const auto& axis : axes)
        {
            // The axis is configured before its parameter is connected, and a failure on one axis
            // does not stop the other two from being read.
            ok = ReadParamViewerConfigAttributes(axis.m_Config, attributes, axis.m_Prefix) && ok;
            ConnectParamInfoAttribute(axis.m_Config, attributes, axis.m_Prefix);
        }
        return ok;
    }

    bool CSkinUIElementsHandler::BeginGLObject3D(const Attributes& attributes)
    {
        using namespace CanvasElements;
        GUI::OpenGL::I3DObject* container = GetCurrent3DContainer();
        if (container == nullptr)
        {
            LogElementMessage(0, "Cannot create 3D Object outside of a 3D Viewer");
            m_Views3D.push_back(nullptr);
            return false;
        }
        IAppScriptEngine* engine = m_SkinUI != nullptr ? m_SkinUI->GetSkinModel().PeekScriptEngine() : nullptr;
        if (engine == nullptr)
        {
            LogElementMessage(0, "no script engine available, cannot use script.");
            // The object is left out without reporting a failure, as for a canvas without an
            // engine. The null level still makes any object nested inside it be refused, since it
            // has no container.
            m_Views3D.push_back(nullptr);
            return true;
        }
        const char* script = attributes.GetValue("render_script");
        if (script == nullptr || script[0] == '\0')
        {
            LogElementMessage(0, "render_script attribute is empty");
            m_Views3D.push_back(nullptr);
            return false;
        }
        ISkinModel& model = m_SkinUI->GetSkinModel();
        m_ModelFactory.AddIdList(attributes.GetValue("requires"), m_ModelFactory.GetExposedSet());
        // The script issues OpenGL calls, so it needs this interface where a canvas needs the 2-D
        // one, and again before the command is created.
        engine->RequireInterface("OpenGL");
        Core::ICommand* command = engine->CreateScriptCommand(
            script, attributes.GetValue("id"), m_Parser != nullptr ? m_Parser->GetCurrentFile() : "",
            m_Parser != nullptr ? m_Parser->GetCurrentLine() - 1 : 0);
        // Ownership is as for the canvas: the model keeps the command and the 3-D object borrows
        // it.
        model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::ICommand>(command));
        auto* object = new C3DGLScriptObject(command);
        Push3DObject(object, *container);
        const bool ok = Read3DObjectAttributes(*object, attributes);
        // Lets the object drop its borrowed command when the model disconnects, before the command
        // is deleted.
        model.AddDisconnectable(object, 0);
        const std::string invalidateId = ObjectId(attributes, "Invalidate");
        if (!invalidateId.empty() && model.GetExposure().IsExposed(invalidateId.c_str()))
        {
            // The target is the 3-D object itself, as it has no widget of its own; the canvas
            // action calls its light widget instead.
            auto* action = new DataModel::Objects::CAction(
                new Core::TCommand<C3DGLScriptObject>(object, &C3DGLScriptObject::Invalidate), 1);
            action->GetWritableInfo().SetName("Invalidate");
            model.AddAction(invalidateId.c_str(), action, &model.GetExposure(), 1);
        }
        return ok;
    }
} // namespace Pellam::AppEngine
