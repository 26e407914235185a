#pragma once

#include "Platform/RTAS/RTASTypes.h"

#include <memory>

namespace Pellam::Platform::RTAS
{
    // A view rectangle as the host keeps it: 16-bit sides, y down.
    using SRect = RTASRect;

    // The plug-in's view: what the library shows in the host's window for a process. A plug-in derives its own
    // and answers it from CreateCustomView; the library's own draws nothing.
    class CCustomView
    {
    public:
        CCustomView() = default;
        CCustomView(const CCustomView&) = delete;
        CCustomView& operator=(const CCustomView&) = delete;
        virtual ~CCustomView();

        // Draws the part of the view the host asks for.
        virtual void Draw(const SRect& area);
    };

    // The library's view of a process while the host shows it: the plug-in's custom view and the size the plug-in
    // last gave it.
    class CPlugInView
    {
    public:
        explicit CPlugInView(std::unique_ptr<CCustomView> view);
        CPlugInView(const CPlugInView&) = delete;
        CPlugInView& operator=(const CPlugInView&) = delete;
        ~CPlugInView();

        // The plug-in tells the library its view's new rectangle.
        void UpdateViewSize(const SRect& rect);
        const SRect& GetViewSize() const { return m_Size; }
        // How many times the plug-in told a size.
        int GetUpdateCount() const { return m_Updates; }
        CCustomView* GetCustomView() const { return m_View.get(); }

    private:
        std::unique_ptr<CCustomView> m_View;
        SRect m_Size{};
        int m_Updates = 0;
    };
} // namespace Pellam::Platform::RTAS
