#include "Pellam/Audio/DSP/Filters/CButterworthLowPassFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    CButterworthLowPassFilter::CButterworthLowPassFilter(const Create& create) : TButterworthModule(create)
    {
        m_paramsInfo.m_Elements[kFrequency].SetDefault(22000.0);
    }

    CButterworthLowPassFilter::CButterworthLowPassFilter(const CButterworthLowPassFilter& source)
        : IFilter(source), TButterworthModule(source)
    {}

    CButterworthLowPassFilter::~CButterworthLowPassFilter() = default;

    IFilter* CButterworthLowPassFilter::Clone() const
    {
        return new CButterworthLowPassFilter(*this);
    }

    const IConstFilterProductInfo& CButterworthLowPassFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Butterworth LP Filter", "1.1", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    void CButterworthLowPassFilter::UpdateCoefficients()
    {
        const CDesign design = BeginDesign();
        const double s = design.sine;
        const double k = design.cosine;
        DesignSections(design, [k](double alpha, double g, Algorithm::BiquadSection<double>& section) {
            section.b1 = (1.0 - k) * g;
            section.b0 = section.b1 * 0.5;
            section.b2 = section.b0;
            section.a1 = 2.0 * k * g;
            section.a2 = (alpha - 1.0) * g;
        });
        const double d = 1.0 / (s + 1.0 + k);
        m_cascade.m_FirstOrder.b0 = s * d;
        m_cascade.m_FirstOrder.b1 = s * d;
        m_cascade.m_FirstOrder.a1 = (1.0 - s + k) * d;
        EndDesign();
    }
} // namespace Pellam::Audio::DSP::Filters
