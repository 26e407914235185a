// The resource maps of bundles, as Audio Unit bundles that declare their units in resources hold them: the text
// read as a bundle's map, every resource of every type its lines name read whole, and the unit records of type
// 'thng' read as the hosts read them (three codes, when the resource holds them).

#include "FuzzSupport.h"

#include "Platform/CoreFoundation/CFBundle.h"
#include "Platform/CoreServices/ResourceManager.h"

#include <sys/utsname.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace CS = Pellam::Platform::CoreServices;

    static FuzzSupport::CScratchFile scratch("Unit.component/Contents/Resources/Unit.rsrc");
    static const std::string bundle = [] {
        const std::filesystem::path folder = std::filesystem::path(scratch.Folder()) / "Unit.component";
        utsname names{};
        uname(&names);
        const std::filesystem::path code = folder / "Contents" / (std::string(names.machine) + "-linux");
        std::filesystem::create_directories(code);
        std::filesystem::create_directories(folder / "Contents" / "Resources");
        std::ofstream(code / "Unit.so").flush();
        return folder.string();
    }();
    scratch.Write(data, size);

    CF::CFBundleRef handle = CF::CFBundleCreate(bundle.c_str(), nullptr);
    if (handle == nullptr)
        FuzzSupport::Fail("the scratch bundle cannot be made");
    const CS::ResFileRefNum file = CS::CFBundleOpenBundleResourceMap(handle);
    if (file != CS::kResFileNotOpened)
    {
        CS::UseResFile(file);
        // The types that the lines name, and the unit records' type whatever the text.
        std::set<CS::ResType> types{('t' << 24) | ('h' << 16) | ('n' << 8) | 'g'};
        const std::string text(reinterpret_cast<const char*>(data), size);
        for (std::size_t line = 0; line < text.size(); line = text.find('\n', line) + 1)
        {
            if (line + 4 <= text.size())
            {
                CS::ResType type = 0;
                for (std::size_t i = 0; i < 4; ++i)
                    type = (type << 8) | static_cast<unsigned char>(text[line + i]);
                types.insert(type);
            }
            if (text.find('\n', line) == std::string::npos)
                break;
        }
        for (const CS::ResType type : types)
        {
            const CF::SInt16 count = CS::Count1Resources(type);
            for (CF::SInt16 index = 1; index <= count; ++index)
            {
                CS::Handle resource = CS::Get1IndResource(type, index);
                if (resource == nullptr)
                    FuzzSupport::Fail("a counted resource cannot be read");
                CS::HLock(resource);
                const long bytes = CS::GetHandleSize(resource);
                volatile unsigned char sum = 0;
                for (long i = 0; i < bytes; ++i)
                    sum = static_cast<unsigned char>(sum + static_cast<unsigned char>((*resource)[i]));
                if (bytes >= 12)
                {
                    CF::UInt32 codes[3];
                    std::memcpy(codes, *resource, sizeof codes);
                }
                CS::HUnlock(resource);
                CS::ReleaseResource(resource);
            }
        }
        CS::CFBundleCloseBundleResourceMap(handle, file);
    }
    CF::CFRelease(handle);
    return 0;
}
