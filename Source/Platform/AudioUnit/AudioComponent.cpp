/*
 * Keeps a process-wide list of audio components, makes instances of them and forwards calls to
 * those instances. Components enter the list either from bundles found in a folder or by direct
 * registration with a factory function; searches then walk the list in order of registration.
 * Making an instance runs the component's factory, loading its bundle's code first if needed, and
 * wraps the plug-in it returns. Nearly every later call goes through one helper that picks an
 * entry of the plug-in's function table, while Open and Close are called directly when an instance
 * is made or disposed of.
 */
#include "Platform/AudioUnit/AudioComponent.h"

#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreServices/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <dirent.h>
#include <stdlib.h>

namespace Pellam::Platform::AudioUnit
{
    namespace
    {
        namespace CF = Pellam::Platform::CoreFoundation;

        // Components are never removed, so the handles given out stay valid for the life of the process.
        struct CComponentRegistry
        {
            // Guards both containers below. It is not recursive, so code that holds it must not
            // call a function that takes it again.
            std::mutex m_Lock;
            // Kept in order of registration. Each component has its own allocation, so growth of
            // the vector moves only the pointers and the addresses handed out as handles do not
            // change.
            std::vector<std::unique_ptr<CAudioComponent>> m_Components;
            // Canonical paths of the bundles already taken in, including those that turned out to
            // hold no usable component.
            std::set<std::string> m_Bundles;
        };

        CComponentRegistry& ComponentRegistry()
        {
            // Allocated once and never deleted, so no destructor runs at exit and handles still
            // work in code that runs during shutdown.
            static auto* registry = new CComponentRegistry;
            return *registry;
        }

        bool ComponentMatches(const AudioComponentDescription& found, const AudioComponentDescription& wanted)
        {
            // A zero field in the wanted description matches anything, so an all-zero description
            // finds every component. The flags take no part in the comparison.
            return (wanted.componentType == 0 || wanted.componentType == found.componentType) &&
                   (wanted.componentSubType == 0 || wanted.componentSubType == found.componentSubType) &&
                   (wanted.componentManufacturer == 0 || wanted.componentManufacturer == found.componentManufacturer);
        }

