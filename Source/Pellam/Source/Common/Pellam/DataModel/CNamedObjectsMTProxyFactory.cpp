#include "Pellam/DataModel/CNamedObjectsMTProxyFactory.h"

#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/DataModel/CConstObjectInfoProxy.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/CValueChangedEventProviderMTProxy.h"
#include "Pellam/DataModel/CValueDeSerializeProxy.h"
#include "Pellam/DataModel/CValueSerializableProxy.h"
#include "Pellam/DataModel/CValueSerializeProxy.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"
#include "Pellam/DataModel/TCaptureObjectMTProxy.h"
#include "Pellam/DataModel/TConstCaptureObjectMTProxy.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerializable.h"
#include "Pellam/Serialization/IValueSerialize.h"
#include "Pellam/System/IThreadInvoker.h"

#include <boost/unordered/unordered_map.hpp>

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace Pellam::DataModel
{
    namespace
    {
        using Runtime::TTypeInfo;
        using System::IThreadInvoker;

        template <class T> const char* IdOf()
        {
            return TTypeInfo<std::remove_const_t<T>>::s_TypeID;
        }

        bool IsId(const char* interfaceID, const char* id)
        {
            return interfaceID != nullptr && id != nullptr && std::strcmp(interfaceID, id) == 0;
        }

        // Asks the object for Asked and wraps it in a Proxy, returned as whichever of Served the identifier names
        // (the capture proxies serve their capture interface and their own proxy interface). The value proxies
        // announce nothing and take no notify invoker.
        template <class Asked, class Proxy, class... Served>
        void* BuildProxy(Runtime::IDynamicObject* source, const char* interfaceID, void* extra,
                         IThreadInvoker* sourceInvoker)
        {
            if (source == nullptr || !(IsId(interfaceID, IdOf<Served>()) || ...))
                return nullptr;
            void* found = source->GetInterface(IdOf<Asked>());
            if (found == nullptr)
                return nullptr;
            Asked& target = *static_cast<Asked*>(found);
            Proxy* proxy = nullptr;
            if constexpr (std::is_constructible_v<Proxy, Asked&, IThreadInvoker*, IThreadInvoker*>)
                proxy = new Proxy(target, static_cast<IThreadInvoker*>(extra), sourceInvoker);
            else
                proxy = new Proxy(target, sourceInvoker);
            void* served = nullptr;
            static_cast<void>(
                ((IsId(interfaceID, IdOf<Served>()) ? (served = static_cast<Served*>(proxy), true) : false) || ...));
            return served;
        }

        template <class Served> bool ReleaseProxy(void* proxy, const char* interfaceID)
        {
            if (!IsId(interfaceID, IdOf<Served>()))
                return false;
            delete static_cast<Served*>(proxy);
            return true;
        }

        // The four identifiers of one kind of capture object: the writable interface and its proxy interface
        // get the writable proxy, the read-only ones the read-only proxy.
        template <class IConst, class IWritable, class IConstProxy, class IWritableProxy, class CInfo> struct TKind
        {
            using ConstProxy = TConstCaptureObjectMTProxy<IConst, CInfo>;
            using WritableProxy = TCaptureObjectMTProxy<IWritable, IConst, CInfo>;
        };

        using ParamKind =
            TKind<IConstCaptureParam, ICaptureParam, IConstCaptureParamProxy, ICaptureParamProxy, Objects::CParamInfo>;
        using StringKind = TKind<IConstCaptureString, ICaptureString, IConstCaptureStringProxy, ICaptureStringProxy,
                                 Objects::CStringInfo>;
        using CurveKind =
            TKind<IConstCaptureCurve, ICaptureCurve, IConstCaptureCurveProxy, ICaptureCurveProxy, Objects::CCurveInfo>;
        using SurfaceKind = TKind<IConstCaptureSurface, ICaptureSurface, IConstCaptureSurfaceProxy,
                                  ICaptureSurfaceProxy, Objects::CSurfaceInfo>;
        using CustomPropertyKind =
            TKind<IConstCaptureCustomProperty, ICaptureCustomProperty, IConstCaptureCustomPropertyProxy,
                  ICaptureCustomPropertyProxy, Objects::CCustomPropertyInfo>;

        struct CEntry
        {
            ProxyBuilder m_Builder;
            ProxyReleaser m_Releaser;
        };

        // One published state of the table, keyed by copies of the identifiers (hashed with FNV-1a) that the
        // tables share.
        using CTable = boost::unordered_map<const char*, CEntry, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

        // The tables of the module: the current one, read without a lock, and those it replaced, which a reader may
        // still be in; all freed as the module unloads.
        class CProxyTables
        {
        public:
            CProxyTables() { m_Current.store(Publish(std::make_unique<CTable>()), std::memory_order_release); }

            const CTable& Current() const { return *m_Current.load(std::memory_order_acquire); }

            void Add(const char* interfaceID, ProxyBuilder builder, ProxyReleaser releaser)
            {
                if (interfaceID == nullptr || *interfaceID == '\0')
                    return;
                const std::lock_guard lock(m_Lock);
                const CTable& current = Current();
                if (current.count(interfaceID) != 0)
                    return;
                auto next = std::make_unique<CTable>(current);
                next->max_load_factor(1.0f);
                m_Keys.emplace_back(interfaceID);
                next->emplace(m_Keys.back().c_str(), CEntry{builder, releaser});
                m_Current.store(Publish(std::move(next)), std::memory_order_release);
            }

        private:
            // Under m_Lock, or from the constructor.
            const CTable* Publish(std::unique_ptr<CTable> table)
            {
                m_Tables.push_back(std::move(table));
                return m_Tables.back().get();
            }

            std::mutex m_Lock;
            std::deque<std::string> m_Keys;
            std::vector<std::unique_ptr<CTable>> m_Tables;
            std::atomic<const CTable*> m_Current{nullptr};
        };

        CProxyTables& ProxyTables()
        {
            static CProxyTables tables;
            return tables;
        }

        template <class Served> void AddServed(ProxyBuilder builder)
        {
            ProxyTables().Add(IdOf<Served>(), builder, &ReleaseProxy<Served>);
        }

        // In the order writable, writable proxy, read-only, read-only proxy; each pair shares one builder.
        template <class Kind, class IConst, class IWritable, class IConstProxy, class IWritableProxy>
        void AddCaptureKind()
        {
            using ConstProxy = typename Kind::ConstProxy;
            using WritableProxy = typename Kind::WritableProxy;
            const ProxyBuilder writable = &BuildProxy<IWritable, WritableProxy, IWritable, IWritableProxy>;
            const ProxyBuilder constant = &BuildProxy<IConst, ConstProxy, IConst, IConstProxy>;
            AddServed<IWritable>(writable);
            AddServed<IWritableProxy>(writable);
            AddServed<IConst>(constant);
            AddServed<IConstProxy>(constant);
        }

        void AddOwnBuilders()
        {
            AddCaptureKind<ParamKind, IConstCaptureParam, ICaptureParam, IConstCaptureParamProxy, ICaptureParamProxy>();
            AddCaptureKind<StringKind, IConstCaptureString, ICaptureString, IConstCaptureStringProxy,
                           ICaptureStringProxy>();
            AddCaptureKind<CurveKind, IConstCaptureCurve, ICaptureCurve, IConstCaptureCurveProxy, ICaptureCurveProxy>();
            AddCaptureKind<SurfaceKind, IConstCaptureSurface, ICaptureSurface, IConstCaptureSurfaceProxy,
                           ICaptureSurfaceProxy>();
            AddCaptureKind<CustomPropertyKind, IConstCaptureCustomProperty, ICaptureCustomProperty,
                           IConstCaptureCustomPropertyProxy, ICaptureCustomPropertyProxy>();

            using Serialization::IValueDeSerialize;
            using Serialization::IValueSerializable;
            using Serialization::IValueSerialize;
            AddServed<IValueDeSerialize>(&BuildProxy<IValueDeSerialize, CValueDeSerializeProxy, IValueDeSerialize>);
            AddServed<IValueSerialize>(&BuildProxy<IValueSerialize, CValueSerializeProxy, IValueSerialize>);
            AddServed<IValueSerializable>(&BuildProxy<IValueSerializable, CValueSerializableProxy, IValueSerializable>);
            AddServed<IConstObjectInfo>(&BuildProxy<const IConstObjectInfo, CConstObjectInfoProxy, IConstObjectInfo>);
            AddServed<Core::IValueChangedEventProvider>(
                &BuildProxy<Core::IValueChangedEventProvider, CValueChangedEventProviderMTProxy,
                            Core::IValueChangedEventProvider>);
        }

        const CEntry* FindEntry(const char* interfaceID)
        {
            EnsureProxyBuilders();
            if (interfaceID == nullptr)
                return nullptr;
            const CTable& table = ProxyTables().Current();
            const auto found = table.find(interfaceID);
            return found != table.end() ? &found->second : nullptr;
        }
    } // namespace

    bool EnsureProxyBuilders()
    {
        static const bool filled = (AddOwnBuilders(), true);
        return filled;
    }

    ProxyBuilder FindProxyBuilder(const char* interfaceID)
    {
        const CEntry* entry = FindEntry(interfaceID);
        return entry != nullptr ? entry->m_Builder : nullptr;
    }

    ProxyReleaser FindProxyReleaser(const char* interfaceID)
    {
        const CEntry* entry = FindEntry(interfaceID);
        return entry != nullptr ? entry->m_Releaser : nullptr;
    }

    void RegisterProxyBuilder(const char* interfaceID, ProxyBuilder builder, ProxyReleaser releaser)
    {
        // The data model's own entries come first, whoever registers first.
        EnsureProxyBuilders();
        ProxyTables().Add(interfaceID, builder, releaser);
    }

    CNamedObjectsMTProxyFactory::CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary* source,
                                                             IThreadInvoker* sourceInvoker)
        : m_source(source), m_sourceInvoker(sourceInvoker)
    {
        EnsureProxyBuilders();
    }

    void* CNamedObjectsMTProxyFactory::CreateObject(const char* name, const char* interfaceID, void* extra) const
    {
        // Every proxy crosses to the source's thread: without its invoker there is nothing to serve.
        if (m_source == nullptr || m_sourceInvoker == nullptr)
            return nullptr;
        const ProxyBuilder builder = FindProxyBuilder(interfaceID);
        if (builder == nullptr)
            return nullptr;
        Runtime::IDynamicObject* object = m_source->GetObject(name);
        if (object == nullptr)
            return nullptr;
        return builder(object, interfaceID, extra, m_sourceInvoker);
    }

    bool CNamedObjectsMTProxyFactory::DeleteObject(void* object, const char* interfaceID) const
    {
        const ProxyReleaser releaser = FindProxyReleaser(interfaceID);
        if (releaser == nullptr)
            return false;
        return object == nullptr || releaser(object, interfaceID);
    }

    Containers::IConstValueIterator<const char*>* CNamedObjectsMTProxyFactory::CreateNamesIterator() const
    {
        return m_source != nullptr ? m_source->CreateNamesIterator() : nullptr;
    }
} // namespace Pellam::DataModel
