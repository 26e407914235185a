#pragma once

#include "Pellam/Math/CFilterCascadeGainResponse.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunctionsOperation.h"

#include <memory>
#include <vector>

namespace Pellam::Math
{
    class IFunction;
} // namespace Pellam::Math

namespace Pellam::Audio::DSP
{
    class CCrossoverBank;

    // The magnitude response of every band of a crossover bank, for display, as function objects of the
    // frequency in Hz. Band 0 is the low side of crossover 0, the highest active band the high side of the last
    // crossover, every band between the product of its lower crossover's high side and its upper crossover's low
    // side. Only a band's own two crossovers enter its curve.
    //
    // The combining functions hold their operands by reference: responses and squares of this set and one
    // process-wide constant 1.
    class CMultibandResponseCurves
    {
    public:
        using CProduct = Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>;
        using CDifference = Math::TFunctionsOperation<&Math::FunctionsLibrary::Difference>;
        using CCascadeResponse = Functions::CFilterCascadeGainResponse;

        // Empty until the first Build.
        CMultibandResponseCurves();
        // The copy's functions are its own, wired among themselves like the source's.
        CMultibandResponseCurves(const CMultibandResponseCurves& source);
        CMultibandResponseCurves& operator=(const CMultibandResponseCurves&) = delete;
        ~CMultibandResponseCurves();

        // Rebuilds every function from the bank's current crossovers. A rate of 0 keeps the sample period each
        // response had. Allocates only the first time, or when the bank's capacity grew.
        void Build(const CCrossoverBank& bank, double sampleRate);

        // Owned by the set; null for a band at or beyond the band count.
        const Math::IFunction* GetBandResponse(int band) const;
        int GetBandsCount() const { return static_cast<int>(m_BandResponses.size()); }

    private:
        // Which operands a band response holds: crossover indexes of a high side and of a square (-1: none), or
        // the constant 1.
        struct CBandWiring
        {
            int highSide = -1;
            int square = -1;
            bool unity = false;
        };

        // Sizes the four arrays for capacity crossovers; storage of every function reserved for the maxima.
        void Allocate(int capacity, int maxSections);
        // Square k of response k; high side k as 1 - square k, or as response k when the crossover is idle.
        void WireCrossover(int k, bool active);
        void WireBand(int band, const CBandWiring& wiring);

        std::vector<std::unique_ptr<CCascadeResponse>> m_LowPassResponses;
        std::vector<std::unique_ptr<CProduct>> m_LowPassSquares;
        std::vector<std::unique_ptr<CDifference>> m_HighSides;
        std::vector<std::unique_ptr<CProduct>> m_BandResponses;
        // How each function was last wired, so that a copy can wire its own alike. Crossovers: 0 never built, 1
        // active, 2 idle.
        std::vector<int> m_CrossoverWiring;
        std::vector<CBandWiring> m_BandWiring;
    };
} // namespace Pellam::Audio::DSP
