// The host test units: one small unit whose behaviour follows its description, built into several component
// bundles. Its state is a gain, a mode and an opaque block of bytes; its class information is a dictionary of its
// identity and that state, which it accepts only for its own identity. Output = input × gain.
#include "Audio/AUHost/HostUnits/HostUnitViews.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"
#include "Support/TestEditorView.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace HostUnit
{
    namespace AU = Pellam::Platform::AudioUnit;
    namespace CF = Pellam::Platform::CoreFoundation;

    // Parameter ids are compared by value wherever they arrive, so they need not be adjacent or
    // start at zero; an id other than these two is refused.
    constexpr AU::AudioUnitParameterID kGain = 10;
    constexpr AU::AudioUnitParameterID kMode = 20;

    // A preset carries no gain of its own: its position in the list decides the gain, and its
    // number is what a host selects it by.
    struct CFactoryPreset
    {
        AU::SInt32 m_Number;
        const char* m_Name;
    };

    // One object per open unit. HostUnitFactory allocates it, the functions in Table() work on it
    // through the plug-in pointer, and Close deletes it.
    struct CUnit
    {
        // Must stay the first member: the host holds a pointer to this field, and Self casts that
        // pointer straight back to the whole unit.
        AU::AudioUnitPlugIn m_PlugIn;
        AU::AudioComponentDescription m_Description;
        // Null until Open stores it; TellListeners hands it to listeners as the unit that changed.
        AU::AudioUnit m_Instance = nullptr;
        float m_Gain = 1.0f;
        float m_Mode = 0.0f;
        std::vector<CF::UInt8> m_Data;
        bool m_Bypassed = false;
        // Stays -1 until a preset is chosen through PresentPreset. Later gain changes and a
        // restored class info leave it as it is.
        AU::SInt32 m_Preset = -1;
        AU::Float64 m_SampleRate = 44100.0;
        // Both the largest block Render accepts and the distance in samples between two channels
        // in m_InputMemory.
        AU::UInt32 m_MaxFrames = 1024;
        // Indexed directly by scope (global, input, output), so a scope must be checked against
        // kAudioUnitScope_Output before it is used here.
        AU::UInt32 m_Channels[3] = {2, 2, 2};
        // Where Render fetches its input; a null inputProc means no source is connected.
        AU::AURenderCallbackStruct m_Input{};
        // One block of samples for all input channels, laid end to end. With 2 channels and 1024
        // frames it holds 2048 floats, and channel 1 starts at 1024.
        std::vector<float> m_InputMemory;
        // Raw bytes for an AudioBufferList, whose length depends on the channel count. It is empty
        // until Initialize, which is how Render recognises a unit that was not initialised.
        std::vector<AU::UInt8> m_InputList;
        // Property, function and user data together identify a registration; removal compares all
        // three.
        struct CListener
        {
            AU::AudioUnitPropertyID m_ID;
            AU::AudioUnitPropertyListenerProc m_Proc;
            void* m_UserData;
        };
        std::vector<CListener> m_Listeners;
        // GetProperty gives out the address of this field, so that pointer is good only until
        // Close deletes the unit.
        TestEditorView::CEditorState m_Editor;

        // The array reference takes exactly four characters and the terminator, so a subtype of
        // the wrong length does not compile.
        bool Is(const char (&subtype)[5]) const { return m_Description.componentSubType == AU::FourCC(subtype); }

        // The factory classes of its Cocoa view info, and the bytes the info reports.
        std::vector<const char*> ViewFactories() const
        {
            if (Is("VCoc") || Is("VBth") || Is("VNaN") || Is("VHug"))
                return {HostUnitViews::kViewFactoryClass};
            if (Is("VTwo"))
                return {HostUnitViews::kPlainFactoryClass, HostUnitViews::kViewFactoryClass};
            if (Is("VNot"))
                return {HostUnitViews::kPlainFactoryClass};
            if (Is("VMis"))
                return {"PellamTestAUNoSuchFactory"};
            return {};
        }
        AU::UInt32 ViewInfoSize() const
        {
            // ViewFactories returns no names for this subtype, so AnswerViewInfo fills in the
            // location and leaves the rest of the 70000 bytes zero.
            if (Is("VBig"))
                return 70000;
            if (Is("VSml"))
                return sizeof(CF::CFURLRef);
            const std::size_t names = ViewFactories().size();
            // One location plus one pointer per name: with 8-byte pointers VCoc gives 16 and VTwo
            // gives 24. Zero means the unit has no Cocoa view, and callers turn it into an error.
            return names == 0 ? 0 : static_cast<AU::UInt32>(sizeof(CF::CFURLRef) + names * sizeof(CF::CFStringRef));
        }
        // The view components it lists.
        std::vector<AU::AudioComponentDescription> ViewComponents() const
        {
            if (Is("VCar") || Is("VBth") || Is("VNot"))
                return {{HostUnitViews::kViewComponentType, HostUnitViews::kViewComponent, AU::FourCC("Pelm"), 0, 0}};
            if (Is("VGon"))
                return {{HostUnitViews::kViewComponentType, HostUnitViews::kMissingViewComponent, AU::FourCC("Pelm"), 0,
                         0}};
            return {};
        }

        // Gates the bypass property in the size query, the getter and the setter alike, so that
        // other subtypes consistently answer that they have no such property.
        bool HasOwnBypass() const { return m_Description.componentSubType == AU::FourCC("Byp1"); }

        std::vector<CFactoryPreset> Presets() const
        {
            if (m_Description.componentSubType == AU::FourCC("Prs3"))
                return {{0, "Soft"}, {1, "Medium"}, {2, "Hard"}};
            // Here numbers and positions differ, so mixing up the two shows: preset 10 is at
            // position 0.
            if (m_Description.componentSubType == AU::FourCC("Pr10"))
                return {{10, "Ten"}, {11, "Eleven"}};
            return {};
        }
    };

    // Valid only for pointers that HostUnitFactory returned, and only before Close.
    CUnit& Self(AU::AudioUnitPlugIn* self)
    {
        return *reinterpret_cast<CUnit*>(self);
    }

    // Takes over the caller's reference to the value and releases it once the dictionary has it,
    // so a freshly created object can be passed in directly. Any CF object will do, as the data
    // block shows.
    void PutNumber(CF::CFMutableDictionaryRef dictionary, const char* key, CF::CFTypeRef number)
    {
        CF::CFStringRef name = CF::CFStringCreateWithCString(key, CF::kCFStringEncodingUTF8);
        CF::CFDictionarySetValue(dictionary, name, number);
        CF::CFRelease(name);
        CF::CFRelease(number);
    }

    // The caller owns the returned dictionary and must release it or pass that ownership on.
    CF::CFTypeRef ClassInfoOf(const CUnit& unit)
    {
        CF::CFMutableDictionaryRef info = CF::CFDictionaryCreateMutable();
        // Signed 64-bit numbers hold every unsigned 32-bit code without turning negative, and
        // NumberIs reads them back at the same width.
        const CF::SInt64 type = unit.m_Description.componentType;
        const CF::SInt64 subtype = unit.m_Description.componentSubType;
        const CF::SInt64 manufacturer = unit.m_Description.componentManufacturer;
        const double gain = unit.m_Gain;
        const double mode = unit.m_Mode;
        PutNumber(info, "type", CF::CFNumberCreate(CF::kCFNumberSInt64Type, &type));
        PutNumber(info, "subtype", CF::CFNumberCreate(CF::kCFNumberSInt64Type, &subtype));
        PutNumber(info, "manufacturer", CF::CFNumberCreate(CF::kCFNumberSInt64Type, &manufacturer));
        PutNumber(info, "gain", CF::CFNumberCreate(CF::kCFNumberFloat64Type, &gain));
        PutNumber(info, "mode", CF::CFNumberCreate(CF::kCFNumberFloat64Type, &mode));
        PutNumber(info, "data", CF::CFDataCreate(unit.m_Data.data(), static_cast<CF::CFIndex>(unit.m_Data.size())));
        return info;
    }

    // True only for a number that equals the code; a value of another CF type counts as a
    // mismatch.
    bool NumberIs(const CF::CDictionary& info, const char* key, AU::OSType expected)
    {
        CF::CFTypeRef value = info.Find(key);
        CF::SInt64 number = 0;
        return CF::CFGetTypeID(value) == CF::kCFNumberTypeID &&
               CF::CFNumberGetValue(static_cast<CF::CFNumberRef>(value), CF::kCFNumberSInt64Type, &number) &&
               number == static_cast<CF::SInt64>(expected);
    }

    // Restores what ClassInfoOf wrote. The list stays the caller's: nothing here releases it.
    AU::OSStatus SetClassInfo(CUnit& unit, CF::CFTypeRef list)
    {
        if (CF::CFGetTypeID(list) != CF::kCFDictionaryTypeID)
            return AU::kAudioUnitErr_InvalidPropertyValue;
        const auto& info = *static_cast<CF::CFDictionaryRef>(list);
        // Identity is checked before the first assignment, so a dictionary of another unit is
        // refused with gain, mode and data untouched.
        if (!NumberIs(info, "type", unit.m_Description.componentType) ||
            !NumberIs(info, "subtype", unit.m_Description.componentSubType) ||
            !NumberIs(info, "manufacturer", unit.m_Description.componentManufacturer))
            return AU::kAudioUnitErr_InvalidPropertyValue;
        // Writes the field only after a successful read, so a value that is not a number keeps the
        // current setting instead of failing the whole restore.
        const auto real = [&info](const char* key, float& value) {
            CF::CFTypeRef number = info.Find(key);
            double read = 0;
            if (CF::CFGetTypeID(number) == CF::kCFNumberTypeID &&
                CF::CFNumberGetValue(static_cast<CF::CFNumberRef>(number), CF::kCFNumberFloat64Type, &read))
                value = static_cast<float>(read);
        };
        real("gain", unit.m_Gain);
        real("mode", unit.m_Mode);
        CF::CFTypeRef data = info.Find("data");
        if (CF::CFGetTypeID(data) == CF::kCFDataTypeID)
            unit.m_Data = static_cast<CF::CFDataRef>(data)->GetBytes();
        return AU::noErr;
    }

    // On entry size is the room at out, on success the bytes written. A larger buffer is accepted;
    // on failure neither out nor size changes, so a caller that made a CF object for the answer
    // still owns it.
    template <class T> AU::OSStatus Answer(void* out, AU::UInt32* size, const T& value)
    {
        if (out == nullptr || *size < sizeof(T))
            return AU::kAudio_ParamError;
        std::memcpy(out, &value, sizeof(T));
        *size = sizeof(T);
        return AU::noErr;
    }

    // Copies only when enough bytes were given, and leaves value alone otherwise. Setters can
    // therefore pass a member directly and keep its old value on a failed call.
    template <class T> bool Take(const void* in, AU::UInt32 size, T& value)
    {
        if (in == nullptr || size < sizeof(T))
            return false;
        std::memcpy(&value, in, sizeof(T));
        return true;
    }

    AU::OSStatus Open(AU::AudioUnitPlugIn* self, AU::AudioComponentInstance instance)
    {
        Self(self).m_Instance = instance;
        return AU::noErr;
    }

    // Frees the object that HostUnitFactory allocated; self and each pointer into the unit are
    // invalid afterwards.
    AU::OSStatus Close(AU::AudioUnitPlugIn* self)
    {
        delete &Self(self);
        return AU::noErr;
    }

    // Sizes the input memory from the channel count and frame limit set so far. Render lays out
    // its channels from the same two values, so they must be set before this call and still hold
    // when rendering.
    AU::OSStatus Initialize(AU::AudioUnitPlugIn* self)
    {
        CUnit& unit = Self(self);
        const AU::UInt32 channels = unit.m_Channels[AU::kAudioUnitScope_Input];
        unit.m_InputMemory.assign(static_cast<std::size_t>(channels) * unit.m_MaxFrames, 0.0f);
        unit.m_InputList.assign(AU::AudioBufferListSize(channels), 0);
        return AU::noErr;
    }

    AU::OSStatus Uninitialize(AU::AudioUnitPlugIn*)
    {
        return AU::noErr;
    }

    // There is no signal history to clear: each output sample is computed from the input sample of
    // the same frame alone.
    AU::OSStatus Reset(AU::AudioUnitPlugIn*, AU::AudioUnitScope, AU::AudioUnitElement)
    {
        return AU::noErr;
    }

    // Lets a host learn how much room to provide before GetProperty. Scope and element play no
    // part, and either result pointer may be null.
    AU::OSStatus GetPropertyInfo(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id, AU::AudioUnitScope,
                                 AU::AudioUnitElement, AU::UInt32* size, AU::Boolean* writable)
    {
        CUnit& unit = Self(self);
        AU::UInt32 bytes = 0;
        switch (id)
        {
        case AU::kAudioUnitProperty_ClassInfo:
        case AU::kAudioUnitProperty_FactoryPresets:
        case AU::kAudioUnitProperty_ParameterValueStrings:
            bytes = sizeof(CF::CFTypeRef);
            break;
        case AU::kAudioUnitProperty_BypassEffect:
            if (!unit.HasOwnBypass())
                return AU::kAudioUnitErr_InvalidProperty;
            bytes = sizeof(AU::UInt32);
            break;
        case AU::kAudioUnitProperty_ParameterList:
            bytes = 2 * sizeof(AU::AudioUnitParameterID);
            break;
        case AU::kAudioUnitProperty_SupportedNumChannels:
            bytes = sizeof(AU::AUChannelInfo);
            break;
        case AU::kAudioUnitProperty_StreamFormat:
            bytes = sizeof(AU::AudioStreamBasicDescription);
            break;
        case AU::kAudioUnitProperty_CocoaUI:
            bytes = unit.ViewInfoSize();
            // No bytes means this subtype offers no such view, which is reported as a missing
            // property rather than as one of size zero.
            if (bytes == 0)
                return AU::kAudioUnitErr_InvalidProperty;
            break;
        case AU::kAudioUnitProperty_GetUIComponentList:
            bytes = static_cast<AU::UInt32>(unit.ViewComponents().size() * sizeof(AU::AudioComponentDescription));
            if (bytes == 0)
                return AU::kAudioUnitErr_InvalidProperty;
            break;
        default:
            return AU::kAudioUnitErr_InvalidProperty;
        }
        if (size != nullptr)
            *size = bytes;
        if (writable != nullptr)
            *writable = 1;
        return AU::noErr;
    }

    // The location of the views bundle and new strings of the factory names, as many as the reported size holds.
    AU::OSStatus AnswerViewInfo(const CUnit& unit, void* out, AU::UInt32* size)
    {
        // The size is checked before anything is created, so the error path has no CF objects to
        // release.
        const AU::UInt32 bytes = unit.ViewInfoSize();
        if (bytes == 0 || out == nullptr || *size < bytes)
            return AU::kAudio_ParamError;
        // Places without a name must read as null, as they do after the location in the large info
        // of VBig.
        std::memset(out, 0, bytes);
        auto* places = static_cast<CF::CFTypeRef*>(out);
        CF::CFStringRef path = CF::CFStringCreateWithCString(HOST_UNIT_VIEWS_BUNDLE_PATH, CF::kCFStringEncodingUTF8);
        // The location and the names below are created here and not released, so they pass to the
        // caller.
        places[0] = CF::CFURLCreateWithFileSystemPath(path, CF::kCFURLPOSIXPathStyle, true);
        CF::CFRelease(path);
        const std::vector<const char*> names = unit.ViewFactories();
        // Places left after the location: for VTwo (24 - 8) / 8 = 2, for VSml (8 - 8) / 8 = 0. The
        // loop stops at whichever is smaller, the names or the room.
        const std::size_t room = (bytes - sizeof(CF::CFURLRef)) / sizeof(CF::CFStringRef);
        for (std::size_t i = 0; i < names.size() && i < room; ++i)
            places[1 + i] = CF::CFStringCreateWithCString(names[i], CF::kCFStringEncodingUTF8);
        *size = bytes;
        return AU::noErr;
    }

    // CF objects in an answer are created for the call and belong to the caller once it succeeds.
    // Where Answer refuses, the object is released here instead, or it would leak.
    AU::OSStatus GetProperty(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id, AU::AudioUnitScope scope,
                             AU::AudioUnitElement element, void* out, AU::UInt32* size)
    {
        CUnit& unit = Self(self);
        switch (id)
        {
        case AU::kAudioUnitProperty_ClassInfo: {
            CF::CFTypeRef info = ClassInfoOf(unit);
            const AU::OSStatus status = Answer(out, size, info);
            if (status != AU::noErr)
                CF::CFRelease(info);
            return status;
        }
        case AU::kAudioUnitProperty_FactoryPresets: {
            const std::vector<CFactoryPreset> entries = unit.Presets();
            if (entries.empty())
                return AU::kAudioUnitErr_InvalidProperty;
            std::vector<AU::AUPreset> presets;
            for (const CFactoryPreset& entry : entries)
                presets.push_back(
                    {entry.m_Number, CF::CFStringCreateWithCString(entry.m_Name, CF::kCFStringEncodingUTF8)});
            CF::CFArrayRef array = AU::AUPresetArrayCreate(presets.data(), static_cast<CF::CFIndex>(presets.size()));
            // Drops the references made in the loop above, whether or not the answer succeeds;
            // from here on the names live through the array.
            for (const AU::AUPreset& preset : presets)
                CF::CFRelease(preset.presetName);
            const AU::OSStatus status = Answer(out, size, array);
            if (status != AU::noErr)
                CF::CFRelease(array);
            return status;
        }
        case AU::kAudioUnitProperty_PresentPreset: {
            // Just the number is reported; the name is null, so there is no string for the caller
            // to release.
            const AU::AUPreset preset = {unit.m_Preset, nullptr};
            return Answer(out, size, preset);
        }
        case AU::kAudioUnitProperty_BypassEffect:
            if (!unit.HasOwnBypass())
                return AU::kAudioUnitErr_InvalidProperty;
            return Answer(out, size, AU::UInt32(unit.m_Bypassed ? 1 : 0));
        case AU::kAudioUnitProperty_ElementCount:
            return Answer(out, size, AU::UInt32(1));
        case AU::kAudioUnitProperty_CocoaUI:
            return AnswerViewInfo(unit, out, size);
        case AU::kAudioUnitProperty_GetUIComponentList: {
            const std::vector<AU::AudioComponentDescription> components = unit.ViewComponents();
            const AU::UInt32 bytes = static_cast<AU::UInt32>(components.size() * sizeof(AU::AudioComponentDescription));
            if (components.empty() || out == nullptr || *size < bytes)
                return AU::kAudio_ParamError;
            std::memcpy(out, components.data(), bytes);
            *size = bytes;
            return AU::noErr;
        }
        case HostUnitViews::kEditorStateProperty:
            // Answers with a pointer to the live state, not a copy, so the reader sees and changes
            // the unit's own editor state.
            return Answer(out, size, &unit.m_Editor);
        case HostUnitViews::kViewSizeProperty: {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            // The struct has no name, so its initialiser refers to the type through the variable
            // being declared. The caller receives two plain floats.
            struct
            {
                float width, height;
            } const viewSize = unit.Is("VNaN")   ? decltype(viewSize){nan, nan}
                               : unit.Is("VHug") ? decltype(viewSize){1e9f, 50.0f}
                                                 : decltype(viewSize){TestEditorView::kWidth, TestEditorView::kHeight};
            return Answer(out, size, viewSize);
        }
        case AU::kAudioUnitProperty_SupportedNumChannels:
            // In the Audio Unit convention -1 on both sides means any channel count, with as many
            // out as in.
            return Answer(out, size, AU::AUChannelInfo{-1, -1});
        case AU::kAudioUnitProperty_StreamFormat: {
            // Also the bounds check for m_Channels[scope] below: the scopes up to output are 0, 1
            // and 2.
            if (scope > AU::kAudioUnitScope_Output || element != 0)
                return AU::kAudioUnitErr_InvalidElement;
            // A frame takes 4 bytes however many channels there are, since each channel has a
            // buffer of its own in Render.
            const AU::AudioStreamBasicDescription format = {
                unit.m_SampleRate, AU::kAudioFormatLinearPCM, 41, 4, 1, 4, unit.m_Channels[scope], 32, 0};
            return Answer(out, size, format);
        }
        case AU::kAudioUnitProperty_SampleRate:
            return Answer(out, size, unit.m_SampleRate);
        case AU::kAudioUnitProperty_MaximumFramesPerSlice:
            return Answer(out, size, unit.m_MaxFrames);
        case AU::kAudioUnitProperty_Latency:
        case AU::kAudioUnitProperty_TailTime:
            return Answer(out, size, AU::Float64(0));
        case AU::kAudioUnitProperty_ParameterList: {
            // Both parameters live in the global scope. Other scopes succeed with an empty list,
            // and out may be null there.
            if (scope != AU::kAudioUnitScope_Global)
            {
                *size = 0;
                return AU::noErr;
            }
            const AU::AudioUnitParameterID ids[2] = {kGain, kMode};
            if (out == nullptr || *size < sizeof ids)
                return AU::kAudio_ParamError;
            std::memcpy(out, ids, sizeof ids);
            *size = sizeof ids;
            return AU::noErr;
        }
        case AU::kAudioUnitProperty_ParameterInfo: {
            AU::AudioUnitParameterInfo info{};
            // For this property the element argument carries the parameter id.
            if (element == kGain)
            {
                std::strcpy(info.name, "Gain");
                info.unit = AU::kAudioUnitParameterUnit_LinearGain;
                info.maxValue = 2.0f;
                // The minimum keeps the zero from the initialiser, so gain runs from 0 to 2. Mode
                // has the same range, with its default left at 0.
                info.defaultValue = 1.0f;
            }
            else if (element == kMode)
            {
                std::strcpy(info.name, "Mode");
                info.unit = AU::kAudioUnitParameterUnit_Indexed;
                info.maxValue = 2.0f;
            }
            else
                return AU::kAudioUnitErr_InvalidParameter;
            info.flags = AU::kAudioUnitParameterFlag_IsReadable | AU::kAudioUnitParameterFlag_IsWritable;
            return Answer(out, size, info);
        }
        default:
            return AU::kAudioUnitErr_InvalidProperty;
        }
    }

    // Walks a copy of the list, because a listener may add or remove registrations while it is
    // being called, which would invalidate the iteration. One removed during the round is still
    // called in that round.
    void TellListeners(CUnit& unit, AU::AudioUnitPropertyID id)
    {
        for (const CUnit::CListener& listener : std::vector<CUnit::CListener>(unit.m_Listeners))
            if (listener.m_ID == id)
                listener.m_Proc(listener.m_UserData, unit.m_Instance, id, AU::kAudioUnitScope_Global, 0);
    }

    // Copies what it needs out of the caller's memory. Of the settings here, only bypass notifies
    // the listeners.
    AU::OSStatus SetProperty(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id, AU::AudioUnitScope scope,
                             AU::AudioUnitElement element, const void* in, AU::UInt32 size)
    {
        CUnit& unit = Self(self);
        switch (id)
        {
        case AU::kAudioUnitProperty_ClassInfo: {
            CF::CFTypeRef list = nullptr;
            if (!Take(in, size, list))
                return AU::kAudio_ParamError;
            return SetClassInfo(unit, list);
        }
        case AU::kAudioUnitProperty_PresentPreset: {
            AU::AUPreset preset{};
            if (!Take(in, size, preset))
                return AU::kAudio_ParamError;
            const std::vector<CFactoryPreset> entries = unit.Presets();
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].m_Number == preset.presetNumber)
                {
                    unit.m_Preset = preset.presetNumber;
                    // The gain follows the position, not the number: in Prs3 preset 2 is third and
                    // gives 1.5, while in Pr10 preset 10 is first and gives 0.5.
                    unit.m_Gain = 0.5f * static_cast<float>(i + 1);
                    return AU::noErr;
                }
            // Reached for an unknown number and for units without presets; gain and current preset
            // are unchanged.
            return AU::kAudioUnitErr_InvalidPropertyValue;
        }
        case AU::kAudioUnitProperty_BypassEffect: {
            AU::UInt32 value = 0;
            if (!unit.HasOwnBypass())
                return AU::kAudioUnitErr_InvalidProperty;
            if (!Take(in, size, value))
                return AU::kAudio_ParamError;
            unit.m_Bypassed = value != 0;
            // Comes after the store, so a listener that asks for the property reads the new value.
            // It is also sent when the value is the same as before.
            TellListeners(unit, id);
            return AU::noErr;
        }
        case AU::kAudioUnitProperty_StreamFormat: {
            AU::AudioStreamBasicDescription format{};
            if (!Take(in, size, format) || scope > AU::kAudioUnitScope_Output || element != 0)
                return AU::kAudio_ParamError;
            // One to eight channels of 32-bit linear PCM are accepted. The lower bound keeps a
            // host from setting up a unit with no channels; a refused format leaves the old count
            // in place.
            if (format.mFormatID != AU::kAudioFormatLinearPCM || format.mBitsPerChannel != 32 ||
                format.mChannelsPerFrame == 0 || format.mChannelsPerFrame > 8)
                return AU::kAudioUnitErr_FormatNotSupported;
            unit.m_Channels[scope] = format.mChannelsPerFrame;
            return AU::noErr;
        }
        case AU::kAudioUnitProperty_SampleRate:
            return Take(in, size, unit.m_SampleRate) ? AU::noErr : AU::kAudio_ParamError;
        case AU::kAudioUnitProperty_MaximumFramesPerSlice:
            return Take(in, size, unit.m_MaxFrames) ? AU::noErr : AU::kAudio_ParamError;
        case AU::kAudioUnitProperty_SetRenderCallback:
            // Replaces function and user data together; a structure with a null function
            // disconnects the input.
            return Take(in, size, unit.m_Input) ? AU::noErr : AU::kAudio_ParamError;
        case AU::kAudioUnitProperty_MIDIOutputCallback:
        // Accepted without being kept, so a host that offers these callbacks is not met with an
        // error.
        case AU::kAudioUnitProperty_HostCallbacks:
            return AU::noErr;
        default:
            return AU::kAudioUnitErr_InvalidProperty;
        }
    }

    // Duplicates are kept, and each registration gets its own call.
    AU::OSStatus AddPropertyListener(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id,
                                     AU::AudioUnitPropertyListenerProc proc, void* userData)
    {
        Self(self).m_Listeners.push_back({id, proc, userData});
        return AU::noErr;
    }

    AU::OSStatus RemovePropertyListenerWithUserData(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id,
                                                    AU::AudioUnitPropertyListenerProc proc, void* userData)
    {
        auto& listeners = Self(self).m_Listeners;
        // Removes the first exact match only, so something registered twice needs two removals.
        // Leaving the loop at once matters, as the erase invalidates the iterator. No match is not
        // an error.
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (it->m_ID == id && it->m_Proc == proc && it->m_UserData == userData)
            {
                listeners.erase(it);
                break;
            }
        return AU::noErr;
    }

    AU::OSStatus GetParameter(AU::AudioUnitPlugIn* self, AU::AudioUnitParameterID id, AU::AudioUnitScope,
                              AU::AudioUnitElement, AU::AudioUnitParameterValue* value)
    {
        CUnit& unit = Self(self);
        if (id != kGain && id != kMode)
            return AU::kAudioUnitErr_InvalidParameter;
        *value = id == kGain ? unit.m_Gain : unit.m_Mode;
        return AU::noErr;
    }

    // Stores the value as given, for either parameter and whatever the scope. The buffer offset is
    // ignored: a new gain applies from the start of the next Render.
    AU::OSStatus SetParameter(AU::AudioUnitPlugIn* self, AU::AudioUnitParameterID id, AU::AudioUnitScope,
                              AU::AudioUnitElement, AU::AudioUnitParameterValue value, AU::UInt32)
    {
        CUnit& unit = Self(self);
        if (id != kGain && id != kMode)
            return AU::kAudioUnitErr_InvalidParameter;
        (id == kGain ? unit.m_Gain : unit.m_Mode) = value;
        return AU::noErr;
    }

    // Pulls one block of input from the host's callback, then writes it to the output buffers
    // scaled by the gain.
    AU::OSStatus Render(AU::AudioUnitPlugIn* self, AU::AudioUnitRenderActionFlags*, const AU::AudioTimeStamp* time,
                        AU::UInt32 bus, AU::UInt32 frames, AU::AudioBufferList* out)
    {
        CUnit& unit = Self(self);
        if (bus != 0)
            return AU::kAudioUnitErr_InvalidElement;
        // The frame limit keeps each channel within its stretch of m_InputMemory. An uninitialised
        // unit gets the same status as a block that is too long.
        if (frames > unit.m_MaxFrames || unit.m_InputList.empty())
            return AU::kAudioUnitErr_TooManyFramesToProcess;
        auto* input = reinterpret_cast<AU::AudioBufferList*>(unit.m_InputList.data());
        const AU::UInt32 inputs = unit.m_Channels[AU::kAudioUnitScope_Input];
        input->mNumberBuffers = inputs;
        // Rebuilt for every block, because the callback may point the buffers at memory of its
        // own. Each describes one channel at 4 bytes per sample.
        for (AU::UInt32 c = 0; c < inputs; ++c)
            input->mBuffers[c] = {1, frames * 4,
                                  unit.m_InputMemory.data() + static_cast<std::size_t>(c) * unit.m_MaxFrames};
        // Without a callback the input memory is used as it stands, which is silence after
        // Initialize.
        if (unit.m_Input.inputProc != nullptr)
        {
            AU::AudioUnitRenderActionFlags flags = 0;
            unit.m_Input.inputProc(unit.m_Input.inputProcRefCon, &flags, time, 0, frames, input);
        }
        // Read once, so the gain is constant across the block. Bypass passes the input through at
        // unity and leaves the stored gain untouched.
        const float gain = unit.m_Bypassed ? 1.0f : unit.m_Gain;
        for (AU::UInt32 c = 0; c < out->mNumberBuffers; ++c)
        {
            auto* target = static_cast<float*>(out->mBuffers[c].mData);
            // Outputs beyond the input count reuse the inputs in turn: one input feeds both sides
            // of a stereo output, and two inputs feed four outputs as 0, 1, 0, 1.
            const auto* source = static_cast<const float*>(input->mBuffers[inputs > 0 ? c % inputs : 0].mData);
            // The buffer's byte size limits the write too: 1024 bytes take 256 samples even if 512
            // frames were asked for.
            const AU::UInt32 count = std::min<AU::UInt32>(frames, out->mBuffers[c].mDataByteSize / 4);
            // An output without memory is skipped, and a missing source gives silence.
            for (AU::UInt32 i = 0; i < count && target != nullptr; ++i)
                target[i] = inputs > 0 && source != nullptr ? source[i] * gain : 0.0f;
        }
        return AU::noErr;
    }

    // Built on first use and shared by the units made here. It is static because each unit keeps a
    // pointer to it for its whole life.
    const AU::AudioUnitPlugInTable& Table()
    {
        static const AU::AudioUnitPlugInTable table = [] {
            AU::AudioUnitPlugInTable t{};
            t.version = AU::kAudioUnitPlugInTableVersion;
            t.Open = &Open;
            t.Close = &Close;
            t.Initialize = &Initialize;
            t.Uninitialize = &Uninitialize;
            t.Reset = &Reset;
            t.GetPropertyInfo = &GetPropertyInfo;
            t.GetProperty = &GetProperty;
            t.SetProperty = &SetProperty;
            t.AddPropertyListener = &AddPropertyListener;
            t.RemovePropertyListenerWithUserData = &RemovePropertyListenerWithUserData;
            t.GetParameter = &GetParameter;
            t.SetParameter = &SetParameter;
            t.Render = &Render;
            return t;
        }();
        return table;
    }
} // namespace HostUnit

// C linkage keeps the symbol name unmangled, so it can be found by name. The description must not
// be null: it is copied and from then on decides what the unit offers. The caller gets the plug-in
// part alone, and the unit lives until Close is called through its table.
extern "C" Pellam::Platform::AudioUnit::AudioUnitPlugIn*
HostUnitFactory(const Pellam::Platform::AudioUnit::AudioComponentDescription* description)
{
    auto* unit = new HostUnit::CUnit;
    unit->m_PlugIn.table = &HostUnit::Table();
    unit->m_Description = *description;
    return &unit->m_PlugIn;
}
