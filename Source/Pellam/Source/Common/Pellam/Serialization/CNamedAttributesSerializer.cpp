#include "Pellam/Serialization/CNamedAttributesSerializer.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/INamedAttributes.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TStdContainerDeSerializer.h"
#include "Pellam/Serialization/TStdContainerSerializer.h"

#include <cstring>
#include <list>
#include <memory>

namespace Pellam::Serialization
{
    namespace
    {
        // One stored pair: the texts "name" then "value", as the model state stores its texts.
        class CNamedText : public virtual ISerializable
        {
        public:
            CNamedText() = default;
            CNamedText(const char* name, const char* value) : m_Name(name), m_Value(value) {}

            bool SerializeTo(IWriteDataStream& stream) const override
            {
                const bool nameWritten = stream.WriteString("name", m_Name.GetCString());
                return stream.WriteString("value", m_Value.GetCString()) && nameWritten;
            }

            bool DeSerializeFrom(const IReadDataStream& stream) override
            {
                const bool nameRead = ReadText(stream, "name", m_Name);
                const bool valueRead = ReadText(stream, "value", m_Value);
                return (nameRead && valueRead) || stream.IsIncremental();
            }

            Core::CCharString m_Name;
            Core::CCharString m_Value;

        private:
            static bool ReadText(const IReadDataStream& stream, const char* name, Core::CCharString& out)
            {
                char* text = nullptr;
                if (!stream.ReadString(name, text))
                    return false;
                if (text != nullptr)
                    out.Adopt(text);
                else
                    out.Clear(false);
                return true;
            }
        };

        using CNamedTextList = std::list<CNamedText>;

        void CollectSorted(const Containers::IConstNamedAttributes& attributes, CNamedTextList& pairs)
        {
            std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.CreateNamesIterator());
            std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.CreateValuesIterator());
            if (names == nullptr || values == nullptr)
                return;
            names->MoveToFirst();
            values->MoveToFirst();
            while (!names->IsAtEnd() && !values->IsAtEnd())
            {
                pairs.emplace_back(names->GetValue(), values->GetValue());
                names->MoveToNext();
                values->MoveToNext();
            }
            pairs.sort([](const CNamedText& a, const CNamedText& b) {
                return std::strcmp(a.m_Name.GetCString(), b.m_Name.GetCString()) < 0;
            });
        }
    } // namespace

    bool CNamedAttributesSerializer::SerializeTo(IWriteDataStream& stream) const
    {
        if (m_pAttributes == nullptr)
            return false;
        CNamedTextList pairs;
        CollectSorted(*m_pAttributes, pairs);
        return stream.WriteObject("namedValues", TStdContainerSerializer<CNamedTextList>(pairs, "item"));
    }

    bool CNamedAttributesDeSerializer::DeSerializeFrom(const IReadDataStream& stream)
    {
        if (m_pAttributes == nullptr)
            return false;
        const bool incremental = stream.IsIncremental();
        // An incremental stream carries only the changed items, at their index in the name order.
        CNamedTextList pairs;
        if (incremental)
            CollectSorted(*m_pAttributes, pairs);

        TStdContainerDeSerializer<CNamedText, CNamedTextList> reader(pairs, "item");
        const bool ok = stream.ReadObject("namedValues", reader);

        m_pAttributes->Clear();
        if (ok || incremental)
        {
            for (const CNamedText& pair : pairs)
                m_pAttributes->SetValue(pair.m_Name.GetCString(), pair.m_Value.GetCString());
        }
        return ok || incremental;
    }
} // namespace Pellam::Serialization
