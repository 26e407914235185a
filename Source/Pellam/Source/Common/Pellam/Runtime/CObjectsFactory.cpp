#include "Pellam/Runtime/CObjectsFactory.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstddef>
#include <cstring>

namespace Pellam::Runtime
{
    namespace
    {
        // classID + "-" + interfaceID, built on the stack for identifiers of the usual length so that a lookup
        // allocates nothing.
        class CFactoryKey
        {
        public:
            CFactoryKey(const char* classID, const char* interfaceID)
            {
                if (classID == nullptr || interfaceID == nullptr)
                    return;
                const std::size_t classLength = std::strlen(classID);
                const std::size_t interfaceLength = std::strlen(interfaceID);
                m_Length = classLength + 1 + interfaceLength;
                if (m_Length + 1 > sizeof(m_Local))
                {
                    m_Heap = std::make_unique<char[]>(m_Length + 1);
                    m_Text = m_Heap.get();
                }
                else
                {
                    m_Text = m_Local;
                }
                std::memcpy(m_Text, classID, classLength);
                m_Text[classLength] = '-';
                std::memcpy(m_Text + classLength + 1, interfaceID, interfaceLength + 1);
            }

            bool IsValid() const { return m_Text != nullptr; }
            char* Get() const { return m_Text; }

            char* CreateCopy() const
            {
                char* copy = new char[m_Length + 1];
                std::memcpy(copy, m_Text, m_Length + 1);
                return copy;
            }

        private:
            // Two braced GUIDs and the separator fit.
            char m_Local[96];
            std::unique_ptr<char[]> m_Heap;
            char* m_Text = nullptr;
            std::size_t m_Length = 0;
        };
    } // namespace

    CObjectsFactory& CObjectsFactory::GetInstance()
    {
        static CObjectsFactory instance;
        return instance;
    }

    CObjectsFactory::CObjectsFactory() : m_Factories(std::make_unique<CFactoryMap>())
    {
        m_Factories->max_load_factor(1.0f);
    }

    CObjectsFactory::~CObjectsFactory()
    {
        for (auto& entry : *m_Factories)
            delete[] entry.first;
        m_Factories->clear();
    }

    bool CObjectsFactory::RegisterFactory(const char* classID, const char* interfaceID, IObjectFactory* factory)
    {
        const CFactoryKey key(classID, interfaceID);
        if (!key.IsValid() || factory == nullptr)
            return false;
        if (m_Factories->find(key.Get()) != m_Factories->end())
            return false;
        char* copy = key.CreateCopy();
        try
        {
            m_Factories->emplace(copy, factory);
        }
        catch (...)
        {
            delete[] copy;
            throw;
        }
        return true;
    }

    bool CObjectsFactory::IsRegistered(const char* classID, const char* interfaceID) const
    {
        return GetFactory(classID, interfaceID) != nullptr;
    }

    IObjectFactory* CObjectsFactory::GetFactory(const char* classID, const char* interfaceID) const
    {
        const CFactoryKey key(classID, interfaceID);
        if (!key.IsValid())
            return nullptr;
        const auto found = m_Factories->find(key.Get());
        return found != m_Factories->end() ? found->second : nullptr;
    }

    void CObjectsFactory::UnregisterFactory(const char* classID, const char* interfaceID)
    {
        const CFactoryKey key(classID, interfaceID);
        if (!key.IsValid())
            return;
        const auto found = m_Factories->find(key.Get());
        if (found == m_Factories->end())
            return;
        char* storedKey = found->first;
        m_Factories->erase(found);
        delete[] storedKey;
    }

    void* CObjectsFactory::CreateObject(const char* classID, const char* interfaceID)
    {
        IObjectFactory* factory = GetFactory(classID, interfaceID);
        return factory != nullptr ? factory->CreateObject(classID, interfaceID) : nullptr;
    }

    bool RegisterObjectFactory(const char* classID, const char* interfaceID, IObjectFactory* factory)
    {
        return CObjectsFactory::GetInstance().RegisterFactory(classID, interfaceID, factory);
    }

    void* CreateObject(const char* classID, const char* interfaceID)
    {
        return CObjectsFactory::GetInstance().CreateObject(classID, interfaceID);
    }

    bool IsObjectFactoryRegistered(const char* classID, const char* interfaceID)
    {
        return CObjectsFactory::GetInstance().IsRegistered(classID, interfaceID);
    }

    IObjectFactory* GetObjectFactory(const char* classID, const char* interfaceID)
    {
        return CObjectsFactory::GetInstance().GetFactory(classID, interfaceID);
    }

    void UnregisterObjectFactory(const char* classID, const char* interfaceID)
    {
        CObjectsFactory::GetInstance().UnregisterFactory(classID, interfaceID);
    }

    void UnregisterOwnObjectFactory(const char* classID, const char* interfaceID, IObjectFactory*& factory)
    {
        IObjectFactory* own = factory;
        if (own == nullptr)
            return;
        factory = nullptr;
        if (GetObjectFactory(classID, interfaceID) == own)
            UnregisterObjectFactory(classID, interfaceID);
        delete own;
    }
} // namespace Pellam::Runtime
