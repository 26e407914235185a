#pragma once

#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Math/CBiquadGain.h"
#include "Pellam/Math/CMonoQuadGain.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // The linear magnitude of a cascade of second-order sections and an optional first-order section, as a curve
    // over the frequency in Hz: the product of the stages' gains, 1 when there is no stage. The owning filter
    // writes the fields directly; each stage carries its own inverse sample rate.
    class CFilterCascadeGainResponse : public virtual Pellam::Math::IFunction
    {
    public:
        using CBiquads = Pellam::Core::TDynamicVector<CBiquadGain, Pellam::Core::CStepGrowthStrategy,
                                                      Pellam::Core::TEqualOperatorCopier>;

        CFilterCascadeGainResponse() = default;
        CFilterCascadeGainResponse(const CFilterCascadeGainResponse& other);
        CFilterCascadeGainResponse& operator=(const CFilterCascadeGainResponse& other);
        ~CFilterCascadeGainResponse() override = default;

        // Writes "biquads" (the sections as "filterCount" and "filter0", "filter1", ...), "useOddStage" and
        // "oddFilter".
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CFilterCascadeGainResponse>(); }
        double Evaluate(double x) const override;
        Pellam::Math::IFunction* Clone() const override { return new CFilterCascadeGainResponse(*this); }
        // The stored count sizes the sections: new ones start as identity sections, extra ones are dropped.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        CBiquads m_Biquads;
        bool m_UseOddStage = false;
        // All coefficients 0 until the filter sets them: an enabled odd stage left so silences the response.
        CMonoQuadGain m_OddFilter;
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CFilterCascadeGainResponse, ::Pellam::Math::IFunction);
