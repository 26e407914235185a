#include "Pellam/Audio/MIDI/CMIDICCSetting.h"

#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace Pellam::Audio::Plugin
{
    namespace
    {
        constexpr std::int32_t kRecordVersion = 3;

        // The names the records store, in curve order: not the names the settings dialog shows.
        constexpr const char* kCurveNames[DataModel::eResponseCurveCount] = {
            "Log3", "Log2",   "Log1", "Log0", "Square Root", "Log", "Linear",
            "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3"};

        constexpr const char* kTypeNames[eMIDICCLearnTypeCount] = {"CC", "NoteOnOff", "Note"};

        // The index of text in names, or -1.
        template <int Count> int FindName(const char* const (&names)[Count], const char* text)
        {
            if (text == nullptr)
                return -1;
            for (int i = 0; i < Count; ++i)
            {
                if (std::strcmp(names[i], text) == 0)
                    return i;
            }
            return -1;
        }

        // The index of the named text attribute in names, or -1 when it is missing, not a text or not listed.
        template <int Count>
        int ReadName(const Serialization::IReadDataStream& stream, const char* attribute,
                     const char* const (&names)[Count])
        {
            char* text = nullptr;
            if (!stream.ReadString(attribute, text))
                return -1;
            const std::unique_ptr<char[]> owned(text);
            return FindName(names, text);
        }
    } // namespace

    CMIDICCSetting::CMIDICCSetting(bool automationEnabled)
        : m_AutomationEnabled(automationEnabled), m_AutomationDefault(automationEnabled)
    {}

    CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& source)
        : IMIDICCSetting(), Serialization::ISerialize(), Serialization::IDeSerialize(), Serialization::ISerializable(),
          m_Channel(source.m_Channel), m_Number(source.m_Number), m_MidiEnabled(source.m_MidiEnabled),
          m_AutomationEnabled(source.m_AutomationEnabled), m_AutomationDefault(source.m_AutomationDefault),
          m_Min(source.m_Min), m_Max(source.m_Max), m_Curve(source.m_Curve), m_Type(source.m_Type)
    {}

    CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& source)
        : m_Channel(source.GetChannel()), m_Number(source.GetNumber()), m_MidiEnabled(source.IsMidiEnabled()),
          m_AutomationEnabled(source.IsAutomationEnabled()), m_AutomationDefault(false), m_Min(source.GetMin()),
          m_Max(source.GetMax()), m_Curve(source.GetCurve()), m_Type(source.GetType())
    {}

    CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& source)
    {
        m_Channel = source.m_Channel;
        m_Number = source.m_Number;
        m_MidiEnabled = source.m_MidiEnabled;
        m_AutomationEnabled = source.m_AutomationEnabled;
        m_AutomationDefault = source.m_AutomationDefault;
        m_Min = source.m_Min;
        m_Max = source.m_Max;
        m_Curve = source.m_Curve;
        m_Type = source.m_Type;
        return *this;
    }

    bool CMIDICCSetting::HasSameAssignment(const CMIDICCSetting& other) const
    {
        return m_Channel == other.m_Channel && m_Number == other.m_Number && m_MidiEnabled == other.m_MidiEnabled &&
               m_AutomationEnabled == other.m_AutomationEnabled && m_Min == other.m_Min && m_Max == other.m_Max &&
               m_Type == other.m_Type && m_Curve == other.m_Curve;
    }

    bool CMIDICCSetting::operator==(const CMIDICCSetting& other) const
    {
        return HasSameAssignment(other);
    }

    void CMIDICCSetting::SetMidiEnabled(bool enabled)
    {
        if (m_MidiEnabled == enabled)
            return;
        m_MidiEnabled = enabled;
        m_ChangedEvent.Notify();
    }

    EMIDICCLearnType CMIDICCSetting::GetType() const
    {
        return m_Type;
    }

    void CMIDICCSetting::SetType(EMIDICCLearnType type)
    {
        if (m_Type == type)
            return;
        m_Type = type;
        m_ChangedEvent.Notify();
    }

    int CMIDICCSetting::GetChannel() const
    {
        return m_Channel;
    }

    void CMIDICCSetting::SetChannel(int channel)
    {
        if (m_Channel == channel)
            return;
        m_Channel = channel;
        m_ChangedEvent.Notify();
    }

    int CMIDICCSetting::GetNumber() const
    {
        return m_Number;
    }

    void CMIDICCSetting::SetNumber(int number)
    {
        if (m_Number == number)
            return;
        m_Number = number;
        m_ChangedEvent.Notify();
    }

    void CMIDICCSetting::SetAutomationEnabled(bool enabled)
    {
        if (m_AutomationEnabled == enabled)
            return;
        m_AutomationEnabled = enabled;
        m_ChangedEvent.Notify();
    }

    bool CMIDICCSetting::IsAutomationEnabled() const
    {
        return m_AutomationEnabled;
    }

    EParamValueCurve CMIDICCSetting::GetCurve() const
    {
        return m_Curve;
    }

    void CMIDICCSetting::SetCurve(EParamValueCurve curve)
    {
        if (m_Curve == curve)
            return;
        m_Curve = curve;
        m_ChangedEvent.Notify();
    }

    double CMIDICCSetting::GetMin() const
    {
        return m_Min;
    }

    void CMIDICCSetting::SetMin(double min)
    {
        if (m_Min == min)
            return;
        m_Min = min;
        m_ChangedEvent.Notify();
    }

    double CMIDICCSetting::GetMax() const
    {
        return m_Max;
    }

    void CMIDICCSetting::SetMax(double max)
    {
        if (m_Max == max)
            return;
        m_Max = max;
        m_ChangedEvent.Notify();
    }

    Core::IEventProvider& CMIDICCSetting::GetChangedEvent()
    {
        return m_ChangedEvent;
    }

    bool CMIDICCSetting::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteInt32("channel", m_Channel);
        ok = stream.WriteInt32("version", kRecordVersion) && ok;
        ok = stream.WriteInt32("number", m_Number) && ok;
        ok = stream.WriteBool("midiEnabled", m_MidiEnabled) && ok;
        ok = stream.WriteBool("automationEnabled", m_AutomationEnabled) && ok;
        if (m_Curve >= 0 && m_Curve < DataModel::eResponseCurveCount)
            ok = stream.WriteString("curve", kCurveNames[m_Curve]) && ok;
        else
            ok = false;
        ok = stream.WriteDouble("min", m_Min) && ok;
        ok = stream.WriteDouble("max", m_Max) && ok;
        if (m_Type < 0 || m_Type >= eMIDICCLearnTypeCount)
            return false;
        return stream.WriteString("type", kTypeNames[m_Type]) && ok;
    }

    bool CMIDICCSetting::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        const CMIDICCSetting before(*this);
        const bool incremental = stream.IsIncremental();

        // A record without a version is the oldest layout, and is reported as a failed read.
        std::int32_t version = 0;
        bool ok = stream.ReadInt32("version", version);
        if (version > kRecordVersion)
            version = kRecordVersion;
        std::int32_t channel = m_Channel;
        ok = stream.ReadInt32("channel", channel) && ok;
        m_Channel = channel;
        std::int32_t number = m_Number;
        ok = stream.ReadInt32("number", number) && ok;
        m_Number = number;

        if (version > 2 || incremental)
        {
            ok = stream.ReadBool("midiEnabled", m_MidiEnabled) && ok;
            ok = stream.ReadBool("automationEnabled", m_AutomationEnabled) && ok;
        }
        else
        {
            ok = stream.ReadBool("enabled", m_MidiEnabled) && ok;
            m_AutomationEnabled = m_AutomationDefault;
        }

        m_Curve = DataModel::eResponseCurveLinear;
        const int curve = ReadName(stream, "curve", kCurveNames);
        if (curve >= 0)
            m_Curve = static_cast<EParamValueCurve>(curve);
        else
            ok = false;

        ok = stream.ReadDouble("min", m_Min) && ok;
        ok = stream.ReadDouble("max", m_Max) && ok;

        if (version > 1 || incremental)
        {
            const int type = ReadName(stream, "type", kTypeNames);
            if (type >= 0)
                m_Type = static_cast<EMIDICCLearnType>(type);
            else
                ok = false;
        }

        if (!HasSameAssignment(before))
            m_ChangedEvent.Notify();
        return ok;
    }
} // namespace Pellam::Audio::Plugin