        // The first four bytes of a text, from the most significant byte down; 0 when it is not a text.
        OSType ComponentCodeOfText(CFTypeRef value)
        {
            if (CF::CFGetTypeID(value) != CF::kCFStringTypeID)
                return 0;
            const std::string& text = static_cast<CFStringRef>(value)->GetUTF8();
            OSType code = 0;
            // "aumu" gives 0x61756D75. A shorter text is filled with zero bytes at the low end, so
            // "ab" gives 0x61620000, and anything past the fourth byte is ignored.
            for (std::size_t i = 0; i < 4; ++i)
                code = (code << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
            return code;
        }

        std::string ComponentTextOf(CFTypeRef value)
        {
            return CF::CFGetTypeID(value) == CF::kCFStringTypeID ? static_cast<CFStringRef>(value)->GetUTF8()
                                                                 : std::string();
        }

        // One entry as read from a bundle, before it is registered. Both readers below produce
        // this form, so the registration code need not know where an entry came from.
        struct CFoundComponent
        {
            AudioComponentDescription m_Description{};
            std::string m_Name;
            std::string m_Factory;
            UInt32 m_Version = 0;
        };

        // Reads the "AudioComponents" array of the bundle's information dictionary. A missing or
        // wrongly typed list gives no entries, and an item that is not a dictionary is passed over
        // without giving up the rest.
        std::vector<CFoundComponent> ComponentsOfInfoDictionary(CF::CFBundleRef bundle)
        {
            std::vector<CFoundComponent> found;
            const CF::CDictionary* info = CF::CFBundleGetInfoDictionary(bundle);
            CFTypeRef list = info != nullptr ? info->Find("AudioComponents") : nullptr;
            if (CF::CFGetTypeID(list) != CF::kCFArrayTypeID)
                return found;
            for (CFTypeRef item : static_cast<CF::CFArrayRef>(list)->GetValues())
            {
                if (CF::CFGetTypeID(item) != CF::kCFDictionaryTypeID)
                    continue;
                const auto* entry = static_cast<CF::CFDictionaryRef>(item);
                CFoundComponent component;
                component.m_Description.componentType = ComponentCodeOfText(entry->Find("type"));
                component.m_Description.componentSubType = ComponentCodeOfText(entry->Find("subtype"));
                component.m_Description.componentManufacturer = ComponentCodeOfText(entry->Find("manufacturer"));
                component.m_Name = ComponentTextOf(entry->Find("name"));
                component.m_Factory = ComponentTextOf(entry->Find("factoryFunction"));
                // Stays 0 when the entry has no version or one that is not a number.
                SInt32 version = 0;
                if (CF::CFGetTypeID(entry->Find("version")) == CF::kCFNumberTypeID)
                    CF::CFNumberGetValue(static_cast<CF::CFNumberRef>(entry->Find("version")), CF::kCFNumberSInt32Type,
                                         &version);
                component.m_Version = static_cast<UInt32>(version);
                // The factory name is the one required field: without it there would be no
                // function to look up when an instance is made. Missing codes stay 0 and a missing
                // name stays empty.
                if (!component.m_Factory.empty())
                    found.push_back(std::move(component));
            }
            return found;
        }

        // Reads the same facts from the bundle's 'thng' resources. Each one is taken as three
        // four-byte codes followed by two NUL-terminated texts, the name and the factory function.
        // These entries carry no version, so it stays 0.
        std::vector<CFoundComponent> ComponentsOfResources(CF::CFBundleRef bundle)
        {
            namespace CS = Pellam::Platform::CoreServices;
            std::vector<CFoundComponent> found;
            const CS::ResFileRefNum file = CS::CFBundleOpenBundleResourceMap(bundle);
            if (file == CS::kResFileNotOpened)
                return found;
            // Count1Resources and Get1IndResource look only at the current resource file, so the
            // bundle's file has to be made current first.
            CS::UseResFile(file);
            constexpr CS::ResType thng = FourCC("thng");
            const SInt16 count = CS::Count1Resources(thng);
            // Resource indexes run from 1 to count inclusive.
            for (SInt16 i = 1; i <= count; ++i)
            {
                CS::Handle handle = CS::Get1IndResource(thng, i);
                if (handle == nullptr)
                    continue;
                const auto size = static_cast<std::size_t>(CS::GetHandleSize(handle));
                const char* bytes = *handle;
                CFoundComponent component;
                // The three codes take 12 bytes. A smaller resource is skipped but still released
                // below.
                if (size >= 3 * sizeof(OSType))
                {
                    std::memcpy(&component.m_Description.componentType, bytes, sizeof(OSType));
                    std::memcpy(&component.m_Description.componentSubType, bytes + 4, sizeof(OSType));
                    std::memcpy(&component.m_Description.componentManufacturer, bytes + 8, sizeof(OSType));
                    const char* name = bytes + 12;
                    const char* end = bytes + size;
                    // Both searches stop at the end of the resource, so a text without its NUL is
                    // never read past the data; such an entry is dropped, as is one with an empty
                    // factory name.
                    const char* nameEnd = std::find(name, end, '\0');
                    if (nameEnd != end)
                    {
                        const char* factory = nameEnd + 1;
                        const char* factoryEnd = std::find(factory, end, '\0');
                        if (factoryEnd != end && factoryEnd != factory)
                        {
                            // The texts are copied here because bytes points into the resource,
                            // which is released at the end of this pass.
                            component.m_Name.assign(name, nameEnd);
                            component.m_Factory.assign(factory, factoryEnd);
                            found.push_back(std::move(component));
                        }
                    }
                }
                CS::ReleaseResource(handle);
            }
            CS::CFBundleCloseBundleResourceMap(bundle, file);
            return found;
        }

        // Calls one entry of the unit's function table, chosen by a pointer to member, with the
        // plug-in itself as first argument. A null unit gives kAudio_ParamError and an empty table
        // entry gives kAudio_UnimplementedError, so the wrappers below need only check the
        // arguments they insist on themselves.
        template <class F, class... A> OSStatus CallAudioUnit(AudioUnit unit, F AudioUnitPlugInTable::*entry, A... args)
        {
            if (unit == nullptr)
                return kAudio_ParamError;
            AudioUnitPlugIn* plugIn = unit->GetPlugIn();
            const F function = plugIn->table->*entry;
            if (function == nullptr)
                return kAudio_UnimplementedError;
            return function(plugIn, args...);
        }

        // The values of a factory-presets array.
        class CAUPresetValue final : public CF::CTypeObject
        {
        public:
            // Holds its own reference to the name, given back in the destructor, so the preset
            // stays usable after the caller releases the original.
            explicit CAUPresetValue(const AUPreset& preset) : m_Preset{preset.presetNumber, preset.presetName}
            {
                CF::CFRetain(m_Preset.presetName);
            }
            ~CAUPresetValue() override { CF::CFRelease(m_Preset.presetName); }
            const AUPreset& GetPreset() const { return m_Preset; }

            // Distinguishes these values from other objects in an array. AUPresetArrayGetPreset
            // casts only after comparing it, so no other type may use the same number.
            static constexpr CF::CFTypeID kTypeID = 64;

        private:
            CF::CFTypeID GetTypeID() const override { return kTypeID; }

            AUPreset m_Preset;
        };
    } // namespace

