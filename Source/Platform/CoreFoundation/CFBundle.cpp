/*
 * Finds a bundle's shared object on disk, keeps one shared CBundle per canonical path, and loads
 * its code and Info dictionary on demand. Creation resolves the path and looks it up in the
 * registry; the last release takes the bundle out again and closes its library. The registry,
 * library handle and cached dictionary are guarded by CObjectsLock, while file reading, dlopen and
 * the closing of a surplus handle happen outside it. A function can be looked up only after the
 * executable has been loaded.
 */
#include "Platform/CoreFoundation/CFBundle.h"

#include "Platform/CoreFoundation/CFPropertyList.h"

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace Pellam::Platform::CoreFoundation
{
    namespace
    {
        // Bundles by canonical path; guarded by CObjectsLock. Never destroyed, as bundles outlive static
        // destruction.
        std::unordered_map<std::string, CBundle*>& Registry()
        {
            static auto* registry = new std::unordered_map<std::string, CBundle*>;
            return *registry;
        }

        std::string MachineName()
        {
            utsname names{};
            if (uname(&names) != 0)
                return std::string();
            const std::string machine = names.machine;
            // The 32-bit x86 names share one folder: i686 becomes i386, so the search goes to
            // Contents/i386-linux.
            if (machine == "i486" || machine == "i586" || machine == "i686")
                return "i386";
            return machine;
        }

        std::string CanonicalPath(const char* path)
        {
            // realpath allocates the result with malloc, hence std::free. It fails for a path that
            // does not exist, and it resolves links and relative parts, so different spellings of
            // one path reach the same registry entry.
            std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path, nullptr), &std::free);
            return resolved != nullptr ? std::string(resolved.get()) : std::string();
        }

        bool IsRegularFile(const std::string& path)
        {
            struct stat status = {};
            return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
        }

        // The shared object of the bundle at a canonical path; empty when it has none.
        std::string FindExecutable(const std::string& bundlePath)
        {
            struct stat status = {};
            if (stat(bundlePath.c_str(), &status) != 0)
                return std::string();
            // A plain file is its own executable. The two paths of the bundle are then equal,
            // which is how CFBundleGetInfoDictionary recognises this case.
            if (S_ISREG(status.st_mode))
                return bundlePath;
            if (!S_ISDIR(status.st_mode))
                return std::string();

            const std::string machine = MachineName();
            if (machine.empty())
                return std::string();
            std::string name = bundlePath.substr(bundlePath.rfind('/') + 1);
            // Only the last extension is cut, and a leading dot is kept. On x86_64,
            // /plugins/Gain.2.vst3 gives /plugins/Gain.2.vst3/Contents/x86_64-linux/Gain.2.so.
            const std::size_t dot = name.rfind('.');
            if (dot != std::string::npos && dot > 0)
                name.resize(dot);
            std::string executable = bundlePath + "/Contents/" + machine + "-linux/" + name + ".so";
            return IsRegularFile(executable) ? executable : std::string();
        }
    } // namespace

    CBundle::CBundle(std::string path, std::string executablePath)
        : m_Path(std::move(path)), m_ExecutablePath(std::move(executablePath))
    {}

    CBundle::~CBundle()
    {
        CFRelease(m_InfoDictionary);
        if (m_Handle != nullptr)
            dlclose(m_Handle);
    }

    // CFRelease calls this in the same locked section in which the count reaches 0, and
    // CFBundleCreate finds and retains under that lock, so a lookup never returns a bundle that is
    // about to be deleted.
    void CBundle::Unregister() const
    {
        auto& registry = Registry();
        const auto found = registry.find(m_Path);
        if (found != registry.end() && found->second == this)
            registry.erase(found);
    }

    // Every non-null result carries a reference the caller must release, whether the bundle is new
    // or already registered; created, if given, becomes true only for a new one.
    CFBundleRef CFBundleCreate(const char* path, bool* created)
    {
        if (created != nullptr)
            *created = false;
        if (path == nullptr || *path == '\0')
            return nullptr;
        std::string canonical = CanonicalPath(path);
        if (canonical.empty())
            return nullptr;
        std::string executable = FindExecutable(canonical);
        if (executable.empty())
            return nullptr;

        // Held from lookup to insertion, so that two threads cannot register two bundles for one
        // path. CFRetain takes the lock again, which works because it is recursive.
        const CObjectsLock lock;
        auto& registry = Registry();
        if (const auto found = registry.find(canonical); found != registry.end())
        {
            CFRetain(found->second);
            return found->second;
        }
        // The registry holds no reference: the bundle leaves it when its last holder releases it.
        CBundle* bundle = new CBundle(canonical, std::move(executable));
        // If the insertion throws, nothing else owns the new bundle yet, so it is deleted here.
        try
        {
            registry.emplace(std::move(canonical), bundle);
        }
        catch (...)
        {
            delete bundle;
            throw;
        }
        if (created != nullptr)
            *created = true;
        return bundle;
    }

    CFBundleRef CFBundleCreate(CFURLRef url)
    {
        return url != nullptr ? CFBundleCreate(url->GetPath().c_str(), nullptr) : nullptr;
    }

    CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
    {
        if (bundle == nullptr)
            return nullptr;
        return CFURLCreateFromFileSystemRepresentation(reinterpret_cast<const UInt8*>(bundle->m_Path.data()),
                                                       static_cast<CFIndex>(bundle->m_Path.size()), true);
    }

    // The result belongs to the bundle and is not retained for the caller, so it lasts only as
    // long as the bundle does.
    CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle)
    {
        if (bundle == nullptr)
            return nullptr;
        {
            const CObjectsLock lock;
            if (bundle->m_InfoDictionary != nullptr)
                return bundle->m_InfoDictionary;
        }
        // Read outside the lock; a bundle that is a single file has no Info dictionary.
        CFTypeRef list = nullptr;
        const std::string infoPath = bundle->m_Path + "/Contents/Info.plist";
        if (bundle->m_Path != bundle->m_ExecutablePath)
        {
            CFURLRef url = CFURLCreateFromFileSystemRepresentation(reinterpret_cast<const UInt8*>(infoPath.data()),
                                                                   static_cast<CFIndex>(infoPath.size()), false);
            CFDataRef data = nullptr;
            if (CFURLCreateDataAndPropertiesFromResource(url, &data, nullptr))
                list = CFPropertyListCreateWithData(data, kCFPropertyListImmutable, nullptr);
            CFRelease(data);
            CFRelease(url);
        }
        // A null list has type ID 0, so a missing or unreadable file ends up here like a list of
        // another kind. An empty dictionary takes its place and is cached, and the file is not
        // read again.
        if (CFGetTypeID(list) != kCFDictionaryTypeID)
        {
            CFRelease(list);
            list = CFDictionaryCreateMutable();
        }
        const CObjectsLock lock;
        // Another thread may have stored its dictionary during the read. The first one stays,
        // since callers may already hold its pointer, and this one is released.
        if (bundle->m_InfoDictionary == nullptr)
            bundle->m_InfoDictionary = static_cast<CFDictionaryRef>(list);
        else
            CFRelease(list);
        return bundle->m_InfoDictionary;
    }

    CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key)
    {
        return CFDictionaryGetValue(CFBundleGetInfoDictionary(bundle), key);
    }

    bool CFBundleIsExecutableLoaded(CFBundleRef bundle)
    {
        if (bundle == nullptr)
            return false;
        const CObjectsLock lock;
        return bundle->m_Handle != nullptr;
    }

    bool CFBundleLoadExecutable(CFBundleRef bundle)
    {
        if (bundle == nullptr)
            return false;
        if (CFBundleIsExecutableLoaded(bundle))
            return true;
        // Loading runs the object's initialisers, which may use these services: not under the lock.
        void* handle = dlopen(bundle->m_ExecutablePath.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr)
            return false;
        void* surplus = nullptr;
        {
            const CObjectsLock lock;
            // Two threads can both get past the test above and call dlopen. The library is then
            // open twice, but the destructor closes it once, so the second handle is given back
            // below, outside the lock because dlclose may run the library's destructors.
            if (bundle->m_Handle == nullptr)
                bundle->m_Handle = handle;
            else
                surplus = handle;
        }
        if (surplus != nullptr)
            dlclose(surplus);
        return true;
    }

    // Does not load anything: the result is null until CFBundleLoadExecutable has succeeded. The
    // pointer is good only while the bundle is held, as its last release closes the library.
    void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, const char* name)
    {
        if (bundle == nullptr || name == nullptr)
            return nullptr;
        void* handle;
        {
            const CObjectsLock lock;
            handle = bundle->m_Handle;
        }
        return handle != nullptr ? dlsym(handle, name) : nullptr;
    }
} // namespace Pellam::Platform::CoreFoundation
