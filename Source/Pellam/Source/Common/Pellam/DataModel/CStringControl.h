#pragma once

#include "Pellam/DataModel/CBaseStringViewer.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Controls
{
    // A string viewer that also writes its string, bracketing each edit with Capture and Release. Without a string
    // writes reach nothing, while Capture and Release still fire the control's own events. Interface thread.
    class CStringControl : public CBaseStringViewer,
                           public virtual ICaptureString,
                           public virtual Core::TIConnect<ICaptureString>,
                           public virtual Core::IDisconnect
    {
    public:
        // The string is borrowed and may be null.
        explicit CStringControl(ICaptureString* target = nullptr);
        // Ends an edit still open.
        ~CStringControl() override;

        // The string stores a copy and announces the change, which the viewer relays.
        void SetValue(const char* text) override;
        // Each does nothing when the control is already in that state.
        void Capture() override;
        void Release() override;
        void Connect(ICaptureString* target) override;
        void Disconnect() override;
        ICaptureString* GetTarget() const { return m_Target; }

    private:
        ICaptureString* m_Target = nullptr;
    };
} // namespace Pellam::DataModel::Controls
