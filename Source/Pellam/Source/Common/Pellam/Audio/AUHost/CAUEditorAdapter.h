#pragma once

#include "Pellam/Audio/Plugin/IPluginEditor.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OSX/CShowHideNotifier.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <vector>

namespace Pellam::Audio::AUHost
{
    // A hosted Audio Unit's own editor in the view the editor window gives: the Cocoa view the unit's view factory
    // makes (the first of the factory classes it names that conforms to AUCocoaUIBase), else the view of the first
    // view component the unit lists, in a window of the older toolkit made over the view. The size follows the
    // unit's view; the host never sizes it. Interface thread; autorelease pools cover Open and Close, which hosts may
    // call from outside the application's event handling.
    class CAUEditorAdapter : public Plugin::IPluginEditor
    {
    public:
        // The location and class names a unit's kAudioUnitProperty_CocoaUI may take: at least one name, at most
        // 64 KiB.
        static constexpr Platform::AudioUnit::UInt32 kMinCocoaViewInfoSize =
            sizeof(Platform::AudioUnit::CFURLRef) + sizeof(Platform::AudioUnit::CFStringRef);
        static constexpr Platform::AudioUnit::UInt32 kMaxCocoaViewInfoSize = 64 * 1024;
        // A view component's description in the unit's list.
        static constexpr Platform::AudioUnit::UInt32 kComponentDescriptionSize = 20;

        // The unit is not owned.
        explicit CAUEditorAdapter(Platform::AudioUnit::AudioUnit unit);
        CAUEditorAdapter(const CAUEditorAdapter&) = delete;
        CAUEditorAdapter& operator=(const CAUEditorAdapter&) = delete;
        ~CAUEditorAdapter() override;

        // Whether the unit offers a view of either kind.
        static bool HasEditor(Platform::AudioUnit::AudioUnit unit);

        Core::C2DSize GetSize() const override { return m_size; }
        Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }
        // True when a view was made and attached; closes first, so a second call rebuilds the view.
        bool Open(void* parent) override;
        // Removes and disposes whatever Open made; the size becomes 0 x 0.
        void Close() override;
        bool SetSize(const Core::C2DSize&) override { return false; }
        bool SetScaleFactor(double) override { return false; }
        // Follows size changes of the unit's view.
        void Idle() override;

        Platform::ObjC::id GetCocoaView() const { return m_cocoaView; }
        // The window of the older toolkit that holds a view component's view, or nil.
        Platform::ObjC::id GetCarbonWindow() const { return m_carbonWindow; }

    private:
        // The unit's view factory info, read whole; empty when the unit names none or its size is out of bounds.
        class CCocoaViewInfo;

        bool OpenCocoaView();
        bool OpenCarbonView();
        void CloseCarbonWindow();
        void FitCarbonWindow();
        // The window of a view component's view shows and hides with the window that holds the parent view.
        void OnParentShowHide();
        void UpdateSize(const Core::C2DSize& size);
        // The view's frame size, rounded and clamped.
        static Core::C2DSize SizeOfView(Platform::ObjC::id view);

        Platform::AudioUnit::AudioUnit m_unit;
        Core::CEventProvider m_sizeChangedEvent;
        Core::C2DSize m_size;
        Platform::ObjC::id m_cocoaView = nullptr;
        Platform::ObjC::id m_parentView = nullptr;
        // The view component's instance, owned.
        Platform::AudioUnit::AudioComponentInstance m_carbonViewComponent = nullptr;
        // The window made over the parent view for the view component's view (one reference held), and that view.
        Platform::ObjC::id m_carbonWindow = nullptr;
        Platform::HIToolbox::OpaqueControlRef* m_carbonControl = nullptr;
        GUI::CShowHideNotifier m_parentWatcher;
        Core::TCommand<CAUEditorAdapter> m_visibilityCommand;
    };
} // namespace Pellam::Audio::AUHost
