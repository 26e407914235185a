/*
 * Multiplies every channel by one linear gain and replaces products too small for a normal float
 * by zero. A block without ramps goes through ProcessPlain to the vector loops of ScaleAndFlush;
 * other blocks run frame by frame, with SetParamsVariation setting a per-sample factor and
 * AdvanceVariation applying it to m_gain. The processing side hands its gain over through the
 * atomic m_publishedGain, and UpdateOutputObjects carries it into the response curve. The curve
 * objects are thus not touched while audio is processed.
 */
#include "Pellam/Audio/DSP/Filters/CGain.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// The target attribute and the CPU check used below are compiler extensions for x86. They let one
// function use AVX2 while the rest is built for the baseline instruction set.
#define PELLAM_GAIN_AVX2 1
#endif

namespace Pellam::Audio::DSP::Filters
{
    namespace GainModule
    {
        using DataModel::Objects::CCurveInfo;
        using DataModel::Objects::CParamInfo;

        const CModuleCurvesTable& GetCurvesTable()
        {
            // Built on the first call and shared by all modules; the initialisation of a local
            // static is thread-safe.
            static const CModuleCurvesTable table = [] {
                const CParamInfo frequency(kRealParam, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
                // Linear factors, although the axis reads dB.
                const CParamInfo gain(kRealParam, Math::FunctionsLibrary::FromdB(-40.0),
                                      Math::FunctionsLibrary::FromdB(40.0), Math::FunctionsLibrary::FromdB(0.0), "Gain",
                                      "dB", "");
                const CParamInfo phase(kRealParam, 0.0, 1.0, 0.0, "Phase", nullptr, "");
                const CCurveInfo curves[2] = {CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr),
                                              CCurveInfo("Frequency Response (Phase)", "", frequency, phase, nullptr)};
                return CModuleCurvesTable(curves, 2);
            }();
            return table;
        }
    } // namespace GainModule

    CGain::CGain() : CGain(Create()) {}

