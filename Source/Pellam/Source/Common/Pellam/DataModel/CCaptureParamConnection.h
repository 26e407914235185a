#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IDisconnectAndPause.h"
#include "Pellam/DataModel/IReverse.h"
#include "Pellam/DataModel/TICaptureObject.h"

#include <memory>

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel::Objects
{
    // Ties two parameters both ways: a change of either is mapped onto the other, and a capture of either
    // captures the other. The first-to-second direction applies the response curve, the way back its inverse,
    // so the two sides agree whatever the curve. With the constraint on, a value the other side cannot take
    // (its range clamps it) is pushed back once. A change travels at most one round each way: the echoes of the
    // connection's own writes are never propagated again, whatever the parameters' events do.
    class CCaptureParamConnection : public virtual Core::IEnable,
                                    public virtual IReverse,
                                    public virtual IDisconnectAndPause
    {
    public:
        // The second parameter first. Disabled until SetEnabled(true).
        CCaptureParamConnection(ICaptureParam* second, ICaptureParam* first);
        CCaptureParamConnection(const CCaptureParamConnection&) = delete;
        CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;
        // Lets go of both parameters (releasing what it captured) without telling the enabled-changed listeners.
        ~CCaptureParamConnection() override;

        bool IsEnabled() const override { return m_enabled; }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChangedEvent; }
        void SetEnabled(bool enable) override;
        void Pause(bool paused) override;
        void Disconnect() override;
        void SetReverse(bool reverse) override;
        bool IsReverse() const override { return m_reverse; }
        Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChangedEvent; }

        virtual void OnFirstCaptured();
        virtual void OnFirstChanged();
        virtual void OnFirstReleased();
        virtual void OnSecondCaptured();
        virtual void OnSecondChanged();
        virtual void OnSecondReleased();

        void SetFirst(ICaptureParam* first);
        void SetSecond(ICaptureParam* second);
        ICaptureParam* GetFirst() const { return m_first; }
        ICaptureParam* GetSecond() const { return m_second; }
        // Always applied, also when the curve is the same.
        void SetResponseCurve(int curve);
        void SetNormalized(bool normalized);
        bool IsNormalized() const { return m_normalized; }
        void SetDiffMode(bool diffMode);
        bool IsDiffMode() const { return m_diffMode; }
        void SetConstraint(bool constraint) { m_constraint = constraint; }
        bool IsConstraint() const { return m_constraint; }
        bool IsPaused() const { return m_paused; }

    private:
        enum EListener
        {
            eFirstChanged,
            eFirstCaptured,
            eFirstReleased,
            eSecondChanged,
            eSecondCaptured,
            eSecondReleased,
            eListenerCount
        };

        void Attach();
        void Detach();
        void Propagate(ICaptureParam* from, ICaptureParam* to, double last);
        // from → to, the curve when from is the first parameter, its inverse when it is the second.
        double Map(double x, const ICaptureParam* from) const;

        ICaptureParam* m_first;
        ICaptureParam* m_second;
        std::unique_ptr<Core::TCommand<CCaptureParamConnection>> m_listeners[eListenerCount];
        bool m_enabled = false;
        const Math::IFunction* m_direct = nullptr;
        const Math::IFunction* m_inverse = nullptr;
        bool m_reverse = false;
        Core::CEventProvider m_reverseChangedEvent;
        bool m_normalized = false;
        bool m_constraint = false;
        int m_depth = 0;
        bool m_diffMode = false;
        double m_lastFirst = 0.0;
        double m_lastSecond = 0.0;
        Core::CEventProvider m_enabledChangedEvent;
        bool m_paused = false;
        bool m_secondCapturedByUs = false;
        bool m_firstCapturedByUs = false;
    };
} // namespace Pellam::DataModel::Objects
