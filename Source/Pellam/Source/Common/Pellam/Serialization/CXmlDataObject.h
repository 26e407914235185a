#pragma once

#include "Pellam/Serialization/CXmlBaseDataObject.h"

#include <memory>

namespace tinyxml2
{
    class XMLDocument;
}

namespace Pellam::Serialization
{
    // Owns one XML document, with entities processed and white space preserved.
    class CXmlDocHolder
    {
    public:
        CXmlDocHolder();
        ~CXmlDocHolder();
        CXmlDocHolder(const CXmlDocHolder&) = delete;
        CXmlDocHolder& operator=(const CXmlDocHolder&) = delete;

    protected:
        tinyxml2::XMLDocument& GetDocument() const { return *m_Document; }

    private:
        std::unique_ptr<tinyxml2::XMLDocument> m_Document;
    };

    // A stream on the root element of its own document: the plug-in state, presets, settings, exports and
    // clipboard documents. The holder comes first so the document exists before the stream is set on it.
    class CXmlDataObject : public CXmlDocHolder, public CXmlBaseDataObject
    {
    public:
        // A document holding the declaration (version "1.0", encoding "UTF-8") and the root; no context, not
        // incremental.
        CXmlDataObject(const char* rootName, int layout);
        // The source printed and parsed back: same root name, layout, context and incremental flag. Without an
        // element when the source's text cannot be parsed (a source without element, or nested too deeply).
        CXmlDataObject(const CXmlDataObject& other);
        CXmlDataObject& operator=(const CXmlDataObject&) = delete;
        ~CXmlDataObject() override;

        // Empties the document, then parses length bytes of text (-1: up to its NUL). True when the text parsed
        // and has a root element, which the stream is then set on; otherwise the stream has no element. The
        // root's name is not checked. A text with an element wider than the attribute bound is refused unparsed
        // (XmlAttributeBound.h).
        bool LoadFromString(const char* text, int length);
        // The whole document printed on one line into a new[] text.
        bool SaveToString(char*& text) const;
        // As LoadFromString, reading a regular file.
        bool LoadFromFile(const char* path);
        // The document with each element on its own line, four spaces of indentation per level. The file is
        // replaced whole: on any failure it keeps its old content and false is returned.
        bool SaveToFile(const char* path) const;
        // Adds the declaration and a root of that name to a document without root, then sets the stream on the
        // document's first element. A document that has a root keeps it: a second one could not be read back.
        void CreateRootElement(const char* rootName);
    };
} // namespace Pellam::Serialization
