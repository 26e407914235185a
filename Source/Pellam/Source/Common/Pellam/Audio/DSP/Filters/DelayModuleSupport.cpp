/*
 * Turns the host tempo and the delay parameters into a delay in samples, and feeds silence to the
 * delay lines. FollowTempo keeps the quarter notes per sample up to date in the caller's variable;
 * GetTargetDelay then divides a note length by that value, or takes the free delay, and cuts the
 * result to a limit in samples such as GetMaxDelaySamples gives. The functions hold no state of
 * their own: tempo and lines belong to the caller.
 */
#include "Pellam/Audio/DSP/Filters/DelayModuleSupport.h"

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/ITransportInfo.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CFunctionPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <memory>

namespace Pellam::Audio::DSP::Filters::DelayModule
{
    double GetNoteLength(double index)
    {
        // The negated test sends NaN this way too. Larger indices are limited before the cast
        // below, because converting a double beyond the range of int is undefined.
        if (!(index > 0.0))
            return kNoteLengths[0];
        const double last = Algorithm::kSyncRatesCount - 1;
        return kNoteLengths[static_cast<int>(std::min(index, last))];
    }

    DataModel::Objects::CParamInfo MakeDelayParam(double maxDelay)
    {
        auto text = std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", false, "{value}");
        text->SetSignificantDigits(3);
        text->SetDropTrailingZeros(true);
        auto mapper = std::make_unique<DataModel::Objects::CFunctionPositionMapper>(
            kRealParam, 0.0, maxDelay, Math::TFunction<&Math::FunctionsLibrary::NormExp1>::GetStaticInstance().Clone(),
            Math::TFunction<&Math::FunctionsLibrary::NormLog1>::GetStaticInstance().Clone());
        return DataModel::Objects::CParamInfo(kRealParam, 0.0, maxDelay, 500.0, "Delay", "ms", "", text.release(),
                                              mapper.release());
    }

    DataModel::Objects::CParamInfo MakeSyncDelayParam()
    {
        return DataModel::Objects::CParamInfo(
            kIntegerParam, 0.0, kMaxSyncDelay, Algorithm::kDefaultSyncRate, "Sync Delay", "", "",
            std::make_unique<DataModel::Objects::CEnumToText>(Algorithm::kSyncRateTexts, 0).release());
    }

    DataModel::Objects::CParamInfo MakeSyncParam()
    {
        return DataModel::Objects::CParamInfo(kIntegerParam, 0.0, 1.0, 0.0, "Sync", "", "",
                                              std::make_unique<DataModel::Objects::CEnumToText>("Off;On", 0).release());
    }

    bool FollowTempo(const ITransportInfo* transport, double sampleRate, double& quarterNotesPerSample,
                     double& previous)
    {
        // Set ahead of the early returns, so the caller has a valid earlier value even when the
        // answer is false.
        previous = quarterNotesPerSample;
        if (transport == nullptr || !(sampleRate > 0.0))
            return false;
        double tempo = transport->GetTempo();
        if (!(tempo >= 0.0) || !std::isfinite(tempo))
            tempo = 0.0;
        // A tempo of 120 at 48000 Hz gives 120 / 2880000 = 1/24000 quarter note per sample. A
        // denominator of 8 halves that, since the tempo then counts eighth notes.
        double q = tempo / (sampleRate * 60.0);
        const int denominator = transport->GetTimeSigDenominator();
        if (denominator >= 1)
            q *= 4.0 / denominator;
        if (q == quarterNotesPerSample)
            return false;
        quarterNotesPerSample = q;
        return true;
    }

    double GetTargetDelay(bool sync, double syncIndex, double quarterNotesPerSample, double freeDelay, double maxDelay)
    {
        double delay = freeDelay;
        // A note length of 0.5 at 1/24000 quarter note per sample is 12000 samples. The test for a
        // tempo above 0 also keeps the division from running on 0.
        if (sync)
            delay = quarterNotesPerSample > 0.0 ? GetNoteLength(syncIndex) / quarterNotesPerSample : 0.0;
        // A note longer than the line would wrap inside it and give a shorter echo.
        return delay > 0.0 ? std::min(delay, maxDelay) : 0.0;
    }

    double GetMaxDelaySamples(double maxDelay, double sampleRate)
    {
        const double samples = maxDelay * 0.001 * sampleRate + 0.5;
        return samples > 0.0 ? std::floor(samples) : 0.0;
    }

    void WriteSilence(Core::TCircularBuffer<double>& line, int samplesCount)
    {
        if (samplesCount < 1)
            return;
        if (samplesCount < line.m_size)
        {
            for (int i = 0; i < samplesCount; ++i)
            {
                // The position moves before the write, so it ends on the last sample written; the
                // mask wraps it at the end of the ring.
                line.m_position = (line.m_position + 1) & line.m_mask;
                line.m_data[line.m_position] = 0.0;
            }
            return;
        }
        // The whole ring is overwritten: where the position ends is all that is left to work out.
        std::fill(line.m_data, line.m_data + line.m_size, 0.0);
        // Lands where single steps would: from position 5 in a ring of 8, 11 samples give 16 & 7 =
        // 0. The sum is unsigned because a large count could overflow an int.
        line.m_position =
            static_cast<int>((static_cast<unsigned>(line.m_position) + static_cast<unsigned>(samplesCount)) &
                             static_cast<unsigned>(line.m_mask));
    }

    void WriteSilence(std::vector<Core::TCircularBuffer<double>>& lines, int samplesCount)
    {
        for (Core::TCircularBuffer<double>& line : lines)
            WriteSilence(line, samplesCount);
    }
} // namespace Pellam::Audio::DSP::Filters::DelayModule
