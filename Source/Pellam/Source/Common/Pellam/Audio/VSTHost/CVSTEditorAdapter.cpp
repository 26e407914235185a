#include "Pellam/Audio/VSTHost/CVSTEditorAdapter.h"

#include "Pellam/Audio/PluginHost/HostedEditorSize.h"
#include "Platform/AppKit/HostedEditors.h"
#include "Platform/ObjC/Runtime.h"

namespace Pellam::Audio::VSTHost
{
    namespace VST2 = Platform::VST2;

    namespace
    {
        // The editor rectangle a plug-in points the host at: 16-bit sides.
        struct CEditorRect
        {
            std::int16_t top;
            std::int16_t left;
            std::int16_t bottom;
            std::int16_t right;
        };
    } // namespace

    CVSTEditorAdapter::CVSTEditorAdapter(VST2::CEffect* effect)
        : m_effect(effect), m_showHideCommand(this, &CVSTEditorAdapter::OnShowHide)
    {}

    CVSTEditorAdapter::~CVSTEditorAdapter()
    {
        Close();
    }

    bool CVSTEditorAdapter::Open(void* parent)
    {
        Close();
        // A plug-in built for another windowing gets none of this platform's objects, and no editor call at all:
        // some build their interface as soon as the host asks for the editor's rectangle.
        if (Platform::AppKit::GetHostedEditorHandle(reinterpret_cast<const void*>(m_effect->dispatcher), parent) ==
            nullptr)
            return false;
        ReadPluginSize();
        void* handle = nullptr;
        if (Dispatch(VST2::kEffCanDo, 0, 0, const_cast<char*>(kCocoaViewCanDo)) == kCocoaViewAnswer)
            handle = parent;
        else
            handle = OpenCarbonWindow(static_cast<Platform::ObjC::id>(parent));
        if (handle == nullptr)
            return false;
        m_parentView = static_cast<Platform::ObjC::id>(parent);
        Dispatch(VST2::kEffEditOpen, 0, 0, handle);
        ReadPluginSize();
        if (m_carbonWindow != nullptr)
        {
            FitCarbonWindow();
            OnShowHide();
        }
        return true;
    }

    void CVSTEditorAdapter::Close()
    {
        if (m_parentView != nullptr)
        {
            Dispatch(VST2::kEffEditClose, 0, 0, nullptr);
            m_parentView = nullptr;
        }
        CloseCarbonWindow();
        UpdateSize(Core::C2DSize(0, 0));
    }

    void CVSTEditorAdapter::Idle()
    {
        // Plug-ins get idle time for an open editor only.
        if (m_parentView == nullptr)
            return;
        Dispatch(VST2::kEffIdle, 0, 0, nullptr);
        Dispatch(VST2::kEffEditIdle, 0, 0, nullptr);
        if (m_sizePolling.load())
            ReadPluginSize();
    }

    void CVSTEditorAdapter::SetSelfSizing(bool selfSizing)
    {
        m_sizePolling.store(!selfSizing);
    }

    void CVSTEditorAdapter::ApplyPluginSize(const Core::C2DSize& size)
    {
        UpdateSize(PluginHost::ClampEditorSize(size.width, size.height));
    }

    std::intptr_t CVSTEditorAdapter::Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                              void* pointer)
    {
        return m_effect->dispatcher(m_effect, opcode, index, value, pointer, 0.0f);
    }

    void CVSTEditorAdapter::ReadPluginSize()
    {
        CEditorRect* rect = nullptr;
        Dispatch(VST2::kEffEditGetRect, 0, 0, &rect);
        if (rect == nullptr)
            return;
        // A right edge left of the left one (or a bottom above the top) gives no room, not a wrapped size.
        UpdateSize(PluginHost::ClampEditorSize(static_cast<double>(rect->right) - rect->left,
                                               static_cast<double>(rect->bottom) - rect->top));
    }

    void CVSTEditorAdapter::UpdateSize(const Core::C2DSize& size)
    {
        if (size == m_size)
            return;
        m_size = size;
        m_sizeChangedEvent.Notify();
        if (m_carbonWindow != nullptr)
            FitCarbonWindow();
    }

    void CVSTEditorAdapter::OnShowHide() {}

    void* CVSTEditorAdapter::OpenCarbonWindow(Platform::ObjC::id)
    {
        return nullptr;
    }

    void CVSTEditorAdapter::FitCarbonWindow() {}

    void CVSTEditorAdapter::CloseCarbonWindow() {}
} // namespace Pellam::Audio::VSTHost
