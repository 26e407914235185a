#pragma once

#include "Pellam/Runtime/CDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/System/CMutexThreadInvoker.h"

namespace Pellam::DataModel::Objects
{
    class CMTCaptureParam;
    class CMTCaptureString;
    class CMTCaptureCurve;
    class CMTCaptureSurface;
    class CMTCaptureCustomProperty;
    class IConstParamInfo;
    class IConstStringInfo;
    class IConstCurveInfo;
    class IConstSurfaceInfo;
    class IConstCustomPropertyInfo;
    class CNamedObjectsFactoryAggregate;

    // The metadata set of a description: named thread-safe capture objects that share one lock, handed out as
    // proxies whose every call runs under that lock. Extra factories, when added, are asked before the entries.
    // Entries and factories are added only while the owner is being built; afterwards only values change, from
    // any thread.
    class CMTSharedMetadata : public virtual Runtime::IClonableNamedObjectsFactory
    {
    public:
        CMTSharedMetadata();
        // Holds the source's lock for the whole copy, so the copy sees one consistent state of the source's
        // entries. Each entry keeps its kind, its access and its current value.
        CMTSharedMetadata(const CMTSharedMetadata& source);
        CMTSharedMetadata& operator=(const CMTSharedMetadata&) = delete;
        ~CMTSharedMetadata() override;

        void* CreateObject(const char* name, const char* interfaceID, void* extra) const override;
        bool DeleteObject(void* object, const char* interfaceID) const override;
        // The entry names, then the added factories' names.
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override;
        IClonableNamedObjectsFactory* Clone() const override;

        // Each adds an entry described by a copy of info and set to its default: read-only for the Const forms,
        // writable for the others. The set owns the entry; the result stays valid while the entry is in the set.
        // Null, adding nothing, when the name is taken.
        CMTCaptureParam* AddConstParam(const char* name, const IConstParamInfo& info);
        CMTCaptureParam* AddParam(const char* name, const IConstParamInfo& info);
        CMTCaptureString* AddConstString(const char* name, const IConstStringInfo& info);
        CMTCaptureString* AddString(const char* name, const IConstStringInfo& info);
        CMTCaptureCurve* AddConstCurve(const char* name, const IConstCurveInfo& info);
        CMTCaptureCurve* AddCurve(const char* name, const IConstCurveInfo& info);
        CMTCaptureSurface* AddConstSurface(const char* name, const IConstSurfaceInfo& info);
        CMTCaptureSurface* AddSurface(const char* name, const IConstSurfaceInfo& info);
        CMTCaptureCustomProperty* AddConstCustomProperty(const char* name, const IConstCustomPropertyInfo& info);
        CMTCaptureCustomProperty* AddCustomProperty(const char* name, const IConstCustomPropertyInfo& info);

        // A ready-made entry, owned; false when the name is taken (the object is then deleted).
        bool AddObject(const char* name, Runtime::IDynamicObject* object);
        // Keeps a clone, asked before every factory added earlier and before the entries.
        void AddFactory(const Runtime::IClonableNamedObjectsFactory& factory);
        // Removes every factory and every entry.
        void Clear();

    private:
        template <class Capture, class Info> Capture* AddEntry(const char* name, const Info& info, bool writable);

        // Its critical section is the one lock of the set. Locking it does not change the set's content, so a
        // const set (the source of a copy) may take it.
        mutable System::CMutexThreadInvoker m_invoker;
        Runtime::CDynamicObjectsDictionary m_entries;
        CNamedObjectsFactoryAggregate* m_factories = nullptr;
    };
} // namespace Pellam::DataModel::Objects
