#include "Pellam/GUI/OSXRuntime/CRuntimeClassRegistry.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/RunAtExit.h"
#include "Pellam/GUI/OSXRuntime/CObjectAdapterRegistry.h"
#include "Platform/ObjC/Runtime.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Pellam::GUI
{
    namespace ObjC = Platform::ObjC;

    namespace
    {
        std::mutex s_ClassRegistryInstanceLock;
        CRuntimeClassRegistry* s_ClassRegistryInstance = nullptr;

        int DepthOf(ObjC::Class cls)
        {
            int depth = 0;
            for (ObjC::Class current = cls; current != nullptr; current = ObjC::class_getSuperclass(current))
                ++depth;
            return depth;
        }
    } // namespace

    CRuntimeClassRegistry& CRuntimeClassRegistry::GetInstance()
    {
        const std::lock_guard guard(s_ClassRegistryInstanceLock);
        if (s_ClassRegistryInstance == nullptr)
        {
            s_ClassRegistryInstance = new CRuntimeClassRegistry;
            Core::RunAtExit(&CRuntimeClassRegistry::DestroyInstance);
        }
        return *s_ClassRegistryInstance;
    }

    void CRuntimeClassRegistry::DestroyInstance()
    {
        CRuntimeClassRegistry* instance = nullptr;
        {
            const std::lock_guard guard(s_ClassRegistryInstanceLock);
            instance = std::exchange(s_ClassRegistryInstance, nullptr);
        }
        if (instance == nullptr)
            return;
        instance->DisposeAll();
        delete instance;
    }

    bool CRuntimeClassRegistry::Register(ObjC::Class cls)
    {
        if (cls == nullptr)
            return false;
        const Core::CAutoLock lock(m_Lock);
        const Core::CCharString name(ObjC::class_getName(cls));
        if (const auto found = m_Classes.find(name); found != m_Classes.end())
        {
            // The requester's pair never becomes a class of its own; it looks the name up again.
            if (found->second != cls)
                ObjC::objc_disposeClassPair(cls);
            return true;
        }
        ObjC::objc_registerClassPair(cls);
        m_Classes.emplace(name, cls);
        return true;
    }

    ObjC::Class CRuntimeClassRegistry::Find(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        const Core::CAutoLock lock(m_Lock);
        const auto found = m_Classes.find(Core::CCharString(name));
        return found != m_Classes.end() ? found->second : nullptr;
    }

    void CRuntimeClassRegistry::Remove(const char* name)
    {
        if (name == nullptr)
            return;
        const Core::CAutoLock lock(m_Lock);
        const auto found = m_Classes.find(Core::CCharString(name));
        if (found == m_Classes.end())
            return;
        ObjC::objc_disposeClassPair(found->second);
        m_Classes.erase(found);
    }

    void CRuntimeClassRegistry::DisposeAll()
    {
        // The adapters first: each gives its foreign object back the class it had, which may be one of ours.
        CObjectAdapterRegistry::DetachAllLive();
        const Core::CAutoLock lock(m_Lock);
        std::vector<std::pair<int, ObjC::Class>> classes;
        classes.reserve(m_Classes.size());
        for (const auto& [name, cls] : m_Classes)
            classes.emplace_back(DepthOf(cls), cls);
        std::sort(classes.begin(), classes.end(),
                  [](const auto& first, const auto& second) { return first.first > second.first; });
        for (const auto& [depth, cls] : classes)
            ObjC::objc_disposeClassPair(cls);
        m_Classes.clear();
    }
} // namespace Pellam::GUI
