#pragma once

namespace Pellam::GUI
{
    class ILightWidget;

    // The focus and mouse capture of one tree of light widgets, kept by the native widget that hosts it, and the
    // drag-and-drop registrations of the tree's widgets. Interface thread.
    class IInputManager
    {
    public:
        // Returns the widget focused before.
        virtual ILightWidget* SetFocusedWidget(ILightWidget* widget) = 0;
        virtual ILightWidget* GetFocusedWidget() = 0;
        // Returns the widget captured before.
        virtual ILightWidget* SetCapturedWidget(ILightWidget* widget) = 0;
        virtual ILightWidget* GetCapturedWidget() = 0;
        virtual bool IsCapturedWidget(ILightWidget* widget) = 0;
        // A widget of the tree gained its first drag source (true) or lost its last one (false).
        virtual void RegisterDragSource(bool add) = 0;
        // A widget of the tree offers drops of the type (true) or no longer does (false), once per drop target.
        virtual void RegisterDropType(const char* type, bool add) = 0;
        // The widget leaves the tree: the manager forgets it wherever it names it, and everything below it.
        virtual void RemoveWidget(ILightWidget* widget) = 0;
        virtual ~IInputManager() = default;
    };
} // namespace Pellam::GUI
