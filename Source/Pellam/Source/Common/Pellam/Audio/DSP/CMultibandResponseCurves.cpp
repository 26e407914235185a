/*
 * Turns a crossover bank's filter coefficients into a graph of functions giving each band's
 * response. Build copies the coefficients into one low-pass response per crossover, WireCrossover
 * derives a square and a high side from it, and WireBand multiplies those into bands. The nodes
 * point at one another, so they live in separate allocations that stay put when the vectors grow.
 * Nothing refers back to the bank: after its crossovers change, Build has to run again.
 */
#include "Pellam/Audio/DSP/CMultibandResponseCurves.h"

#include "Pellam/Audio/DSP/CCrossoverBank.h"
#include "Pellam/Core/TNeverDestroyed.h"
#include "Pellam/Math/CConstantFunction.h"

#include <algorithm>

namespace Pellam::Audio::DSP
{
    namespace MultibandResponseCurvesDetail
    {
        // Never destroyed: function objects handed out may still refer to it while statics are torn down.
        const Math::IFunction& Unity()
        {
            static const Core::TNeverDestroyed<Math::CConstantFunction> unity(1.0);
            return unity.Get();
        }

        void SetSamplePeriod(Functions::CFilterCascadeGainResponse& response, double sampleRate)
        {
            // Only sections within the current count are reached, so the section count must be set
            // before this call.
            if (sampleRate == 0.0)
                return;
            const double period = 1.0 / sampleRate;
            for (int i = 0; i < response.m_Biquads.GetCount(); ++i)
                response.m_Biquads[i].m_InvSampleRate = period;
            response.m_OddFilter.m_InvSampleRate = period;
        }
    } // namespace MultibandResponseCurvesDetail

    CMultibandResponseCurves::CMultibandResponseCurves() = default;

    // Coefficients are copied by value, but operands are pointers: copying those would tie this
    // set to the source's functions and their lifetime. The recorded wiring is replayed on this
    // set's own nodes instead.
    CMultibandResponseCurves::CMultibandResponseCurves(const CMultibandResponseCurves& source)
    {
        const int capacity = static_cast<int>(source.m_LowPassResponses.size());
        int maxSections = 0;
        for (const auto& response : source.m_LowPassResponses)
            maxSections = std::max(maxSections, response->m_Biquads.GetCapacity());
        Allocate(capacity, maxSections);
        for (int k = 0; k < capacity; ++k)
        {
            *m_LowPassResponses[k] = *source.m_LowPassResponses[k];
            if (source.m_CrossoverWiring[k] != 0)
                WireCrossover(k, source.m_CrossoverWiring[k] == 1);
        }
        for (int b = 0; b < static_cast<int>(m_BandResponses.size()); ++b)
            WireBand(b, source.m_BandWiring[b]);
    }

    CMultibandResponseCurves::~CMultibandResponseCurves() = default;

    void CMultibandResponseCurves::Allocate(int capacity, int maxSections)
    {
        capacity = std::max(capacity, 0);
        const auto size = static_cast<std::size_t>(capacity);
        // Both loops only add. Existing nodes keep their addresses, which the wiring and callers
        // of GetBandResponse hold, and keep the section room they were made with.
        while (m_LowPassResponses.size() < size)
        {
            auto response = std::make_unique<CCascadeResponse>();
            // Room for the largest order, so that order changes later allocate nothing.
            response->m_Biquads.SetCount(maxSections, false);
            response->m_Biquads.SetCount(0, false);
            m_LowPassResponses.push_back(std::move(response));
            m_LowPassSquares.push_back(std::make_unique<CProduct>(2, false));
            // Two empty slots (the value 0) from the start: the count then moves between 1 and 2 within that room.
            m_HighSides.push_back(std::make_unique<CDifference>(2, false));
            m_CrossoverWiring.push_back(0);
        }
        // There is one band more than crossovers: three crossovers split the range into four
        // bands.
        while (m_BandResponses.size() < size + 1)
        {
            m_BandResponses.push_back(std::make_unique<CProduct>(2, false));
            m_BandWiring.push_back(CBandWiring{});
        }
    }