    // The result points into the value held by the array, not to a copy, so it must not be used
    // after the array has let go of that value. An element of another type gives null.
    const AUPreset* AUPresetArrayGetPreset(CFArrayRef presets, CF::CFIndex index)
    {
        CFTypeRef value = CF::CFArrayGetValueAtIndex(presets, index);
        if (CF::CFGetTypeID(value) != CAUPresetValue::kTypeID)
            return nullptr;
        return &static_cast<const CAUPresetValue*>(value)->GetPreset();
    }

    CFArrayRef AUPresetArrayCreate(const AUPreset* presets, CF::CFIndex count)
    {
        // A null pointer is accepted together with a count of 0 and gives an empty array.
        if (count < 0 || (presets == nullptr && count > 0))
            return nullptr;
        CF::CFMutableArrayRef array = CF::CFArrayCreateMutable();
        for (CF::CFIndex i = 0; i < count; ++i)
        {
            const auto* value = new CAUPresetValue(presets[i]);
            CF::CFArrayAppendValue(array, value);
            // Gives up the reference that came with new; from here on the array keeps the value
            // alive.
            CF::CFRelease(value);
        }
        return array;
    }

    // Registers the components of each bundle directly inside folder whose name ends in
    // ".component", and returns how many components were added, not how many bundles. A folder
    // that cannot be opened adds none, and a second call for the same folder skips the bundles it
    // already knows.
    int AudioComponentRegistryAddFolder(const char* folder)
    {
        if (folder == nullptr || *folder == '\0')
            return 0;
        std::vector<std::string> names;
        if (DIR* directory = opendir(folder))
        {
            while (const dirent* entry = readdir(directory))
            {
                const std::string name = entry->d_name;
                constexpr std::string_view extension = ".component";
                // The strict comparison leaves out a file named just ".component" and keeps the
                // subtraction below from wrapping round.
                if (name.size() > extension.size() &&
                    name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                    names.push_back(name);
            }
            closedir(directory);
        }
        // readdir returns names in no set order. Sorting makes the order of registration, and with
        // it the order of search results, the same from run to run.
        std::sort(names.begin(), names.end());
        int added = 0;
        CComponentRegistry& registry = ComponentRegistry();
        for (const std::string& name : names)
        {
            const std::string path = std::string(folder) + "/" + name;
            // Resolving links and relative parts gives one path per bundle, so a bundle reached
            // through two folders is registered once. realpath allocates the text with malloc,
            // hence free as the deleter.
            std::unique_ptr<char, decltype(&std::free)> canonical(realpath(path.c_str(), nullptr), &std::free);
            if (canonical == nullptr)
                continue;
            {
                // An early check that spares opening a known bundle. The lock is dropped again so
                // that other threads are not held up while the bundle is read.
                const std::lock_guard<std::mutex> lock(registry.m_Lock);
                if (registry.m_Bundles.count(canonical.get()) != 0)
                    continue;
            }
            CF::CFBundleRef bundle = CF::CFBundleCreate(canonical.get(), nullptr);
            // The path is not recorded in this case, so a later call tries the bundle again.
            if (bundle == nullptr)
                continue;
            // Both lists count: a bundle may carry units of either generation.
            std::vector<CFoundComponent> found = ComponentsOfInfoDictionary(bundle);
            for (CFoundComponent& unit : ComponentsOfResources(bundle))
                found.push_back(std::move(unit));
            const std::lock_guard<std::mutex> lock(registry.m_Lock);
            // Another thread may have registered the same bundle while the lock was free. This
            // insertion decides: whoever comes second throws away what it read. The lock is then
            // held until all components of the bundle are in the list, so no search sees only some
            // of them.
            if (!registry.m_Bundles.insert(canonical.get()).second)
            {
                CF::CFRelease(bundle);
                continue;
            }
            for (CFoundComponent& unit : found)
            {
                auto component = std::unique_ptr<CAudioComponent>(new CAudioComponent);
                component->m_Description = unit.m_Description;
                component->m_Name = std::move(unit.m_Name);
                component->m_Version = unit.m_Version;
                component->m_FactoryName = std::move(unit.m_Factory);
                // Each component holds its own reference to the bundle, as its code is loaded from
                // there later. The reference from CFBundleCreate is released after the loop.
                component->m_Bundle = static_cast<CF::CFBundleRef>(const_cast<CF::CTypeObject*>(CF::CFRetain(bundle)));
                registry.m_Components.push_back(std::move(component));
                ++added;
            }
            CF::CFRelease(bundle);
        }
        return added;
    }

    // Adds a component whose factory is already in memory, so it needs neither a bundle nor a
    // function name. Nothing checks for duplicates: registering the same description twice gives
    // two components.
    AudioComponent AudioComponentRegister(const AudioComponentDescription* description, CFStringRef name,
                                          UInt32 version, AudioComponentFactoryFunction factory)
    {
        if (description == nullptr || factory == nullptr)
            return nullptr;
        auto component = std::unique_ptr<CAudioComponent>(new CAudioComponent);
        component->m_Description = *description;
        // The flag fields are cleared whatever the caller passed, which leaves them as they are
        // for components read from bundles.
        component->m_Description.componentFlags = 0;
        component->m_Description.componentFlagsMask = 0;
        component->m_Name = name != nullptr ? name->GetUTF8() : std::string();
        component->m_Version = version;
        component->m_Factory = factory;
        CComponentRegistry& registry = ComponentRegistry();
        const std::lock_guard<std::mutex> lock(registry.m_Lock);
        registry.m_Components.push_back(std::move(component));
        return registry.m_Components.back().get();
    }

    // Returns the first match after component, or the first of all when component is null. To list
    // all matches, pass each result back in until null comes out. A handle that is not in the list
    // also gives null, the same answer as the end of the list.
    AudioComponent AudioComponentFindNext(AudioComponent component, const AudioComponentDescription* description)
    {
        if (description == nullptr)
            return nullptr;
        CComponentRegistry& registry = ComponentRegistry();
        const std::lock_guard<std::mutex> lock(registry.m_Lock);
        auto& components = registry.m_Components;
        auto it = components.begin();
        if (component != nullptr)
        {
            it = std::find_if(components.begin(), components.end(),
                              [component](const auto& item) { return item.get() == component; });
            if (it == components.end())
                return nullptr;
            ++it;
        }
        for (; it != components.end(); ++it)
            if (ComponentMatches((*it)->m_Description, *description))
                return it->get();
        return nullptr;
    }

    // Takes no lock itself, since AudioComponentFindNext locks on each step and the mutex cannot
    // be taken twice. A component registered during the count may therefore be included. A null
    // description gives 0.
    UInt32 AudioComponentCount(const AudioComponentDescription* description)
    {
        UInt32 count = 0;
        for (AudioComponent c = AudioComponentFindNext(nullptr, description); c != nullptr;
             c = AudioComponentFindNext(c, description))
            ++count;
        return count;
    }

    // Reads without the lock, as do the two functions below: these fields are filled in before a
    // component enters the list and are not written here afterwards.
    OSStatus AudioComponentGetDescription(AudioComponent component, AudioComponentDescription* description)
    {
        if (component == nullptr || description == nullptr)
            return kAudio_ParamError;
        *description = component->m_Description;
        return noErr;
    }

    // The caller receives a new string and has to release it.
    OSStatus AudioComponentCopyName(AudioComponent component, CFStringRef* name)
    {
        if (component == nullptr || name == nullptr)
            return kAudio_ParamError;
        *name = CF::CFStringCreateWithCString(component->m_Name.c_str(), CF::kCFStringEncodingUTF8);
        return *name != nullptr ? noErr : kAudio_ParamError;
    }

    OSStatus AudioComponentGetVersion(AudioComponent component, UInt32* version)
    {
        if (component == nullptr || version == nullptr)
            return kAudio_ParamError;
        *version = component->m_Version;
        return noErr;
    }

    OSStatus AudioComponentInstanceNew(AudioComponent component, AudioComponentInstance* instance)
    {
        // Cleared before anything can fail, so after an error the caller finds null rather than an
        // old handle.
        if (instance != nullptr)
            *instance = nullptr;
        if (component == nullptr || instance == nullptr)
            return kAudio_ParamError;
        AudioComponentFactoryFunction factory = component->m_Factory;
        // Only components found in bundles get here; registered ones bring their factory along.
        // The bundle's code is thus loaded when the first instance is wanted, not when the folder
        // is scanned. The address is not stored in the component, so the lookup is repeated for
        // each instance.
        if (factory == nullptr)
        {
            if (!CF::CFBundleLoadExecutable(component->m_Bundle))
                return kAudioUnitErr_FailedInitialization;
            void* address =
                CF::CFBundleGetFunctionPointerForName(component->m_Bundle, component->m_FactoryName.c_str());
            if (address == nullptr)
                return kAudioUnitErr_FailedInitialization;
            factory = reinterpret_cast<AudioComponentFactoryFunction>(address);
        }
        AudioUnitPlugIn* plugIn = factory(&component->m_Description);
        if (plugIn == nullptr)
            return kAudioUnitErr_FailedInitialization;
        const AudioUnitPlugInTable* table = plugIn->table;
        // Without Close the instance could never be freed: such a unit is refused (and leaks its one record).
        if (table == nullptr || table->version != kAudioUnitPlugInTableVersion || table->Close == nullptr)
            return kAudioUnitErr_FailedInitialization;
        // Made before Open is called, because the plug-in receives this handle as its own
        // identity.
        auto* made = new CAudioComponentInstance(component, plugIn);
        // Open is optional. If it fails, the plug-in is closed and the wrapper deleted, and the
        // plug-in's own error code goes back to the caller.
        if (table->Open != nullptr)
        {
            const OSStatus opened = table->Open(plugIn, made);
            if (opened != noErr)
            {
                table->Close(plugIn);
                delete made;
                return opened;
            }
        }
        *instance = made;
        return noErr;
    }

    // Close runs while the wrapper still exists, and the wrapper is deleted even when Close
    // reports an error. The handle is therefore finished after this call whatever the status, and
    // calling again to retry is not allowed.
    OSStatus AudioComponentInstanceDispose(AudioComponentInstance instance)
    {
        if (instance == nullptr)
            return kAudio_ParamError;
        const OSStatus closed = instance->m_PlugIn->table->Close(instance->m_PlugIn);
        delete instance;
        return closed;
    }

    AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance instance)
    {
        return instance != nullptr ? instance->GetComponent() : nullptr;
    }

