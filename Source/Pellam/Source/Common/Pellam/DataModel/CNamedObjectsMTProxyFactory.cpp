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

#include <cstring>
#include <type_traits>

namespace Pellam::DataModel
{
    namespace
    {
        using Runtime::TTypeInfo;
        using System::IThreadInvoker;

        using CreateFunction = void* (*)(Runtime::IDynamicObject& object, IThreadInvoker* notifyInvoker,
                                         IThreadInvoker* sourceInvoker);
        using DestroyFunction = void (*)(void* object);

        // Asks the object for Asked and wraps it in a Proxy, returned as the interface Returned. The value proxies
        // announce nothing and take no notify invoker.
        template <class Asked, class Proxy, class Returned>
        void* CreateProxy(Runtime::IDynamicObject& object, IThreadInvoker* notifyInvoker, IThreadInvoker* sourceInvoker)
        {
            void* found = object.GetInterface(TTypeInfo<std::remove_const_t<Asked>>::s_TypeID);
            if (found == nullptr)
                return nullptr;
            Asked& target = *static_cast<Asked*>(found);
            Returned* proxy = nullptr;
            if constexpr (std::is_constructible_v<Proxy, Asked&, IThreadInvoker*, IThreadInvoker*>)
                proxy = new Proxy(target, notifyInvoker, sourceInvoker);
            else
                proxy = new Proxy(target, sourceInvoker);
            return proxy;
        }

        template <class Returned> void DestroyProxy(void* object)
        {
            delete static_cast<Returned*>(object);
        }

        struct CEntry
        {
            CreateFunction m_create;
            DestroyFunction m_destroy;
        };

        template <class Asked, class Proxy, class Returned> constexpr CEntry MakeEntry()
        {
            return {&CreateProxy<Asked, Proxy, Returned>, &DestroyProxy<Returned>};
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

        // The one table of the program, from interface identifier to the functions that make and delete its
        // proxies. Keys are copies of the identifiers, compared byte for byte (case included) and hashed with
        // FNV-1a.
        class ProxyTable
        {
        public:
            static const ProxyTable& GetInstance()
            {
                static const ProxyTable table;
                return table;
            }

            ProxyTable(const ProxyTable&) = delete;
            ProxyTable& operator=(const ProxyTable&) = delete;

            ~ProxyTable()
            {
                for (auto& [key, entry] : m_entries)
                    delete[] key;
            }

            const CEntry* Find(const char* interfaceID) const
            {
                if (interfaceID == nullptr)
                    return nullptr;
                const auto found = m_entries.find(const_cast<char*>(interfaceID));
                return found != m_entries.end() ? &found->second : nullptr;
            }

        private:
            using CMap = boost::unordered_map<char*, CEntry, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

            ProxyTable()
            {
                m_entries.max_load_factor(1.0f);
                AddCaptureKind<ParamKind, IConstCaptureParam, ICaptureParam, IConstCaptureParamProxy,
                               ICaptureParamProxy>();
                AddCaptureKind<StringKind, IConstCaptureString, ICaptureString, IConstCaptureStringProxy,
                               ICaptureStringProxy>();
                AddCaptureKind<CurveKind, IConstCaptureCurve, ICaptureCurve, IConstCaptureCurveProxy,
                               ICaptureCurveProxy>();
                AddCaptureKind<SurfaceKind, IConstCaptureSurface, ICaptureSurface, IConstCaptureSurfaceProxy,
                               ICaptureSurfaceProxy>();
                AddCaptureKind<CustomPropertyKind, IConstCaptureCustomProperty, ICaptureCustomProperty,
                               IConstCaptureCustomPropertyProxy, ICaptureCustomPropertyProxy>();

                using Serialization::IValueDeSerialize;
                using Serialization::IValueSerializable;
                using Serialization::IValueSerialize;
                Add<IValueDeSerialize>(MakeEntry<IValueDeSerialize, CValueDeSerializeProxy, IValueDeSerialize>());
                Add<IValueSerialize>(MakeEntry<IValueSerialize, CValueSerializeProxy, IValueSerialize>());
                Add<IValueSerializable>(MakeEntry<IValueSerializable, CValueSerializableProxy, IValueSerializable>());
                Add<IConstObjectInfo>(MakeEntry<const IConstObjectInfo, CConstObjectInfoProxy, IConstObjectInfo>());
                Add<Core::IValueChangedEventProvider>(
                    MakeEntry<Core::IValueChangedEventProvider, CValueChangedEventProviderMTProxy,
                              Core::IValueChangedEventProvider>());
            }

            // In the order writable, writable proxy, read-only, read-only proxy.
            template <class Kind, class IConst, class IWritable, class IConstProxy, class IWritableProxy>
            void AddCaptureKind()
            {
                using ConstProxy = typename Kind::ConstProxy;
                using WritableProxy = typename Kind::WritableProxy;
                Add<IWritable>(MakeEntry<IWritable, WritableProxy, IWritable>());
                Add<IWritableProxy>(MakeEntry<IWritable, WritableProxy, IWritableProxy>());
                Add<IConst>(MakeEntry<IConst, ConstProxy, IConst>());
                Add<IConstProxy>(MakeEntry<IConst, ConstProxy, IConstProxy>());
            }

            // Keyed by the identifier of T's type record. A null, empty or present key changes nothing.
            template <class T> void Add(const CEntry& entry)
            {
                const char* key = TTypeInfo<T>::s_TypeID;
                if (key == nullptr || *key == '\0' || m_entries.find(const_cast<char*>(key)) != m_entries.end())
                    return;
                const std::size_t size = std::strlen(key) + 1;
                char* copy = new char[size];
                std::memcpy(copy, key, size);
                try
                {
                    m_entries.emplace(copy, entry);
                }
                catch (...)
                {
                    delete[] copy;
                    throw;
                }
            }

            CMap m_entries;
        };
    } // namespace

    CNamedObjectsMTProxyFactory::CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary* source,
                                                             IThreadInvoker* sourceInvoker)
        : m_source(source), m_sourceInvoker(sourceInvoker)
    {
        ProxyTable::GetInstance();
    }

    void* CNamedObjectsMTProxyFactory::CreateObject(const char* name, const char* interfaceID, void* extra) const
    {
        // Every proxy crosses to the source's thread: without its invoker there is nothing to serve.
        if (m_source == nullptr || m_sourceInvoker == nullptr)
            return nullptr;
        Runtime::IDynamicObject* object = m_source->GetObject(name);
        if (object == nullptr)
            return nullptr;
        const CEntry* entry = ProxyTable::GetInstance().Find(interfaceID);
        if (entry == nullptr)
            return nullptr;
        return entry->m_create(*object, static_cast<IThreadInvoker*>(extra), m_sourceInvoker);
    }

    bool CNamedObjectsMTProxyFactory::DeleteObject(void* object, const char* interfaceID) const
    {
        const CEntry* entry = ProxyTable::GetInstance().Find(interfaceID);
        if (entry == nullptr)
            return false;
        if (object != nullptr)
            entry->m_destroy(object);
        return true;
    }

    Containers::IConstValueIterator<const char*>* CNamedObjectsMTProxyFactory::CreateNamesIterator() const
    {
        return m_source != nullptr ? m_source->CreateNamesIterator() : nullptr;
    }
} // namespace Pellam::DataModel
