#pragma once

// Helpers of the multiband tests: magnitudes of impulse responses, a property host for multiband modules, and
// fake two-channel band filters (dual and stereo) for the generic multiband module.

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CBusInfo.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CIOConfiguration.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Audio/DSP/TMultibandFromFilterBase.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace PellamTest
{
    namespace DSP = Pellam::Audio::DSP;

    // |Σ h[n]·e^(-j·2π·f·n/fs)|: the magnitude response of an impulse response at f Hz. The phasor turns by one
    // multiplication per sample and is recomputed exactly every 256 samples, far below the tolerances tested. Plain
    // doubles rather than std::complex: unoptimised, each complex operation is a call and, under the address
    // sanitizer, a checked copy, and the flatness tests spent most of their time here.
    inline double MagnitudeAt(const std::vector<double>& response, double frequency, double sampleRate)
    {
        const double w = 6.283185307179586 * frequency / sampleRate;
        const double stepRe = std::cos(w);
        const double stepIm = -std::sin(w);
        double phasorRe = 1.0;
        double phasorIm = 0.0;
        double sumRe = 0.0;
        double sumIm = 0.0;
        const double* h = response.data();
        const std::size_t count = response.size();
        for (std::size_t n = 0; n < count; ++n)
        {
            if ((n & 255) == 0)
            {
                const double phase = w * static_cast<double>(n);
                phasorRe = std::cos(phase);
                phasorIm = -std::sin(phase);
            }
            sumRe += h[n] * phasorRe;
            sumIm += h[n] * phasorIm;
            const double re = phasorRe * stepRe - phasorIm * stepIm;
            phasorIm = phasorRe * stepIm + phasorIm * stepRe;
            phasorRe = re;
        }
        return std::hypot(sumRe, sumIm);
    }

    // Frequencies spread logarithmically from 20 Hz to just under half the rate, plus the extra ones.
    inline std::vector<double> ProbeFrequencies(double sampleRate, int count, const std::vector<double>& extra = {})
    {
        std::vector<double> frequencies(extra);
        const double top = 0.49 * sampleRate;
        for (int i = 0; i < count; ++i)
            frequencies.push_back(20.0 * std::pow(top / 20.0, static_cast<double>(i) / (count - 1)));
        return frequencies;
    }

    // The input values of a module between blocks: a full snapshot that is handed over with the flags of what
    // changed.
    class CPropertiesHost
    {
    public:
        explicit CPropertiesHost(DSP::IFilter& module) : m_module(module) { m_values.SetupFromFilter(module); }

        void SetParam(int index, double value)
        {
            m_values.GetParamsValues().SetValue(index, value);
            m_values.GetDirtyFlags(DSP::kParams).GetItem(index).SetDirty();
        }

        double GetParam(int index) const { return m_values.GetParamsValues().GetValue(index); }

        // Hands the values over with their flags and cleans the flags.
        void Apply()
        {
            m_module.SetInputProperties(m_values);
            m_values.ClearDirtyFlags();
        }

        // Every value marked changed, as after a set-up.
        void ApplyAll()
        {
            m_values.SetAllDirty();
            Apply();
        }

        DSP::CFilterProperties& GetValues() { return m_values; }

    private:
        DSP::IFilter& m_module;
        DSP::CFilterProperties m_values;
    };

    // A two-channel band filter: per channel a linear gain parameter. Kind 0 is a stereo filter (one main bus of
    // two channels); kind 1 a dual one with a side chain (a main bus of two channels, then a side-chain
    // channel). It keeps the side chain of the last block it processed.
    template <int Kind> class TFakeTwoChannelStrip : public DSP::CBaseCoreDSPFilter
    {
    public:
        static constexpr int kMaxRecorded = 8192;

        TFakeTwoChannelStrip() : m_frameProcessor({2, 2, 0})
        {
            using Pellam::DataModel::Objects::CParamInfo;
            static const CParamInfo infos[2] = {CParamInfo(2, 0.0, 4.0, 1.0, "Left Gain"),
                                                CParamInfo(2, 0.0, 4.0, 1.0, "Right Gain")};
            static const Pellam::CoreUtilities::TCollection<
                CParamInfo, Pellam::DataModel::Objects::IConstParamInfo,
                Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>>
                table(infos, 2);
            SetInputParamsInfo(table);
            m_sideChain.assign(kMaxRecorded, 0.0f);
        }

        TFakeTwoChannelStrip(const TFakeTwoChannelStrip&) = default;

        IFilter* Clone() const override { return new TFakeTwoChannelStrip(*this); }

        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Two Channel Strip", "1.0", "", "", 13, "");
            return info;
        }

        const DSP::IProcessInfo& GetProcessInfo() const override
        {
            static const DSP::CProcessInfo info = [] {
                if (Kind == 0)
                {
                    const DSP::CIOConfiguration configurations[1] = {DSP::CIOConfiguration(2, 2, "Stereo")};
                    DSP::CProcessInfo result(1, configurations, -1);
                    result.UpdateBuses();
                    return result;
                }
                const DSP::CBusInfo buses[2] = {DSP::CBusInfo("", 2), DSP::CBusInfo("Side Chain", 1)};
                const DSP::CIOConfiguration configurations[1] = {
                    DSP::CIOConfiguration(3, 2, "Dual SC", nullptr, nullptr, 2, 0, buses, nullptr)};
                DSP::CProcessInfo result(1, configurations, -1);
                result.UpdateBuses();
                return result;
            }();
            return info;
        }

        // Frame processor hooks: the gains jump to their end values.
        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>&, int) {}
        void AdvanceVariation(int) {}
        void ApplyParamsVariation() {}
        void ProcessFrame(double* frame)
        {
            frame[0] *= m_gains[0];
            frame[1] *= m_gains[1];
        }

        const std::vector<float>& GetSideChain() const { return m_sideChain; }
        int GetSideChainLength() const { return m_sideChainLength; }

    protected:
        void OnParamsChanged(const Pellam::Containers::IConstValueVector<double>& values) override
        {
            for (int c = 0; c < 2 && c < values.GetCount(); ++c)
                m_gains[c] = values.GetValue(c);
        }

        void CoreProcess(const DSP::CProcessContext& context) override
        {
            m_sideChainLength = 0;
            if (context.inputs != nullptr && context.inputs->GetCount() > 2)
            {
                const DSP::IAudioStream& sideChain = context.inputs->GetItem(2);
                const int n = std::min(context.samplesCount, kMaxRecorded);
                for (int i = 0; i < n; ++i)
                    m_sideChain[i] =
                        sideChain.GetData() != nullptr ? sideChain.GetData()[i * sideChain.GetStride()] : 0.0f;
                m_sideChainLength = n;
            }
            if (!m_frameProcessor.Prepare(*this, context))
                return;
            m_frameProcessor.Process(*this, *this, context);
            if (context.variations != nullptr)
                SetInputProperties(context.variations->GetEndProperties());
        }

    private:
        DSP::TFrameProcessor<double> m_frameProcessor;
        double m_gains[2] = {1.0, 1.0};
        std::vector<float> m_sideChain;
        int m_sideChainLength = 0;
    };

    // The generic multiband module made concrete over a band filter.
    template <class TFilter> class TTestMultiband : public DSP::TMultibandFromFilterBase<TFilter>
    {
    public:
        explicit TTestMultiband(const DSP::CMultibandSettings& settings)
            : DSP::TMultibandFromFilterBase<TFilter>(settings)
        {}
        TTestMultiband(const TTestMultiband&) = default;

        DSP::IFilter* Clone() const override { return new TTestMultiband(*this); }
        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Test Multiband", "1.0", "", "", 13, "");
            return info;
        }
    };
} // namespace PellamTest
