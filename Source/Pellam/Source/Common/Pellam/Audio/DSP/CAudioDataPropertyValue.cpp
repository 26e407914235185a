/*
 * Keeps loaded audio data and, when another rate is wanted, a second copy resampled to it, each in
 * its own reference-counted holder. m_current owns nothing: it points at the data in one of the
 * two holders, or is null, and is what readers get through GetInterface. Changes of data release
 * both holders first and then go through TakeData, which settles the wanted rate before
 * UpdateResampledData picks or makes the data for it. Saving and loading work on the loaded data
 * alone.
 */
#include "Pellam/Audio/DSP/CAudioDataPropertyValue.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <memory>

// A literal, so that the registration below reads it whatever order the units are initialised in.
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::DSP::CAudioDataPropertyValue, "CAudioDataPropertyValue",
                        "{81C2491E-6BA9-4C43-BCC7-D3231E48DE2F}");

// Instantiates the factory's members here, static ones included, although nothing else in this
// unit uses them.
template class Pellam::Runtime::TStaticFactory<::Pellam::Audio::DSP::CAudioDataPropertyValue,
                                               ::Pellam::DataModel::Objects::IDynamicPropertyValue>;

namespace Pellam::Audio::DSP
{
    namespace
    {
        using DataModel::Objects::IDynamicPropertyValue;

        // What every caller that wants a resampled copy asks for.
        constexpr int kResampleQuality = 1;

        bool Is(const char* interfaceID, const char* typeID)
        {
            return Runtime::Detail::IsSameTypeID(interfaceID, typeID);
        }

        // The count is atomic: copies of the value on the audio and worker threads keep the data alive after the
        // property has moved on.
        CAudioDataPropertyValue::Holder* NewHolder(IAudioData* data)
        {
            // Guards data while the holder is being allocated: if that throws, data is deleted
            // instead of leaked. Once the holder exists, the guard lets go and the holder is the
            // owner.
            std::unique_ptr<IAudioData> owned(data);
            auto* holder = new Core::MTRefCountItem<IAudioData&>(owned.get());
            owned.release();
            return holder;
        }

        void Release(CAudioDataPropertyValue::Holder*& holder)
        {
            if (holder == nullptr)
                return;
            CAudioDataPropertyValue::Holder* old = holder;
            // Cleared before the reference is dropped, so the member never points at a holder that
            // may just have been destroyed.
            holder = nullptr;
            old->Release();
        }
    } // namespace

    CAudioDataPropertyValue::CAudioDataPropertyValue(IAudioData* data, bool autoResample)
        : m_loaded(nullptr), m_resampled(nullptr), m_current(nullptr), m_sampleRate(0.0), m_autoResample(autoResample)
    {
        if (data == nullptr)
            return;
        m_loaded = NewHolder(data);
        m_current = data;
        // Wanted rate and data rate are equal from the start, so no resampled copy is needed here.
        m_sampleRate = data->GetSampleRate();
    }

    CAudioDataPropertyValue::CAudioDataPropertyValue(const CAudioDataPropertyValue& other)
        : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(), IDynamicPropertyValue(),
          ISampleRate(), m_loaded(other.m_loaded), m_resampled(other.m_resampled), m_current(nullptr),
          m_sampleRate(other.m_sampleRate), m_autoResample(other.m_autoResample)
    {
        if (m_loaded != nullptr)
        {
            m_loaded->AddRef();
            m_current = &m_loaded->GetValue();
        }
        // Comes second so that the resampled copy, where there is one, wins over the loaded data
        // as the current one.
        if (m_resampled != nullptr)
        {
            m_resampled->AddRef();
            m_current = &m_resampled->GetValue();
        }
    }

    CAudioDataPropertyValue::~CAudioDataPropertyValue()
    {
        ReleaseHolders();
    }

    const void* CAudioDataPropertyValue::GetInterface(const char* interfaceID) const
    {
        return const_cast<CAudioDataPropertyValue*>(this)->GetInterface(interfaceID);
    }

    void* CAudioDataPropertyValue::GetInterface(const char* interfaceID)
    {
        if (interfaceID == nullptr)
            return nullptr;
        if (Is(interfaceID, Runtime::TTypeInfo<CAudioDataPropertyValue>::s_TypeID))
            return this;
        // Returned as an IAudioData pointer, the type a caller has to cast the void pointer back
        // to. It is null for an empty value and also after resampling failed.
        if (Is(interfaceID, Runtime::TTypeInfo<IAudioData>::s_TypeID))
            return m_current;
        // The cast comes before the conversion to void: ISampleRate is a virtual base, and its
        // address may differ from that of the whole object.
        if (m_autoResample && Is(interfaceID, Runtime::TTypeInfo<ISampleRate>::s_TypeID))
            return static_cast<ISampleRate*>(this);
        return nullptr;
    }

    IDynamicPropertyValue* CAudioDataPropertyValue::Clone() const
    {
        return new CAudioDataPropertyValue(*this);
    }

