#pragma once

#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

#include <cstdint>

namespace Pellam::DataModel::Objects
{
    class IDynamicPropertyValue;
}

namespace Pellam::Audio::DSP
{
    class IAudioData;

    // Audio data drawn as a waveform: the value at x in [0, 1) is the sample at that fraction of the data (no
    // interpolation), averaged over the channels. The curve either shares the data of an audio data property
    // value through the value's holder, or owns data of its own. The shared data is only read.
    class CAudioDataCurve : public virtual Math::IFunction
    {
    public:
        using SourceHolder = Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>;

        // No data; spans every sample.
        CAudioDataCurve();
        // Shares the other's source; a curve that owns its data (or has none) copies to a curve without data.
        CAudioDataCurve(const CAudioDataCurve& other);
        CAudioDataCurve& operator=(const CAudioDataCurve&) = delete;
        ~CAudioDataCurve() override;

        // "isNull", then the data's attributes. The span is not stored.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return Math::GetClassTypeID<CAudioDataCurve>(); }
        // 0 without data, without samples or without channels. x below 0 (or NaN) reads the first sample, x at 1
        // or above the last one of the span.
        double Evaluate(double x) const override;
        Math::IFunction* Clone() const override;
        // Afterwards the curve owns what it read (or has no data), whatever it shared before.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Shares the audio data of the value that source holds, taking a reference on source (null: no data).
        void SetAudioData(SourceHolder* source);
        // Owns data from now on (null: no data).
        void SetOwnedAudioData(IAudioData* data);
        // How many leading samples x from 0 to 1 walks; -1 (or more than the data holds) spans them all.
        void SetMaxSamplesCount(std::int64_t count) { m_maxSamplesCount = count; }

    private:
        // Releases the source, or deletes owned data.
        void DropData();

        const IAudioData* m_data;
        SourceHolder* m_source;
        std::int64_t m_maxSamplesCount;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::CAudioDataCurve, ::Pellam::Math::IFunction);
