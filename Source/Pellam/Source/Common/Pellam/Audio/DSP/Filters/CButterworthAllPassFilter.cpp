/*
 * Turns the shared Butterworth design into an all-pass: each section's numerator is its
 * denominator in reverse order, so a whole order moves the phase alone. The constructor puts a
 * plain order in the slope parameter's slot, which the base goes on reading as the order.
 */
#include "Pellam/Audio/DSP/Filters/CButterworthAllPassFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    CButterworthAllPassFilter::CButterworthAllPassFilter(const Create& create) : TButterworthModule(create)
    {
        // The order is the amount of phase shift here, not a slope: no slope texts and no rate limit.
        const DataModel::Objects::CParamInfo amount(
            kIntegerParam, 0.0, m_paramsInfo.m_Elements[kSlope].GetMax(), 0.0, "Amount", "", "",
            std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release());
        m_paramsInfo.m_Elements[kAmount] = amount;
    }

    // IFilter is a virtual base, so the most derived class has to hand it the source itself.
    CButterworthAllPassFilter::CButterworthAllPassFilter(const CButterworthAllPassFilter& source)
        : IFilter(source), TButterworthModule(source)
    {}

    CButterworthAllPassFilter::~CButterworthAllPassFilter() = default;

    IFilter* CButterworthAllPassFilter::Clone() const
    {
        return new CButterworthAllPassFilter(*this);
    }

    const IConstFilterProductInfo& CButterworthAllPassFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Butterworth AP Filter", "1.1", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    void CButterworthAllPassFilter::UpdateCoefficients()
    {
        const CDesign design = BeginDesign();
        const double s = design.sine;
        const double k = design.cosine;
        DesignSections(design, [k](double alpha, double g, Algorithm::BiquadSection<double>& section) {
            // With g = 1 / (1 + alpha), b2 comes out as 1, b1 as -a1 and b0 as -a2.
            section.b0 = (1.0 - alpha) * g;
            section.b1 = -2.0 * k * g;
            section.b2 = (1.0 + alpha) * g;
            section.a1 = 2.0 * k * g;
            section.a2 = -(1.0 - alpha) * g;
        });
        // Needed at even orders too: order 1.5 blends this stage in with weight 0.5. At a quarter
        // of the sample rate s = 1 and k = 0, so b0 = 0 and the stage is a one-sample delay.
        const double d = 1.0 / (s + 1.0 + k);
        const double b0 = (s - 1.0 - k) * d;
        m_cascade.m_FirstOrder.b0 = b0;
        m_cascade.m_FirstOrder.b1 = 1.0;
        m_cascade.m_FirstOrder.a1 = -b0;
        EndDesign();
    }
} // namespace Pellam::Audio::DSP::Filters
