#pragma once

#include "Pellam/DataModel/CConstCaptureParamTimerProxy.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TICaptureObjectTimerProxy.h"

namespace Pellam::DataModel::Objects
{
    // The writable parameter proxy: writes and gestures go straight to the parameter on the calling thread (the
    // interface thread, the timer's) and are published there at once. The read-only proxy is a plain base, so
    // that member pointers to its IsPaused and SetPaused convert to this class's.
    class CCaptureParamTimerProxy : public CConstCaptureParamTimerProxy,
                                    public virtual TICaptureObjectTimerProxy<IConstCaptureParam, ICaptureParam>
    {
    public:
        CCaptureParamTimerProxy(ICaptureParam* parameter, System::ITimerProvider* timers);
        CCaptureParamTimerProxy(const CCaptureParamTimerProxy&) = delete;
        CCaptureParamTimerProxy& operator=(const CCaptureParamTimerProxy&) = delete;
        ~CCaptureParamTimerProxy() override = default;

        // Capture and Release reach the parameter even when the proxy's state does not change; the proxy fires
        // only on a change of its own state.
        void Capture() override;
        void Release() override;
        // The copy becomes what the parameter holds after the write, which may be the value clamped to the
        // parameter's range. Notifies when that differs from the previous copy or a change was pending.
        void SetValue(double value) override;

    private:
        ICaptureParam* m_target;
    };
} // namespace Pellam::DataModel::Objects
