#pragma once

#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <cstddef>

namespace Pellam::Platform::HIToolbox
{
    class OpaqueWindowPtr;
    struct OpaqueControlRef;
} // namespace Pellam::Platform::HIToolbox

namespace Pellam::Platform::AudioUnit
{
    using CoreFoundation::Boolean;
    using CoreFoundation::Byte;
    using CoreFoundation::CFArrayRef;
    using CoreFoundation::CFStringRef;
    using CoreFoundation::CFTypeRef;
    using CoreFoundation::CFURLRef;
    using CoreFoundation::Float32;
    using CoreFoundation::Float64;
    using CoreFoundation::noErr;
    using CoreFoundation::OSStatus;
    using CoreFoundation::OSType;
    using CoreFoundation::SInt16;
    using CoreFoundation::SInt32;
    using CoreFoundation::UInt16;
    using CoreFoundation::UInt32;
    using CoreFoundation::UInt64;
    using CoreFoundation::UInt8;

    // ---- Components and instances

    class CAudioComponent;
    class CAudioComponentInstance;
    using AudioComponent = const CAudioComponent*;
    using AudioComponentInstance = CAudioComponentInstance*;
    using AudioUnit = AudioComponentInstance;

    // A unit's identity. In a search a field of 0 matches any value.
    struct AudioComponentDescription
    {
        OSType componentType;
        OSType componentSubType;
        OSType componentManufacturer;
        UInt32 componentFlags;
        UInt32 componentFlagsMask;
    };

    // Four-character code of literal text: FourCC("aufx") is 0x61756678.
    constexpr OSType FourCC(const char (&text)[5])
    {
        return (OSType(static_cast<unsigned char>(text[0])) << 24) |
               (OSType(static_cast<unsigned char>(text[1])) << 16) |
               (OSType(static_cast<unsigned char>(text[2])) << 8) | OSType(static_cast<unsigned char>(text[3]));
    }

    constexpr OSType kAudioUnitType_Output = FourCC("auou");
    constexpr OSType kAudioUnitType_MusicDevice = FourCC("aumu");
    constexpr OSType kAudioUnitType_MusicEffect = FourCC("aumf");
    constexpr OSType kAudioUnitType_FormatConverter = FourCC("aufc");
    constexpr OSType kAudioUnitType_Effect = FourCC("aufx");
    constexpr OSType kAudioUnitType_Mixer = FourCC("aumx");
    constexpr OSType kAudioUnitType_Panner = FourCC("aupn");
    constexpr OSType kAudioUnitType_Generator = FourCC("augn");
    constexpr OSType kAudioUnitType_OfflineEffect = FourCC("auol");
    constexpr OSType kAudioUnitType_MIDIProcessor = FourCC("aumi");

    // ---- Status codes

    constexpr OSStatus kAudio_UnimplementedError = -4;
    constexpr OSStatus kAudio_ParamError = -50;
    constexpr OSStatus kAudio_MemFullError = -108;
    constexpr OSStatus kAudioComponentErr_InstanceInvalidated = -66749;
    constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
    constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
    constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
    constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
    constexpr OSStatus kAudioUnitErr_FailedInitialization = -10875;
    constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
    constexpr OSStatus kAudioUnitErr_InvalidFile = -10871;
    constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
    constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
    constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
    constexpr OSStatus kAudioUnitErr_PropertyNotWritable = -10865;
    constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
    constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;
    constexpr OSStatus kAudioUnitErr_PropertyNotInUse = -10850;
    constexpr OSStatus kAudioUnitErr_Initialized = -10849;
    constexpr OSStatus kAudioUnitErr_InvalidOfflineRender = -10848;
    constexpr OSStatus kAudioUnitErr_Unauthorized = -10847;

    // ---- Properties, scopes, elements, parameters

    using AudioUnitPropertyID = UInt32;
    using AudioUnitScope = UInt32;
    using AudioUnitElement = UInt32;
    using AudioUnitParameterID = UInt32;
    using AudioUnitParameterValue = Float32;
    using AudioUnitRenderActionFlags = UInt32;

