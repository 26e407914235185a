#include "Pellam/System/ModuleLoading.h"

#include <cstring>

#include <dlfcn.h>

namespace Pellam::System
{
    namespace CF = Pellam::Platform::CoreFoundation;

    void* OpenModule(const char* path)
    {
        if (path == nullptr || *path == '\0')
            return nullptr;
        return dlopen(path, RTLD_LAZY);
    }

    void* GetModuleSymbol(void* module, const char* name)
    {
        if (module == nullptr || name == nullptr)
            return nullptr;
        return dlsym(module, name);
    }

    int CloseModule(void* module)
    {
        if (module == nullptr)
            return -1;
        return dlclose(module);
    }

    void GetModuleError(char*& message)
    {
        const char* error = dlerror();
        if (error == nullptr)
        {
            message = nullptr;
            return;
        }
        const std::size_t size = std::strlen(error) + 1;
        message = new char[size];
        std::memcpy(message, error, size);
    }

    CFBundleRef LoadBundle(const char* path, bool* isNew)
    {
        if (isNew != nullptr)
            *isNew = false;
        if (path == nullptr || *path == '\0')
            return nullptr;
        bool created = false;
        CFBundleRef bundle = CF::CFBundleCreate(path, &created);
        if (bundle == nullptr)
            return nullptr;

        // The extra reference is never given back: a bundle once loaded stays loaded, and its object alive, so
        // that the next load of it finds it and is not new.
        CF::CFRetain(bundle);
        if (CF::CFBundleIsExecutableLoaded(bundle) || CF::CFBundleLoadExecutable(bundle))
        {
            if (isNew != nullptr)
                *isNew = created;
            return bundle;
        }
        CF::CFRelease(bundle);
        CF::CFRelease(bundle);
        return nullptr;
    }

    void* GetBundleFunction(CFBundleRef bundle, const char* name)
    {
        if (bundle == nullptr || name == nullptr)
            return nullptr;
        return CF::CFBundleGetFunctionPointerForName(bundle, name);
    }

    void SafeCFRelease(CFTypeRef object)
    {
        if (object != nullptr)
            CF::CFRelease(object);
    }
} // namespace Pellam::System
