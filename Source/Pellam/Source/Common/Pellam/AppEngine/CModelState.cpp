#include "Pellam/AppEngine/CModelState.h"

#include "Pellam/AppEngine/CMetadataItemPersistentProxy.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstCollection.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/ICustomPropertyInit.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IDynamicObjectsDictionary.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TStdContainerDeSerializer.h"
#include "Pellam/Serialization/TStdContainerSerializer.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace Pellam::AppEngine
{
    namespace
    {
        using DataModel::Objects::ICustomPropertyInit;
        using DataModel::Objects::ICustomPropertyInitFactory;
        using PropertyCommand = CModelState::CPropertyElement::InitCommand;

        // The part of an initialiser that the reader runs on new property values; null for no initialiser.
        PropertyCommand* CommandOf(ICustomPropertyInit* init)
        {
            return init != nullptr ? static_cast<PropertyCommand*>(init) : nullptr;
        }

        PropertyCommand* CreateCommand(ICustomPropertyInitFactory* factory)
        {
            return factory != nullptr ? CommandOf(factory->CreateInit()) : nullptr;
        }

        template <class Element>
        bool WriteList(Serialization::IWriteDataStream& stream, const char* attribute, const char* itemName,
                       const std::list<Element>& list)
        {
            if (list.empty())
                return true;
            const Serialization::TStdContainerSerializer<std::list<Element>> writer(list, itemName);
            return stream.WriteObject(attribute, writer);
        }

        // A list that a complete stream does not hold is emptied; an incremental stream leaves it as it was.
        template <class Element>
        bool ReadList(const Serialization::IReadDataStream& stream, const char* attribute, const char* itemName,
                      std::list<Element>& list, Core::TIArgCommand<Element&>* init = nullptr)
        {
            Serialization::TStdContainerDeSerializer<Element, std::list<Element>> reader(list, itemName, init);
            const bool read = stream.ReadObject(attribute, reader);
            if (!reader.IsReached() && !stream.IsIncremental())
            {
                list.clear();
                return true;
            }
            return read;
        }

        template <class Element> void SortList(std::list<Element>& list)
        {
            // std::list::sort is a stable merge sort: equal names keep their order.
            list.sort([](const Element& a, const Element& b) { return std::strcmp(a.GetName(), b.GetName()) < 0; });
        }

        template <class I> I* InterfaceOf(Runtime::IDynamicObject* object)
        {
            if (object == nullptr)
                return nullptr;
            return Runtime::GetInterfaceOf<I>(*object);
        }

        // The name without its last endingLength characters; a shorter name gives "".
        std::string WithoutEnding(const char* name, std::size_t endingLength)
        {
            const std::size_t length = name != nullptr ? std::strlen(name) : 0;
            return length > endingLength ? std::string(name, length - endingLength) : std::string();
        }

        std::string WithEnding(const char* name, const char* ending)
        {
            return std::string(name != nullptr ? name : "") + ending;
        }

        constexpr const char* kCountEnding = ".count";
        constexpr const char* kMetaEnding = ".meta";

        using CObjectsWalk = std::pair<std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject*>>,
                                       std::unique_ptr<Containers::IConstValueIterator<const char*>>>;

        // The objects and their names, walked together; both null when the dictionary cannot give either.
        CObjectsWalk StartWalk(const Runtime::IConstDynamicObjectsDictionary& objects)
        {
            CObjectsWalk walk(objects.CreateConstIterator(), objects.CreateNamesIterator());
            if (!walk.first || !walk.second)
                return {};
            walk.first->MoveToFirst();
            walk.second->MoveToFirst();
            return walk;
        }

        bool IsWalking(const CObjectsWalk& walk)
        {
            return walk.first && !walk.first->IsAtEnd() && !walk.second->IsAtEnd();
        }

        void Advance(CObjectsWalk& walk)
        {
            walk.first->MoveToNext();
            walk.second->MoveToNext();
        }

        void ResetToDefault(Runtime::IDynamicObject* object)
        {
            if (auto* param = InterfaceOf<DataModel::ICaptureParam>(object))
                param->SetValue(param->GetInfo().GetDefault());
            if (auto* curve = InterfaceOf<DataModel::ICaptureCurve>(object))
                curve->SetValue(curve->GetInfo().GetDefaultValue());
            if (auto* surface = InterfaceOf<DataModel::ICaptureSurface>(object))
                surface->SetValue(surface->GetInfo().GetDefaultFunction());
            if (auto* text = InterfaceOf<DataModel::ICaptureString>(object))
                text->SetValue(text->GetInfo().GetDefaultValue());
            if (auto* property = InterfaceOf<DataModel::ICaptureCustomProperty>(object))
                property->SetValue(property->GetInfo().GetDefaultValue());
        }
    } // namespace

    CModelState::CModelState(ICustomPropertyInitFactory* factory)
        : m_pPropertyInitFactory(factory), m_bPropertyValuesInitialized(false), m_bIncremental(false)
    {}

    CModelState::CModelState(const CModelState& other)
        : ISerialize(), IDeSerialize(), ISerializable(), m_params(other.m_params), m_curves(other.m_curves),
          m_surfaces(other.m_surfaces), m_strings(other.m_strings), m_properties(other.m_properties),
          m_collectionCounts(other.m_collectionCounts), m_groups(other.m_groups), m_meta(other.m_meta),
          m_pPropertyInitFactory(other.m_pPropertyInitFactory),
          m_bPropertyValuesInitialized(other.m_bPropertyValuesInitialized), m_context(other.m_context),
          m_bIncremental(other.m_bIncremental)
    {}

    CModelState::CModelState(CModelState&& other)
        : ISerialize(), IDeSerialize(), ISerializable(), m_params(std::move(other.m_params)),
          m_curves(std::move(other.m_curves)), m_surfaces(std::move(other.m_surfaces)),
          m_strings(std::move(other.m_strings)), m_properties(std::move(other.m_properties)),
          m_collectionCounts(std::move(other.m_collectionCounts)), m_groups(std::move(other.m_groups)),
          m_meta(std::move(other.m_meta)), m_pPropertyInitFactory(other.m_pPropertyInitFactory),
          m_bPropertyValuesInitialized(other.m_bPropertyValuesInitialized), m_context(other.m_context),
          m_bIncremental(other.m_bIncremental)
    {}

    CModelState::~CModelState() = default;

    bool CModelState::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteInt32("version", kVersion);
        // Every list is attempted even after a failure.
        ok = WriteList(stream, "params", "p", m_params) && ok;
        ok = WriteList(stream, "curves", "c", m_curves) && ok;
        ok = WriteList(stream, "surfaces", "s", m_surfaces) && ok;
        ok = WriteList(stream, "strings", "s", m_strings) && ok;
        ok = WriteList(stream, "collectionCounts", "c", m_collectionCounts) && ok;
        ok = WriteList(stream, "properties", "p", m_properties) && ok;
        ok = WriteList(stream, "groups", "g", m_groups) && ok;
        ok = WriteList(stream, "meta", "m", m_meta) && ok;
        return ok;
    }

    bool CModelState::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        if (const Containers::IConstNamedAttributes* context = stream.GetContext(); context != nullptr)
            m_context = *context;
        else
            m_context.Clear();
        const bool incremental = stream.IsIncremental();
        m_bIncremental = incremental;

        std::int32_t version = 0;
        stream.ReadInt32("version", version);

        CPropNameValueInit propertyInit(m_pPropertyInitFactory);
        CModelStateNameValueInit stateInit(m_pPropertyInitFactory);

        // Lists that a version predates are left untouched on a complete stream.
        bool ok = ReadList(stream, "params", "p", m_params);
        ok = ReadList(stream, "curves", "c", m_curves) && ok;
        ok = ReadList(stream, "surfaces", "s", m_surfaces) && ok;
        ok = ReadList(stream, "strings", "s", m_strings) && ok;
        if (version > 1 || incremental)
            ok = ReadList(stream, "collectionCounts", "c", m_collectionCounts) && ok;
        if (version > 2 || incremental)
            ok = ReadList<CPropertyElement>(stream, "properties", "p", m_properties, &propertyInit) && ok;
        if (version > 3 || incremental)
            ok = ReadList<CStateElement>(stream, "groups", "g", m_groups, &stateInit) && ok;
        if (version > 4 || incremental)
            ok = ReadList<CStateElement>(stream, "meta", "m", m_meta, &stateInit) && ok;

        SortByName();
        return ok || incremental;
    }

    void CModelState::Clear()
    {
        m_params.clear();
        m_curves.clear();
        m_surfaces.clear();
        m_strings.clear();
        m_properties.clear();
        m_collectionCounts.clear();
        m_groups.clear();
        m_meta.clear();
        m_bPropertyValuesInitialized = false;
        m_context.Clear();
        m_bIncremental = false;
    }

    void CModelState::SetPropertyInitFactory(ICustomPropertyInitFactory* factory)
    {
        if (factory == m_pPropertyInitFactory)
            return;
        m_pPropertyInitFactory = factory;
        for (CPropertyElement& element : m_properties)
        {
            if (factory == nullptr && element.GetInit() == nullptr)
                continue;
            element.SetInit(CreateCommand(factory));
        }
        for (CStateElement& element : m_groups)
            element.m_value.SetPropertyInitFactory(factory);
        for (CStateElement& element : m_meta)
            element.m_value.SetPropertyInitFactory(factory);
    }

    void CModelState::RenewPropertyInits()
    {
        for (CPropertyElement& element : m_properties)
            element.SetInit(CreateCommand(m_pPropertyInitFactory));
        for (CStateElement& element : m_groups)
            element.m_value.RenewPropertyInits();
        for (CStateElement& element : m_meta)
            element.m_value.RenewPropertyInits();
        m_bPropertyValuesInitialized = false;
    }

    void CModelState::SortByName()
    {
        SortList(m_params);
        SortList(m_curves);
        SortList(m_surfaces);
        SortList(m_strings);
        SortList(m_properties);
        SortList(m_collectionCounts);
        SortList(m_groups);
        SortList(m_meta);
    }

    void CModelState::Capture(const Runtime::IConstDynamicObjectsDictionary& objects,
                              const Containers::IConstNamedAttributes* context, bool incremental)
    {
        // The state's own context survives the Clear below when it is the one passed.
        Containers::CNamedAttributes ownContext;
        if (context == &m_context)
        {
            ownContext = m_context;
            context = &ownContext;
        }
        Clear();
        if (context != nullptr)
            m_context = *context;
        m_bIncremental = incremental;
        const DataModel::IDataModelPersistencyPolicy& policy = DataModel::CDataModelPersistencyPolicy::GetInstance();

        // Collection counts are taken without a persistence test.
        for (CObjectsWalk walk = StartWalk(objects); IsWalking(walk); Advance(walk))
        {
            if (const auto* collection = InterfaceOf<DataModel::ICollection>(walk.first->GetItem()))
                m_collectionCounts.emplace_back(WithEnding(walk.second->GetValue(), kCountEnding).c_str(),
                                                collection->GetCount());
        }

        for (CObjectsWalk walk = StartWalk(objects); IsWalking(walk); Advance(walk))
        {
            Runtime::IDynamicObject* object = walk.first->GetItem();
            const char* name = walk.second->GetValue();

            const auto* info = InterfaceOf<const DataModel::IConstObjectInfo>(object);
            if (const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr)
            {
                // The proxies only live as long as the temporary dictionary; the nested state keeps copies.
                Runtime::CDynamicObjectsDictionary items;
                if (CollectMetadataToSave(*metadata, items, context, policy))
                {
                    CStateElement& element = m_meta.emplace_back();
                    element.m_name = WithEnding(name, kMetaEnding).c_str();
                    element.m_value.m_pPropertyInitFactory = m_pPropertyInitFactory;
                    element.m_value.Capture(items, context, incremental);
                }
            }

            if (auto* param = InterfaceOf<DataModel::ICaptureParam>(object);
                param != nullptr && policy.ShouldSave(context, &param->GetInfo()))
                m_params.emplace_back(name, param->GetValue());

            if (auto* curve = InterfaceOf<DataModel::ICaptureCurve>(object);
                curve != nullptr && policy.ShouldSave(context, &curve->GetInfo()))
                m_curves.emplace_back(name, curve->GetValue().Clone());

            if (auto* surface = InterfaceOf<DataModel::ICaptureSurface>(object);
                surface != nullptr && policy.ShouldSave(context, &surface->GetInfo()))
                m_surfaces.emplace_back(name, surface->GetValue().Clone());

            if (auto* text = InterfaceOf<DataModel::ICaptureString>(object);
                text != nullptr && policy.ShouldSave(context, &text->GetInfo()))
                m_strings.emplace_back(name, text->GetValue());

            if (auto* property = InterfaceOf<DataModel::ICaptureCustomProperty>(object);
                property != nullptr && policy.ShouldSave(context, &property->GetInfo()))
            {
                CPropertyElement& element = m_properties.emplace_back(name, property->GetValue().Clone());
                if (m_pPropertyInitFactory != nullptr)
                {
                    if (ICustomPropertyInit* init = m_pPropertyInitFactory->CreateInit())
                    {
                        init->Connect(&property->GetInfo());
                        element.SetInit(CommandOf(init));
                    }
                }
            }

            if (auto* group = InterfaceOf<DataModel::IObjectsGroup>(object))
            {
                const DataModel::IConstObjectsGroup& constGroup = *group;
                if (policy.ShouldSave(context, &constGroup.GetInfo()))
                {
                    CStateElement& element = m_groups.emplace_back();
                    element.m_name = name;
                    element.m_value.m_pPropertyInitFactory = m_pPropertyInitFactory;
                    element.m_value.Capture(constGroup.GetObjects(), context, incremental);
                }
            }
        }

        SortByName();
        m_bPropertyValuesInitialized = m_pPropertyInitFactory != nullptr;
    }

    void CModelState::Apply(const Runtime::IConstDynamicObjectsDictionary& objects)
    {
        const DataModel::IDataModelPersistencyPolicy& policy = DataModel::CDataModelPersistencyPolicy::GetInstance();
        const Containers::IConstNamedAttributes* context = &m_context;

        // Collections first, so that their items exist before anything is written into them.
        for (const CCountElement& element : m_collectionCounts)
        {
            const std::string name = WithoutEnding(element.GetName(), std::strlen(kCountEnding));
            auto* collection = InterfaceOf<DataModel::ICollection>(objects.GetObject(name.c_str()));
            if (collection != nullptr && collection->GetCount() != element.m_value)
                collection->SetCount(element.m_value);
        }

        for (CStateElement& element : m_meta)
        {
            const std::string name = WithoutEnding(element.GetName(), std::strlen(kMetaEnding));
            const auto* info = InterfaceOf<const DataModel::IConstObjectInfo>(objects.GetObject(name.c_str()));
            const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
            if (metadata == nullptr)
                continue;
            Runtime::CDynamicObjectsDictionary items;
            if (CollectMetadataToLoad(*metadata, items, context, policy))
                element.m_value.Apply(items);
        }

        for (CStateElement& element : m_groups)
        {
            auto* group = InterfaceOf<DataModel::IObjectsGroup>(objects.GetObject(element.GetName()));
            if (group == nullptr)
                continue;
            const DataModel::IConstObjectsGroup& constGroup = *group;
            if (policy.ShouldLoad(context, &constGroup.GetInfo()))
                element.m_value.Apply(group->GetObjects());
        }

        if (!m_bIncremental)
        {
            // Every object whose name the state does not mention goes back to its default. Group and metadata
            // names do not protect an object: their values are not this state's to keep.
            using CObjectMap = boost::unordered_map<const char*, Runtime::IDynamicObject*, CoreUtilities::CCharHash,
                                                    CoreUtilities::CCharEquals>;
            // The walk stays alive while the names it gave are used as keys.
            CObjectsWalk walk = StartWalk(objects);
            CObjectMap unmentioned;
            unmentioned.max_load_factor(1.0f);
            for (; IsWalking(walk); Advance(walk))
                unmentioned.emplace(walk.second->GetValue(), walk.first->GetItem());
            for (const CParamElement& element : m_params)
                unmentioned.erase(element.GetName());
            for (const CCurveElement& element : m_curves)
                unmentioned.erase(element.GetName());
            for (const CSurfaceElement& element : m_surfaces)
                unmentioned.erase(element.GetName());
            for (const CStringElement& element : m_strings)
                unmentioned.erase(element.GetName());
            for (const CPropertyElement& element : m_properties)
                unmentioned.erase(element.GetName());
            for (const CCountElement& element : m_collectionCounts)
                unmentioned.erase(element.GetName());
            for (const auto& [name, object] : unmentioned)
            {
                // An object without a description passes the load test.
                if (policy.ShouldLoad(context, InterfaceOf<const DataModel::IConstObjectInfo>(object)))
                    ResetToDefault(object);
            }
        }

        for (const CParamElement& element : m_params)
        {
            auto* param = InterfaceOf<DataModel::ICaptureParam>(objects.GetObject(element.GetName()));
            if (param != nullptr && policy.ShouldLoad(context, &param->GetInfo()))
                param->SetValue(element.m_value);
        }

        for (const CCurveElement& element : m_curves)
        {
            if (element.GetObject() == nullptr)
                continue;
            auto* curve = InterfaceOf<DataModel::ICaptureCurve>(objects.GetObject(element.GetName()));
            if (curve != nullptr && policy.ShouldLoad(context, &curve->GetInfo()))
                curve->SetValue(*element.GetObject());
        }

        for (const CSurfaceElement& element : m_surfaces)
        {
            if (element.GetObject() == nullptr)
                continue;
            auto* surface = InterfaceOf<DataModel::ICaptureSurface>(objects.GetObject(element.GetName()));
            if (surface != nullptr && policy.ShouldLoad(context, &surface->GetInfo()))
                surface->SetValue(*element.GetObject());
        }

        for (const CStringElement& element : m_strings)
        {
            auto* text = InterfaceOf<DataModel::ICaptureString>(objects.GetObject(element.GetName()));
            if (text != nullptr && policy.ShouldLoad(context, &text->GetInfo()))
                text->SetValue(element.GetValue());
        }

        for (CPropertyElement& element : m_properties)
        {
            auto* property = InterfaceOf<DataModel::ICaptureCustomProperty>(objects.GetObject(element.GetName()));
            if (property == nullptr)
                continue;
            // Stored values are prepared once per factory binding; a second Apply finds them ready.
            if (!m_bPropertyValuesInitialized && m_pPropertyInitFactory != nullptr)
            {
                if (ICustomPropertyInit* init = m_pPropertyInitFactory->CreateInit())
                {
                    init->Connect(&property->GetInfo());
                    element.SetInit(CommandOf(init));
                    init->Execute(element.GetObject());
                }
            }
            if (element.GetObject() != nullptr && policy.ShouldLoad(context, &property->GetInfo()))
                property->SetValue(*element.GetObject());
        }

        m_bPropertyValuesInitialized = m_pPropertyInitFactory != nullptr;
    }

    void CPropNameValueInit::Execute(CModelState::CPropertyElement& element)
    {
        if (m_pFactory == nullptr)
            return;
        element.SetInit(CreateCommand(m_pFactory));
    }

    void CModelStateNameValueInit::Execute(CModelState::CStateElement& element)
    {
        if (m_pFactory != nullptr)
            element.m_value.SetPropertyInitFactory(m_pFactory);
    }
} // namespace Pellam::AppEngine
