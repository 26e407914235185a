#pragma once

#include "Pellam/Audio/Plugin/IPluginEditor.h"
#include "Pellam/Audio/VST3Host/VST3FUnknown.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Platform/VST3/IPlugView.h"

#include <atomic>

namespace Pellam::Audio::VST3Host
{
    // A hosted plug-in's own editor view as the editor of the plug-in: the view is attached to the Cocoa view the
    // editor window gives, and the editor's size follows what the view reports when it opens and what it asks for
    // through its frame (this object), which the editor window follows in turn. The host never resizes the view.
    //
    // Reference counted: the plug-in adapter holds one reference, the view may hold the frame longer. Interface
    // thread, except resizeView, which a view may call from any thread: the new size reaches the size and its event
    // on the interface thread (the thread that made the adapter), posted there when it comes from another.
    class CVST3EditorAdapter : public Plugin::IPluginEditor, public Platform::VST3::IPlugFrame, public VST3FUnknown
    {
    public:
        // With a view: one reference on it, and the adapter becomes its frame.
        explicit CVST3EditorAdapter(Platform::VST3::IPlugView* view);
        CVST3EditorAdapter(const CVST3EditorAdapter&) = delete;
        CVST3EditorAdapter& operator=(const CVST3EditorAdapter&) = delete;

        // FUnknown: IPlugFrame and FUnknown.
        Platform::VST3::tresult queryInterface(const Platform::VST3::TUID iid, void** obj) override;
        Platform::VST3::uint32 addRef() override { return VST3FUnknown::addRef(); }
        Platform::VST3::uint32 release() override { return VST3FUnknown::release(); }
        // A null rectangle or another view than this editor's is refused with kInvalidArgument. The view is not
        // told its new size: the size event drives the window, which gives the view the room it asked for.
        Platform::VST3::tresult resizeView(Platform::VST3::IPlugView* view, Platform::VST3::ViewRect* newSize) override;

        // IPluginEditor. Open attaches the view to parent when the view supports Cocoa views and its module takes
        // this platform's views; false otherwise or when the view refuses. The host cannot size or scale the view.
        bool Open(void* parent) override;
        void Close() override;
        bool SetSize(const Core::C2DSize&) override { return false; }
        bool SetScaleFactor(double) override { return false; }
        void Idle() override {}
        Core::C2DSize GetSize() const override { return m_size; }
        Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }

        // Closes the editor and lets the view go; the plug-in adapter calls it before the controller terminates.
        void Detach();

    protected:
        // Closes the editor and releases the view; through release only.
        ~CVST3EditorAdapter() override;

    private:
        class CPostedSize;

        // Stores the size, each side clamped, and notifies its event when it changed. Interface thread.
        void UpdateSize(std::int64_t width, std::int64_t height);
        // getSize into UpdateSize, when the view answers.
        void ReadViewSize();

        std::atomic<Platform::VST3::IPlugView*> m_view;
        Core::CEventProvider m_sizeChangedEvent;
        Core::C2DSize m_size;
        void* m_parent = nullptr;
        // removed () is owed to the view: attached () succeeded.
        bool m_attached = false;
        // Delivers the sizes a view asks for from other threads.
        GUI::COSXThreadInvoker m_interfaceThread;
    };
} // namespace Pellam::Audio::VST3Host
