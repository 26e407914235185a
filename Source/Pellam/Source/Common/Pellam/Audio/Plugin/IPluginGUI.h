#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Serialization/ISerializable.h"

namespace Pellam::Core
{
    class IEventProvider;
}

namespace Pellam::AppEngine
{
    class ICustomWidgetFactory;
}

namespace Pellam::Audio::Plugin
{
    class IPluginGUIConnections;

    // The user interface of a plug-in built around a DSP core. The plug-in core owns it, connects it to the
    // plug-in's objects, saves and restores its own state inside the plug-in state, and shows it through the
    // plug-in's editor.
    class IPluginGUI : public virtual Serialization::ISerializable
    {
    public:
        // The GUI copies the record; what it points to stays valid until the next Connect. Null disconnects.
        virtual void Connect(const IPluginGUIConnections* connections) = 0;
        // Notified when the state the GUI saves changes (its skin, its own settings).
        virtual Core::IEventProvider& GetStateChangedEvent() = 0;
        // Bracket the reading of a whole plug-in state, so that the GUI can hold its updates until it is over.
        virtual void BeginStateLoad() = 0;
        virtual void EndStateLoad() = 0;

        virtual Core::C2DSize GetSize() const = 0;
        virtual Core::IEventProvider& GetSizeChangedEvent() = 0;
        virtual bool Open(void* parent) = 0;
        virtual void Close() = 0;
        virtual void SetVisible(bool visible) = 0;
        virtual bool SetScaleFactor(double factor) = 0;
        // How opaque the window holding the GUI should be, 0 to 1 (1 while a pop-up menu of the GUI is open), and
        // its change.
        virtual double GetOpacity() const = 0;
        virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;

        // What the hosts' editors need of a skinned GUI beyond the above; a GUI without a skin keeps the defaults.
        // The GUI's place and size inside its parent.
        virtual void SetBounds(const Core::C2DRectangle& bounds) { (void)bounds; }
        // The GUI's own native view; null while it is not open.
        virtual void* GetNativeWindow() const { return nullptr; }
        // Restart the skin's model (its objects re-read), and make its activity follow whether the view exists.
        // Any thread: off the GUI's thread, the work is handed to it.
        virtual void RestartSkinModel() {}
        virtual void SyncSkinModelActivity() {}
        // A widget type for the skins loaded from now on; false when the name is taken.
        virtual bool RegisterCustomWidgetFactory(const char* elementName,
                                                 const AppEngine::ICustomWidgetFactory* factory, bool owned)
        {
            (void)elementName, (void)factory, (void)owned;
            return false;
        }

        ~IPluginGUI() override = default;
    };
} // namespace Pellam::Audio::Plugin
