#pragma once

#include "Pellam/GUI/OSX/CWindow.h"

#include <cstdint>

namespace Pellam::GUI
{
    // The plain top-level window of a skin's WINDOW element: its system window is made from style flags (close,
    // minimise and zoom buttons, borderless, system menu, title bar, floating panel, resizable: CWindow::EStyleFlag),
    // which the skin sets from the element's attributes before the window is created.
    class CGenericWindow : public CWindow
    {
    public:
        CGenericWindow() = default;
        ~CGenericWindow() override = default;

        void SetStyleFlags(std::uint32_t flags) { m_StyleFlags = flags; }
        std::uint32_t GetStyleFlags() const { return m_StyleFlags; }

    protected:
        bool CreateNative(Platform::ObjC::id parent) override;

    private:
        std::uint32_t m_StyleFlags = 0;
    };
} // namespace Pellam::GUI
