#include "Pellam/Audio/DSP/Filters/CButterworthHighPassFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"

namespace Pellam::Audio::DSP::Filters
{
    CButterworthHighPassFilter::CButterworthHighPassFilter(const Create& create) : TButterworthModule(create) {}

    CButterworthHighPassFilter::CButterworthHighPassFilter(const CButterworthHighPassFilter& source)
        : IFilter(source), TButterworthModule(source)
    {}

    CButterworthHighPassFilter::~CButterworthHighPassFilter() = default;

    IFilter* CButterworthHighPassFilter::Clone() const
    {
        return new CButterworthHighPassFilter(*this);
    }

    const IConstFilterProductInfo& CButterworthHighPassFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Butterworth HP Filter", "1.1", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    void CButterworthHighPassFilter::UpdateCoefficients()
    {
        const CDesign design = BeginDesign();
        const double s = design.sine;
        const double c = design.cosine;
        DesignSections(design, [c](double alpha, double t, Algorithm::BiquadSection<double>& section) {
            section.b0 = (1.0 + c) * t / 2.0;
            section.b1 = -(1.0 + c) * t;
            section.b2 = section.b0;
            section.a1 = 2.0 * c * t;
            section.a2 = (alpha - 1.0) * t;
        });
        // Only an odd order runs the first-order stage; an even one keeps the last odd design for its blend.
        if (m_cascade.m_Odd != 0)
        {
            const double l = 1.0 / (1.0 + s + c);
            m_cascade.m_FirstOrder.b0 = (1.0 + c) * l;
            m_cascade.m_FirstOrder.b1 = -m_cascade.m_FirstOrder.b0;
            m_cascade.m_FirstOrder.a1 = (1.0 - s + c) * l;
        }
        EndDesign();
    }
} // namespace Pellam::Audio::DSP::Filters