    bool CAudioDataPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
    {
        const auto* value = static_cast<const CAudioDataPropertyValue*>(
            other.GetInterface(Runtime::TTypeInfo<CAudioDataPropertyValue>::s_TypeID));
        if (value == nullptr)
            return false;
        // With at least one side null, the pointers are equal only when both are.
        if (m_current == nullptr || value->m_current == nullptr)
            return m_current == value->m_current;
        // Compares what the values hand out, not what they loaded: the same 44100 Hz file followed
        // at 44100 and at 48000 counts as different.
        const IAudioData& a = *m_current;
        const IAudioData& b = *value->m_current;
        return a.GetSampleRate() == b.GetSampleRate() && a.GetSamplesCount() == b.GetSamplesCount() &&
               AreAudioStreamsEqual(a.GetChannels(), b.GetChannels(), -1);
    }

    const char* CAudioDataPropertyValue::GetTypeName() const
    {
        return Runtime::TTypeInfo<CAudioDataPropertyValue>::s_TypeID;
    }

    bool CAudioDataPropertyValue::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        // Only informative: a reader that misses it keeps its own setting.
        stream.WriteBool("autoResample", m_autoResample);
        if (m_loaded == nullptr)
            return stream.WriteBool("isNull", true);
        const bool written = stream.WriteBool("isNull", false);
        // Writes the loaded data even while a resampled copy is current, so saving and loading
        // again does not pile up resampling losses. The call stands left of && so that it runs
        // even when the flag's write failed.
        return WriteAudioData(stream, m_loaded->GetValue()) && written;
    }

    bool CAudioDataPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        const bool incremental = stream.IsIncremental();
        const bool flagRead = stream.ReadBool("autoResample", m_autoResample) || incremental;
        // Starts from the present state, so an incremental stream that leaves the flag out keeps
        // the value empty or filled as it was.
        bool isNull = m_loaded == nullptr;
        const bool nullRead = stream.ReadBool("isNull", isNull) || incremental;

        CAudioData* data = nullptr;
        bool result = flagRead && nullRead;
        if (!isNull)
        {
            // The base for an incremental read is the loaded data, not m_current, because the
            // stored attributes describe the loaded form. The holders may be released only after
            // this call, which still reads from them.
            data = ReadAudioData(stream, m_loaded != nullptr ? &m_loaded->GetValue() : nullptr);
            result = data != nullptr;
        }
        ReleaseHolders();
        TakeData(data);
        return result;
    }

    void CAudioDataPropertyValue::SetSampleRate(double rate)
    {
        if (rate == m_sampleRate)
            return;
        // Recorded even while the value is empty, so that data arriving later is resampled to it
        // by TakeData.
        m_sampleRate = rate;
        UpdateResampledData();
    }

    void CAudioDataPropertyValue::SetAudioData(IAudioData* data)
    {
        ReleaseHolders();
        TakeData(data);
    }

    void CAudioDataPropertyValue::ReleaseHolders()
    {
        // Cleared first, because either release below may destroy the data it points at.
        m_current = nullptr;
        Release(m_resampled);
        Release(m_loaded);
    }

    // After the holders were released: holds data (none when null) and brings the resampled copy up to date.
    void CAudioDataPropertyValue::TakeData(IAudioData* data)
    {
        if (data != nullptr)
        {
            m_loaded = NewHolder(data);
            m_current = data;
            // A value that follows a rate keeps it: at 48000, new data of 44100 leaves 48000
            // wanted and gets resampled. Without a rate so far, or without auto-resampling, the
            // data's own rate is adopted, and the update below then finds nothing to convert.
            if (m_sampleRate == 0.0 || !m_autoResample)
                m_sampleRate = data->GetSampleRate();
        }
        UpdateResampledData();
    }

    void CAudioDataPropertyValue::UpdateResampledData()
    {
        // Nothing to convert; m_current is already null, since an empty value has no holders.
        if (m_loaded == nullptr)
            return;
        IAudioData& loaded = m_loaded->GetValue();
        // The loaded data serves as it is. For data of 44100, going from 48000 back to 44100 ends
        // here and frees the 48000 copy.
        if (m_sampleRate == 0.0 || m_sampleRate == loaded.GetSampleRate())
        {
            Release(m_resampled);
            m_current = &loaded;
            return;
        }
        if (m_resampled != nullptr && m_resampled->GetValue().GetSampleRate() == m_sampleRate)
        {
            m_current = &m_resampled->GetValue();
            return;
        }
        // The new copy is made from the loaded data, never from the old copy, so repeated rate
        // changes do not add up their losses; the old one can go before the new one is made.
        Release(m_resampled);
        m_current = nullptr;
        CAudioData* copy = ResampleAudioData(loaded, m_sampleRate, kResampleQuality);
        // On failure m_current stays null, so readers get no data rather than data at the wrong
        // rate. The loaded data is kept, and a later rate change tries again.
        if (copy == nullptr)
            return;
        m_resampled = NewHolder(copy);
        m_current = copy;
    }
} // namespace Pellam::Audio::DSP
