/*
 * Reads and writes named values on one XML element, in one of three layouts: values as attributes,
 * as child elements tagged with the name, or as typed child elements carrying a "name" attribute.
 * Nested objects are child elements in each layout. Reads go through FindText and FindChild,
 * writes through WriteText or AppendValueElement after the old value is removed. An element that
 * is searched often gets an index of its names, which each change must update or drop, because its
 * keys point into the XML nodes.
 */
#include "Pellam/Serialization/CXmlBaseDataObject.h"

#include "Pellam/Core/ClassicLocale.h"
#include "Pellam/Serialization/Base64.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"

#include <tinyxml2.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <type_traits>

namespace Pellam::Serialization
{
    namespace
    {
        constexpr const char* NameAttribute = "name";
        // Elements of a few values are scanned: an index would cost more than it saves.
        constexpr int kXmlLookupsBeforeIndex = 8;

        bool IsSpace(char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        }

        bool IsDigit(char c)
        {
            return c >= '0' && c <= '9';
        }

        bool IsNameStartByte(unsigned char c)
        {
            return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        }

        // Formatted extraction of the "C" locale: white space skipped, the longest numeric prefix converted, the
        // rest ignored, 0 for no number, the nearest bound when out of range. False, value untouched, for a
        // blank text.
        template <class T> bool ParseInteger(const char* text, T& value)
        {
            const char* p = text;
            while (IsSpace(*p))
                ++p;
            if (*p == '\0')
                return false;
            // from_chars accepts a leading minus but no plus, so a plus is stepped over while a
            // minus stays in the converted range.
            const char* first = *p == '+' ? p + 1 : p;
            const char* digits = *p == '+' || *p == '-' ? p + 1 : p;
            const char* last = digits;
            while (IsDigit(*last))
                ++last;
            if (last == digits)
            {
                value = 0;
                return true;
            }
            T parsed = 0;
            // from_chars leaves parsed alone on overflow, so the bound is chosen by the sign:
            // "3000000000" read as a 32-bit value gives 2147483647, and "-3000000000" gives
            // -2147483648.
            const std::from_chars_result result = std::from_chars(first, last, parsed);
            if (result.ec == std::errc::result_out_of_range)
                parsed = *p == '-' ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
            value = parsed;
            return true;
        }

        // Floating counterpart of ParseInteger, with the same treatment of blank and non-numeric
        // text. It first measures the longest decimal prefix, then converts only that: "1.5e+3dB"
        // is cut to "1.5e+3" and gives 1500.
        template <class T> bool ParseFloating(const char* text, T& value)
        {
            const char* p = text;
            while (IsSpace(*p))
                ++p;
            if (*p == '\0')
                return false;
            const char* last = p;
            if (*last == '+' || *last == '-')
                ++last;
            int mantissaDigits = 0;
            for (; IsDigit(*last); ++last)
                ++mantissaDigits;
            if (*last == '.')
            {
                ++last;
                for (; IsDigit(*last); ++last)
                    ++mantissaDigits;
            }
            // Digits on either side of the point count, so ".5" is a number, while "." or "-"
            // alone gives 0.
            if (mantissaDigits == 0)
            {
                value = 0;
                return true;
            }
            if (*last == 'e' || *last == 'E')
            {
                const char* exponent = last + 1;
                if (*exponent == '+' || *exponent == '-')
                    ++exponent;
                // The exponent joins the prefix only when it has a digit: "2em" and "2e+" both
                // stop before the "e" and give 2.
                if (IsDigit(*exponent))
                {
                    while (IsDigit(*exponent))
                        ++exponent;
                    last = exponent;
                }
            }
            // Only the prefix is handed over, so the conversion never reads hexadecimal or "inf" forms.
            const std::string number(p, last);
            T parsed;
            // A float is converted directly rather than through double, which would round twice.
            // The explicit locale keeps the point as decimal separator whatever the process locale
            // is.
            if constexpr (std::is_same_v<T, float>)
                parsed = strtof_l(number.c_str(), nullptr, Core::GetClassicLocale());
            else
                parsed = strtod_l(number.c_str(), nullptr, Core::GetClassicLocale());
            // Overflow becomes the largest finite value of that sign: "1e999" gives the type's
            // maximum.
            if (std::isinf(parsed))
                parsed = parsed < 0 ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
            value = parsed;
            return true;
        }

