#pragma once

// Helpers of the skin binding tests: dynamic objects that count themselves or answer for one interface only, a
// listener of dictionary events, and the messages of a memory log as texts.

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/System/CMemMessageLog.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SkinBindingTestSupport
{
    // An object that offers no interface and counts the instances alive.
    class CCountingObject : public Pellam::Runtime::IDynamicObject
    {
    public:
        explicit CCountingObject(int& alive) : m_Alive(alive) { ++m_Alive; }
        ~CCountingObject() override { --m_Alive; }
        const void* GetInterface(const char*) const override { return nullptr; }
        void* GetInterface(const char*) override { return nullptr; }

    private:
        int& m_Alive;
    };

    // Answers for one interface identifier only, with a stand-in address that only lookups compare.
    class CKindObject : public Pellam::Runtime::IDynamicObject
    {
    public:
        explicit CKindObject(const char* typeID) : m_TypeID(typeID) {}
        const void* GetInterface(const char* typeID) const override { return Matches(typeID) ? this : nullptr; }
        void* GetInterface(const char* typeID) override { return Matches(typeID) ? this : nullptr; }

    private:
        bool Matches(const char* typeID) const { return typeID != nullptr && std::strcmp(typeID, m_TypeID) == 0; }
        const char* m_TypeID;
    };

    // Records the names that a dictionary event tells.
    class CEntryRecorder : public Pellam::Core::TIArgCommand<Pellam::Runtime::IConstDynamicObjectsDictionary::Entry&>
    {
    public:
        void Execute(Pellam::Runtime::IConstDynamicObjectsDictionary::Entry& entry) override
        {
            m_Names.emplace_back(entry.name != nullptr ? entry.name : "<null>");
        }
        std::vector<std::string> m_Names;
    };

    inline std::vector<std::string> MessageTexts(const Pellam::CoreUtilities::CMemMessageLog& log)
    {
        std::vector<std::string> texts;
        for (const auto& message : log.GetMessages())
            texts.emplace_back(message.m_Text.GetCString());
        return texts;
    }

    // Every value of a names iterator, from its first; the iterator is deleted.
    inline std::vector<std::string> AllNames(Pellam::Containers::IConstValueIterator<const char*>* iterator)
    {
        std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> owned(iterator);
        std::vector<std::string> names;
        if (!owned)
            return names;
        for (owned->MoveToFirst(); !owned->IsAtEnd(); owned->MoveToNext())
            names.emplace_back(owned->GetValue());
        return names;
    }
} // namespace SkinBindingTestSupport
