/*
 * Takes a new value at once, announces it, and leaves a time link, whose source is this object, to
 * carry it to the target over the set duration. Changes made to the target by others come back
 * through OnTargetChanged, which filters out those caused by SetValue or by the link's own step.
 * Connect and Disconnect keep the link and the two target listeners matched to one target.
 */
#include "Pellam/DataModel/CCaptureParamAnimation.h"

#include "Pellam/DataModel/TCaptureObject.h"

namespace Pellam::DataModel::Objects
{
    CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider* timers, ICaptureParam* target)
        : m_link(timers, nullptr, nullptr), m_targetListener(this, &CCaptureParamAnimation::OnTargetChanged),
          m_targetInfoListener(this, &CCaptureParamAnimation::OnTargetInfoChanged)
    {
        m_link.SetDuration(m_durationSetting);
        m_link.SetEnabled(true);
        if (target != nullptr)
            Connect(target);
    }

    CCaptureParamAnimation::~CCaptureParamAnimation()
    {
        // The target is not owned and may live on, so its events must drop the listeners before
        // these members are destroyed.
        Disconnect();
    }

    void CCaptureParamAnimation::Disconnect()
    {
        // The listeners go first, so nothing the link does while being let go is taken back as a
        // change of the target.
        if (m_target != nullptr)
        {
            m_target->GetValueChangedEvent().RemoveListener(m_targetListener);
            m_target->GetInfo().GetEventProvider().RemoveListener(m_targetInfoListener);
            m_target = nullptr;
        }
        m_link.ConnectDestination(nullptr);
        m_link.ConnectSource(nullptr);
    }

    void CCaptureParamAnimation::Connect(ICaptureParam* target)
    {
        Disconnect();
        if (target == nullptr)
            return;
        m_info.CopyFrom(target->GetInfo());
        m_link.ConnectDestination(target);
        // The link does not follow the animation yet, so taking the target's value starts no glide.
        SetValue(target->GetValue());
        m_link.ConnectSource(this);
        m_target = target;
        m_target->GetValueChangedEvent().AddListener(m_targetListener);
        m_target->GetInfo().GetEventProvider().AddListener(m_targetInfoListener);
    }

    void CCaptureParamAnimation::SetValue(double value)
    {
        m_settingValue = true;
        // The parameters' own equality: a NaN is never taken.
        if (!ParamFloatEquals()(m_value, value))
        {
            m_value = value;
            m_valueChangedEvent.Notify();
        }
        m_settingValue = false;
    }

    void CCaptureParamAnimation::Capture()
    {
        if (m_captured)
            return;
        m_captured = true;
        m_captureEvent.Notify();
    }

    void CCaptureParamAnimation::Release()
    {
        if (!m_captured)
            return;
        m_captured = false;
        m_releaseEvent.Notify();
    }

    void CCaptureParamAnimation::SetEnabled(bool enable)
    {
        if (enable == m_enabled)
            return;
        m_enabled = enable;
        if (m_enabled)
        {
            if (m_link.GetDuration() != m_durationSetting)
                m_link.SetDuration(m_durationSetting);
        }
        else if (m_link.GetDuration() != 0.0)
        {
            m_link.SetDuration(0);
        }
        m_enabledChangedEvent.Notify();
    }

    void CCaptureParamAnimation::SetDuration(int ms)
    {
        // While disabled only the setting is stored: with 250 set, disabling gives the link 0,
        // SetDuration(400) leaves it at 0, and enabling then hands it 400.
        m_durationSetting = ms;
        if (m_enabled && m_link.GetDuration() != ms)
            m_link.SetDuration(ms);
    }

    void CCaptureParamAnimation::OnTargetChanged()
    {
        // A write from the link's step carries an intermediate value; taking it here would replace
        // the value the glide is heading for.
        if (m_settingValue || m_link.IsInStep() || m_target == nullptr)
            return;
        SetValue(m_target->GetValue());
    }

    void CCaptureParamAnimation::OnTargetInfoChanged()
    {
        if (m_target != nullptr)
            m_info.CopyFrom(m_target->GetInfo());
    }
} // namespace Pellam::DataModel::Objects