        template <class T> bool FormatInteger(T value, char (&text)[32])
        {
            // One byte is held back for the terminator, which to_chars does not write. The longest
            // 64-bit value takes 20 characters, so the buffer has room to spare.
            const std::to_chars_result result = std::to_chars(text, text + sizeof(text) - 1, value);
            if (result.ec != std::errc())
                return false;
            *result.ptr = '\0';
            return true;
        }

        // General notation with the given significant digits, exactly as printf's %.*g in the "C" locale.
        bool FormatFloating(double value, int digits, char (&text)[32])
        {
            const std::to_chars_result result =
                std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::general, digits);
            if (result.ec != std::errc())
                return false;
            *result.ptr = '\0';
            return true;
        }

        // The copy includes the terminator and is allocated with new[], so whoever receives it
        // must use delete[].
        char* DuplicateText(const char* text)
        {
            const std::size_t length = std::strlen(text);
            char* copy = new char[length + 1];
            std::memcpy(copy, text, length + 1);
            return copy;
        }

        // Null data for a missing, empty or undecodable text; size holds the decoded byte count otherwise.
        bool DecodeText(const char* text, void*& data, int& size)
        {
            if (text == nullptr)
                return false;
            int decodedSize = 0;
            char* decoded = Core::Base64::Decode(text, &decodedSize);
            if (decoded == nullptr)
                return false;
            if (decodedSize <= 0)
            {
                delete[] decoded;
                decoded = nullptr;
                decodedSize = 0;
            }
            data = decoded;
            size = decodedSize;
            return true;
        }
    } // namespace

    // The first value of each name in document order. Ordered rather than hashed: the names come from the
    // document, and a hostile one could give every name the same hash. The keys are the element's and the
    // attributes' own texts, which live as long as their nodes.
    class CXmlBaseDataObject::CValueIndex
    {
        // Compares the texts, not the pointers: lookups come with the caller's own pointer, which
        // differs from the stored key.
        struct CNameLess
        {
            bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
        };

    public:
        CValueIndex(tinyxml2::XMLElement& element, int layout)
        {
            if (layout == AttributesLayout)
            {
                for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
                     attribute = attribute->Next())
                    m_Attributes.emplace(attribute->Name(), attribute);
            }
            // Children are indexed in the attributes layout as well, because nested objects are
            // stored as elements there.
            for (tinyxml2::XMLElement* child = element.FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement())
            {
                // emplace keeps the entry already present, so the first of several equal names
                // wins, just as in a scan. Its failed insertion is also what reveals a duplicate.
                // A typed child without a "name" attribute has no key and is left out.
                if (const char* key = KeyOf(*child, layout))
                    m_HasDuplicateChildren = !m_Children.emplace(key, child).second || m_HasDuplicateChildren;
            }
        }

        // What a child element is found by: its "name" attribute in layout 2, its own name otherwise.
        static const char* KeyOf(const tinyxml2::XMLElement& child, int layout)
        {
            return layout == TypedElementsLayout ? child.Attribute(NameAttribute) : child.Name();
        }

        std::map<const char*, tinyxml2::XMLElement*, CNameLess> m_Children;
        std::map<const char*, const tinyxml2::XMLAttribute*, CNameLess> m_Attributes;
        // A child removed from the index may hide a later one of the same name, which the index never held.
        bool m_HasDuplicateChildren = false;
    };

    // Defaulted here, where CValueIndex is a complete type, so that destroying m_Index can delete
    // it.
    CXmlBaseDataObject::~CXmlBaseDataObject() = default;

    // The index describes the previous element and points into its texts, so it cannot be kept for
    // the new one.
    void CXmlBaseDataObject::SetElement(tinyxml2::XMLElement* element)
    {
        m_Element = element;
        DropIndex();
    }

    // The counter restarts as well, so an object whose index was dropped goes back to scanning
    // before it builds another.
    void CXmlBaseDataObject::DropIndex()
    {
        m_Index.reset();
        m_Lookups = 0;
    }

    // Returns null while lookups should still scan. The first eight calls on an element only
    // count; the ninth builds the index, and later calls return it without counting. Const reads
    // thus change m_Index and m_Lookups, so threads sharing one object need a lock around its
    // reads too.
    CXmlBaseDataObject::CValueIndex* CXmlBaseDataObject::GetIndex() const
    {
        if (m_Index == nullptr && m_Element != nullptr && ++m_Lookups > kXmlLookupsBeforeIndex)
            m_Index = std::make_unique<CValueIndex>(*m_Element, m_Layout);
        return m_Index.get();
    }

    // Checks bytes rather than characters: each byte from 0x80 up is accepted, which lets
    // multi-byte UTF-8 names through. "gain-1" passes, while "1gain", "my gain" and the empty text
    // do not.
    bool CXmlBaseDataObject::IsXmlName(const char* name)
    {
        if (name == nullptr || !IsNameStartByte(static_cast<unsigned char>(*name)))
            return false;
        for (const char* p = name + 1; *p != '\0'; ++p)
        {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (!IsNameStartByte(c) && !IsDigit(*p) && c != '.' && c != '-')
                return false;
        }
        return true;
    }

    // The element and context are borrowed. A layout outside the known range, such as 3 or -1,
    // falls back to 0.
    CXmlBaseDataObject::CXmlBaseDataObject(tinyxml2::XMLElement* element, int layout,
                                           const Containers::IConstNamedAttributes* context, bool incremental)
        : m_Element(element), m_Layout(layout >= AttributesLayout && layout <= TypedElementsLayout ? layout : 0),
          m_Context(context), m_Incremental(incremental), m_Lookups(0)
    {}

    bool CXmlBaseDataObject::IsIncremental() const
    {
        return m_Incremental;
    }

    const Containers::IConstNamedAttributes* CXmlBaseDataObject::GetContext() const
    {
        return m_Context;
    }

    void CXmlBaseDataObject::SetContext(const Containers::IConstNamedAttributes* context)
    {
        m_Context = context;
    }

    const char* CXmlBaseDataObject::GetElementName() const
    {
        return m_Element != nullptr ? m_Element->Name() : nullptr;
    }

    tinyxml2::XMLElement* CXmlBaseDataObject::FindChild(const char* name) const
    {
        if (m_Element == nullptr || name == nullptr)
            return nullptr;
        // With an index, a miss is final: it holds the first child of each name, so no scan has to
        // follow.
        if (const CValueIndex* index = GetIndex())
        {
            const auto found = index->m_Children.find(name);
            return found != index->m_Children.end() ? found->second : nullptr;
        }
        if (m_Layout != TypedElementsLayout)
            return m_Element->FirstChildElement(name);
        for (tinyxml2::XMLElement* child = m_Element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            const char* childName = child->Attribute(NameAttribute);
            if (childName != nullptr && std::strcmp(childName, name) == 0)
                return child;
        }
        return nullptr;
    }

    // Attributes are values only in the attributes layout. Elsewhere they are not consulted, so
    // the "name" attribute that labels a typed child is never taken for a value.
    const tinyxml2::XMLAttribute* CXmlBaseDataObject::FindAttribute(const char* name) const
    {
        if (m_Element == nullptr || name == nullptr || m_Layout != AttributesLayout)
            return nullptr;
        if (const CValueIndex* index = GetIndex())
        {
            const auto found = index->m_Attributes.find(name);
            return found != index->m_Attributes.end() ? found->second : nullptr;
        }
        return m_Element->FindAttribute(name);
    }

    // Null means either no such value or, in the element layouts, a child without text. Callers
    // that must tell the two apart ask HasAttribute first.
    const char* CXmlBaseDataObject::FindText(const char* name) const
    {
        if (m_Element == nullptr || name == nullptr)
            return nullptr;
        if (m_Layout == AttributesLayout)
        {
            const tinyxml2::XMLAttribute* attribute = FindAttribute(name);
            return attribute != nullptr ? attribute->Value() : nullptr;
        }
        const tinyxml2::XMLElement* child = FindChild(name);
        return child != nullptr ? child->GetText() : nullptr;
    }

    bool CXmlBaseDataObject::HasAttribute(const char* name) const
    {
        if (m_Element == nullptr || name == nullptr)
            return false;
        // In the attributes layout a name may belong to an attribute or to a nested object's
        // element, so a missing attribute is not yet an answer.
        if (m_Layout == AttributesLayout && FindAttribute(name) != nullptr)
            return true;
        return FindChild(name) != nullptr;
    }

    // True says that a text was found, not that it held a number. "2" gives true and "true" gives
    // false, since it has no digits and parses as 0; a blank text leaves the caller's value as it
    // was.
    bool CXmlBaseDataObject::ReadBool(const char* name, bool& value) const
    {
        const char* text = FindText(name);
        if (text == nullptr)
            return false;
        std::int64_t number = 0;
        if (ParseInteger(text, number))
            value = number != 0;
        return true;
    }

    bool CXmlBaseDataObject::ReadInt32(const char* name, std::int32_t& value) const
    {
        const char* text = FindText(name);
        if (text == nullptr)
            return false;
        // The parse result is ignored on purpose of the contract: a blank text still counts as
        // present and leaves the caller's default in value.
        ParseInteger(text, value);
        return true;
    }

    bool CXmlBaseDataObject::ReadInt64(const char* name, std::int64_t& value) const
    {
        const char* text = FindText(name);
        if (text == nullptr)
            return false;
        ParseInteger(text, value);
        return true;
    }

    bool CXmlBaseDataObject::ReadFloat(const char* name, float& value) const
    {
        const char* text = FindText(name);
        if (text == nullptr)
            return false;
        ParseFloating(text, value);
        return true;
    }

    bool CXmlBaseDataObject::ReadDouble(const char* name, double& value) const
    {
        const char* text = FindText(name);
        if (text == nullptr)
            return false;
        ParseFloating(text, value);
        return true;
    }

    // A value that exists but has no text yields a new empty string, so success always hands the
    // caller a buffer to free with delete[]. On false, value is untouched.
    bool CXmlBaseDataObject::ReadString(const char* name, char*& value) const
    {
        if (!HasAttribute(name))
            return false;
        const char* text = FindText(name);
        value = DuplicateText(text != nullptr ? text : "");
        return true;
    }

    bool CXmlBaseDataObject::ReadBytes(const char* name, void*& data, std::int32_t& size) const
    {
        if (!HasAttribute(name))
            return false;
        int decodedSize = 0;
        if (!DecodeText(FindText(name), data, decodedSize))
        {
            data = nullptr;
            decodedSize = 0;
        }
        size = decodedSize;
        return true;
    }

    bool CXmlBaseDataObject::ReadBytes(const char* name, void*& data, std::uint32_t& size) const
    {
        if (!HasAttribute(name))
            return false;
        int decodedSize = 0;
        if (DecodeText(FindText(name), data, decodedSize))
            size = static_cast<std::uint32_t>(decodedSize);
        else
            data = nullptr;
        return true;
    }

    // Decodes into the caller's buffer. A null buffer asks for the size; a buffer that is too
    // small gets the needed size and false, with nothing decoded. With size 4 and 10 bytes needed,
    // size becomes 10 and the call can be repeated with a larger buffer.
    bool CXmlBaseDataObject::ReadBytesInto(const char* name, void* buffer, std::uint32_t& size) const
    {
        if (!HasAttribute(name))
            return false;
        const char* text = FindText(name);
        if (text == nullptr)
            return true;
        const std::size_t length = std::strlen(text);
        // The length is compared before the cast to unsigned, so an oversized text counts as
        // needing 0 bytes instead of having its length cut.
        const unsigned needed =
            length <= UINT_MAX ? Core::Base64::GetDecodedSize(text, static_cast<unsigned>(length)) : 0;
        if (buffer == nullptr)
        {
            size = needed;
            return true;
        }
        if (size < needed)
        {
            size = needed;
            return false;
        }
        size = needed > 0 ? static_cast<std::uint32_t>(Core::Base64::DecodeTo(static_cast<char*>(buffer), text)) : 0;
        return true;
    }

    // The nested stream lives on this call's stack, so the object must not keep a reference to it.
    // It inherits layout, context and the incremental flag. False can mean a missing child or a
    // failure reported by the object.
    bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& object) const
    {
        tinyxml2::XMLElement* child = FindChild(name);
        if (child == nullptr)
            return false;
        const CXmlBaseDataObject nested(child, m_Layout, m_Context, m_Incremental);
        return object.DeSerializeFrom(nested);
    }

    // New nodes are made by the document, so an element without one cannot be written. In the
    // typed layout the name is stored as an attribute value and may be free text; in the others it
    // becomes a tag or attribute name and must be a valid one.
    bool CXmlBaseDataObject::CanWrite(const char* name) const
    {
        if (m_Element == nullptr || m_Element->GetDocument() == nullptr || name == nullptr)
            return false;
        return m_Layout == TypedElementsLayout || IsXmlName(name);
    }

    // Expects that CanWrite has passed and that the old value of this name is gone. The tag is
    // used only in the typed layout, where the name goes into an attribute.
    tinyxml2::XMLElement* CXmlBaseDataObject::AppendValueElement(const char* name, const char* tag)
    {
        tinyxml2::XMLElement* child =
            m_Element->GetDocument()->NewElement(m_Layout == TypedElementsLayout ? tag : name);
        if (m_Layout == TypedElementsLayout)
            child->SetAttribute(NameAttribute, name);
        m_Element->InsertEndChild(child);
        // This has to follow SetAttribute, because a typed child's key is its own "name" text. The
        // key is taken from the node, not from the name parameter, which may not live as long as
        // the index.
        if (m_Index != nullptr)
        {
            if (const char* key = CValueIndex::KeyOf(*child, m_Layout))
                m_Index->m_Children.emplace(key, child);
        }
        return child;
    }

    bool CXmlBaseDataObject::WriteText(const char* name, const char* tag, const char* text)
    {
        if (!CanWrite(name))
            return false;
        // Removal comes first so that a name has one value after the write. In the attributes
        // layout it also deletes a nested object stored under the same name, which setting the
        // attribute would leave behind.
        RemoveAttribute(name);
        if (m_Layout == AttributesLayout)
        {
            m_Element->SetAttribute(name, text);
            if (m_Index != nullptr)
            {
                // Asks the element directly, since the index does not know the new attribute yet
                // and would report it missing.
                if (const tinyxml2::XMLAttribute* attribute = m_Element->FindAttribute(name))
                    m_Index->m_Attributes.emplace(attribute->Name(), attribute);
            }
        }
        else
            AppendValueElement(name, tag)->SetText(text);
        return true;
    }

    bool CXmlBaseDataObject::WriteBool(const char* name, const bool& value)
    {
        return WriteText(name, "BOOL", value ? "1" : "0");
    }

    bool CXmlBaseDataObject::WriteInt32(const char* name, const std::int32_t& value)
    {
        char text[32];
        return FormatInteger(value, text) && WriteText(name, "INTEGER", text);
    }

    bool CXmlBaseDataObject::WriteInt64(const char* name, const std::int64_t& value)
    {
        char text[32];
        return FormatInteger(value, text) && WriteText(name, "INTEGER64", text);
    }

    bool CXmlBaseDataObject::WriteFloat(const char* name, const float& value)
    {
        char text[32];
        // Nine significant digits are enough to restore a float exactly, so eleven lose nothing:
        // 0.1f is written as "0.10000000149", and 0.5f simply as "0.5".
        return FormatFloating(static_cast<double>(value), 11, text) && WriteText(name, "FLOAT", text);
    }

    bool CXmlBaseDataObject::WriteDouble(const char* name, const double& value)
    {
        char text[32];
        // Seventeen significant digits restore a double exactly. With twenty, sign, point and
        // exponent bring the text to at most 27 characters, which still fits the buffer.
        return FormatFloating(value, 20, text) && WriteText(name, "DOUBLE", text);
    }

    bool CXmlBaseDataObject::WriteString(const char* name, const char* value)
    {
        return WriteText(name, "STRING", value != nullptr ? value : "");
    }

    bool CXmlBaseDataObject::WriteBytes(const char* name, const void* data, std::int32_t size)
    {
        // Checked before encoding, so a refused name costs no conversion. Null data is accepted
        // only together with size 0.
        if (!CanWrite(name) || size < 0 || (data == nullptr && size > 0))
            return false;
        char* text = Core::EncodeBase64(static_cast<const unsigned char*>(data), static_cast<unsigned>(size));
        if (text == nullptr)
            return false;
        const bool written = WriteText(name, "DATA", text);
        delete[] text;
        return written;
    }

    // Replaces the old value with a fresh child element and lets the object fill it through a
    // nested stream of the same layout. The element is attached before the object writes, so it
    // stays in the document even when SerializeTo returns false.
    bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& object)
    {
        if (!CanWrite(name))
            return false;
        RemoveAttribute(name);
        CXmlBaseDataObject nested(AppendValueElement(name, "OBJECT"), m_Layout, m_Context, m_Incremental);
        return object.SerializeTo(nested);
    }

    // Deletes the attribute and the first child element of this name. True does not mean that
    // something was deleted: a name that was not there also gives true, and false is kept for a
    // missing element or a null name.
    bool CXmlBaseDataObject::RemoveAttribute(const char* name)
    {
        if (m_Element == nullptr || name == nullptr)
            return false;
        if (m_Layout == AttributesLayout)
        {
            if (m_Index == nullptr)
                m_Element->DeleteAttribute(name);
            else if (const auto found = m_Index->m_Attributes.find(name); found != m_Index->m_Attributes.end())
            {
                // The key is the attribute's own text: out of the index before the attribute goes.
                m_Index->m_Attributes.erase(found);
                m_Element->DeleteAttribute(name);
            }
        }
        if (tinyxml2::XMLElement* child = FindChild(name))
        {
            // Tested again after FindChild, whose lookup may just have built the index. The entry
            // must go before the child does, because its key is text inside that child.
            if (m_Index != nullptr)
            {
                // With children A, A, B the index holds only the first A. Erasing that entry would
                // make the second A look absent, so the whole index is dropped and later lookups
                // see the real children.
                if (m_Index->m_HasDuplicateChildren)
                    DropIndex();
                else
                    m_Index->m_Children.erase(CValueIndex::KeyOf(*child, m_Layout));
            }
            m_Element->DeleteChild(child);
        }
        return true;
    }

    void CXmlBaseDataObject::Clear()
    {
        if (m_Element == nullptr)
            return;
        // Dropped before any node is deleted, while its keys still point to live text.
        DropIndex();
        // Only the attributes layout stores values in attributes. In the others they stay, so a
        // typed element keeps the "name" by which its parent finds it.
        if (m_Layout == AttributesLayout)
        {
            while (const tinyxml2::XMLAttribute* attribute = m_Element->FirstAttribute())
                m_Element->DeleteAttribute(attribute->Name());
        }
        m_Element->DeleteChildren();
    }
} // namespace Pellam::Serialization
