#pragma once

#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreFoundation/CFBundle.h"

#include <string>

namespace Pellam::Platform::AudioUnit
{
    // ---- The registry of the process's units

    // Registers the units of every bundle "<Name>.component" directly inside folder, once per bundle however often
    // its folder is added. A bundle lists its units in its Info dictionary under "AudioComponents", an array of
    // dictionaries {"type", "subtype", "manufacturer": four-character texts, "name": text, "factoryFunction": the
    // exported factory's name, "version": integer (optional)}, and in its resources of type 'thng'
    // (CoreServices/ResourceManager.h), whose bytes are the type, subtype and manufacturer words, then the name and
    // the factory's name as zero-terminated texts. Entries that break these rules are skipped. Returns
    // the number of units registered.
    PELLAM_PLATFORM_API int AudioComponentRegistryAddFolder(const char* folder);

    // Registers a unit whose code is already in the process; the component found for it.
    PELLAM_PLATFORM_API AudioComponent AudioComponentRegister(const AudioComponentDescription* description,
                                                              CFStringRef name, UInt32 version,
                                                              AudioComponentFactoryFunction factory);

    // The next registered unit after component (null: the first) matching description, whose zero fields match
    // anything; null when none.
    PELLAM_PLATFORM_API AudioComponent AudioComponentFindNext(AudioComponent component,
                                                              const AudioComponentDescription* description);
    PELLAM_PLATFORM_API UInt32 AudioComponentCount(const AudioComponentDescription* description);
    PELLAM_PLATFORM_API OSStatus AudioComponentGetDescription(AudioComponent component,
                                                              AudioComponentDescription* description);
    // The unit's name ("Maker: Unit" by convention), a new string for the caller.
    PELLAM_PLATFORM_API OSStatus AudioComponentCopyName(AudioComponent component, CFStringRef* name);
    PELLAM_PLATFORM_API OSStatus AudioComponentGetVersion(AudioComponent component, UInt32* version);

    // Loads the unit's code and makes an instance, opened, not initialised.
    PELLAM_PLATFORM_API OSStatus AudioComponentInstanceNew(AudioComponent component, AudioComponentInstance* instance);
    // Closes the instance; the handle is invalid afterwards.
    PELLAM_PLATFORM_API OSStatus AudioComponentInstanceDispose(AudioComponentInstance instance);
    PELLAM_PLATFORM_API AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance instance);

    // ---- Calls on an instance: forwarded to its table (kAudio_ParamError for a null unit)

    PELLAM_PLATFORM_API OSStatus AudioUnitInitialize(AudioUnit unit);
    PELLAM_PLATFORM_API OSStatus AudioUnitUninitialize(AudioUnit unit);
    PELLAM_PLATFORM_API OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element);
    PELLAM_PLATFORM_API OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                                          AudioUnitElement element, UInt32* outDataSize,
                                                          Boolean* outWritable);
    PELLAM_PLATFORM_API OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                                      AudioUnitElement element, void* outData, UInt32* ioDataSize);
    PELLAM_PLATFORM_API OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                                      AudioUnitElement element, const void* inData, UInt32 inDataSize);
    PELLAM_PLATFORM_API OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id,
                                                              AudioUnitPropertyListenerProc proc, void* userData);
    PELLAM_PLATFORM_API OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID id,
                                                                             AudioUnitPropertyListenerProc proc,
                                                                             void* userData);
    PELLAM_PLATFORM_API OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                                                       AudioUnitElement element, AudioUnitParameterValue* outValue);
    PELLAM_PLATFORM_API OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                                                       AudioUnitElement element, AudioUnitParameterValue value,
                                                       UInt32 bufferOffsetInFrames);
    PELLAM_PLATFORM_API OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                                                 const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                                 UInt32 inNumberFrames, AudioBufferList* ioData);
    PELLAM_PLATFORM_API OSStatus MusicDeviceMIDIEvent(AudioUnit unit, UInt32 status, UInt32 data1, UInt32 data2,
                                                      UInt32 offsetSampleFrame);
    PELLAM_PLATFORM_API OSStatus MusicDeviceSysEx(AudioUnit unit, const UInt8* data, UInt32 length);

    // A view component's instance makes the unit's view (kAudio_UnimplementedError from a component that is not
    // one); kAudio_ParamError for a null view or control out.
    PELLAM_PLATFORM_API OSStatus AudioUnitCarbonViewCreate(AudioUnitCarbonView view, AudioUnit unit,
                                                           HIToolbox::OpaqueWindowPtr* window,
                                                           HIToolbox::OpaqueControlRef* parent,
                                                           const Float32Point* location, const Float32Point* size,
                                                           HIToolbox::OpaqueControlRef** outControl);

    class PELLAM_PLATFORM_API CAudioComponent
    {
    public:
        CAudioComponent(const CAudioComponent&) = delete;
        CAudioComponent& operator=(const CAudioComponent&) = delete;

    private:
        friend AudioComponent AudioComponentRegister(const AudioComponentDescription* description, CFStringRef name,
                                                     UInt32 version, AudioComponentFactoryFunction factory);
        friend int AudioComponentRegistryAddFolder(const char* folder);
        friend AudioComponent AudioComponentFindNext(AudioComponent component,
                                                     const AudioComponentDescription* description);
        friend OSStatus AudioComponentGetDescription(AudioComponent component, AudioComponentDescription* description);
        friend OSStatus AudioComponentCopyName(AudioComponent component, CFStringRef* name);
        friend OSStatus AudioComponentGetVersion(AudioComponent component, UInt32* version);
        friend OSStatus AudioComponentInstanceNew(AudioComponent component, AudioComponentInstance* instance);

        CAudioComponent() = default;

        AudioComponentDescription m_Description{};
        std::string m_Name;
        UInt32 m_Version = 0;
        // Either a factory in the process, or a bundle (retained) and the name of the factory it exports.
        AudioComponentFactoryFunction m_Factory = nullptr;
        CoreFoundation::CFBundleRef m_Bundle = nullptr;
        std::string m_FactoryName;
    };

    class PELLAM_PLATFORM_API CAudioComponentInstance
    {
    public:
        CAudioComponentInstance(const CAudioComponentInstance&) = delete;
        CAudioComponentInstance& operator=(const CAudioComponentInstance&) = delete;

        AudioUnitPlugIn* GetPlugIn() const { return m_PlugIn; }
        AudioComponent GetComponent() const { return m_Component; }

    private:
        friend OSStatus AudioComponentInstanceNew(AudioComponent component, AudioComponentInstance* instance);
        friend OSStatus AudioComponentInstanceDispose(AudioComponentInstance instance);

        CAudioComponentInstance(AudioComponent component, AudioUnitPlugIn* plugIn)
            : m_Component(component), m_PlugIn(plugIn)
        {}
        ~CAudioComponentInstance() = default;

        AudioComponent const m_Component;
        AudioUnitPlugIn* const m_PlugIn;
    };
} // namespace Pellam::Platform::AudioUnit
