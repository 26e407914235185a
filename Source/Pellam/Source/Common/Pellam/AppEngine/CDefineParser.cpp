/*
 * Stores named element definitions, each a set of default attributes plus the base type it stands
 * for, and applies them to elements that use the name. Define fills the table, ExpandDefinition
 * merges a definition into an element's attributes and tells the caller which type to continue
 * with, and the serialize methods save and reload the table. Names are compared exactly, and a
 * null name finds nothing.
 */
#include "Pellam/AppEngine/CDefineParser.h"

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Serialization/CSerializableNamedAttributes.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TSerializableNamedPointer.h"
#include "Pellam/System/IMessageLog.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace Pellam::AppEngine
{
    namespace
    {
        constexpr const char* kDefinitionBaseType = "base_type";

        // "item" followed by the decimal index.
        Core::CCharString DefinitionItemName(std::int32_t index)
        {
            // Index 3 gives "item3". Writing and reading both build their keys here, so changing
            // the form makes saved data unreadable.
            Core::CCharString name("item");
            name.Append(std::to_string(index).c_str(), false);
            return name;
        }

        using CSerializableDefinition =
            Serialization::TSerializableNamedPointer<Serialization::CSerializableNamedAttributes>;
    } // namespace

    CDefineParser::CDefineParser(Core::IMessageLog* log) : m_Log(log), m_Definitions(std::make_unique<CDefinitions>())
    {}

    CDefineParser::~CDefineParser() = default;

    Core::IMessageLog* CDefineParser::SetMessageLog(Core::IMessageLog* log)
    {
        Core::IMessageLog* previous = m_Log;
        m_Log = log;
        return previous;
    }

    // The text follows the name directly, so callers start it with their own separator.
    void CDefineParser::Log(int type, const char* name, const char* text) const
    {
        if (m_Log == nullptr)
            return;
        Core::CCharString message(name);
        message.Append(text, false);
        m_Log->LogMessage(type, message.GetCString(), 0);
    }

    void CDefineParser::Define(const char* name, const Containers::IConstNamedAttributes& attributes)
    {
        if (name == nullptr)
            return;
        const auto found = m_Definitions->find(Core::CCharString(name));
        if (found == m_Definitions->end())
        {
            AddDefinition(name, attributes);
            return;
        }
        m_Definitions->erase(found);
        AddDefinition(name, attributes);
        Log(1, name, ": this element has already been defined. The new definition overrides the previous one.");
    }

    bool CDefineParser::AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes)
    {
        if (name == nullptr)
            return false;
        const char* base = attributes.GetValue(kDefinitionBaseType);
        if (base == nullptr)
        {
            Log(0, name, ": invalid definition, the mandatory 'base_type' attribute is not defined");
            return false;
        }
        // Only a definition based directly on itself is refused. A base that is another defined
        // name is accepted, and the caller resolves it with a further expansion.
        if (std::strcmp(base, name) == 0)
        {
            Log(0, name, ": base_type cannot be the same as the defined element name.");
            return false;
        }
        // The parser keeps its own attribute set, so the caller's may go away after the call.
        auto definition = std::make_unique<Containers::CNamedAttributes>(attributes);
        (*m_Definitions)[Core::CCharString(name)] = std::move(definition);
        return true;
    }

    // Attributes already on the element win over the definition's. With "Big" defined as
    // base_type="Button" width="100" height="20", an element with width="50" keeps 50, gains
    // height="20" and base_type="Button", and "Button" is returned. Null means the name is not
    // defined, and the attributes are then untouched.
    const char* CDefineParser::ExpandDefinition(const char* name, Containers::INamedAttributes& attributes) const
    {
        const Containers::IConstNamedAttributes* definition = GetDefinition(name);
        if (definition == nullptr)
            return nullptr;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(definition->CreateNamesIterator());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> values(definition->CreateValuesIterator());
        // Names and values come from separate iterators paired by position, so both must advance
        // together.
        for (names->MoveToFirst(), values->MoveToFirst(); !names->IsAtEnd() && !values->IsAtEnd();
             names->MoveToNext(), values->MoveToNext())
        {
            if (attributes.GetValue(names->GetValue()) == nullptr)
                attributes.SetValue(names->GetValue(), values->GetValue());
        }
        // Taken from the definition and not from the merged attributes, which may hold a base_type
        // from an earlier expansion.
        return definition->GetValue(kDefinitionBaseType);
    }

    const char* CDefineParser::GetBaseType(const char* name) const
    {
        const Containers::IConstNamedAttributes* definition = GetDefinition(name);
        return definition != nullptr ? definition->GetValue(kDefinitionBaseType) : nullptr;
    }

    void CDefineParser::Undefine(const char* name)
    {
        if (name != nullptr)
            m_Definitions->erase(Core::CCharString(name));
    }

    void CDefineParser::Clear()
    {
        m_Definitions->clear();
    }

    int CDefineParser::GetDefinitionsCount() const
    {
        return static_cast<int>(m_Definitions->size());
    }

    const Containers::IConstNamedAttributes* CDefineParser::GetDefinition(const char* name) const
    {
        if (name == nullptr)
            return nullptr;
        const auto found = m_Definitions->find(Core::CCharString(name));
        // The table keeps ownership; the pointer is valid until this name is redefined, undefined
        // or cleared.
        return found != m_Definitions->end() ? found->second.get() : nullptr;
    }

    bool CDefineParser::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const std::int32_t count = static_cast<std::int32_t>(m_Definitions->size());
        bool result = stream.WriteInt32("itemsCount", count);
        std::int32_t index = 0;
        // The hash map sets the order, so an item number says nothing about the order of
        // definition; the name travels inside each item.
        for (const auto& [name, attributes] : *m_Definitions)
        {
            Serialization::CSerializableNamedAttributes value(attributes.get());
            const CSerializableDefinition item(name.GetCString(), &value);
            if (!stream.WriteObject(DefinitionItemName(index++).GetCString(), item))
                return false;
        }
        return result;
    }

    bool CDefineParser::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // A count of zero or less reads no items and still succeeds.
        std::int32_t count = 0;
        if (!stream.ReadInt32("itemsCount", count))
            return false;
        for (std::int32_t index = 0; index < count; ++index)
        {
            auto attributes = std::make_unique<Containers::CNamedAttributes>();
            Serialization::CSerializableNamedAttributes value(attributes.get());
            // The name starts out null and is filled in by ReadObject, while the attributes are
            // read into the set created above.
            CSerializableDefinition item(nullptr, &value);
            // Definitions read before a failing item stay in the table.
            if (!stream.ReadObject(DefinitionItemName(index).GetCString(), item))
                return false;
            Core::CCharString name(item.GetName());
            // Loading merges into the table: a name already present keeps its current definition
            // and the loaded one is dropped without a message, whereas Define lets the newer one
            // win.
            if (m_Definitions->find(name) == m_Definitions->end())
                m_Definitions->emplace(std::move(name), std::move(attributes));
        }
        return true;
    }
} // namespace Pellam::AppEngine
