#pragma once

#include "Pellam/Audio/DSP/CFilterChain.h"
#include "Pellam/Audio/DSP/Filters/CButterworthHighPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CConvolver.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CHighShelfFilter.h"
#include "Pellam/Audio/DSP/Filters/CLowShelfFilter.h"
#include "Pellam/Audio/DSP/Filters/CPeakFilter.h"
#include "Pellam/Audio/DSP/Filters/CSpectrumAnalyzer.h"
#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/TFunctionsOperation.h"

#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "EQ": filter modules in series, low cut, low shelf, the peak bands, high shelf, high cut, an
    // output gain, an impulse response and an analyser, each band switched out while its gain (or slope) is 0.
    // It exposes a selection of their parameters under band names and publishes the overall response in dB, the
    // product of the bands', the gain's and the impulse response's, beside each band's own curve.
    class CSimpleEQ : public CFilterChain
    {
    public:
        struct Create
        {
            int channelsCount = 1;
            // The peak bands between the shelves.
            int bandsCount = 3;
        };

        explicit CSimpleEQ(const Create& create);
        CSimpleEQ(const CSimpleEQ& source);
        CSimpleEQ& operator=(const CSimpleEQ&) = delete;
        ~CSimpleEQ() override;

        IFilter* Clone() const override;
        // The chain's refresh, then the overall curve over the current curve objects of the bands; it is marked
        // dirty when one of them changed.
        void UpdateOutputObjects() override;

        int GetBandsCount() const { return static_cast<int>(m_peaks.size()); }

    private:
        // Product record, parameters, switches and curves over the members.
        void Setup(int channelsCount);

        CGain m_outputGain;
        CButterworthHighPassFilter m_lowCut;
        CLowShelfFilter m_lowShelf;
        std::vector<CPeakFilter> m_peaks;
        CHighShelfFilter m_highShelf;
        CButterworthLowPassFilter m_highCut;
        CConvolver m_convolver;
        CSpectrumAnalyzer m_analyzer;
        // The bands' linear responses multiplied, and that in dB; neither owns its functions.
        Math::TFunctionsOperation<&Math::FunctionsLibrary::Product> m_bandProduct;
        Math::CFunctionsComposition m_overallCurve;
        int m_overallCurveIndex = -1;
    };
} // namespace Pellam::Audio::DSP::Filters