    CGain::CGain(const Create& create)
        : m_frameProcessor({std::max(create.channelsCount, 0), std::max(create.channelsCount, 0), 0}),
          m_publishedGain(1.0f), m_gainCurve(1.0), m_phaseCurve(0.0), m_outputCurves(2), m_dirtyFlags(2),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(create.channelsCount))
    {
        // Has to follow the member initialisers, because it links to the two curve members.
        LinkCurves();
        {
            // After release() nothing in this scope deletes the text converter; the raw pointer
            // goes to the parameter description.
            const GainModule::CParamInfo info(
                kRealParam, create.minGain, create.maxGain, 0.0, "Gain", "dB", "",
                std::make_unique<DataModel::Objects::CParamValueToText>(create.format.GetCString(), false, "{value}")
                    .release());
            const CModuleParamsTable table(&info, kParamsCount);
            SetInputParamsInfo(table);
        }
        SetOutputCurvesInfo(GainModule::GetCurvesTable());
    }

    // An atomic has no copy constructor, so its value is loaded and stored in a new one. The curve
    // list is built anew and linked to this object's own curves; entries taken from the source
    // would refer to the source's members and outlive them when it is destroyed.
    CGain::CGain(const CGain& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor), m_gain(source.m_gain),
          m_gainStep(source.m_gainStep), m_publishedGain(source.m_publishedGain.load(std::memory_order_relaxed)),
          m_gainCurve(source.m_gainCurve.GetValue()), m_phaseCurve(0.0), m_outputCurves(2), m_dirtyFlags(2),
          m_processInfo(source.m_processInfo)
    {
        LinkCurves();
    }

    CGain::~CGain() = default;

    // The order is that of the curves table, gain first and phase second, and the dirty flags use
    // the same indices.
    void CGain::LinkCurves()
    {
        m_outputCurves.SetValue(0, m_gainCurve);
        m_outputCurves.SetValue(1, m_phaseCurve);
    }

    IFilter* CGain::Clone() const
    {
        return new CGain(*this);
    }

    const IConstFilterProductInfo& CGain::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Gain", "2.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CGain::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CGain::UpdateOutputObjects()
    {
        const double gain = m_publishedGain.load(std::memory_order_relaxed);
        // The flag is set only when the gain has really changed, so repeated refreshes at a steady
        // gain don't mark the curve again. The exact comparison works because the curve holds the
        // very value loaded here earlier.
        if (m_gainCurve.GetValue() != gain)
        {
            m_gainCurve.SetValue(gain);
            m_dirtyFlags.GetItem(0).SetDirty();
        }
        // The phase is the same constant at every refresh, so its dirty flag is left alone.
        m_phaseCurve.SetValue(0.0);
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CGain::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CGain::GetOutputCurvesDirtyFlags()
    {
        return m_dirtyFlags;
    }

    void CGain::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // Level 1 holds the change per sample; the gain has no second ramp level to store.
        if (level != 1)
            return;
        // Without a readable increment the block keeps its start gain rather than an old block's step.
        m_gainStep = values.GetCount() == kParamsCount
                         ? static_cast<float>(Math::FunctionsLibrary::FromdB(values.GetValue(kGain)))
                         : 1.0f;
    }

    // Adding a step in dB is multiplying by its linear factor: 0.01 dB per sample is a factor of
    // about 1.00115, and 100 samples of it make 1 dB, or about 1.122.
    void CGain::AdvanceVariation(int level)
    {
        if (level == 0)
            m_gain = m_gain * m_gainStep;
    }

    void CGain::ProcessFrame(float* frame)
    {
        const int outputs = m_frameProcessor.GetOutputsCount();
        // The local copy spares a reload per channel: frame points to floats, so for the compiler
        // a write to it could change m_gain.
        const float gain = m_gain;
        for (int c = 0; c < outputs; ++c)
            frame[c] = FlushFloat(frame[c] * gain);
    }

    namespace GainModule
    {
#if defined(PELLAM_GAIN_AVX2)
        // Chosen once, when the library loads.
        const bool kHasAVX2 = __builtin_cpu_supports("avx2");

        // The loop below eight samples a step, sixteen while they last, the rest one by one.
        PELLAM_BLOCK_PATH __attribute__((target("avx2"))) void ScaleAndFlushAVX2(const float* in, float* out, int count,
                                                                                 float gain)
        {
            const __m256 g = _mm256_set1_ps(gain);
            // The exponent bits of a 32-bit float. When all of them are 0 the number is zero or
            // subnormal, and the comparison below then gives a lane of ones.
            const __m256i exponent = _mm256_set1_epi32(0x7F800000);
            const __m256i zero = _mm256_setzero_si256();
            int i = 0;
            for (; i + 16 <= count; i += 16)
            {
                const __m256 a = _mm256_mul_ps(_mm256_loadu_ps(in + i), g);
                const __m256 b = _mm256_mul_ps(_mm256_loadu_ps(in + i + 8), g);
                const __m256i aZero = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(a), exponent), zero);
                const __m256i bZero = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(b), exponent), zero);
                // andnot clears the lanes marked as zero or subnormal and passes the others
                // through. A product of 2^-127 becomes +0, and so does -0.
                _mm256_storeu_ps(out + i, _mm256_andnot_ps(_mm256_castsi256_ps(aZero), a));
                _mm256_storeu_ps(out + i + 8, _mm256_andnot_ps(_mm256_castsi256_ps(bZero), b));
            }
            // Runs at most once, as fewer than 16 samples are left: a count of 29 is done as 16 +
            // 8 + 5 single samples.
            for (; i + 8 <= count; i += 8)
            {
                const __m256 a = _mm256_mul_ps(_mm256_loadu_ps(in + i), g);
                const __m256i aZero = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(a), exponent), zero);
                _mm256_storeu_ps(out + i, _mm256_andnot_ps(_mm256_castsi256_ps(aZero), a));
            }
            for (; i < count; ++i)
                out[i] = FlushFloat(in[i] * gain);
        }