    constexpr AudioUnitScope kAudioUnitScope_Global = 0;
    constexpr AudioUnitScope kAudioUnitScope_Input = 1;
    constexpr AudioUnitScope kAudioUnitScope_Output = 2;

    constexpr AudioUnitPropertyID kAudioUnitProperty_ClassInfo = 0;
    constexpr AudioUnitPropertyID kAudioUnitProperty_MakeConnection = 1;
    constexpr AudioUnitPropertyID kAudioUnitProperty_SampleRate = 2;
    constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterList = 3;
    constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterInfo = 4;
    constexpr AudioUnitPropertyID kAudioUnitProperty_StreamFormat = 8;
    constexpr AudioUnitPropertyID kAudioUnitProperty_ElementCount = 11;
    constexpr AudioUnitPropertyID kAudioUnitProperty_Latency = 12;
    constexpr AudioUnitPropertyID kAudioUnitProperty_SupportedNumChannels = 13;
    constexpr AudioUnitPropertyID kAudioUnitProperty_MaximumFramesPerSlice = 14;
    constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterValueStrings = 16;
    constexpr AudioUnitPropertyID kAudioUnitProperty_GetUIComponentList = 18;
    constexpr AudioUnitPropertyID kAudioUnitProperty_TailTime = 20;
    constexpr AudioUnitPropertyID kAudioUnitProperty_BypassEffect = 21;
    constexpr AudioUnitPropertyID kAudioUnitProperty_LastRenderError = 22;
    constexpr AudioUnitPropertyID kAudioUnitProperty_SetRenderCallback = 23;
    constexpr AudioUnitPropertyID kAudioUnitProperty_FactoryPresets = 24;
    constexpr AudioUnitPropertyID kAudioUnitProperty_HostCallbacks = 27;
    constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterStringFromValue = 33;
    constexpr AudioUnitPropertyID kAudioUnitProperty_PresentPreset = 36;
    constexpr AudioUnitPropertyID kAudioUnitProperty_CocoaUI = 31;

    // The value of kAudioUnitProperty_CocoaUI: where the unit's view factory lives and the names of its factory
    // classes, as many as the property's size holds after the location. The reader releases each.
    struct AudioUnitCocoaViewInfo
    {
        CFURLRef mCocoaAUViewBundleLocation;
        CFStringRef mCocoaAUViewClass[1];
    };
    constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterValueFromString = 38;
    constexpr AudioUnitPropertyID kAudioUnitProperty_MIDIOutputCallbackInfo = 47;
    constexpr AudioUnitPropertyID kAudioUnitProperty_MIDIOutputCallback = 48;

    // AudioUnitParameterInfo::flags bits.
    constexpr UInt32 kAudioUnitParameterFlag_CFNameRelease = 1u << 4;
    constexpr UInt32 kAudioUnitParameterFlag_DisplayLogarithmic = 1u << 22;
    constexpr UInt32 kAudioUnitParameterFlag_HasCFNameString = 1u << 27;
    constexpr UInt32 kAudioUnitParameterFlag_IsReadable = 1u << 30;
    constexpr UInt32 kAudioUnitParameterFlag_IsWritable = 1u << 31;

    // AudioUnitParameterInfo::unit codes.
    enum AudioUnitParameterUnit : UInt32
    {
        kAudioUnitParameterUnit_Generic = 0,
        kAudioUnitParameterUnit_Indexed = 1,
        kAudioUnitParameterUnit_Boolean = 2,
        kAudioUnitParameterUnit_Percent = 3,
        kAudioUnitParameterUnit_Seconds = 4,
        kAudioUnitParameterUnit_SampleFrames = 5,
        kAudioUnitParameterUnit_Phase = 6,
        kAudioUnitParameterUnit_Rate = 7,
        kAudioUnitParameterUnit_Hertz = 8,
        kAudioUnitParameterUnit_Cents = 9,
        kAudioUnitParameterUnit_RelativeSemiTones = 10,
        kAudioUnitParameterUnit_MIDINoteNumber = 11,
        kAudioUnitParameterUnit_MIDIController = 12,
        kAudioUnitParameterUnit_Decibels = 13,
        kAudioUnitParameterUnit_LinearGain = 14,
        kAudioUnitParameterUnit_Degrees = 15,
        kAudioUnitParameterUnit_EqualPowerCrossfade = 16,
        kAudioUnitParameterUnit_MixerFaderCurve1 = 17,
        kAudioUnitParameterUnit_Pan = 18,
        kAudioUnitParameterUnit_Meters = 19,
        kAudioUnitParameterUnit_AbsoluteCents = 20,
        kAudioUnitParameterUnit_Octaves = 21,
        kAudioUnitParameterUnit_BPM = 22,
        kAudioUnitParameterUnit_Beats = 23,
        kAudioUnitParameterUnit_Milliseconds = 24,
        kAudioUnitParameterUnit_Ratio = 25,
        kAudioUnitParameterUnit_CustomUnit = 26,
    };

