#pragma once

#include "Pellam/Core/CEnable.h"
#include "Pellam/DataModel/CBaseParamViewer.h"
#include "Pellam/DataModel/IParamControl.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Controls
{
    // The editing half of a parameter widget. Its listeners see the control's capture before the parameter's and
    // its release after the parameter's, so a gesture's recording brackets every value it sets.
    class CParamControl : public CBaseParamViewer,
                          public virtual IParamControl,
                          public virtual Core::TIConnect<ICaptureParam>
    {
    public:
        explicit CParamControl(ICaptureParam* target = nullptr);
        CParamControl(const CParamControl&) = delete;
        CParamControl& operator=(const CParamControl&) = delete;
        ~CParamControl() override = default;

        // Also forgets the target.
        void Disconnect() override;
        void SetEnabled(bool enabled) override { m_enable.SetEnabled(enabled); }
        bool IsEnabled() const override { return m_enable.IsEnabled(); }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_enable.GetEnabledChangedEvent(); }
        void Connect(ICaptureParam* target) override;
        void Capture() override;
        // A position that is not a number is ignored.
        void SetPosition(double position) override;
        void ResetToDefault() override;
        void Release() override;
        ICaptureParam* GetTarget() const override { return m_target; }
        double GetSensitivity() const override { return m_sensitivity; }
        // Refused (switched off again) when the description's own count does not allow the finer count.
        void SetFinePositions(bool fine) override;
        bool IsFinePositions() const override { return m_finePositions; }
        void SetFineFactor(int factor) override;
        int GetFineFactor() const override { return m_fineFactor; }
        // The control itself: a gesture on it captures the control, then the parameter.
        Core::ICapture& GetCapture() override { return *this; }

    private:
        Core::CEnable m_enable;
        ICaptureParam* m_target = nullptr;
        double m_sensitivity = 5.0;
        int m_fineFactor = 10;
        bool m_finePositions = false;
    };
} // namespace Pellam::DataModel::Controls