    void CMultibandResponseCurves::Build(const CCrossoverBank& bank, double sampleRate)
    {
        const int capacity = bank.GetCapacity();
        const int active = std::min(bank.GetCount(), capacity);
        // A second-order section covers two orders, and an odd order leaves one for the
        // first-order stage: order 5 needs two sections plus that stage.
        Allocate(capacity, bank.GetMaxOrder() / 2);

        for (int k = 0; k < capacity; ++k)
        {
            CCascadeResponse& response = *m_LowPassResponses[k];
            if (k < active)
            {
                const Algorithm::BiquadFiltersCascadeProc<double>& lowPass = bank.GetCrossover(k).m_LowPass;
                response.m_UseOddStage = lowPass.m_Odd != 0;
                response.m_OddFilter.m_b0 = lowPass.m_FirstOrder.b0;
                response.m_OddFilter.m_b1 = lowPass.m_FirstOrder.b1;
                response.m_OddFilter.m_a1 = lowPass.m_FirstOrder.a1;
                const int sections = lowPass.m_Sections.GetCount();
                response.m_Biquads.SetCount(sections, false);
                for (int i = 0; i < sections; ++i)
                {
                    const Algorithm::BiquadSection<double>& section = lowPass.m_Sections[i];
                    Functions::CBiquadGain& gain = response.m_Biquads[i];
                    gain.m_b0 = section.b0;
                    gain.m_b1 = section.b1;
                    gain.m_b2 = section.b2;
                    gain.m_a1 = section.a1;
                    gain.m_a2 = section.a2;
                }
                MultibandResponseCurvesDetail::SetSamplePeriod(response, sampleRate);

                WireCrossover(k, true);
            }
            else
            {
                // An idle crossover answers 0 everywhere, and so does its high side.
                response.m_Biquads.SetCount(0, false);
                // The odd stage has to be in use here, as its zero numerator is what brings the
                // response to 0 once the sections are gone.
                response.m_UseOddStage = true;
                response.m_OddFilter.m_b0 = 0.0;
                response.m_OddFilter.m_b1 = 0.0;
                response.m_OddFilter.m_a1 = 0.0;
                MultibandResponseCurvesDetail::SetSamplePeriod(response, sampleRate);
                // Bands above the active ones keep their old operands. After a drop from 3
                // crossovers to 1, band 3 still holds high side 2; wired as active, that would
                // read 1 - 0 = 1 and show a flat curve. Wired as idle it reads 0.
                WireCrossover(k, false);
            }
        }

        // With n = 3, band 0 is square 0, band 1 is high side 0 times square 1, band 2 is high
        // side 1 times square 2, and band 3 is high side 2. With n = 1 the loop does not run, and
        // with n = 0 the single band passes everything.
        const int n = active;
        WireBand(0, n >= 1 ? CBandWiring{-1, 0, false} : CBandWiring{-1, -1, true});
        for (int j = 1; j <= n - 1; ++j)
            WireBand(j, CBandWiring{j - 1, j, false});
        if (n >= 1)
            WireBand(n, CBandWiring{n - 1, -1, false});
        // Bands above the highest active one keep what they held.
    }

    void CMultibandResponseCurves::WireCrossover(int k, bool active)
    {
        CProduct& square = *m_LowPassSquares[k];
        CDifference& highSide = *m_HighSides[k];
        CCascadeResponse* response = m_LowPassResponses[k].get();
        if (active)
        {
            // The response enters twice to give its square. Where it is 0.7071, the square is 0.5
            // and the high side 1 - 0.5 = 0.5, so the two sides add up to 1 at every frequency.
            // Slot order matters for the difference: the constant comes first.
            square.SetCount(2);
            square.SetFunction(0, response);
            square.SetFunction(1, response);
            highSide.SetCount(2);
            highSide.SetFunction(0, &MultibandResponseCurvesDetail::Unity());
            highSide.SetFunction(1, &square);
        }
        else
        {
            // The count of 1 takes the square out of the difference. The square itself is left
            // alone: if it was wired before, it follows the response to 0.
            highSide.SetCount(1);
            highSide.SetFunction(0, response);
        }
        m_CrossoverWiring[k] = active ? 1 : 2;
    }

    void CMultibandResponseCurves::WireBand(int band, const CBandWiring& wiring)
    {
        CProduct& product = *m_BandResponses[band];
        // Recorded for the copy constructor, so each change of operands should go through this
        // method.
        m_BandWiring[band] = wiring;
        if (wiring.unity)
        {
            product.SetCount(1);
            product.SetFunction(0, &MultibandResponseCurvesDetail::Unity());
        }
        else if (wiring.highSide >= 0 && wiring.square >= 0)
        {
            product.SetCount(2);
            product.SetFunction(0, m_HighSides[wiring.highSide].get());
            product.SetFunction(1, m_LowPassSquares[wiring.square].get());
        }
        else if (wiring.square >= 0)
        {
            product.SetCount(1);
            product.SetFunction(0, m_LowPassSquares[wiring.square].get());
        }
        else if (wiring.highSide >= 0)
        {
            product.SetCount(1);
            product.SetFunction(0, m_HighSides[wiring.highSide].get());
        }
        else
        {
            // Build does not pass this wiring; it comes from copying a band that the source had
            // not wired yet.
            product.SetFunction(0, nullptr);
            product.SetFunction(1, nullptr);
        }
    }

    const Math::IFunction* CMultibandResponseCurves::GetBandResponse(int band) const
    {
        // A band above the active ones still gets a function, not null. Build alters the functions
        // in place, so a pointer kept from earlier shows the new curve afterwards and should not
        // be evaluated while Build runs.
        if (band < 0 || band >= static_cast<int>(m_BandResponses.size()))
            return nullptr;
        return m_BandResponses[band].get();
    }
} // namespace Pellam::Audio::DSP
