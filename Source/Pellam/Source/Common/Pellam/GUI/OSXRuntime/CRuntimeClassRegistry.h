#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/System/CCriticalSection.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <boost/unordered/unordered_map.hpp>

namespace Pellam::GUI
{
    // The system classes this module (bundle or program) registered, by name, so that they all go when it unloads:
    // its exit handler detaches the live object adapters (CObjectAdapterRegistry), then disposes of every class,
    // subclasses first. One per module, made on first use. Any thread; every operation holds the registry's lock.
    // A class that still has live instances at unload is not disposed (the runtime reports it): the module must
    // release its objects first.
    class CRuntimeClassRegistry
    {
    public:
        static CRuntimeClassRegistry& GetInstance();

        CRuntimeClassRegistry(const CRuntimeClassRegistry&) = delete;
        CRuntimeClassRegistry& operator=(const CRuntimeClassRegistry&) = delete;

        // Registers the class pair with the runtime and keeps it; false for nil. For a name held already the
        // answer is true and the first class stays: the pair given, when another, is disposed of.
        bool Register(Platform::ObjC::Class cls);
        // The class registered here under exactly that name; nil for null or none.
        Platform::ObjC::Class Find(const char* name);
        // Disposes of the class of that name and forgets it.
        void Remove(const char* name);
        // Detaches the live adapters, then disposes of every class, subclasses before their superclasses.
        void DisposeAll();

        // Held while a class is looked up, built and registered, so that two threads build it once.
        System::CCriticalSection& GetLock() { return m_Lock; }

    private:
        CRuntimeClassRegistry() = default;
        ~CRuntimeClassRegistry() = default;
        static void DestroyInstance();

        boost::unordered_map<Core::CCharString, Platform::ObjC::Class, CoreUtilities::CCharStringHash,
                             CoreUtilities::CCharStringEquals>
            m_Classes;
        System::CCriticalSection m_Lock;
    };
} // namespace Pellam::GUI
