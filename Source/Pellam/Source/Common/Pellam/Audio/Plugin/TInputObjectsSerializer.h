#pragma once

#include "Pellam/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TIConnect.h"
#include "Pellam/Serialization/CTypeDeSerializerTester.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <utility>

// The plug-in's input objects whose values are polymorphic objects (curves, surfaces, custom property values), as
// they travel in the plug-in state: "count", then per object "objN.meta" (its metadata) and "objN" (its value as a
// typed object). Both adapters are built on the stack for one call.
namespace Pellam::Audio::Plugin
{
    // Told, while input objects are read, which object is being read (its description) and of every value object
    // the reader makes for it before that value is stored.
    template <class I, class IInfo>
    class TIInputObjectPostCreateListener : public virtual Core::TIConnect<const IInfo>,
                                            public virtual Core::TIArgCommand<I*>
    {};

    namespace InputObjectsDetail
    {
        // What a collection of input factories holds: the factory, the value's interface and the description.
        template <class T, class Factories> struct TTraits
        {
            using Factory = typename Factories::Factory;
            using Value = std::remove_cvref_t<T>;
            using Info = std::remove_cvref_t<decltype(std::declval<const Factory&>().GetInfo())>;
            using Listener = TIInputObjectPostCreateListener<Value, Info>;
        };

        // A list item's attribute name: the prefix ("obj" unless told) followed by the index in decimal.
        struct CItemName
        {
            explicit CItemName(int index) : CItemName("obj", index) {}
            CItemName(const char* prefix, int index) { std::snprintf(m_Text, sizeof(m_Text), "%s%d", prefix, index); }
            const char* Get() const { return m_Text; }
            char m_Text[16];
        };

        // A reference to the factory's current value, taken under the factory's (the internals') lock so the
        // value cannot be retired meanwhile; the value itself is then read without the lock, since a current
        // value is replaced, never changed.
        template <class T, class Factory> Core::RefCountItemPtr<T> AcquireValue(const Factory& factory)
        {
            auto& lock = const_cast<Factory&>(factory);
            lock.Lock();
            Core::RefCountItemPtr<T> handle(factory.GetValueItem());
            lock.Unlock();
            return handle;
        }
    } // namespace InputObjectsDetail

    // Writes every input object of the collection with its metadata; objects the persistency policy keeps out of
    // the stream's context are written with their metadata only.
    template <class T, class Factories> class TInputObjectsSerializer : public virtual Serialization::ISerialize
    {
        using Traits = InputObjectsDetail::TTraits<T, Factories>;

    public:
        explicit TInputObjectsSerializer(const Factories& factories) : m_Factories(factories) {}

        // An empty collection writes nothing at all. The result is false when "count" or a value could not be
        // written; the other objects are still written.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            const int count = m_Factories.GetCount();
            if (count < 1)
                return true;
            bool ok = stream.WriteInt32("count", static_cast<std::int32_t>(count));
            const DataModel::IDataModelPersistencyPolicy& policy =
                DataModel::CDataModelPersistencyPolicy::GetInstance();
            for (int i = 0; i < count; ++i)
            {
                const typename Traits::Factory& factory = m_Factories.m_Elements[i];
                const InputObjectsDetail::CItemName name(i);
                if (!DataModel::WriteObjectMetadata(stream, name.Get(), &factory.GetInfo(), &policy))
                    continue;
                const Core::RefCountItemPtr<T> handle = InputObjectsDetail::AcquireValue<T>(factory);
                const Serialization::CTypeSerializer value(handle.Get() != nullptr ? &handle->GetValue() : nullptr);
                ok = stream.WriteObject(name.Get(), value) && ok;
            }
            return ok;
        }