    // kAudioUnitProperty_ParameterInfo (element: the parameter id). name holds at most 52 bytes, not always
    // terminated; the strings the unit hands over are released by the caller when flags has CFNameRelease.
    struct AudioUnitParameterInfo
    {
        char name[52];
        CFStringRef unitName;
        UInt32 clumpID;
        CFStringRef cfNameString;
        AudioUnitParameterUnit unit;
        AudioUnitParameterValue minValue;
        AudioUnitParameterValue maxValue;
        AudioUnitParameterValue defaultValue;
        UInt32 flags;
    };

    // kAudioUnitProperty_ParameterStringFromValue: the unit fills outString (the caller releases it).
    struct AudioUnitParameterStringFromValue
    {
        AudioUnitParameterID inParamID;
        const AudioUnitParameterValue* inValue;
        CFStringRef outString;
    };

    // kAudioUnitProperty_ParameterValueFromString: the unit fills outValue.
    struct AudioUnitParameterValueFromString
    {
        AudioUnitParameterID inParamID;
        CFStringRef inString;
        AudioUnitParameterValue outValue;
    };

    // kAudioUnitProperty_SupportedNumChannels entries; negative counts are wildcards whose meaning the host
    // reads from the whole list.
    struct AUChannelInfo
    {
        SInt16 inChannels;
        SInt16 outChannels;
    };

    // kAudioUnitProperty_FactoryPresets is a CFArrayRef whose values point at these (not shared objects);
    // kAudioUnitProperty_PresentPreset takes one.
    struct AUPreset
    {
        SInt32 presetNumber;
        CFStringRef presetName;
    };

    // Reads the AUPreset that a factory-presets array holds at index; null outside it.
    PELLAM_PLATFORM_API const AUPreset* AUPresetArrayGetPreset(CFArrayRef presets, CoreFoundation::CFIndex index);
    // A new array of presets for a unit to hand out: copies count records (names retained).
    PELLAM_PLATFORM_API CFArrayRef AUPresetArrayCreate(const AUPreset* presets, CoreFoundation::CFIndex count);

    // ---- Stream formats and buffers

    constexpr OSType kAudioFormatLinearPCM = FourCC("lpcm");
    constexpr UInt32 kAudioFormatFlagIsFloat = 1u << 0;
    constexpr UInt32 kAudioFormatFlagIsBigEndian = 1u << 1;
    constexpr UInt32 kAudioFormatFlagIsSignedInteger = 1u << 2;
    constexpr UInt32 kAudioFormatFlagIsPacked = 1u << 3;
    constexpr UInt32 kAudioFormatFlagIsNonInterleaved = 1u << 5;
    // Float, packed, non-interleaved: 41.
    constexpr UInt32 kAudioFormatFlagsNativeFloatPacked = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;

    struct AudioStreamBasicDescription
    {
        Float64 mSampleRate;
        OSType mFormatID;
        UInt32 mFormatFlags;
        UInt32 mBytesPerPacket;
        UInt32 mFramesPerPacket;
        UInt32 mBytesPerFrame;
        UInt32 mChannelsPerFrame;
        UInt32 mBitsPerChannel;
        UInt32 mReserved;
    };

    struct AudioBuffer
    {
        UInt32 mNumberChannels;
        UInt32 mDataByteSize;
        void* mData;
    };

    // Variable length: mNumberBuffers buffers follow one another.
    struct AudioBufferList
    {
        UInt32 mNumberBuffers;
        AudioBuffer mBuffers[1];
    };

