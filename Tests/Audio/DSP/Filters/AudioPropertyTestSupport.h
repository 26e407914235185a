#pragma once

// What the tests of the modules with an audio property (the convolver and the audio player) share: audio data
// from sample vectors, the property value as the framework hands it (a shared item), its delivery to a module, and
// waiting for a module's worker.

#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/CAudioDataPropertyValue.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Math/IFunction.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace AudioPropertyTestSupport
{
    namespace DSP = Pellam::Audio::DSP;
    using CChannels = std::vector<std::vector<float>>;
    using CItem = DSP::ICustomPropertyItem;

    // Separate channels of the same length at the given rate.
    inline std::unique_ptr<DSP::CAudioData> MakeAudioData(const CChannels& channels, double rate)
    {
        auto data = std::make_unique<DSP::CAudioData>();
        const int length = channels.empty() ? 0 : static_cast<int>(channels[0].size());
        data->m_sampleRate = rate;
        data->m_samplesCount = length;
        data->SetChannelsCount(static_cast<int>(channels.size()));
        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            DSP::CAudioStream& stream = data->m_channels[static_cast<int>(c)];
            stream.m_buffer = length > 0 ? new float[static_cast<std::size_t>(length)]() : nullptr;
            stream.m_ownsBuffer = true;
            stream.m_samplesCount = length;
            for (int i = 0; i < length && i < static_cast<int>(channels[c].size()); ++i)
                stream.m_buffer[i] = channels[c][i];
        }
        return data;
    }

    // A property value over the data, in an item the caller holds one reference to (Release it when done).
    inline CItem* MakeAudioItem(const CChannels& channels, double rate)
    {
        return new Pellam::Core::MTRefCountItem<const Pellam::DataModel::Objects::IDynamicPropertyValue&>(
            new DSP::CAudioDataPropertyValue(MakeAudioData(channels, rate).release(), false));
    }

    // An empty property value (a file that failed to load).
    inline CItem* MakeEmptyItem()
    {
        return new Pellam::Core::MTRefCountItem<const Pellam::DataModel::Objects::IDynamicPropertyValue&>(
            new DSP::CAudioDataPropertyValue(nullptr, false));
    }

    // Hands item to the module as its changed audio property (custom property 0), nothing else flagged.
    inline void SetAudioProperty(DSP::IFilter& module, CItem* item)
    {
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        values.ClearDirtyFlags();
        values.GetCustomProperties().SetValue(0, *item);
        values.GetDirtyFlags(DSP::kCustomProperties).GetItem(0).SetDirty();
        module.SetInputProperties(values);
    }

    // Hands the parameter values given (index, value) to the module, flagged changed; the others at their defaults
    // and not flagged.
    inline void SetParams(DSP::IFilter& module, const std::vector<std::pair<int, double>>& params)
    {
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        values.ClearDirtyFlags();
        for (const auto& [index, value] : params)
        {
            values.GetParamsValues().SetValue(index, value);
            values.GetDirtyFlags(DSP::kParams).GetItem(index).SetDirty();
        }
        module.SetInputProperties(values);
    }

    // Polls until predicate holds; false after a deadline that only a failure reaches. The modules' workers run on
    // shared pools that signal nothing a test could wait on.
    template <class Predicate> bool WaitUntil(Predicate predicate)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!predicate())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    // Refreshes the output curves until curve 0 has changed (a worker published new curves), then marks every curve
    // clean again.
    inline bool WaitForNewCurves(DSP::IFilter& module)
    {
        Pellam::Containers::IVector<Pellam::Core::IDirty>& flags = module.GetOutputCurvesDirtyFlags();
        const bool published = WaitUntil([&] {
            module.UpdateOutputObjects();
            return flags.GetItem(0).IsDirty();
        });
        for (int i = 0; i < flags.GetCount(); ++i)
            flags.GetItem(i).SetClean();
        return published;
    }

    inline double CurveAt(DSP::IFilter& module, int curve, double x)
    {
        return module.GetOutputCurves().GetValue(curve).Evaluate(x);
    }
} // namespace AudioPropertyTestSupport