    private:
        const Factories& m_Factories;
    };

    // Reads the input objects of the collection from a stream written by TInputObjectsSerializer. The collection
    // is never resized: stored objects beyond its count are ignored, objects the stream lacks keep their values.
    //
    // A value is read into a private object (a new one of the stored type, or a copy of the current value when
    // the stream only changes content or the object is a reference), then handed to the factory, which keeps a
    // copy of its own. The current value is never changed in place: the audio thread may be reading it.
    template <class T, class Factories> class TInputObjectsDeSerializer : public virtual Serialization::IDeSerialize
    {
        using Traits = InputObjectsDetail::TTraits<T, Factories>;
        using Value = typename Traits::Value;

    public:
        using Listener = typename Traits::Listener;

        // The listener is optional and not owned.
        explicit TInputObjectsDeSerializer(Factories& factories, Listener* listener = nullptr)
            : m_Factories(factories), m_Listener(listener)
        {}

        // True when "count" was read, else whether the stream is incremental; an object that fails to read
        // does not change the result.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            const int count = m_Factories.GetCount();
            if (count < 1)
                return true;
            std::int32_t storedCount = 0;
            const bool countRead = stream.ReadInt32("count", storedCount);
            const DataModel::IDataModelPersistencyPolicy& policy =
                DataModel::CDataModelPersistencyPolicy::GetInstance();
            for (int i = 0; i < count; ++i)
                ReadItem(stream, i, policy);
            return countRead || stream.IsIncremental();
        }

    private:
        void ReadItem(const Serialization::IReadDataStream& stream, int index,
                      const DataModel::IDataModelPersistencyPolicy& policy)
        {
            typename Traits::Factory& factory = m_Factories.GetFactory(index);
            const typename Traits::Info& info = factory.GetInfo();
            const InputObjectsDetail::CItemName name(index);
            if (!DataModel::ReadObjectMetadata(stream, name.Get(), &info, &policy))
                return;

            Serialization::CTypeDeSerializerTester tester;
            stream.ReadObject(name.Get(), tester);
            const bool contentOnly = tester.m_Tested && stream.IsIncremental() && !tester.m_HasType;

            std::unique_ptr<Value> start;
            if (contentOnly || DataModel::IsReferenceType(info))
            {
                const Core::RefCountItemPtr<T> handle = InputObjectsDetail::AcquireValue<T>(factory);
                if (handle.Get() != nullptr)
                    start.reset(handle->GetValue().Clone());
            }

            if (m_Listener != nullptr)
                m_Listener->Connect(&info);
            Value* slot = start.get();
            Serialization::TRuntimeDeSerializer<Value> reader(&slot, m_Listener);
            const bool read = stream.ReadObject(name.Get(), reader);

            // The reader never deletes what the slot held: the start copy stays with start unless it is the
            // result.
            std::unique_ptr<Value> result(slot == start.get() ? start.release() : slot);
            if (!read && !stream.IsIncremental())
            {
                result.reset(DataModel::TCaptureObjectTraits<typename Traits::Info>::GetInitialValue(info).Clone());
                if (m_Listener != nullptr)
                    m_Listener->Execute(result.get());
            }
            else if (!tester.m_Tested)
            {
                // The stream lacks the item: a copy of the current value stored back would only announce a change
                // that did not happen.
                result.reset();
            }
            if (result != nullptr)
                factory.SetValue(*result);
        }

        Factories& m_Factories;
        Listener* m_Listener;
    };

    using CInputCurvesSerializer = TInputObjectsSerializer<const Math::IFunction&, CMTRefCountCurveFactories>;
    using CInputCurvesDeSerializer = TInputObjectsDeSerializer<const Math::IFunction&, CMTRefCountCurveFactories>;
    using CInputSurfacesSerializer = TInputObjectsSerializer<const Math::IBinaryFunction&, CMTRefCountSurfaceFactories>;
    using CInputSurfacesDeSerializer =
        TInputObjectsDeSerializer<const Math::IBinaryFunction&, CMTRefCountSurfaceFactories>;
    using CInputCustomPropertiesSerializer =
        TInputObjectsSerializer<const DataModel::Objects::IDynamicPropertyValue&, CMTRefCountCustomPropertyFactories>;
    using CInputCustomPropertiesDeSerializer =
        TInputObjectsDeSerializer<const DataModel::Objects::IDynamicPropertyValue&, CMTRefCountCustomPropertyFactories>;

    extern template class TInputObjectsSerializer<const Math::IFunction&, CMTRefCountCurveFactories>;
    extern template class TInputObjectsDeSerializer<const Math::IFunction&, CMTRefCountCurveFactories>;
    extern template class TInputObjectsSerializer<const Math::IBinaryFunction&, CMTRefCountSurfaceFactories>;
    extern template class TInputObjectsDeSerializer<const Math::IBinaryFunction&, CMTRefCountSurfaceFactories>;
    extern template class TInputObjectsSerializer<const DataModel::Objects::IDynamicPropertyValue&,
                                                  CMTRefCountCustomPropertyFactories>;
    extern template class TInputObjectsDeSerializer<const DataModel::Objects::IDynamicPropertyValue&,
                                                    CMTRefCountCustomPropertyFactories>;
} // namespace Pellam::Audio::Plugin
