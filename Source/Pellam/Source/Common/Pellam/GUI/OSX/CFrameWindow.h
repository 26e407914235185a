#pragma once

#include "Pellam/GUI/OSX/CWindow.h"

namespace Pellam::GUI
{
    // The plain top-level window with a standard title bar and a close box: no minimise button, not resizable. As a
    // child of a parent window when created with one. The base of the hosted plug-in's editor window.
    class CFrameWindow : public CWindow
    {
    public:
        CFrameWindow() = default;
        ~CFrameWindow() override = default;

    protected:
        bool CreateNative(Platform::ObjC::id parent) override;
    };
} // namespace Pellam::GUI
