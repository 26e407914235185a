#include "Pellam/DataModel/CMTSharedMetadata.h"

#include "Pellam/Containers/TConstValueIteratorMux.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CMTCaptureCurve.h"
#include "Pellam/DataModel/CMTCaptureCustomProperty.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/DataModel/CMTCaptureString.h"
#include "Pellam/DataModel/CMTCaptureSurface.h"
#include "Pellam/DataModel/CNamedObjectsFactoryAggregate.h"
#include "Pellam/DataModel/CNamedObjectsMTProxyFactory.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/Runtime/CDynamicObject.h"

#include <memory>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        using NamesIterator = Containers::IConstValueIterator<const char*>;

        double DefaultOf(const IConstParamInfo& info)
        {
            return info.GetDefault();
        }
        const char* DefaultOf(const IConstStringInfo& info)
        {
            return info.GetDefaultValue();
        }
        const Math::IFunction& DefaultOf(const IConstCurveInfo& info)
        {
            return info.GetDefaultValue();
        }
        const Math::IBinaryFunction& DefaultOf(const IConstSurfaceInfo& info)
        {
            return info.GetDefaultFunction();
        }
        const IDynamicPropertyValue& DefaultOf(const IConstCustomPropertyInfo& info)
        {
            return info.GetDefaultValue();
        }

        // The read-only and writable capture interfaces of a kind, and how the set adds an entry of it.
        template <class Capture> struct TKindOf;

        template <> struct TKindOf<CMTCaptureParam>
        {
            using IConst = IConstCaptureParam;
            using IWritable = ICaptureParam;
        };
        template <> struct TKindOf<CMTCaptureString>
        {
            using IConst = IConstCaptureString;
            using IWritable = ICaptureString;
        };
        template <> struct TKindOf<CMTCaptureCurve>
        {
            using IConst = IConstCaptureCurve;
            using IWritable = ICaptureCurve;
        };
        template <> struct TKindOf<CMTCaptureSurface>
        {
            using IConst = IConstCaptureSurface;
            using IWritable = ICaptureSurface;
        };
        template <> struct TKindOf<CMTCaptureCustomProperty>
        {
            using IConst = IConstCaptureCustomProperty;
            using IWritable = ICaptureCustomProperty;
        };

        // Copies one entry of the source when it offers the kind's writable or read-only interface; the
        // writable one is asked first.
        template <class Capture, class AddFunction> bool CopyEntry(Runtime::IDynamicObject& entry, AddFunction add)
        {
            using Kind = TKindOf<Capture>;
            if (auto* writable = Runtime::GetInterfaceOf<typename Kind::IWritable>(entry))
            {
                if (Capture* copy = add(writable->GetInfo(), true))
                    copy->SetValue(writable->GetValue());
                return true;
            }
            if (auto* readOnly = Runtime::GetInterfaceOf<typename Kind::IConst>(entry))
            {
                if (Capture* copy = add(readOnly->GetInfo(), false))
                    copy->SetValue(readOnly->GetValue());
                return true;
            }
            return false;
        }
    } // namespace

    CMTSharedMetadata::CMTSharedMetadata() = default;

    CMTSharedMetadata::CMTSharedMetadata(const CMTSharedMetadata& source)
    {
        Core::ILock& sourceLock = *source.m_invoker.GetLock();
        sourceLock.Lock();
        try
        {
            if (source.m_factories != nullptr)
                m_factories = new CNamedObjectsFactoryAggregate(*source.m_factories);

            const std::unique_ptr<NamesIterator> names(source.m_entries.CreateNamesIterator());
            if (names)
            {
                for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                {
                    const char* name = names->GetValue();
                    Runtime::IDynamicObject* entry = source.m_entries.GetObject(name);
                    if (entry == nullptr)
                        continue;
                    const auto add = [this, name](const auto& info, bool writable) {
                        using Info = std::decay_t<decltype(info)>;
                        if constexpr (std::is_same_v<Info, IConstParamInfo>)
                            return AddEntry<CMTCaptureParam>(name, info, writable);
                        else if constexpr (std::is_same_v<Info, IConstStringInfo>)
                            return AddEntry<CMTCaptureString>(name, info, writable);
                        else if constexpr (std::is_same_v<Info, IConstCurveInfo>)
                            return AddEntry<CMTCaptureCurve>(name, info, writable);
                        else if constexpr (std::is_same_v<Info, IConstSurfaceInfo>)
                            return AddEntry<CMTCaptureSurface>(name, info, writable);
                        else
                            return AddEntry<CMTCaptureCustomProperty>(name, info, writable);
                    };
                    // An entry of none of the five kinds is not copied.
                    CopyEntry<CMTCaptureParam>(*entry, add) || CopyEntry<CMTCaptureString>(*entry, add) ||
                        CopyEntry<CMTCaptureCurve>(*entry, add) || CopyEntry<CMTCaptureSurface>(*entry, add) ||
                        CopyEntry<CMTCaptureCustomProperty>(*entry, add);
                }
            }
        }
        catch (...)
        {
            sourceLock.Unlock();
            delete m_factories;
            throw;
        }
        sourceLock.Unlock();
    }

    CMTSharedMetadata::~CMTSharedMetadata()
    {
        // The aggregate first, then the entries (with their captures); the invoker, whose lock the captures
        // borrow, goes last.
        delete m_factories;
        m_factories = nullptr;
        m_entries.Clear();
    }

    template <class Capture, class Info>
    Capture* CMTSharedMetadata::AddEntry(const char* name, const Info& info, bool writable)
    {
        using Kind = TKindOf<Capture>;
        auto capture = std::make_unique<Capture>(m_invoker.GetLock());
        capture->GetWritableInfo().CopyFrom(info);
        capture->SetValue(DefaultOf(capture->GetInfo()));

        const CExposureContext context;
        Capture* added = capture.get();
        Runtime::CDynamicObject* exposed = nullptr;
        if (writable)
            exposed = ExposeCaptureObject(context, static_cast<typename Kind::IWritable*>(capture.get()), true, 0);
        else
            exposed = ExposeConstCaptureObject(context, static_cast<typename Kind::IConst*>(capture.get()), true, 0);
        if (exposed == nullptr)
            return nullptr;
        capture.release();
        // The dictionary deletes a refused entry, and the capture with it.
        return m_entries.AddObject(name, exposed, 1) ? added : nullptr;
    }

    CMTCaptureParam* CMTSharedMetadata::AddConstParam(const char* name, const IConstParamInfo& info)
    {
        return AddEntry<CMTCaptureParam>(name, info, false);
    }

    CMTCaptureParam* CMTSharedMetadata::AddParam(const char* name, const IConstParamInfo& info)
    {
        return AddEntry<CMTCaptureParam>(name, info, true);
    }

    CMTCaptureString* CMTSharedMetadata::AddConstString(const char* name, const IConstStringInfo& info)
    {
        return AddEntry<CMTCaptureString>(name, info, false);
    }

    CMTCaptureString* CMTSharedMetadata::AddString(const char* name, const IConstStringInfo& info)
    {
        return AddEntry<CMTCaptureString>(name, info, true);
    }

    CMTCaptureCurve* CMTSharedMetadata::AddConstCurve(const char* name, const IConstCurveInfo& info)
    {
        return AddEntry<CMTCaptureCurve>(name, info, false);
    }

    CMTCaptureCurve* CMTSharedMetadata::AddCurve(const char* name, const IConstCurveInfo& info)
    {
        return AddEntry<CMTCaptureCurve>(name, info, true);
    }

    CMTCaptureSurface* CMTSharedMetadata::AddConstSurface(const char* name, const IConstSurfaceInfo& info)
    {
        return AddEntry<CMTCaptureSurface>(name, info, false);
    }

    CMTCaptureSurface* CMTSharedMetadata::AddSurface(const char* name, const IConstSurfaceInfo& info)
    {
        return AddEntry<CMTCaptureSurface>(name, info, true);
    }

    CMTCaptureCustomProperty* CMTSharedMetadata::AddConstCustomProperty(const char* name,
                                                                        const IConstCustomPropertyInfo& info)
    {
        return AddEntry<CMTCaptureCustomProperty>(name, info, false);
    }

    CMTCaptureCustomProperty* CMTSharedMetadata::AddCustomProperty(const char* name,
                                                                   const IConstCustomPropertyInfo& info)
    {
        return AddEntry<CMTCaptureCustomProperty>(name, info, true);
    }

    bool CMTSharedMetadata::AddObject(const char* name, Runtime::IDynamicObject* object)
    {
        return m_entries.AddObject(name, object, 1);
    }

    void CMTSharedMetadata::AddFactory(const Runtime::IClonableNamedObjectsFactory& factory)
    {
        if (m_factories == nullptr)
            m_factories = new CNamedObjectsFactoryAggregate();
        m_factories->Prepend(factory.Clone());
    }

    void CMTSharedMetadata::Clear()
    {
        delete m_factories;
        m_factories = nullptr;
        m_entries.Clear();
    }

    void* CMTSharedMetadata::CreateObject(const char* name, const char* interfaceID, void* extra) const
    {
        if (m_factories != nullptr)
        {
            if (void* object = m_factories->CreateObject(name, interfaceID, extra))
                return object;
        }
        const DataModel::CNamedObjectsMTProxyFactory proxies(&m_entries, &m_invoker);
        return proxies.CreateObject(name, interfaceID, extra);
    }

    bool CMTSharedMetadata::DeleteObject(void* object, const char* interfaceID) const
    {
        if (m_factories != nullptr && m_factories->DeleteObject(object, interfaceID))
            return true;
        const DataModel::CNamedObjectsMTProxyFactory proxies(&m_entries, &m_invoker);
        return proxies.DeleteObject(object, interfaceID);
    }

    Containers::IConstValueIterator<const char*>* CMTSharedMetadata::CreateNamesIterator() const
    {
        std::unique_ptr<NamesIterator> entries(m_entries.CreateNamesIterator());
        std::unique_ptr<NamesIterator> factories(m_factories != nullptr ? m_factories->CreateNamesIterator() : nullptr);
        if (entries && factories)
        {
            auto* both = new Containers::TConstValueIteratorMux<const char*>(entries.get(), factories.get());
            entries.release();
            factories.release();
            return both;
        }
        return entries ? entries.release() : factories.release();
    }

    Runtime::IClonableNamedObjectsFactory* CMTSharedMetadata::Clone() const
    {
        return new CMTSharedMetadata(*this);
    }
} // namespace Pellam::DataModel::Objects
