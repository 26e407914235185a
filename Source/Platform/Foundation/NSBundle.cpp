/*
 * Keeps one NSBundle for each CoreFoundation bundle in a process-wide map guarded by a mutex.
 * bundleWithPath finds or makes the object there, and classNamed then loads the bundle's code
 * before it asks the runtime for the class.
 */
#include "Platform/Foundation/NSBundle.h"

#include "Platform/CoreFoundation/CFBundle.h"
#include "Platform/ObjC/Runtime.h"

#include <map>
#include <mutex>
#include <new>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        struct CBundles
        {
            std::mutex m_Lock;
            std::map<CoreFoundation::CBundle*, NSBundle*> m_ByBundle;
        };

        CBundles& Bundles()
        {
            // Lives as long as the process, as the bundles do.
            static CBundles* bundles = new CBundles();
            return *bundles;
        }
    } // namespace

    NSBundle::~NSBundle()
    {
        NSRelease(m_Path);
        CoreFoundation::CFRelease(m_Bundle);
    }

    Class NSBundle::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSBundle", NSObject::ClassObject(), sizeof(NSBundle),
            [](void* memory) -> NSObject* { return new (memory) NSBundle(); }, nullptr);
        return cls;
    }

    NSBundle* NSBundle::bundleWithPath(const NSString* path)
    {
        if (path == nullptr)
            return nullptr;
        // Each successful create yields a reference that this function must either hand to a new
        // object or release. The path is resolved before the lock is taken.
        CoreFoundation::CFBundleRef bundle = CoreFoundation::CFBundleCreate(path->UTF8String(), nullptr);
        if (bundle == nullptr)
            return nullptr;
        CBundles& bundles = Bundles();
        // Held from the lookup to the emplace, so two threads asking for the same bundle cannot
        // both make an object for it.
        const std::lock_guard lock(bundles.m_Lock);
        auto found = bundles.m_ByBundle.find(bundle);
        if (found != bundles.m_ByBundle.end())
        {
            // The object found already owns a reference to this bundle, so the one just obtained
            // is surplus.
            CoreFoundation::CFRelease(bundle);
            return found->second;
        }
        auto* made = ObjC::NewObject<NSBundle>(ClassObject(), [](void* memory) { return new (memory) NSBundle(); });
        made->m_Bundle = bundle;
        made->m_Path = NSString::Create(path->GetText());
        bundles.m_ByBundle.emplace(bundle, made);
        return made;
    }

    bool NSBundle::load()
    {
        return CoreFoundation::CFBundleLoadExecutable(m_Bundle);
    }

    Class NSBundle::classNamed(const NSString* name)
    {
        if (name == nullptr || !load())
            return nullptr;
        return ObjC::objc_getClass(name->UTF8String());
    }
} // namespace Pellam::Platform::AppKit
