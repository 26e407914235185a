#pragma once

namespace Pellam::Core
{
    class ICommand;
    class IEventProvider;
} // namespace Pellam::Core

namespace Pellam::DataModel::Objects
{
    class IConstAction;
}

namespace Pellam::Graphics
{
    class I2DGraphics;
}

namespace Pellam::GUI
{
    class ICreatableWidget;
    class ILightWidget;
} // namespace Pellam::GUI

namespace Pellam::AppEngine
{
    class ISkinUI;

    // The host of one loaded skin, as the loader and the skin's root element configure it: the top-level skin widget,
    // or the light widget of a skin embedded in another one. Interface thread.
    class ISkinWidget
    {
    public:
        // The native widget that hosts the skin; null for a skin embedded as a light widget.
        virtual GUI::ICreatableWidget* GetWidget() = 0;
        // The root of the skin's light widgets; never null.
        virtual GUI::ILightWidget* GetLightWidget() = 0;
        virtual void SetAuthor(const char* author) = 0;
        virtual void SetComment(const char* comment) = 0;
        virtual void SetName(const char* name) = 0;
        // The version the skin declares, and the version of the engine that loads it (kept side by side).
        virtual void SetLanguageVersion(const char* version) = 0;
        virtual void SetEngineLanguageVersion(const char* version) = 0;
        // What the loading report shows besides errors.
        virtual void SetShowInfo(bool show) = 0;
        virtual void SetShowWarnings(bool show) = 0;
        virtual ISkinUI* GetSkinUI() = 0;
        virtual const ISkinUI* GetSkinUI() const = 0;
        // 0 default (the interface thread's timers), 1 normal, 2 high.
        virtual void SetRefreshPriority(unsigned priority) = 0;
        virtual bool IsLoaded() const = 0;
        virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;
        // The skin's background (the root's graphics); owned from now on. Null is ignored.
        virtual void SetBackground(Graphics::I2DGraphics* graphics) = 0;
        // The opacity of the skin's window, 0 to 1.
        virtual void SetWindowOpacity(double opacity) = 0;
        virtual double GetWindowOpacity() const = 0;
        virtual void SetRightClickAction(DataModel::Objects::IConstAction* action, bool owned) = 0;
        // The borrowed form: the target of a deferred binding by identifier.
        virtual void SetRightClickAction(DataModel::Objects::IConstAction* action) = 0;
        // The skin's action when set, else the host's default one; null for none.
        virtual Core::ICommand* GetRightClickAction() = 0;
        virtual ~ISkinWidget() = default;
    };
} // namespace Pellam::AppEngine
