#pragma once

#include "Pellam/Serialization/IReadWriteDataStream.h"

#include <cstdint>
#include <memory>

namespace tinyxml2
{
    class XMLAttribute;
    class XMLElement;
} // namespace tinyxml2

namespace Pellam::Serialization
{
    // A read and write stream over one element of an XML tree. The layout decides where a named value lives:
    //  0: scalars, texts and bytes as attributes of the element, objects as child elements named after the value;
    //  1: every value as a child element named after it, scalars holding their text;
    //  2: every value as a child element tagged with its type ("BOOL", "INTEGER", "INTEGER64", "FLOAT", "DOUBLE",
    //     "STRING", "DATA", "OBJECT") whose attribute "name" holds the value's name.
    // Numbers are written and read in the "C" locale. Of values sharing a name the first in document order wins;
    // rewriting a value moves it to the end. Once asked for more than a few names, the stream indexes its
    // element's values by name, so that reading an element of n values costs n log n, not n squared.
    //
    // The stream never owns its element and must not outlive the document. While it lives, its element changes
    // only through it (streams nested in it change only their own elements). Without an element every operation
    // does nothing and gives false.
    class CXmlBaseDataObject : public virtual IReadWriteDataStream
    {
    public:
        static constexpr int AttributesLayout = 0;
        static constexpr int ChildElementsLayout = 1;
        static constexpr int TypedElementsLayout = 2;

        // A layout outside 0 to 2 is taken as 0.
        CXmlBaseDataObject(tinyxml2::XMLElement* element, int layout, const Containers::IConstNamedAttributes* context,
                           bool incremental);
        CXmlBaseDataObject(const CXmlBaseDataObject&) = delete;
        CXmlBaseDataObject& operator=(const CXmlBaseDataObject&) = delete;

        bool IsIncremental() const override;
        // A text that is not a number reads as 0 and a blank one leaves the value untouched; both succeed.
        // Booleans are read as integers: any non-zero number is true, the word "true" is false.
        bool ReadBool(const char* name, bool& value) const override;
        bool ReadInt32(const char* name, std::int32_t& value) const override;
        bool ReadInt64(const char* name, std::int64_t& value) const override;
        bool ReadFloat(const char* name, float& value) const override;
        bool ReadDouble(const char* name, double& value) const override;
        // A value without text gives a new empty text. In layout 0 only an attribute holds text.
        bool ReadString(const char* name, char*& value) const override;
        // Succeed whenever the value exists; a missing or undecodable text gives null data.
        bool ReadBytes(const char* name, void*& data, std::int32_t& size) const override;
        bool ReadBytes(const char* name, void*& data, std::uint32_t& size) const override;
        bool ReadObject(const char* name, IDeSerialize& object) const override;
        bool ReadBytesInto(const char* name, void* buffer, std::uint32_t& size) const override;
        const Containers::IConstNamedAttributes* GetContext() const override;
        ~CXmlBaseDataObject() override;

        virtual bool HasAttribute(const char* name) const;
        // In layouts 0 and 1 the name becomes an XML name: a name the document could not be read back with
        // (empty, or holding spaces or markup characters) is refused.
        bool WriteBool(const char* name, const bool& value) override;
        bool WriteInt32(const char* name, const std::int32_t& value) override;
        bool WriteInt64(const char* name, const std::int64_t& value) override;
        bool WriteFloat(const char* name, const float& value) override;
        bool WriteDouble(const char* name, const double& value) override;
        bool WriteString(const char* name, const char* value) override;
        // A negative size, or null data with a positive size, is refused.
        bool WriteBytes(const char* name, const void* data, std::int32_t size) override;
        // What the object wrote before a failure stays in place.
        bool WriteObject(const char* name, const ISerialize& object) override;
        // Removes the attribute and the first child element found by the name; true whenever there is an element.
        virtual bool RemoveAttribute(const char* name);
        // In layouts 1 and 2 the element's own attributes stay, so the "name" of an "OBJECT" element survives.
        virtual void Clear();

        void SetContext(const Containers::IConstNamedAttributes* context);
        // Null without an element.
        const char* GetElementName() const;

        // Whether the XML parser reads the name back; a name it refuses makes the whole document unreadable.
        static bool IsXmlName(const char* name);

    protected:
        void SetElement(tinyxml2::XMLElement* element);
        tinyxml2::XMLElement* GetElement() const { return m_Element; }
        int GetLayout() const { return m_Layout; }

    private:
        class CValueIndex;

        // The index, built on the lookup that passes the threshold; null before.
        CValueIndex* GetIndex() const;
        void DropIndex();
        tinyxml2::XMLElement* FindChild(const char* name) const;
        // Layout 0: the element's attribute of that name, or null.
        const tinyxml2::XMLAttribute* FindAttribute(const char* name) const;
        // The value's text; null when the value or its text is missing.
        const char* FindText(const char* name) const;
        bool CanWrite(const char* name) const;
        // A new last child for the value: tagged with the type (tag) and carrying the name in layout 2, named
        // after the value otherwise.
        tinyxml2::XMLElement* AppendValueElement(const char* name, const char* tag);
        // Replaces the value by text.
        bool WriteText(const char* name, const char* tag, const char* text);

        tinyxml2::XMLElement* m_Element;
        int m_Layout;
        const Containers::IConstNamedAttributes* m_Context;
        bool m_Incremental;
        mutable std::unique_ptr<CValueIndex> m_Index;
        mutable int m_Lookups;
    };
} // namespace Pellam::Serialization
