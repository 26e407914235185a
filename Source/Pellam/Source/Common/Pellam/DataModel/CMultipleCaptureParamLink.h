#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IReverse.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstValue.h"
#include "Pellam/DataModel/TMultipleCaptureObjectLink.h"

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel::Objects
{
    // Folds the values an iterator yields (from its first) into one. Called only with at least one value.
    using MuxFunction = double (*)(Containers::IConstIterator<Core::TIConstValue<double>>& values);

    // The mux functions of parameter links, by the words a skin names them with.
    namespace MuxFunctions
    {
        // "max", "min", "mean"; 0 without values.
        double Max(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double Min(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double Mean(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        // "-max", "-min", "-mean"; negative zero without values.
        double NegatedMax(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double NegatedMin(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double NegatedMean(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        // "<", "<=", ">", ">=", "=": 1 when every value stands so to the next one, else 0. One value, or none,
        // gives 1.
        double Increasing(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double NonDecreasing(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double Decreasing(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double NonIncreasing(Containers::IConstIterator<Core::TIConstValue<double>>& values);
        double AllEqual(Containers::IConstIterator<Core::TIConstValue<double>>& values);

        // The function of a skin's "mux_function" word; null and every other word give "mean".
        MuxFunction GetMuxFunctionFromSkinWord(const char* word);
    } // namespace MuxFunctions

    // Drives parameters from the mux of several: the mux result goes through a curve (identity by default),
    // optionally over the normalised ranges of sources and destinations, and may be reversed. Trigger bounds
    // restrict which changes write: a source whose new value lies outside the window writes nothing, and when no
    // source changed, the destinations already inside the window are left alone (a group of exclusive switches).
    class CMultipleCaptureParamLink : public TMultipleCaptureObjectLink<IConstCaptureParam, ICaptureParam>,
                                      public virtual IReverse
    {
    public:
        CMultipleCaptureParamLink();
        ~CMultipleCaptureParamLink() override;

        void Update(IConstCaptureParam* changed) override;

        void SetReverse(bool reverse) override;
        bool IsReverse() const override { return m_reverse; }
        Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChangedEvent; }

        // Null writes nothing any more.
        void SetMuxFunction(MuxFunction mux);
        // The direct function of a response curve (EResponseCurve), shared.
        void SetResponseCurve(int curve);
        // Null gives the identity.
        void SetCurveFunction(const Math::IFunction* function, bool owned);
        void SetNormalized(bool normalized);
        bool IsNormalized() const { return m_normalized; }
        // The trigger settings take effect at the next update; they write nothing themselves.
        void SetTriggerMin(double min) { m_triggerMin = min; }
        void SetTriggerMax(double max) { m_triggerMax = max; }
        void SetTriggerMinEnabled(bool enabled) { m_useTriggerMin = enabled; }
        void SetTriggerMaxEnabled(bool enabled) { m_useTriggerMax = enabled; }
        double GetTriggerMin() const { return m_triggerMin; }
        double GetTriggerMax() const { return m_triggerMax; }
        bool IsTriggerMinEnabled() const { return m_useTriggerMin; }
        bool IsTriggerMaxEnabled() const { return m_useTriggerMax; }

    private:
        struct CItemToValue;

        // The value the destinations are given (normalised when the link is), before each maps and clamps it.
        // Needs a source and a mux function.
        double ComputeValue() const;
        // A value as the trigger window sees it: normalised by its own description when the link is.
        double ValueOf(const IConstCaptureParam& capture) const;
        bool PassesTrigger(double value) const;
        void UpdateIfEnabled();

        Core::TOwnership<const Math::IFunction> m_curve;
        bool m_reverse = false;
        MuxFunction m_mux;
        Core::CEventProvider m_reverseChangedEvent;
        bool m_normalized = false;
        double m_triggerMin = 0.0;
        double m_triggerMax = 0.0;
        bool m_useTriggerMin = false;
        bool m_useTriggerMax = false;
    };
} // namespace Pellam::DataModel::Objects
