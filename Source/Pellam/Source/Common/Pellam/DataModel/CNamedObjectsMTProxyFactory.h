#pragma once

#include "Pellam/Runtime/INamedObjectsFactory.h"

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
}

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel
{
    // Hands out, for the objects of a dictionary that belongs to one thread (the source's), thread-crossing
    // proxies that another thread may use. Asked for an object by name and for one of the interfaces of its
    // table by identifier, it returns a new proxy of that interface instead of the object's own; every other
    // identifier is refused. The factory keeps nothing else, so it may be a temporary: its proxies outlive it
    // as long as their object and both invokers live.
    class CNamedObjectsMTProxyFactory : public virtual Runtime::INamedObjectsFactory
    {
    public:
        // Both are borrowed. The invoker is the source thread's, through which every proxy crosses.
        CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary* source,
                                    System::IThreadInvoker* sourceInvoker);
        CNamedObjectsMTProxyFactory(const CNamedObjectsMTProxyFactory&) = delete;
        CNamedObjectsMTProxyFactory& operator=(const CNamedObjectsMTProxyFactory&) = delete;
        ~CNamedObjectsMTProxyFactory() override = default;

        // extra is the asking thread's invoker, an IThreadInvoker* (converted to void*, not a pointer to the
        // class that implements it), or null: the proxy then announces the source's changes on the source's
        // thread or when it is read. The result is seen as the interface asked for and belongs to the caller;
        // null when the dictionary has no such object, the identifier is not served, or the object does not
        // offer what the proxy needs. Runs on the asking thread; only building the proxy crosses threads.
        void* CreateObject(const char* name, const char* interfaceID, void* extra) const override;
        // Deletes, through the interface it was returned as, a proxy made for interfaceID (nothing for null) and
        // answers true; false, doing nothing, for an identifier that is not served.
        bool DeleteObject(void* object, const char* interfaceID) const override;
        // The dictionary's names, or null without a dictionary.
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override;

    private:
        const Runtime::IConstDynamicObjectsDictionary* m_source;
        System::IThreadInvoker* m_sourceInvoker;
    };
} // namespace Pellam::DataModel
