#pragma once

#include "Pellam/AppEngine/TSerializableNamedTypedPointer.h"
#include "Pellam/AppEngine/TSerializableNamedValue.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/ISerializable.h"

#include <cstdint>
#include <list>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::DataModel::Objects
{
    class ICustomPropertyInitFactory;
}

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
}

namespace Pellam::AppEngine
{
    // The saved values of a skin model's objects: parameters, curves, surfaces, strings, custom property values,
    // collection item counts, and, nested to any depth, the state of object groups and of objects' persistent
    // metadata. A plain record: filled by Capture or by reading, written back into live objects by Apply, copied
    // freely. Every list is kept sorted by name (strcmp order, stable) after each read and capture; names are not
    // made unique.
    //
    // Copies share the curve, surface and property objects; a read into one copy never changes another.
    // No lock: one thread at a time, though a filled state may be handed over to another thread.
    class CModelState : public virtual Serialization::ISerializable
    {
    public:
        using CParamElement = Serialization::TSerializableNamedValue<double>;
        using CCurveElement = Serialization::TSerializableNamedTypedPointer<Math::IFunction>;
        using CSurfaceElement = Serialization::TSerializableNamedTypedPointer<Math::IBinaryFunction>;
        using CStringElement = Serialization::TSerializableNamedValue<char*>;
        using CPropertyElement =
            Serialization::TSerializableNamedTypedPointer<DataModel::Objects::IDynamicPropertyValue>;
        using CCountElement = Serialization::TSerializableNamedValue<std::int32_t>;
        using CStateElement = Serialization::TSerializableNamedValue<CModelState>;

        // The version written; streams of a later one are read like it.
        static constexpr std::int32_t kVersion = 5;

        // The factory is borrowed and may be null.
        explicit CModelState(DataModel::Objects::ICustomPropertyInitFactory* factory = nullptr);
        // Element by element: numbers and texts by value, curve, surface and property objects shared, nested
        // states deeply.
        CModelState(const CModelState& other);
        CModelState(CModelState&& other);
        CModelState& operator=(const CModelState&) = delete;
        ~CModelState() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Reads over the current content (the state is not emptied first); on an incremental stream an absent list
        // keeps its elements and the read always succeeds.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Empties every list, the context and both flags; the factory stays bound.
        void Clear();
        // Binds this state and every nested one; the same factory again changes nothing.
        void SetPropertyInitFactory(DataModel::Objects::ICustomPropertyInitFactory* factory);
        // Fresh initialisers for every stored property value, at every level; the next Apply runs them.
        void RenewPropertyInits();
        void SortByName();

        // Replaces the whole content by the values of the objects that the persistence policy lets through.
        void Capture(const Runtime::IConstDynamicObjectsDictionary& objects,
                     const Containers::IConstNamedAttributes* context, bool incremental);
        // Writes the state into the objects found by name; a full state also returns every persistent value it
        // does not mention to its default. Changes only the state's initialisers and its initialised flag.
        void Apply(const Runtime::IConstDynamicObjectsDictionary& objects);

        std::list<CParamElement> m_params;
        std::list<CCurveElement> m_curves;
        std::list<CSurfaceElement> m_surfaces;
        std::list<CStringElement> m_strings;
        std::list<CPropertyElement> m_properties;
        // Named after the collection followed by ".count".
        std::list<CCountElement> m_collectionCounts;
        std::list<CStateElement> m_groups;
        // Named after the object followed by ".meta".
        std::list<CStateElement> m_meta;
        DataModel::Objects::ICustomPropertyInitFactory* m_pPropertyInitFactory;
        // The stored property values went through initialisers of the bound factory.
        bool m_bPropertyValuesInitialized;
        // Why the state was read or captured; the persistence policy consults it on Apply.
        Containers::CNamedAttributes m_context;
        // Only what changed: Apply leaves unmentioned objects alone.
        bool m_bIncremental;
    };

    // Hands the factory of the state being read to each new property element: its objects are prepared by an
    // initialiser of that factory before their content is read.
    class CPropNameValueInit : public virtual Core::TIArgCommand<CModelState::CPropertyElement&>
    {
    public:
        explicit CPropNameValueInit(DataModel::Objects::ICustomPropertyInitFactory* factory) : m_pFactory(factory) {}
        void Execute(CModelState::CPropertyElement& element) override;

    private:
        DataModel::Objects::ICustomPropertyInitFactory* m_pFactory;
    };

    // Binds each new nested state to the factory of the state being read.
    class CModelStateNameValueInit : public virtual Core::TIArgCommand<CModelState::CStateElement&>
    {
    public:
        explicit CModelStateNameValueInit(DataModel::Objects::ICustomPropertyInitFactory* factory) : m_pFactory(factory)
        {}
        void Execute(CModelState::CStateElement& element) override;

    private:
        DataModel::Objects::ICustomPropertyInitFactory* m_pFactory;
    };
} // namespace Pellam::AppEngine