#endif

        // out[i] = FlushFloat(in[i] · gain), eight or four samples at a time where in and out are the same buffer
        // or do not overlap within that many samples (the products and flushes are those of the scalar loop, bit
        // for bit).
        PELLAM_BLOCK_PATH void ScaleAndFlush(const float* in, float* out, int count, float gain)
        {
            int i = 0;
            // In floats, rounded towards zero: the buffers need not belong to one array.
            const std::ptrdiff_t distance =
                (reinterpret_cast<std::intptr_t>(out) - reinterpret_cast<std::intptr_t>(in)) /
                static_cast<std::ptrdiff_t>(sizeof(float));
#if defined(PELLAM_GAIN_AVX2)
            if (kHasAVX2 && (distance == 0 || distance >= 8 || distance <= -8))
            {
                ScaleAndFlushAVX2(in, out, count, gain);
                return;
            }
#endif
#if defined(__SSE2__)
            // With out one sample after in, each scalar write is the next read, which a load of
            // four would miss. From a distance of four on, a step writes only samples that later
            // steps load. An offset of 14 bytes rounds to 3 and goes to the scalar loop.
            if (distance == 0 || distance >= 4 || distance <= -4)
            {
                const __m128 g = _mm_set1_ps(gain);
                const __m128i exponent = _mm_set1_epi32(0x7F800000);
                for (; i + 4 <= count; i += 4)
                {
                    const __m128 y = _mm_mul_ps(_mm_loadu_ps(in + i), g);
                    const __m128i zero =
                        _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(y), exponent), _mm_setzero_si128());
                    _mm_storeu_ps(out + i, _mm_andnot_ps(_mm_castsi128_ps(zero), y));
                }
            }
#endif
            // Goes on from i: up to three samples after the vector loop, or the whole block when
            // that loop was skipped.
            for (; i < count; ++i)
                out[i] = FlushFloat(in[i] * gain);
        }
    } // namespace GainModule

    // The gain is constant over such a block and m_gain is left as it was, so CoreProcess has
    // nothing to publish afterwards.
    PELLAM_BLOCK_PATH void CGain::ProcessPlain(const CPlainChannels& channels)
    {
        const float gain = m_gain;
        const int count = channels.samplesCount;
        for (int c = 0; c < channels.count; ++c)
            GainModule::ScaleAndFlush(channels.in[c], channels.out[c], count, gain);
    }

    void CGain::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // A vector that comes before the sample rate, or with the wrong length, is ignored and the
        // gain so far stays.
        if (!HasSampleRate(m_sampleRate) || values.GetCount() != kParamsCount)
            return;
        m_gain = static_cast<float>(Math::FunctionsLibrary::FromdB(values.GetValue(kGain)));
        // Relaxed order is enough, because the reader takes this single number and relies on no
        // other data written with it.
        m_publishedGain.store(m_gain, std::memory_order_relaxed);
    }

    void CGain::OnInit(const CProcessingSettings&)
    {
        // CoreProcess asks the frame processor for these counts, for plain blocks too.
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
    }

    PELLAM_BLOCK_PATH void CGain::CoreProcess(const CProcessContext& context)
    {
        // The fast path comes first; it returns false when it has not handled the block, which
        // then runs frame by frame.
        if (RunPlainBlock(*this, context, m_frameProcessor.GetInputsCount(), m_frameProcessor.GetOutputsCount(), true))
            return;
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        // The module is passed twice, since it provides both the ramp hooks and ProcessFrame.
        m_frameProcessor.Process(*this, *this, context);
        // Repeated float multiplications gather rounding errors over a ramp, so the end properties
        // replace the accumulated result.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
        // Stored last, so that a refresh sees the gain the block ended on and not one from the
        // middle of a ramp.
        m_publishedGain.store(m_gain, std::memory_order_relaxed);
    }
} // namespace Pellam::Audio::DSP::Filters
