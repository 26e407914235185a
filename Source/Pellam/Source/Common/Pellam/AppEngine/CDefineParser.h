#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/ISerializable.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AppEngine
{
    // The element definitions of a skin (DEFINE, UNDEFINE): a defined element name stands for its "base_type"
    // element with the definition's other attributes as defaults. The skin parser owns one and asks it about every
    // element; it can be written and read so that sub-skins inherit the definitions of their parent. A chain of
    // definitions that leads back to itself is the parser's to stop.
    class CDefineParser : public virtual Serialization::ISerializable
    {
    public:
        // The log is borrowed; null silences the messages.
        explicit CDefineParser(Core::IMessageLog* log = nullptr);
        CDefineParser(const CDefineParser&) = delete;
        CDefineParser& operator=(const CDefineParser&) = delete;
        ~CDefineParser() override;

        // "itemsCount", then "item0", "item1"... each holding "name" and "value" (the attributes).
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // A child of DEFINE: replaces an earlier definition of the name, with a warning.
        void Define(const char* name, const Containers::IConstNamedAttributes& attributes);
        // Adds the definitions read to those present; a name already defined keeps its definition.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        // Stores a copy of every attribute, "base_type" included; false, with an error, when "base_type" is
        // missing or names the element itself.
        bool AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);

        // For an element of a defined name: adds the defaults it does not set and answers the base type; null
        // (the element unchanged) for any other name.
        const char* ExpandDefinition(const char* name, Containers::INamedAttributes& attributes) const;
        // The base type of a defined name, or null.
        const char* GetBaseType(const char* name) const;
        // A child of UNDEFINE; an unknown name is ignored.
        void Undefine(const char* name);
        void Clear();

        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log);
        int GetDefinitionsCount() const;
        // The attributes of a definition, or null.
        const Containers::IConstNamedAttributes* GetDefinition(const char* name) const;

    private:
        using CDefinitions = boost::unordered_map<Core::CCharString, std::unique_ptr<Containers::CNamedAttributes>,
                                                  CoreUtilities::CCharStringHash, CoreUtilities::CCharStringEquals>;

        void Log(int type, const char* name, const char* text) const;

        Core::IMessageLog* m_Log;
        std::unique_ptr<CDefinitions> m_Definitions;
    };
} // namespace Pellam::AppEngine
