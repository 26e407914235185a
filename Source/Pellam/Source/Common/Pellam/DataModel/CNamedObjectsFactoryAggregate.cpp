#include "Pellam/DataModel/CNamedObjectsFactoryAggregate.h"

#include "Pellam/Containers/TConstValueIteratorStdMux.h"

#include <memory>

namespace Pellam::DataModel::Objects
{
    CNamedObjectsFactoryAggregate::CNamedObjectsFactoryAggregate(const CNamedObjectsFactoryAggregate& source)
    {
        m_factories.reserve(source.m_factories.size());
        for (const Runtime::IClonableNamedObjectsFactory* factory : source.m_factories)
        {
            if (factory != nullptr)
                Append(factory->Clone());
        }
    }

    CNamedObjectsFactoryAggregate::~CNamedObjectsFactoryAggregate()
    {
        Clear();
    }

    void CNamedObjectsFactoryAggregate::Clear()
    {
        for (Runtime::IClonableNamedObjectsFactory* factory : m_factories)
            delete factory;
        m_factories.clear();
    }

    void* CNamedObjectsFactoryAggregate::CreateObject(const char* name, const char* interfaceID, void* extra) const
    {
        if (name == nullptr || interfaceID == nullptr)
            return nullptr;
        for (const Runtime::IClonableNamedObjectsFactory* factory : m_factories)
        {
            if (factory == nullptr)
                continue;
            if (void* object = factory->CreateObject(name, interfaceID, extra))
                return object;
        }
        return nullptr;
    }

    bool CNamedObjectsFactoryAggregate::DeleteObject(void* object, const char* interfaceID) const
    {
        if (interfaceID == nullptr)
            return false;
        for (const Runtime::IClonableNamedObjectsFactory* factory : m_factories)
        {
            if (factory != nullptr && factory->DeleteObject(object, interfaceID))
                return true;
        }
        return false;
    }

    Containers::IConstValueIterator<const char*>* CNamedObjectsFactoryAggregate::CreateNamesIterator() const
    {
        auto names = std::make_unique<Containers::TConstValueIteratorStdMux<const char*>>();
        for (const Runtime::IClonableNamedObjectsFactory* factory : m_factories)
        {
            if (factory != nullptr)
                names->Append(factory->CreateNamesIterator());
        }
        return names.release();
    }

    Runtime::IClonableNamedObjectsFactory* CNamedObjectsFactoryAggregate::Clone() const
    {
        return new CNamedObjectsFactoryAggregate(*this);
    }

    void CNamedObjectsFactoryAggregate::Prepend(Runtime::IClonableNamedObjectsFactory* owned)
    {
        std::unique_ptr<Runtime::IClonableNamedObjectsFactory> holder(owned);
        m_factories.insert(m_factories.begin(), owned);
        holder.release();
    }

    void CNamedObjectsFactoryAggregate::Append(Runtime::IClonableNamedObjectsFactory* owned)
    {
        std::unique_ptr<Runtime::IClonableNamedObjectsFactory> holder(owned);
        m_factories.push_back(owned);
        holder.release();
    }
} // namespace Pellam::DataModel::Objects