    // Bytes of a list of count buffers (at least one buffer's room).
    constexpr std::size_t AudioBufferListSize(UInt32 count)
    {
        return offsetof(AudioBufferList, mBuffers) + (count > 0 ? count : 1) * sizeof(AudioBuffer);
    }

    constexpr UInt32 kAudioTimeStampSampleTimeValid = 1u << 0;
    constexpr UInt32 kAudioTimeStampHostTimeValid = 1u << 1;
    constexpr UInt32 kAudioTimeStampRateScalarValid = 1u << 2;

    struct AudioTimeStamp
    {
        Float64 mSampleTime;
        UInt64 mHostTime;
        Float64 mRateScalar;
        UInt64 mWordClockTime;
        UInt32 mFlags;
        UInt32 mReserved;
    };

    constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PreRender = 1u << 2;
    constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PostRender = 1u << 3;
    constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_OutputIsSilence = 1u << 4;

    // ---- Callbacks a host installs

    // kAudioUnitProperty_SetRenderCallback (input scope, element: the input bus): the unit pulls its input.
    using AURenderCallback = OSStatus (*)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                          const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber, UInt32 inNumberFrames,
                                          AudioBufferList* ioData);
    struct AURenderCallbackStruct
    {
        AURenderCallback inputProc;
        void* inputProcRefCon;
    };

    using MIDITimeStamp = UInt64;

#pragma pack(push, 1)
    // Packets follow one another directly after their data, so they are byte-aligned records.
    struct MIDIPacket
    {
        MIDITimeStamp timeStamp;
        UInt16 length;
        Byte data[256];
    };

    struct MIDIPacketList
    {
        UInt32 numPackets;
        MIDIPacket packet[1];
    };
