#pragma once

#include "Pellam/DataModel/CBaseParamTextViewer.h"
#include "Pellam/DataModel/IParamTextControl.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Controls
{
    // A parameter's display text that the user may type over: a text that reads as a number sets the parameter,
    // limited to its range, and the text then shows the value the parameter took.
    class CParamTextControl : public CBaseParamTextViewer,
                              public virtual IParamTextControl,
                              public virtual Core::TIConnect<ICaptureParam>
    {
    public:
        explicit CParamTextControl(ICaptureParam* target = nullptr);
        CParamTextControl(const CParamTextControl&) = delete;
        CParamTextControl& operator=(const CParamTextControl&) = delete;
        ~CParamTextControl() override = default;

        // Also forgets the target, so that later typing writes nothing.
        void Disconnect() override;
        void Connect(ICaptureParam* target) override;
        // Passed straight to the target.
        void Capture() override;
        // Text that does not read as a number (or reads as not-a-number) leaves the parameter alone and is shown
        // until the next update.
        void SetValue(const char* text) override;
        void Release() override;
        virtual ICaptureParam* GetTarget() const { return m_target; }

    private:
        ICaptureParam* m_target = nullptr;
    };
} // namespace Pellam::DataModel::Controls
