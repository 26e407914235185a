#pragma once

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/IConstValueVector.h"

namespace Pellam::Audio::DSP
{
    // The frame-by-frame driver of modules without parameter ramps: a float frame processor whose ramp hooks do
    // nothing. Each frame is gathered whole before it is scattered, so outputs may be the inputs themselves; a
    // stream without memory reads as silence and takes writes nowhere.
    class CChannelsState
    {
    public:
        CChannelsState(int inputsCount, int outputsCount) : m_frames({inputsCount, outputsCount, 0}) {}
        CChannelsState(const CChannelsState& source) = default;
        CChannelsState& operator=(const CChannelsState&) = delete;
        ~CChannelsState() = default;

        int GetInputsCount() const { return m_frames.GetInputsCount(); }
        int GetOutputsCount() const { return m_frames.GetOutputsCount(); }

        // False, with nothing done, when the context lacks streams for the channel counts. Otherwise applies the
        // block's start values to the module (an IFilter) and points the cursors at the streams.
        template <class M> bool BindStreams(M& module, const CProcessContext& context)
        {
            CModuleHooks<M> hooks{module};
            return m_frames.Prepare(hooks, context);
        }

        // Runs operation.ProcessFrame (float* frame) on every frame of the bound block.
        template <class K> void ProcessFrames(const CProcessContext& context, K& operation)
        {
            CNoRampHooks hooks;
            m_frames.Process(hooks, operation, context);
        }

    private:
        template <class M> struct CModuleHooks
        {
            M& module;

            void SetInputProperties(const IConstFilterProperties& values) { module.SetInputProperties(values); }
            void SetParamsVariation(const Containers::IConstValueVector<double>&, int) {}
        };

        struct CNoRampHooks
        {
            void AdvanceVariation(int) {}
            void ApplyParamsVariation() {}
        };

        TFrameProcessor<float> m_frames;
    };
} // namespace Pellam::Audio::DSP
