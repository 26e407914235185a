#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCaptureParamTimeLink.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IDisconnectAndPause.h"
#include "Pellam/DataModel/TICaptureObjectWrapper.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Objects
{
    // A parameter in front of another (its target) that makes the target glide instead of jump: the animation
    // takes a value at once and the target follows over the duration. A change of the target made by anyone
    // but the glide is taken over at once, so the two never drift apart. Disabled, the target jumps. The target
    // is not owned; the animation leaves it before it goes.
    class CCaptureParamAnimation : public virtual TICaptureObjectWrapper<double, IConstParamInfo>,
                                   public virtual Core::TIConnect<ICaptureParam>,
                                   public virtual Core::IEnable,
                                   public virtual IDisconnectAndPause,
                                   public virtual Core::IRefreshTime
    {
    public:
        // Both may be null.
        CCaptureParamAnimation(System::ITimerProvider* timers, ICaptureParam* target);
        CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
        CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;
        ~CCaptureParamAnimation() override;

        void Disconnect() override;
        // Null only disconnects.
        void Connect(ICaptureParam* target) override;

        const IConstParamInfo& GetInfo() const override { return m_info; }
        const IConstParamInfo& GetInfo() override { return m_info; }
        // For the owner that describes the object before anyone reads it.
        CParamInfo& GetWritableInfo() { return m_info; }
        double GetValue() const override { return m_value; }
        // Not clamped here: the target clamps what the glide writes.
        void SetValue(double value) override;
        void Capture() override;
        void Release() override;
        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_captured; }

        void SetEnabled(bool enable) override;
        bool IsEnabled() const override { return m_enabled; }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChangedEvent; }

        void SetRefreshTime(int ms) override { m_link.SetRefreshTime(ms); }
        int GetRefreshTime() override { return m_link.GetRefreshTime(); }
        void Pause(bool paused) override { m_link.Pause(paused); }

        // The glide's duration while enabled.
        void SetDuration(int ms);
        int GetDuration() const { return m_durationSetting; }
        ICaptureParam* GetTarget() const { return m_target; }

    private:
        void OnTargetChanged();
        void OnTargetInfoChanged();

        CParamInfo m_info;
        double m_value = 0.0;
        bool m_captured = false;
        bool m_enabled = true;
        int m_durationSetting = 250;
        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        Core::CEventProvider m_enabledChangedEvent;
        CCaptureParamTimeLink m_link;
        Core::TCommand<CCaptureParamAnimation> m_targetListener;
        Core::TCommand<CCaptureParamAnimation> m_targetInfoListener;
        bool m_settingValue = false;
        ICaptureParam* m_target = nullptr;
    };
} // namespace Pellam::DataModel::Objects
