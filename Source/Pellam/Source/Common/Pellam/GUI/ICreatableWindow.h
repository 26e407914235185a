#pragma once

#include "Pellam/GUI/IChildCreate.h"
#include "Pellam/GUI/IWindow.h"

namespace Pellam::GUI
{
    // A window that makes its own native window, on its own or above a parent.
    class ICreatableWindow : public virtual IWindow, public virtual IChildCreate
    {
    public:
        // A top-level window for nil; otherwise the window is destroyed when the parent closes. Whether the native
        // window exists afterwards.
        virtual bool CreateWithNativeParent(Platform::ObjC::id parent) = 0;
    };
} // namespace Pellam::GUI
