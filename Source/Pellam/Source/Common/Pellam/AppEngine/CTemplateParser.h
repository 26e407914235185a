#pragma once

#include "Pellam/AppEngine/IParserElementHandler.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/ISerializable.h"

#include <boost/unordered/unordered_map.hpp>

#include <memory>
#include <vector>

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AppEngine
{
    class CParsedTemplateNodeInstance;

    // A running replay of a template: it stops at the inner-content marker and resumes after it.
    class IParsedTemplateInstance
    {
    public:
        // True when the replay has finished; false when it paused at the inner-content marker.
        virtual bool Run() = 0;
        // *result = new[] text with the instance's parameters substituted ("$" rule); false, with *result null,
        // when the handler refuses the text it would make.
        virtual bool SubstituteParameters(const char* text, char** result) = 0;
        virtual ~IParsedTemplateInstance() = default;
    };

    class IParsedTemplate
    {
    public:
        // The using element's attributes over the template's defaults; the caller deletes the instance before the
        // template.
        virtual IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& attributes,
                                                     IParserElementHandler* handler) = 0;
        virtual int GetInstanceCount() const = 0;
        virtual ~IParsedTemplate() = default;
    };

    class IParsedTemplatesMap : public virtual Serialization::ISerializable
    {
    public:
        virtual IParsedTemplate* Find(const char* id) const = 0;
        // Removed from the map; the caller owns it. Null when absent.
        virtual IParsedTemplate* Extract(const char* id) = 0;
    };

    // One recorded element and its children, in document order.
    class CTemplateNode : public virtual Serialization::ISerializable
    {
    public:
        // Deeper recorded trees are refused when recorded and when read: replaying, deleting and writing a tree
        // recurse once per level.
        static constexpr int kMaxDepth = 256;

        CTemplateNode(const char* name, const Containers::IConstNamedAttributes* attributes, bool contentNode);
        CTemplateNode(const CTemplateNode&) = delete;
        CTemplateNode& operator=(const CTemplateNode&) = delete;
        ~CTemplateNode() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // The inner-content marker gives an instance that finishes at once and is not run here.
        virtual CParsedTemplateNodeInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                            IParserElementHandler* handler);
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        const char* GetName() const { return m_Name.GetCString(); }
        const Containers::CNamedAttributes& GetAttributes() const { return m_Attributes; }
        bool IsContentNode() const { return m_bContentNode; }
        int GetChildCount() const { return static_cast<int>(m_Children.size()); }
        CTemplateNode* GetChild(int index) const { return m_Children[static_cast<std::size_t>(index)].get(); }
        void AppendChild(std::unique_ptr<CTemplateNode> child) { m_Children.push_back(std::move(child)); }

    protected:
        // The depth a node is read at (root 0), so that a stored tree cannot nest deeper than recording allows.
        int m_ReadDepth = 0;

    private:
        Core::CCharString m_Name;
        Containers::CNamedAttributes m_Attributes;
        std::vector<std::unique_ptr<CTemplateNode>> m_Children;
        bool m_bContentNode;
    };

    // A whole template: named by its id, with the parameter defaults as attributes.
    class CTemplateRootNode : public CTemplateNode, public IParsedTemplate
    {
    public:
        CTemplateRootNode(const char* id, const Containers::IConstNamedAttributes* defaults);

        IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& attributes,
                                             IParserElementHandler* handler) override;
        int GetInstanceCount() const override { return m_InstanceCount; }

        void AddInstance() { ++m_InstanceCount; }
        void RemoveInstance() { --m_InstanceCount; }

    private:
        int m_InstanceCount = 0;
    };

    // Replay state of one node.
    class CParsedTemplateNodeInstance
    {
    public:
        CParsedTemplateNodeInstance(IParserElementHandler* handler, const CTemplateNode* node)
            : m_pHandler(handler), m_pNode(node)
        {}
        CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
        CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;
        virtual ~CParsedTemplateNodeInstance() = default;

        // True when finished; false when paused at the marker.
        virtual bool Run(const Containers::IConstNamedAttributes& parameters);

    protected:
        // The children from the current position; emitEvents adds the node's own start and end.
        bool RunNode(const Containers::IConstNamedAttributes& parameters, bool emitEvents);

        IParserElementHandler* m_pHandler;
        const CTemplateNode* m_pNode;

    private:
        int m_NextChild = 0;
        bool m_bStarted = false;
        std::unique_ptr<CParsedTemplateNodeInstance> m_pPausedChild;
    };

    class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance
    {
    public:
        using CParsedTemplateNodeInstance::CParsedTemplateNodeInstance;
        bool Run(const Containers::IConstNamedAttributes&) override { return true; }
    };

    class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance, public IParsedTemplateInstance
    {
    public:
        CParsedTemplateRootNodeInstance(CTemplateRootNode* root, const Containers::IConstNamedAttributes& attributes,
                                        IParserElementHandler* handler);
        ~CParsedTemplateRootNodeInstance() override;

        bool Run() override { return RunNode(m_Parameters, false); }
        bool SubstituteParameters(const char* text, char** result) override;
        const Containers::CNamedAttributes& GetParameters() const { return m_Parameters; }

    private:
        CTemplateRootNode* m_pRoot;
        Containers::CNamedAttributes m_Parameters;
    };

    // Records markup into templates: TEMPLATE bodies, REPEAT bodies and content recorded for a handler.
    class CTemplateParser
    {
    public:
        class CTemplatesMap : public IParsedTemplatesMap
        {
        public:
            CTemplatesMap();
            ~CTemplatesMap() override;
            bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
            IParsedTemplate* Find(const char* id) const override;
            IParsedTemplate* Extract(const char* id) override;
            // Adds what was read; an id already present keeps its template.
            bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

            CTemplateRootNode* FindRoot(const char* id) const;
            // False (and the node deleted) when the id is taken.
            bool Insert(const char* id, std::unique_ptr<CTemplateRootNode> root);
            void Clear();
            int GetCount() const { return static_cast<int>(m_Map.size()); }

        private:
            boost::unordered_map<Core::CCharString, std::unique_ptr<CTemplateRootNode>, CoreUtilities::CCharStringHash,
                                 CoreUtilities::CCharStringEquals>
                m_Map;
        };

        // The log is borrowed; null silences errors and warnings.
        CTemplateParser(const char* elementName, const char* innerContentName, Core::IMessageLog* log);
        CTemplateParser(const CTemplateParser&) = delete;
        CTemplateParser& operator=(const CTemplateParser&) = delete;
        virtual ~CTemplateParser();

        virtual bool BeginTemplate(const Containers::IConstNamedAttributes& attributes);
        virtual bool EndTemplate();
        // False only when the element would nest deeper than CTemplateNode::kMaxDepth: it and its content are
        // then left out of the recording.
        virtual bool StartElement(const char* name, const Containers::IConstNamedAttributes& attributes);
        virtual bool EndElement(const char* name);
        virtual bool AddTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);

        void Reset();
        // Drops the recording in progress (a document that ended inside it); the finished templates stay.
        void AbortRecording();
        CTemplatesMap& GetTemplates() { return m_Templates; }
        const CTemplatesMap& GetTemplates() const { return m_Templates; }
        // Open recorded nodes, the template's own root included.
        int GetOpenNodeCount() const { return static_cast<int>(m_NodeStack.size()) + m_Overflow; }
        int GetNestingCount() const { return m_NestingCount; }
        bool IsRecording() const { return !m_NodeStack.empty(); }

    private:
        CTemplatesMap m_Templates;
        Core::IMessageLog* m_pLog;
        std::vector<CTemplateNode*> m_NodeStack;
        Core::CCharString m_ElementName;
        Core::CCharString m_InnerContentName;
        bool m_bInnerContentSeen = false;
        int m_NestingCount = 0;
        // Elements left out below the depth limit, still open.
        int m_Overflow = 0;
    };
} // namespace Pellam::AppEngine
