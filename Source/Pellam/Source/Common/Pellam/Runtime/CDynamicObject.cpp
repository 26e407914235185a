#include "Pellam/Runtime/CDynamicObject.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstring>

PELLAM_DEFINE_TYPE_INFO(::Pellam::Runtime::CDynamicObject, "CDynamicObject", "{333790A5-1B99-4191-9302-B44A3503D4E4}");

namespace Pellam::Runtime
{
    CDynamicObject::CDynamicObject() : m_Interfaces(std::make_unique<CInterfaceMap>())
    {
        m_Interfaces->max_load_factor(1.0f);
    }

    CDynamicObject::CDynamicObject(int expectedInterfaces)
        : m_Interfaces(expectedInterfaces > 0 ? std::make_unique<CInterfaceMap>(expectedInterfaces)
                                              : std::make_unique<CInterfaceMap>())
    {
        m_Interfaces->max_load_factor(1.0f);
    }

    CDynamicObject::~CDynamicObject()
    {
        for (auto& entry : *m_Interfaces)
        {
            delete entry.second;
            delete[] entry.first;
        }
        m_Interfaces->clear();
    }

    bool CDynamicObject::AddInterface(Core::IVoid* holder, const char* interfaceID)
    {
        if (holder == nullptr)
            return false;
        if (interfaceID == nullptr || m_Interfaces->find(const_cast<char*>(interfaceID)) != m_Interfaces->end())
        {
            delete holder;
            return false;
        }
        const std::size_t length = std::strlen(interfaceID);
        char* key = nullptr;
        try
        {
            key = new char[length + 1];
            std::memcpy(key, interfaceID, length + 1);
            m_Interfaces->emplace(key, holder);
        }
        catch (...)
        {
            delete[] key;
            delete holder;
            throw;
        }
        return true;
    }

    void CDynamicObject::RemoveInterface(const char* interfaceID)
    {
        if (interfaceID == nullptr)
            return;
        const auto found = m_Interfaces->find(const_cast<char*>(interfaceID));
        if (found == m_Interfaces->end())
            return;
        char* key = found->first;
        Core::IVoid* holder = found->second;
        m_Interfaces->erase(found);
        delete holder;
        delete[] key;
    }

    Core::IVoid* CDynamicObject::FindHolder(const char* interfaceID) const
    {
        if (interfaceID == nullptr)
            return nullptr;
        const auto found = m_Interfaces->find(const_cast<char*>(interfaceID));
        return found != m_Interfaces->end() ? found->second : nullptr;
    }

    const void* CDynamicObject::GetInterface(const char* interfaceID) const
    {
        const Core::IVoid* holder = FindHolder(interfaceID);
        return holder != nullptr ? holder->GetConstPointer() : nullptr;
    }

    void* CDynamicObject::GetInterface(const char* interfaceID)
    {
        Core::IVoid* holder = FindHolder(interfaceID);
        return holder != nullptr ? holder->GetPointer() : nullptr;
    }
} // namespace Pellam::Runtime
