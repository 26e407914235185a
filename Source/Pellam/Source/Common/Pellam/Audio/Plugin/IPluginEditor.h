#pragma once

#include "Pellam/Core/IConst2DSize.h"

namespace Pellam::Audio::Plugin
{
    // The editor of a plug-in as the window that shows it sees it.
    class IPluginEditor : public virtual Core::IConst2DSize
    {
    public:
        ~IPluginEditor() override = default;
        // parent is the native view the editor goes into; false when it could not open there.
        virtual bool Open(void* parent) = 0;
        virtual void Close() = 0;
        // Asks the editor to take the size; false when the editor keeps the size it chooses itself.
        virtual bool SetSize(const Core::C2DSize& size) = 0;
        // The display's scale (2.0 on a high-density screen); false when the editor cannot follow it.
        virtual bool SetScaleFactor(double factor) = 0;
        // Called regularly while the editor is open, for editors that need the time.
        virtual void Idle() = 0;
    };
} // namespace Pellam::Audio::Plugin