    // Whether a unit is initialized is not tracked here. Calls are passed on in whatever order
    // they come, and it is left to the plug-in to refuse one that comes too early.
    OSStatus AudioUnitInitialize(AudioUnit unit)
    {
        return CallAudioUnit(unit, &AudioUnitPlugInTable::Initialize);
    }

    OSStatus AudioUnitUninitialize(AudioUnit unit)
    {
        return CallAudioUnit(unit, &AudioUnitPlugInTable::Uninitialize);
    }

    OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element)
    {
        return CallAudioUnit(unit, &AudioUnitPlugInTable::Reset, scope, element);
    }

    OSStatus AudioUnitCarbonViewCreate(AudioUnitCarbonView view, AudioUnit unit, HIToolbox::OpaqueWindowPtr* window,
                                       HIToolbox::OpaqueControlRef* parent, const Float32Point* location,
                                       const Float32Point* size, HIToolbox::OpaqueControlRef** outControl)
    {
        if (outControl == nullptr)
            return kAudio_ParamError;
        *outControl = nullptr;
        // The call goes to the view's table, with the unit it is to show as an ordinary argument.
        // Both are of the same handle type, so swapping them would still compile.
        return CallAudioUnit(view, &AudioUnitPlugInTable::CarbonViewCreate, unit, window, parent, location, size,
                             outControl);
    }

    OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                      AudioUnitElement element, UInt32* outDataSize, Boolean* outWritable)
    {
        // The two output pointers are passed on unchecked; what null means for them is up to the
        // plug-in.
        return CallAudioUnit(unit, &AudioUnitPlugInTable::GetPropertyInfo, id, scope, element, outDataSize,
                             outWritable);
    }

    OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, void* outData, UInt32* ioDataSize)
    {
        // The size is required, whereas outData may be null and is passed on as it is.
        if (ioDataSize == nullptr)
            return kAudio_ParamError;
        return CallAudioUnit(unit, &AudioUnitPlugInTable::GetProperty, id, scope, element, outData, ioDataSize);
    }

    OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, const void* inData, UInt32 inDataSize)
    {
        return CallAudioUnit(unit, &AudioUnitPlugInTable::SetProperty, id, scope, element, inData, inDataSize);
    }

    OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                          void* userData)
    {
        if (proc == nullptr)
            return kAudio_ParamError;
        return CallAudioUnit(unit, &AudioUnitPlugInTable::AddPropertyListener, id, proc, userData);
    }

    // Passes on both the procedure and its user data, so the same pair that was given when adding
    // the listener should be given here.
    OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID id,
                                                         AudioUnitPropertyListenerProc proc, void* userData)
    {
        return CallAudioUnit(unit, &AudioUnitPlugInTable::RemovePropertyListenerWithUserData, id, proc, userData);
    }

    OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                                   AudioUnitElement element, AudioUnitParameterValue* outValue)
    {
        if (outValue == nullptr)
            return kAudio_ParamError;
        return CallAudioUnit(unit, &AudioUnitPlugInTable::GetParameter, id, scope, element, outValue);
    }

    OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                                   AudioUnitElement element, AudioUnitParameterValue value, UInt32 bufferOffsetInFrames)
    {
        return CallAudioUnit(unit, &AudioUnitPlugInTable::SetParameter, id, scope, element, value,
                             bufferOffsetInFrames);
    }

    OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                             const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                             AudioBufferList* ioData)
    {
        // Checked before the table is consulted, so missing buffers give kAudio_ParamError even
        // for a unit that has no Render entry. ioActionFlags may be null and is passed on that
        // way.
        if (inTimeStamp == nullptr || ioData == nullptr)
            return kAudio_ParamError;
        return CallAudioUnit(unit, &AudioUnitPlugInTable::Render, ioActionFlags, inTimeStamp, inOutputBusNumber,
                             inNumberFrames, ioData);
    }

    OSStatus MusicDeviceMIDIEvent(AudioUnit unit, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame)
    {
        return CallAudioUnit(unit, &AudioUnitPlugInTable::MIDIEvent, status, data1, data2, offsetSampleFrame);
    }

    OSStatus MusicDeviceSysEx(AudioUnit unit, const UInt8* data, UInt32 length)
    {
        // An empty message may come with a null pointer; only null with a length above 0 is
        // refused.
        if (data == nullptr && length > 0)
            return kAudio_ParamError;
        return CallAudioUnit(unit, &AudioUnitPlugInTable::SysEx, data, length);
    }
} // namespace Pellam::Platform::AudioUnit
