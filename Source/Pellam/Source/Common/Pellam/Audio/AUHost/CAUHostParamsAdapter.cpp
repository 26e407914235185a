/*
 * Presents the global-scope parameters of a hosted Audio Unit as model parameters, each with a
 * value, edit gestures and a description. The collection reads the unit's list of IDs, sizes its
 * elements once and connects each to its ID; connecting registers an event listener and then reads
 * the description. Values are not cached: reads and writes go straight to the unit, and a write or
 * gesture is also posted as a parameter event. That event returns through the listener on the main
 * run loop, where the model's own events are raised. Text conversion asks the unit first and falls
 * back to plain number formatting.
 */
#include "Pellam/Audio/AUHost/CAUHostParamsAdapter.h"

#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/EParamType.h"
#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Pellam::Audio::AUHost
{
    namespace AU = Platform::AudioUnit;
    namespace CF = Platform::CoreFoundation;

    namespace AUHostParamsAdapterDetail
    {
        // Seconds between coalesced notifications of one parameter, and their granularity.
        constexpr float kNotificationInterval = 0.05f;

        // One row of the table Update scans by code, so the order of rows has no effect. A code
        // without a row, such as Boolean or a custom unit, leaves text and type to the branches
        // after the scan.
        struct CUnitText
        {
            AU::UInt32 code;
            const char* text;
            // -1: the type stays as it is.
            int type;
        };

        // The unit codes that carry a fixed unit text or a type; Boolean keeps the text it has.
        constexpr CUnitText kUnitTexts[] = {
            {AU::kAudioUnitParameterUnit_Generic, "", -1},
            {AU::kAudioUnitParameterUnit_Indexed, "", DataModel::eParamTypeInteger},
            {AU::kAudioUnitParameterUnit_Percent, "%", -1},
            {AU::kAudioUnitParameterUnit_Seconds, "s", -1},
            {AU::kAudioUnitParameterUnit_SampleFrames, "Samps", -1},
            {AU::kAudioUnitParameterUnit_Phase, "Degr.", -1},
            {AU::kAudioUnitParameterUnit_Rate, "", -1},
            {AU::kAudioUnitParameterUnit_Hertz, "Hz", -1},
            {AU::kAudioUnitParameterUnit_Cents, "Cents", -1},
            {AU::kAudioUnitParameterUnit_RelativeSemiTones, "S-T", -1},
            {AU::kAudioUnitParameterUnit_MIDINoteNumber, "MIDI", DataModel::eParamTypeInteger},
            {AU::kAudioUnitParameterUnit_MIDIController, "MIDI", DataModel::eParamTypeInteger},
            {AU::kAudioUnitParameterUnit_Decibels, "dB", -1},
            {AU::kAudioUnitParameterUnit_LinearGain, "Gain", -1},
            {AU::kAudioUnitParameterUnit_Degrees, "Degr.", -1},
            {AU::kAudioUnitParameterUnit_EqualPowerCrossfade, "%", -1},
            {AU::kAudioUnitParameterUnit_MixerFaderCurve1, "Gain", -1},
            {AU::kAudioUnitParameterUnit_Pan, "L/R", -1},
            {AU::kAudioUnitParameterUnit_Meters, "Mtrs", -1},
            {AU::kAudioUnitParameterUnit_AbsoluteCents, "Cents", -1},
            {AU::kAudioUnitParameterUnit_Octaves, "8ve", -1},
            {AU::kAudioUnitParameterUnit_BPM, "BPM", -1},
            {AU::kAudioUnitParameterUnit_Beats, "Beats", -1},
            {AU::kAudioUnitParameterUnit_Milliseconds, "ms", -1},
            {AU::kAudioUnitParameterUnit_Ratio, "Ratio", -1},
        };

        // A value for the unit's float fields: beyond the float range it is brought to the range's ends.
        AU::AudioUnitParameterValue ToParameterValue(double value)
        {
            // Converting a double that no float can represent is undefined in C++, so the clamp
            // has to come before the cast. For example 1e300 becomes about 3.4e38 and -1e300 its
            // negative.
            constexpr double kLargest = 3.4028234663852886e38;
            if (std::isnan(value))
                return static_cast<AU::AudioUnitParameterValue>(value);
            return static_cast<AU::AudioUnitParameterValue>(std::clamp(value, -kLargest, kLargest));
        }

        // The UTF-8 text of a string the unit handed over; false (text untouched) for null.
        bool CopyText(CF::CFStringRef string, Core::CCharString& text)
        {
            const char* utf8 =
                string != nullptr ? CF::CFStringGetCStringPtr(string, CF::kCFStringEncodingUTF8) : nullptr;
            if (utf8 == nullptr)
                return false;
            text = utf8;
            return true;
        }

        // The text of a fixed-size name field that may lack its terminator.
        Core::CCharString FieldText(const char* field, std::size_t size)
        {
            // strnlen stops at the end of the field and the std::string supplies the terminator. A
            // four-byte field holding G, a, i, n with no zero after it gives "Gain" and reads
            // nothing beyond.
            return Core::CCharString(std::string(field, strnlen(field, size)).c_str());
        }
    } // namespace AUHostParamsAdapterDetail

    // ---- description ----

    CAUHostParamAdapter::CAUParamInfoAdapter::CAUParamInfoAdapter(const CAUHostParamAdapter* owner)
        : m_owner(owner), m_unreadMapper(DataModel::eParamTypeReal, 0.0, 0.0), m_type(DataModel::eParamTypeReal)
    {}

    // The value strings are held by one reference per description; Clone takes its own, so
    // originals and clones can go in any order.
    CAUHostParamAdapter::CAUParamInfoAdapter::~CAUParamInfoAdapter()
    {
        if (m_valueStrings != nullptr)
            CF::CFRelease(m_valueStrings);
    }

    // The answer still belongs to this description. Update replaces m_mapper and so destroys the
    // earlier one, which means a pointer obtained here must not be kept across a new Connect.
    const DataModel::Objects::IParamPositionMapper* CAUHostParamAdapter::CAUParamInfoAdapter::GetPositionMapper() const
    {
        if (m_mapper != nullptr)
            return m_mapper.get();
        return &m_unreadMapper;
    }

    // Works in a fixed order: name, unit text and type, value strings, release of the unit's
    // strings, then range and mapper. The type must be settled before the mapper is made, because
    // the mapper is built from it. Without an owner or a unit, nothing is touched.
    void CAUHostParamAdapter::CAUParamInfoAdapter::Update()
    {
        namespace Detail = AUHostParamsAdapterDetail;
        AU::AudioUnit unit = m_owner != nullptr ? m_owner->GetUnit() : nullptr;
        if (unit == nullptr)
            return;
        const AU::AudioUnitParameterID id = m_owner->GetID();
        AU::AudioUnitParameterInfo info;
        std::memset(&info, 0, sizeof info);
        AU::UInt32 size = sizeof info;
        // For this property the element argument carries the parameter ID, not an element number;
        // the same holds for the value strings below.
        if (AU::AudioUnitGetProperty(unit, AU::kAudioUnitProperty_ParameterInfo, AU::kAudioUnitScope_Global, id, &info,
                                     &size) != AU::noErr)
            return;

        const bool hasCFName = (info.flags & AU::kAudioUnitParameterFlag_HasCFNameString) != 0;
        if (hasCFName)
            AUHostParamsAdapterDetail::CopyText(info.cfNameString, m_name);
        else
            m_name = Detail::FieldText(info.name, sizeof info.name);

        const AU::UInt32 code = info.unit;
        // Hertz, for example, sets "Hz" and leaves the type alone, while a MIDI note number sets
        // "MIDI" and makes the type integer.
        for (const Detail::CUnitText& entry : Detail::kUnitTexts)
        {
            if (entry.code != code)
                continue;
            m_unit = entry.text;
            if (entry.type >= 0)
                m_type = entry.type;
        }
        if (code == AU::kAudioUnitParameterUnit_Boolean)
            m_type = DataModel::eParamTypeBoolean;
        else if (code > AU::kAudioUnitParameterUnit_CustomUnit)
            m_unit = "";

        if (code == AU::kAudioUnitParameterUnit_Indexed)
        {
            if (m_valueStrings != nullptr)
                CF::CFRelease(m_valueStrings);
            // Cleared before the request, so that a failed or short answer leaves no pointer to
            // the array just released. ToText then goes on to ask the unit for its text.
            m_valueStrings = nullptr;
            CF::CFArrayRef strings = nullptr;
            AU::UInt32 stringsSize = sizeof strings;
            if (AU::AudioUnitGetProperty(unit, AU::kAudioUnitProperty_ParameterValueStrings, AU::kAudioUnitScope_Global,
                                         id, &strings, &stringsSize) == AU::noErr &&
                stringsSize >= sizeof strings)
                m_valueStrings = strings;
        }
        const bool customUnit = code == AU::kAudioUnitParameterUnit_CustomUnit;
        if (customUnit)
            AUHostParamsAdapterDetail::CopyText(info.unitName, m_unit);

        // With this flag the unit passes ownership of its strings to the caller. The releases come
        // after both texts have been read, since either may free the string behind them. The unit
        // name counts only for a custom unit, and the name only when its own flag says it is
        // present.
        if ((info.flags & AU::kAudioUnitParameterFlag_CFNameRelease) != 0)
        {
            if (hasCFName && info.cfNameString != nullptr)
                CF::CFRelease(info.cfNameString);
            if (customUnit && info.unitName != nullptr)
                CF::CFRelease(info.unitName);
        }

        m_min = info.minValue;
        m_max = info.maxValue;
        m_default = info.defaultValue;
        // Both mappers take type and bounds at construction, so a change to any of these three
        // needs a new mapper.
        if ((info.flags & AU::kAudioUnitParameterFlag_DisplayLogarithmic) != 0)
            m_mapper = std::make_unique<DataModel::Objects::CLogPositionMapper>(m_type, m_min, m_max);
        else
            m_mapper = std::make_unique<DataModel::Objects::CLinearPositionMapper>(m_type, m_min, m_max);
    }

    // Tries three sources in turn, with a null text meaning that none has answered yet. A
    // disconnected parameter skips the first two and still gets a plain number.
    void CAUHostParamAdapter::CAUParamInfoAdapter::ToText(double value, char*& text) const
    {
        text = nullptr;
        AU::AudioUnit unit = m_owner != nullptr ? m_owner->GetUnit() : nullptr;
        if (unit != nullptr)
        {
            if (m_valueStrings != nullptr)
            {
                const double offset = value - m_min;
                const long count = CF::CFArrayGetCount(m_valueStrings);
                // NaN and offsets beyond any index fall through to the unit's own text.
                if (offset > -1.0 && offset < static_cast<double>(count))
                {
                    // The cast drops the fraction toward zero, which is why offsets just above -1
                    // are let in. With a minimum of 1 and three strings, 2.7 has offset 1.7 and
                    // takes index 1, 0.5 has offset -0.5 and takes index 0, and 4 has offset 3 and
                    // is left to the unit. The range check precedes the cast because a double too
                    // large for a long has no defined result.
                    const long index = static_cast<long>(offset);
                    auto entry = static_cast<CF::CFStringRef>(CF::CFArrayGetValueAtIndex(m_valueStrings, index));
                    Core::CCharString converted;
                    if (entry != nullptr && AUHostParamsAdapterDetail::CopyText(entry, converted))
                        text = converted.Duplicate();
                }
            }
            if (text == nullptr)
            {
                AU::AudioUnitParameterStringFromValue request;
                std::memset(&request, 0, sizeof request);
                // The request holds a pointer to this float, so it has to live until the property
                // call returns.
                const AU::AudioUnitParameterValue asFloat = AUHostParamsAdapterDetail::ToParameterValue(value);
                request.inParamID = m_owner->GetID();
                request.inValue = &asFloat;
                request.outString = nullptr;
                AU::UInt32 size = sizeof request;
                if (AU::AudioUnitGetProperty(unit, AU::kAudioUnitProperty_ParameterStringFromValue,
                                             AU::kAudioUnitScope_Global, m_owner->GetID(), &request,
                                             &size) == AU::noErr &&
                    request.outString != nullptr)
                {
                    Core::CCharString converted;
                    AUHostParamsAdapterDetail::CopyText(request.outString, converted);
                    text = converted.Duplicate();
                    // The string comes back with a reference that the caller must give up.
                    CF::CFRelease(request.outString);
                }
            }
        }
        if (text == nullptr)
            DataModel::Objects::FormatParamValue(value, text, m_type);
    }

    // Null text or a missing unit gives false with the value untouched, unlike ToText, which has a
    // fallback without a unit. Otherwise the unit's reading wins, and the plain parser, guided by
    // the parameter's type, is used when the unit declines.
    bool CAUHostParamAdapter::CAUParamInfoAdapter::FromText(const char* text, double& value) const
    {
        AU::AudioUnit unit = m_owner != nullptr ? m_owner->GetUnit() : nullptr;
        if (text == nullptr || unit == nullptr)
            return false;
        CF::CFStringRef string = CF::CFStringCreateWithCString(text, CF::kCFStringEncodingUTF8);
        AU::AudioUnitParameterValueFromString request;
        std::memset(&request, 0, sizeof request);
        request.inParamID = m_owner->GetID();
        request.inString = string;
        AU::UInt32 size = sizeof request;
        // Creating the string fails for bytes that are not valid UTF-8; the unit is then not asked
        // and the plain parser gets the text.
        const bool read =
            string != nullptr &&
            AU::AudioUnitGetProperty(unit, AU::kAudioUnitProperty_ParameterValueFromString, AU::kAudioUnitScope_Global,
                                     m_owner->GetID(), &request, &size) == AU::noErr;
        // Released after the call, as the request refers to the string until then.
        if (string != nullptr)
            CF::CFRelease(string);
        if (read)
        {
            value = request.outValue;
            return true;
        }
        return DataModel::Objects::ParseParamValue(text, value, m_type);
    }

    // The clone points to the same owner and asks it for unit and ID on each conversion, so the
    // parameter must outlive its clones. Listeners are not carried over: the clone has its own
    // event provider.
    DataModel::Objects::IParamValueToText* CAUHostParamAdapter::CAUParamInfoAdapter::Clone() const
    {
        auto* copy = new CAUParamInfoAdapter(m_owner);
        copy->m_name = m_name;
        copy->m_unit = m_unit;
        copy->m_description = m_description;
        copy->m_min = m_min;
        copy->m_max = m_max;
        copy->m_default = m_default;
        copy->m_type = m_type;
        // The extra reference balances the release in the clone's destructor.
        if (m_valueStrings != nullptr)
            copy->m_valueStrings = static_cast<CF::CFArrayRef>(CF::CFRetain(m_valueStrings));
        // Without a mapper here the clone has none either and answers with its own unread one.
        if (m_mapper != nullptr)
            copy->m_mapper.reset(m_mapper->Clone());
        return copy;
    }

    // ---- parameter ----

    CAUHostParamAdapter::CAUHostParamAdapter() : m_info(this) {}

    // The listener carries this object as its user data, so it is disposed here, before the event
    // providers OnEvent notifies are destroyed.
    CAUHostParamAdapter::~CAUHostParamAdapter()
    {
        if (m_listener != nullptr)
            AU::AUListenerDispose(m_listener);
    }

    // Can be called again to move to another parameter. With a null unit the value reads as 0, but
    // name, range and mapper stay as last read.
    void CAUHostParamAdapter::Connect(AU::AudioUnit unit, AU::AudioUnitParameterID id)
    {
        // The old listener goes before unit and ID change, so no event of the former parameter is
        // delivered under the new identity.
        if (m_listener != nullptr)
        {
            AU::AUListenerDispose(m_listener);
            m_listener = nullptr;
        }
        m_unit = unit;
        m_id = id;
        if (unit == nullptr)
            return;
        AU::AUEventListenerRef listener = nullptr;
        if (AU::AUEventListenerCreate(&CAUHostParamAdapter::OnEvent, this, &Platform::RunLoop::GetMainRunLoop(),
                                      Platform::RunLoop::kDefaultMode, AUHostParamsAdapterDetail::kNotificationInterval,
                                      AUHostParamsAdapterDetail::kNotificationInterval, &listener) == AU::noErr &&
            listener != nullptr)
        {
            m_listener = listener;
            // The three types are registered one by one for the same address: this ID, global
            // scope, element 0. NotifyListeners fills in the same address, which is how events
            // posted there reach this listener.
            for (AU::AudioUnitEventType type :
                 {AU::kAudioUnitEvent_ParameterValueChange, AU::kAudioUnitEvent_BeginParameterChangeGesture,
                  AU::kAudioUnitEvent_EndParameterChangeGesture})
            {
                AU::AudioUnitEvent event;
                std::memset(&event, 0, sizeof event);
                event.mEventType = type;
                event.mArgument.mParameter = {unit, id, AU::kAudioUnitScope_Global, 0};
                AU::AUEventListenerAddEventType(m_listener, this, &event);
            }
        }
        // Runs even when no listener could be made: the parameter can then still be described,
        // read and set, but raises no events.
        m_info.Update();
    }

    // Asks the unit on each call. The result of the call is not checked, so a read that writes
    // nothing gives the initial 0.
    double CAUHostParamAdapter::GetValue() const
    {
        if (m_unit == nullptr)
            return 0.0;
        AU::AudioUnitParameterValue value = 0.0f;
        AU::AudioUnitGetParameter(m_unit, m_id, AU::kAudioUnitScope_Global, 0, &value);
        return value;
    }

    void CAUHostParamAdapter::SetValue(double value)
    {
        // NaN is no value a unit can take; the unit holds floats, so equal means equal as a float.
        if (m_unit == nullptr || std::isnan(value))
            return;
        const AU::AudioUnitParameterValue converted = AUHostParamsAdapterDetail::ToParameterValue(value);
        // Compares after conversion. The double 0.1 becomes a float that widens to about
        // 0.1000000015, which is also what GetValue returns once it is set; comparing the
        // unconverted 0.1 would find a difference each time and post needless events.
        if (static_cast<double>(converted) == GetValue())
            return;
        // The unit is set before the event is posted, because observers get no value with the
        // event and read it back through GetValue.
        AU::AudioUnitSetParameter(m_unit, m_id, AU::kAudioUnitScope_Global, 0, converted, 0);
        NotifyListeners(AU::kAudioUnitEvent_ParameterValueChange);
    }

    void CAUHostParamAdapter::Capture()
    {
        // The exchange tests and sets in one step, so of several calls in a row just the first
        // posts a begin event. OnEvent sets the same flag, so a gesture already begun in the
        // unit's editor makes this call do nothing.
        if (m_captured.exchange(true))
            return;
        NotifyListeners(AU::kAudioUnitEvent_BeginParameterChangeGesture);
    }

    void CAUHostParamAdapter::Release()
    {
        // The mirror of Capture: a release without a capture before it posts no end event.
        if (!m_captured.exchange(false))
            return;
        NotifyListeners(AU::kAudioUnitEvent_EndParameterChangeGesture);
    }

    void CAUHostParamAdapter::NotifyListeners(AU::AudioUnitEventType type) const
    {
        AU::AudioUnitEvent event;
        std::memset(&event, 0, sizeof event);
        event.mEventType = type;
        event.mArgument.mParameter = {m_unit, m_id, AU::kAudioUnitScope_Global, 0};
        // Null for the sending listener excludes nobody, so this adapter's own listener hears the
        // event too. SetValue, Capture and Release depend on that to raise the model's events.
        AU::AUEventListenerNotify(nullptr, nullptr, &event);
    }

    // Runs on the main run loop, where Connect placed the listener. It turns unit events into
    // model events, whoever caused them.
    void CAUHostParamAdapter::OnEvent(void* userData, void*, const AU::AudioUnitEvent* event, AU::UInt64,
                                      AU::AudioUnitParameterValue)
    {
        if (userData == nullptr || event == nullptr)
            return;
        auto* self = static_cast<CAUHostParamAdapter*>(userData);
        switch (event->mEventType)
        {
        case AU::kAudioUnitEvent_ParameterValueChange:
            self->m_valueChanged.Notify();
            break;
        case AU::kAudioUnitEvent_BeginParameterChangeGesture:
            // The flag is stored before observers are told, so IsCaptured already agrees with the
            // event they receive. After a local Capture this stores the value it already has.
            self->m_captured = true;
            self->m_captureEvent.Notify();
            break;
        case AU::kAudioUnitEvent_EndParameterChangeGesture:
            self->m_captured = false;
            self->m_releaseEvent.Notify();
            break;
        default:
            break;
        }
    }

    // ---- collection ----

    CAUHostParamsAdapter::CAUHostParamsAdapter(AU::AudioUnit unit)
    {
        if (unit == nullptr)
            return;
        AU::UInt32 size = 0;
        // Reports the list's size in bytes; 12 bytes of four-byte IDs make three parameters. A
        // failure here or in the read below leaves the collection empty.
        if (AU::AudioUnitGetPropertyInfo(unit, AU::kAudioUnitProperty_ParameterList, AU::kAudioUnitScope_Global, 0,
                                         &size, nullptr) != AU::noErr)
            return;
        // A unit may claim any size: the list read is held to what is ever offered.
        const std::size_t wanted = std::min<std::size_t>(size / sizeof(AU::AudioUnitParameterID), kMaxParams);
        if (wanted == 0)
            return;
        std::vector<AU::AudioUnitParameterID> ids(wanted, 0);
        AU::UInt32 readSize = static_cast<AU::UInt32>(wanted * sizeof(AU::AudioUnitParameterID));
        if (AU::AudioUnitGetProperty(unit, AU::kAudioUnitProperty_ParameterList, AU::kAudioUnitScope_Global, 0,
                                     ids.data(), &readSize) != AU::noErr)
            return;
        // The unit may deliver less than it announced: if 8 of 12 bytes arrive, two adapters are
        // made. The second bound keeps the index inside ids should the reported size be larger
        // than the buffer.
        const int count = static_cast<int>(std::min<std::size_t>(readSize / sizeof(AU::AudioUnitParameterID), wanted));
        // Sized in full before the first Connect, since each listener is given the address of its
        // element.
        m_Elements.SetCount(count, true);
        for (int i = 0; i < count; ++i)
            m_Elements[i].Connect(unit, ids[static_cast<std::size_t>(i)]);
    }

    CAUHostParamsAdapter::~CAUHostParamsAdapter() = default;

    // The elements remain, and references to them stay valid. Call this before the unit is
    // disposed if the collection outlives it, because the adapters keep the plain unit handle and
    // would go on using it.
    void CAUHostParamsAdapter::Disconnect()
    {
        for (int i = 0; i < m_Elements.GetCount(); ++i)
            m_Elements[i].Connect(nullptr, 0);
    }
} // namespace Pellam::Audio::AUHost
