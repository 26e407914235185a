#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IReverse.h"
#include "Pellam/DataModel/TCaptureObjectLink.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel::Objects
{
    // A parameter that follows another through a curve, optionally over the normalised ranges of both, reversed,
    // or in relative mode (the destination moves by the mapped difference of the source). Every setter writes
    // the destination at once, even while the link is disabled or paused, unless the link triggers on modify.
    class CCaptureParamLink : public TCaptureObjectLink<IConstCaptureParam, ICaptureParam>, public virtual IReverse
    {
    public:
        CCaptureParamLink(IConstCaptureParam* source, ICaptureParam* destination);
        ~CCaptureParamLink() override;

        void Update() override;
        void OnEnabled() override;
        void OnDestinationDisconnecting() override;
        void OnDestinationConnected() override;

        void SetReverse(bool reverse) override;
        bool IsReverse() const override { return m_reverse; }
        Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChangedEvent; }

        // The direct function of a response curve (EResponseCurve), shared.
        void SetResponseCurve(int curve);
        // Null gives the identity.
        void SetCurveFunction(const Math::IFunction* function, bool owned);
        void SetNormalized(bool normalized);
        bool IsNormalized() const { return m_normalized; }
        void SetDiffMode(bool diffMode);
        bool IsDiffMode() const { return m_diffMode; }

        // The source value as the destination receives it, before the destination clamps it.
        double Map(double x) const;

    private:
        void UpdateUnlessTriggered();

        Core::TOwnership<const Math::IFunction> m_curve;
        bool m_reverse = false;
        Core::CEventProvider m_reverseChangedEvent;
        bool m_normalized = false;
        bool m_diffMode = false;
        double m_lastSourceValue = 0.0;
        // On the destination's description: a new range or converter re-maps at once.
        Core::TCommand<CCaptureParamLink> m_destinationInfoListener;
    };
} // namespace Pellam::DataModel::Objects
