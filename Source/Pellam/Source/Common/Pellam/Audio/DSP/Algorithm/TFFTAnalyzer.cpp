#include "Pellam/Audio/DSP/Algorithm/TFFTAnalyzer.h"

#include "Pellam/Audio/DSP/FFT.h"

namespace Pellam::Audio::DSP::Algorithm
{
    void TFFT<double>::Forward(double* data)
    {
        // The transform leaves the data alone for a size it cannot use (0, 1, not a power of two).
        RealFFT(m_size, 1, data, m_workArea.data(), m_table.data());
    }

    template class TFFTAnalyzer<float, double, Core::TConstrainedSplineLookupTable<double>>;
} // namespace Pellam::Audio::DSP::Algorithm
