/*
 * Moves a hosted unit's class information between the unit and a property-list file. Load runs
 * from path to URL, bytes, property list and unit, and Save runs the other way. Both give up
 * before touching the file when there is no URL or no unit, and both release the Core Foundation
 * objects they obtained before returning.
 */
#include "Pellam/Audio/AUHost/CAUPresetFile.h"

#include "Pellam/Audio/PluginHost/HostedPresetsFolder.h"
#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/CoreFoundation/CFPropertyList.h"
#include "Platform/CoreFoundation/CFURL.h"

namespace Pellam::Audio::AUHost
{
    namespace AUPresetFileDetail
    {
        namespace CF = Platform::CoreFoundation;

        // The file URL of a UTF-8 path; null when there is none. The caller releases it.
        CF::CFURLRef MakeFileURL(const char* path)
        {
            if (path == nullptr)
                return nullptr;
            // The Create functions hand over a reference that the caller must release. The URL
            // does not depend on the caller's reference to the text, so the text goes as soon as
            // the URL exists.
            CF::CFStringRef text = CF::CFStringCreateWithCString(path, CF::kCFStringEncodingUTF8);
            if (text == nullptr)
                return nullptr;
            CF::CFURLRef url = CF::CFURLCreateWithFileSystemPath(text, CF::kCFURLPOSIXPathStyle, false);
            CF::CFRelease(text);
            return url;
        }
    } // namespace AUPresetFileDetail

    CAUPresetFile::CAUPresetFile(Platform::AudioUnit::AudioUnit unit)
        : m_audioUnit(unit), m_defaultFolder(PluginHost::GetHostedPresetsFolder())
    {}

    bool CAUPresetFile::Load(const char* path)
    {
        namespace CF = Platform::CoreFoundation;
        namespace AU = Platform::AudioUnit;
        CF::CFURLRef url = AUPresetFileDetail::MakeFileURL(path);
        if (url == nullptr || m_audioUnit == nullptr)
        {
            CF::CFRelease(url);
            return false;
        }
        CF::CFDataRef data = nullptr;
        CF::CFPropertyListRef list = nullptr;
        // A failed read or parse leaves list null, which skips the unit and makes the answer
        // false.
        if (CF::CFURLCreateDataAndPropertiesFromResource(url, &data, nullptr))
            list = CF::CFPropertyListCreateWithData(data, CF::kCFPropertyListImmutable, nullptr);
        bool accepted = false;
        // The property's value is the reference itself, so the call takes the address of list and
        // the size of a pointer, not the size of the data.
        if (list != nullptr)
            accepted = AU::AudioUnitSetProperty(m_audioUnit, AU::kAudioUnitProperty_ClassInfo,
                                                AU::kAudioUnitScope_Global, 0, &list, sizeof list) == AU::noErr;
        CF::CFRelease(list);
        CF::CFRelease(data);
        CF::CFRelease(url);
        return accepted;
    }

    bool CAUPresetFile::Save(const char* path)
    {
        namespace CF = Platform::CoreFoundation;
        namespace AU = Platform::AudioUnit;
        CF::CFURLRef url = AUPresetFileDetail::MakeFileURL(path);
        if (url == nullptr || m_audioUnit == nullptr)
        {
            CF::CFRelease(url);
            return false;
        }
        CF::CFPropertyListRef list = nullptr;
        AU::UInt32 size = sizeof list;
        bool written = false;
        // On input size is the room at &list. The reference the unit returns belongs to the
        // caller, hence the release after writing.
        if (AU::AudioUnitGetProperty(m_audioUnit, AU::kAudioUnitProperty_ClassInfo, AU::kAudioUnitScope_Global, 0,
                                     &list, &size) == AU::noErr &&
            list != nullptr)
        {
            CF::CFDataRef data = CF::CFPropertyListCreateData(list, CF::kCFPropertyListXMLFormat_v1_0);
            // Success needs both the XML conversion and the write.
            written = data != nullptr && CF::CFURLWriteDataAndPropertiesToResource(url, data, nullptr);
            CF::CFRelease(data);
        }
        CF::CFRelease(list);
        CF::CFRelease(url);
        return written;
    }
} // namespace Pellam::Audio::AUHost
