#pragma once

#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Audio/DSP/ISampleRate.h"
#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"

namespace Pellam::Audio::DSP
{
    // The value of a custom property that holds audio data: what the audio player and the convolver publish for
    // their sound file. Copies share the loaded data (and the resampled copy) through reference-counted holders,
    // so a file is never duplicated by copying values between threads or into the undo history.
    //
    // With auto-resampling the value follows the processing rate (it answers ISampleRate) and hands out a copy
    // of its data at that rate; only the data as loaded is ever stored.
    class CAudioDataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue, public virtual ISampleRate
    {
    public:
        using Holder = Core::IRefCountItem<IAudioData&>;

        // Takes ownership of data; without data the value is empty. The rate wanted is data's own.
        explicit CAudioDataPropertyValue(IAudioData* data = nullptr, bool autoResample = true);
        // Shares both holders.
        CAudioDataPropertyValue(const CAudioDataPropertyValue& other);
        CAudioDataPropertyValue& operator=(const CAudioDataPropertyValue&) = delete;
        ~CAudioDataPropertyValue() override;

        // This value for its class identifier, the current audio data (possibly null) for IAudioData's, itself
        // as ISampleRate only while it resamples automatically; null otherwise.
        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;
        DataModel::Objects::IDynamicPropertyValue* Clone() const override;
        // Same class, and either both empty or the same rate, length and samples.
        bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;
        const char* GetTypeName() const override;
        // "autoResample", "isNull", then the loaded data's attributes.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // A failed read leaves the value empty. A value that follows the processing rate keeps the rate it was
        // asked for.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        double GetSampleRate() const override { return m_sampleRate; }
        // A new rate makes (or drops) the resampled copy; a rate of 0 asks for none.
        void SetSampleRate(double rate) override;

        // Replaces the data, taking ownership of it (null empties the value).
        void SetAudioData(IAudioData* data);

    private:
        void ReleaseHolders();
        void TakeData(IAudioData* data);
        void UpdateResampledData();

        Holder* m_loaded;
        Holder* m_resampled;
        IAudioData* m_current;
        double m_sampleRate;
        bool m_autoResample;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::CAudioDataPropertyValue);