#pragma pack(pop)

    // The packet after p in a list.
    inline const MIDIPacket* MIDIPacketNext(const MIDIPacket* packet)
    {
        return reinterpret_cast<const MIDIPacket*>(packet->data + packet->length);
    }

    // kAudioUnitProperty_MIDIOutputCallback: MIDI the unit sends, during a render or from its own threads.
    using AUMIDIOutputCallback = OSStatus (*)(void* userData, const AudioTimeStamp* timeStamp, UInt32 midiOutNum,
                                              const MIDIPacketList* packets);
    struct AUMIDIOutputCallbackStruct
    {
        AUMIDIOutputCallback midiOutputCallback;
        void* userData;
    };

    // kAudioUnitProperty_HostCallbacks: the unit asks the host's tempo, position and transport. Null outputs are
    // not asked for.
    using HostCallback_GetBeatAndTempo = OSStatus (*)(void* inHostUserData, Float64* outCurrentBeat,
                                                      Float64* outCurrentTempo);
    using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* inHostUserData,
                                                             UInt32* outDeltaSampleOffsetToNextBeat,
                                                             Float32* outTimeSig_Numerator,
                                                             UInt32* outTimeSig_Denominator,
                                                             Float64* outCurrentMeasureDownBeat);
    using HostCallback_GetTransportState = OSStatus (*)(void* inHostUserData, Boolean* outIsPlaying,
                                                        Boolean* outTransportStateChanged,
                                                        Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                                        Float64* outCycleStartBeat, Float64* outCycleEndBeat);
    using HostCallback_GetTransportState2 = OSStatus (*)(void* inHostUserData, Boolean* outIsPlaying,
                                                         Boolean* outIsRecording, Boolean* outTransportStateChanged,
                                                         Float64* outCurrentSampleInTimeLine, Boolean* outIsCycling,
                                                         Float64* outCycleStartBeat, Float64* outCycleEndBeat);
    struct HostCallbackInfo
    {
        void* hostUserData;
        HostCallback_GetBeatAndTempo beatAndTempoProc;
        HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
        HostCallback_GetTransportState transportStateProc;
        HostCallback_GetTransportState2 transportStateProc2;
    };

    // Told of a property change by the unit (AudioUnitAddPropertyListener).
    using AudioUnitPropertyListenerProc = void (*)(void* inRefCon, AudioUnit inUnit, AudioUnitPropertyID inID,
                                                   AudioUnitScope inScope, AudioUnitElement inElement);

    // ---- What a unit's code provides

    // A unit instance as its code makes it: a record that starts with its table of functions. The instance calls
    // Open once after the factory made it and Close last, which frees it. A null entry answers
    // kAudio_UnimplementedError. Every call but Render, MIDIEvent, SysEx, GetParameter and SetParameter comes
    // from the host's interface thread.
    struct AudioUnitPlugIn;

    // View components of the older toolkit (type 'auvw') are instances too: they make a unit's view in a window.
    using AudioUnitCarbonView = AudioComponentInstance;
    struct Float32Point
    {
        Float32 x;
        Float32 y;
    };

    struct AudioUnitPlugInTable
    {
        // kAudioUnitPlugInTableVersion.
        UInt32 version;
        OSStatus (*Open)(AudioUnitPlugIn* self, AudioComponentInstance instance);
        OSStatus (*Close)(AudioUnitPlugIn* self);
        OSStatus (*Initialize)(AudioUnitPlugIn* self);
        OSStatus (*Uninitialize)(AudioUnitPlugIn* self);
        OSStatus (*Reset)(AudioUnitPlugIn* self, AudioUnitScope scope, AudioUnitElement element);
        OSStatus (*GetPropertyInfo)(AudioUnitPlugIn* self, AudioUnitPropertyID id, AudioUnitScope scope,
                                    AudioUnitElement element, UInt32* outDataSize, Boolean* outWritable);
        OSStatus (*GetProperty)(AudioUnitPlugIn* self, AudioUnitPropertyID id, AudioUnitScope scope,
                                AudioUnitElement element, void* outData, UInt32* ioDataSize);
        OSStatus (*SetProperty)(AudioUnitPlugIn* self, AudioUnitPropertyID id, AudioUnitScope scope,
                                AudioUnitElement element, const void* inData, UInt32 inDataSize);
        OSStatus (*AddPropertyListener)(AudioUnitPlugIn* self, AudioUnitPropertyID id,
                                        AudioUnitPropertyListenerProc proc, void* userData);
        OSStatus (*RemovePropertyListenerWithUserData)(AudioUnitPlugIn* self, AudioUnitPropertyID id,
                                                       AudioUnitPropertyListenerProc proc, void* userData);
        OSStatus (*GetParameter)(AudioUnitPlugIn* self, AudioUnitParameterID id, AudioUnitScope scope,
                                 AudioUnitElement element, AudioUnitParameterValue* outValue);
        OSStatus (*SetParameter)(AudioUnitPlugIn* self, AudioUnitParameterID id, AudioUnitScope scope,
                                 AudioUnitElement element, AudioUnitParameterValue value, UInt32 bufferOffsetInFrames);
        OSStatus (*Render)(AudioUnitPlugIn* self, AudioUnitRenderActionFlags* ioActionFlags,
                           const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                           AudioBufferList* ioData);
        OSStatus (*MIDIEvent)(AudioUnitPlugIn* self, UInt32 status, UInt32 data1, UInt32 data2,
                              UInt32 offsetSampleFrame);
        OSStatus (*SysEx)(AudioUnitPlugIn* self, const UInt8* data, UInt32 length);
        // View components only: the unit's view in the window, under the parent view, at the location with the
        // size; its view out.
        OSStatus (*CarbonViewCreate)(AudioUnitPlugIn* self, AudioComponentInstance unit,
                                     HIToolbox::OpaqueWindowPtr* window, HIToolbox::OpaqueControlRef* parent,
                                     const Float32Point* location, const Float32Point* size,
                                     HIToolbox::OpaqueControlRef** outControl);
    };

    constexpr UInt32 kAudioUnitPlugInTableVersion = 1;

    struct AudioUnitPlugIn
    {
        const AudioUnitPlugInTable* table;
    };

    // The function a bundle exports for each of its units (named by "factoryFunction" in its Info dictionary or in
    // its 'thng' resource): a new instance record of the unit described, or null. Declared extern "C" by the
    // bundle.
    using AudioComponentFactoryFunction = AudioUnitPlugIn* (*)(const AudioComponentDescription* description);
} // namespace Pellam::Platform::AudioUnit
