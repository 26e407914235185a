/*
 * Turns audio data into a function of position, so that a waveform can be evaluated point by
 * point. Whether m_source is set decides who owns m_data: with a source, the data belongs to the
 * value behind the holder and is kept by the reference taken on it; without one, the curve deletes
 * the data itself. Setting, loading and destroying keep to that rule, while evaluating and saving
 * only read through m_data.
 */
#include "Pellam/Audio/DSP/CAudioDataCurve.h"

#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <algorithm>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::CAudioDataCurve, ::Pellam::Math::IFunction, "CAudioDataCurve",
                             "{8FECD0D5-90DB-4EC8-96CF-646ED45B42AC}");

namespace Pellam::Audio::DSP
{
    namespace
    {
        const IAudioData* AudioDataOf(CAudioDataCurve::SourceHolder* source)
        {
            if (source == nullptr)
                return nullptr;
            // The cast from a void pointer holds because the identifier asked for is that of
            // IAudioData itself. A value that answers null leaves the curve without data.
            return static_cast<const IAudioData*>(
                source->GetValue().GetInterface(Runtime::TTypeInfo<IAudioData>::s_TypeID));
        }
    } // namespace

    CAudioDataCurve::CAudioDataCurve() : m_data(nullptr), m_source(nullptr), m_maxSamplesCount(-1) {}

    CAudioDataCurve::CAudioDataCurve(const CAudioDataCurve& other)
        : ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(), IBaseFunction(), IFunction(),
          m_data(nullptr), m_source(other.m_source), m_maxSamplesCount(other.m_maxSamplesCount)
    {
        // Without a source the other curve is the sole owner of its data, so the copy stays empty;
        // taking over the pointer would have both destructors delete it.
        if (m_source == nullptr)
            return;
        m_source->AddRef();
        m_data = AudioDataOf(m_source);
    }

    CAudioDataCurve::~CAudioDataCurve()
    {
        DropData();
    }

    bool CAudioDataCurve::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        if (m_data == nullptr)
            return stream.WriteBool("isNull", true);
        const bool written = stream.WriteBool("isNull", false);
        // WriteAudioData stands left of && so that the data is still written when the flag's write
        // failed.
        return WriteAudioData(stream, *m_data) && written;
    }

    double CAudioDataCurve::Evaluate(double x) const
    {
        if (m_data == nullptr)
            return 0.0;
        const std::int64_t samplesCount = m_data->GetSamplesCount();
        // With 1000 samples, a limit of 100 gives a span of 100, so x = 0.5 reads sample 50; a
        // limit of -1 or 5000 gives 1000. A limit of 0 leaves an empty span, which evaluates to 0.
        const std::int64_t span =
            m_maxSamplesCount >= 0 && m_maxSamplesCount < samplesCount ? m_maxSamplesCount : samplesCount;
        if (span < 1)
            return 0.0;
        // Clamped before the conversion: a NaN or out-of-range double has no integer value.
        const double position = x * static_cast<double>(span);
        // A NaN position fails both comparisons below and so keeps index 0, as a negative one
        // does.
        std::int64_t index = 0;
        if (position >= static_cast<double>(span))
            index = span - 1;
        else if (position >= 0.0)
            index = std::min(static_cast<std::int64_t>(position), span - 1);

        const auto& channels = m_data->GetChannels();
        const int channelsCount = channels.GetCount();
        if (channelsCount <= 0)
            return 0.0;
        double sum = 0.0;
        for (int channel = 0; channel < channelsCount; ++channel)
        {
            const IAudioStream& stream = channels.GetItem(channel);
            const float* data = stream.GetData();
            // A channel shorter than the data's count adds nothing where it has no sample.
            if (data != nullptr && index < stream.GetSamplesCount())
                sum += data[index * stream.GetStride()];
        }
        // Skipped channels still count in the divisor: 0.8 in one channel and no buffer in the
        // other give 0.4.
        return sum / channelsCount;
    }

    Math::IFunction* CAudioDataCurve::Clone() const
    {
        return new CAudioDataCurve(*this);
    }

    bool CAudioDataCurve::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        bool isNull = m_data == nullptr;
        const bool nullRead = stream.ReadBool("isNull", isNull) || stream.IsIncremental();
        const IAudioData* data = nullptr;
        bool result = nullRead;
        if (!isNull)
        {
            // Has to come before DropData, since the data held now, shared or owned, is the base
            // for what an incremental stream leaves out.
            data = ReadAudioData(stream, m_data);
            result = data != nullptr;
        }
        DropData();
        m_data = data;
        return result;
    }

    void CAudioDataCurve::SetAudioData(SourceHolder* source)
    {
        SourceHolder* previous = m_source;
        // No previous holder means that m_data was the curve's own; otherwise it goes with the
        // holder released at the end.
        if (previous == nullptr)
            delete m_data;
        m_data = nullptr;
        if (source != nullptr)
            source->AddRef();
        m_source = source;
        m_data = AudioDataOf(source);
        // Last, so that the same holder given again is never let go of in between.
        if (previous != nullptr)
            previous->Release();
    }

    void CAudioDataCurve::SetOwnedAudioData(IAudioData* data)
    {
        DropData();
        m_data = data;
    }

    void CAudioDataCurve::DropData()
    {
        if (m_source != nullptr)
        {
            SourceHolder* source = m_source;
            m_source = nullptr;
            source->Release();
        }
        else
        {
            delete m_data;
        }
        m_data = nullptr;
    }
} // namespace Pellam::Audio::DSP
