#pragma once

#include "Pellam/Runtime/INamedObjectsFactory.h"

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
    class IDynamicObject;
} // namespace Pellam::Runtime

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel
{
    // The process's table of proxy builders, by interface identifier (a braced GUID text, compared byte for byte).
    // A builder makes, for a source object and an identifier it serves, a new proxy seen as that interface, which
    // crosses to the source's thread through invoker; extra is the request's extra argument. It answers null for an
    // identifier that is not its own or an object that does not offer the interface. A releaser deletes a proxy made
    // for an identifier it serves and answers true; false for any other identifier.
    using ProxyBuilder = void* (*)(Runtime::IDynamicObject* source, const char* interfaceID, void* extra,
                                   System::IThreadInvoker* invoker);
    using ProxyReleaser = bool (*)(void* proxy, const char* interfaceID);

    // Fills the table with the data model's own builders on the first call; true.
    bool EnsureProxyBuilders();
    // The builder or releaser of an identifier; null for null or an identifier without entry.
    ProxyBuilder FindProxyBuilder(const char* interfaceID);
    ProxyReleaser FindProxyReleaser(const char* interfaceID);
    // Adds an entry; a null or empty identifier, or one the table holds already, changes nothing (the first entry
    // stays). Any thread, also while others look up: lookups read a published copy of the table, which a
    // registration replaces.
    void RegisterProxyBuilder(const char* interfaceID, ProxyBuilder builder, ProxyReleaser releaser);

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
