#include "Pellam/AppEngine/CTemplateParser.h"

#include "Pellam/AppEngine/SkinAttributesWalk.h"
#include "Pellam/AppEngine/SkinNameLookup.h"
#include "Pellam/Serialization/CNamedAttributesSerializer.h"
#include "Pellam/Serialization/CSerializableNamedAttributes.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TSerializableNamedPointer.h"
#include "Pellam/System/IMessageLog.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Pellam::AppEngine
{
    namespace
    {
        std::string TemplateIndexedName(const char* prefix, std::int32_t index)
        {
            return std::string(prefix) + std::to_string(index);
        }

        char* TemplateCopyText(const Core::CCharString& text)
        {
            const std::size_t length = static_cast<std::size_t>(text.GetLength());
            char* copy = new char[length + 1];
            std::memcpy(copy, text.GetCString(), length + 1);
            return copy;
        }
    } // namespace

    // --- nodes

    CTemplateNode::CTemplateNode(const char* name, const Containers::IConstNamedAttributes* attributes,
                                 bool contentNode)
        : m_Name(name), m_bContentNode(contentNode)
    {
        if (attributes != nullptr)
            m_Attributes = *attributes;
    }

    CTemplateNode::~CTemplateNode() = default;

    bool CTemplateNode::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const Serialization::CNamedAttributesSerializer attributes(&m_Attributes);
        bool result = stream.WriteString("name", m_Name.GetCString());
        result = stream.WriteBool("contentNode", m_bContentNode) && result;
        result = stream.WriteObject("attributes", attributes) && result;
        result = stream.WriteInt32("childrenCount", static_cast<std::int32_t>(m_Children.size())) && result;
        for (std::size_t i = 0; i < m_Children.size(); ++i)
            stream.WriteObject(TemplateIndexedName("child", static_cast<std::int32_t>(i)).c_str(), *m_Children[i]);
        return result;
    }

    bool CTemplateNode::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        if (m_ReadDepth >= kMaxDepth)
            return false;
        char* name = nullptr;
        bool result = stream.ReadString("name", name);
        if (name != nullptr)
            m_Name.Adopt(name);
        result = stream.ReadBool("contentNode", m_bContentNode) && result;
        Serialization::CSerializableNamedAttributes attributes(&m_Attributes);
        result = stream.ReadObject("attributes", attributes) && result;
        std::int32_t count = 0;
        result = stream.ReadInt32("childrenCount", count) && result;
        for (std::int32_t i = 0; i < count; ++i)
        {
            auto child = std::make_unique<CTemplateNode>("", nullptr, false);
            child->m_ReadDepth = m_ReadDepth + 1;
            if (!stream.ReadObject(TemplateIndexedName("child", i).c_str(), *child))
                return false;
            m_Children.push_back(std::move(child));
        }
        return result;
    }

    CParsedTemplateNodeInstance* CTemplateNode::CreateInstance(const Containers::IConstNamedAttributes&,
                                                               IParserElementHandler* handler)
    {
        if (m_bContentNode)
            return new CParsedTemplateContentNodeInstance(handler, this);
        return new CParsedTemplateNodeInstance(handler, this);
    }

    CTemplateRootNode::CTemplateRootNode(const char* id, const Containers::IConstNamedAttributes* defaults)
        : CTemplateNode(id, defaults, false)
    {}

    IParsedTemplateInstance* CTemplateRootNode::Instantiate(const Containers::IConstNamedAttributes& attributes,
                                                            IParserElementHandler* handler)
    {
        return new CParsedTemplateRootNodeInstance(this, attributes, handler);
    }

    // --- replay

    bool CParsedTemplateNodeInstance::Run(const Containers::IConstNamedAttributes& parameters)
    {
        return RunNode(parameters, true);
    }

    bool CParsedTemplateNodeInstance::RunNode(const Containers::IConstNamedAttributes& parameters, bool emitEvents)
    {
        if (m_pPausedChild != nullptr)
        {
            if (!m_pPausedChild->Run(parameters))
                return false;
            m_pPausedChild.reset();
        }
        else if (!m_bStarted && emitEvents)
        {
            Containers::CNamedAttributes attributes;
            ForEachSkinAttribute(m_pNode->GetAttributes(), [&](const char* name, const char* value) {
                Core::CCharString text(value);
                // A refused text is left as recorded: the handler that refused it drops the element, its
                // children and its end alike.
                m_pHandler->SubstituteParameters(parameters, text);
                attributes.SetValue(name, text.GetCString());
            });
            m_pHandler->StartElement(m_pNode->GetName(), attributes);
        }
        m_bStarted = true;

        while (m_pPausedChild == nullptr && m_NextChild < m_pNode->GetChildCount())
        {
            CTemplateNode* child = m_pNode->GetChild(m_NextChild++);
            std::unique_ptr<CParsedTemplateNodeInstance> instance(child->CreateInstance(parameters, m_pHandler));
            if (child->IsContentNode() || !instance->Run(parameters))
                m_pPausedChild = std::move(instance);
        }
        if (m_pPausedChild != nullptr)
            return false;
        if (emitEvents)
            m_pHandler->EndElement(m_pNode->GetName());
        return true;
    }

    CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(
        CTemplateRootNode* root, const Containers::IConstNamedAttributes& attributes, IParserElementHandler* handler)
        : CParsedTemplateNodeInstance(handler, root), m_pRoot(root), m_Parameters(root->GetAttributes())
    {
        m_Parameters.CopyFrom(attributes);
        m_pRoot->AddInstance();
    }

    CParsedTemplateRootNodeInstance::~CParsedTemplateRootNodeInstance()
    {
        m_pRoot->RemoveInstance();
    }

    bool CParsedTemplateRootNodeInstance::SubstituteParameters(const char* text, char** result)
    {
        Core::CCharString substituted(text);
        if (!m_pHandler->SubstituteParameters(m_Parameters, substituted))
        {
            *result = nullptr;
            return false;
        }
        *result = TemplateCopyText(substituted);
        return true;
    }

    // --- the map

    CTemplateParser::CTemplatesMap::CTemplatesMap() = default;
    CTemplateParser::CTemplatesMap::~CTemplatesMap() = default;

    bool CTemplateParser::CTemplatesMap::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        if (!stream.WriteInt32("itemsCount", static_cast<std::int32_t>(m_Map.size())))
            return false;
        std::int32_t index = 0;
        for (const auto& [id, root] : m_Map)
        {
            const Serialization::TSerializableNamedPointer<CTemplateRootNode> item(id.GetCString(), root.get());
            if (!stream.WriteObject(TemplateIndexedName("item", index++).c_str(), item))
                return false;
        }
        return true;
    }

    bool CTemplateParser::CTemplatesMap::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        std::int32_t count = 0;
        if (!stream.ReadInt32("itemsCount", count))
            return false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            auto root = std::make_unique<CTemplateRootNode>("", nullptr);
            Serialization::TSerializableNamedPointer<CTemplateRootNode> item(nullptr, root.get());
            if (!stream.ReadObject(TemplateIndexedName("item", i).c_str(), item))
                return false;
            Insert(item.GetName(), std::move(root));
        }
        return true;
    }

    IParsedTemplate* CTemplateParser::CTemplatesMap::Find(const char* id) const
    {
        return FindRoot(id);
    }

    CTemplateRootNode* CTemplateParser::CTemplatesMap::FindRoot(const char* id) const
    {
        if (id == nullptr || m_Map.empty())
            return nullptr;
        const auto found = FindSkinName(m_Map, id);
        return found != m_Map.end() ? found->second.get() : nullptr;
    }

    IParsedTemplate* CTemplateParser::CTemplatesMap::Extract(const char* id)
    {
        if (id == nullptr)
            return nullptr;
        const auto found = m_Map.find(Core::CCharString(id));
        if (found == m_Map.end())
            return nullptr;
        CTemplateRootNode* root = found->second.release();
        m_Map.erase(found);
        return root;
    }

    bool CTemplateParser::CTemplatesMap::Insert(const char* id, std::unique_ptr<CTemplateRootNode> root)
    {
        return m_Map.emplace(Core::CCharString(id != nullptr ? id : ""), std::move(root)).second;
    }

    void CTemplateParser::CTemplatesMap::Clear()
    {
        m_Map.clear();
    }

    // --- the recorder

    CTemplateParser::CTemplateParser(const char* elementName, const char* innerContentName, Core::IMessageLog* log)
        : m_pLog(log), m_ElementName(elementName), m_InnerContentName(innerContentName)
    {}

    CTemplateParser::~CTemplateParser()
    {
        Reset();
    }

    void CTemplateParser::Reset()
    {
        m_NodeStack.clear();
        m_Templates.Clear();
        m_NestingCount = 0;
        m_Overflow = 0;
        m_bInnerContentSeen = false;
    }

    void CTemplateParser::AbortRecording()
    {
        m_NodeStack.clear();
        m_NestingCount = 0;
        m_Overflow = 0;
        m_bInnerContentSeen = false;
    }

    bool CTemplateParser::BeginTemplate(const Containers::IConstNamedAttributes& attributes)
    {
        const char* id = attributes.GetValue("id");
        if (id == nullptr)
        {
            if (m_pLog == nullptr)
                return true;
            m_pLog->LogMessage(0, "id attribute missing in template definition.", 0);
            return false;
        }
        if (AddTemplate(id, attributes))
            return true;
        if (m_pLog == nullptr)
            return true;
        const std::string text = std::string("'") + id + "': " + "template already defined.";
        m_pLog->LogMessage(0, text.c_str(), 0);
        return false;
    }

    bool CTemplateParser::AddTemplate(const char* id, const Containers::IConstNamedAttributes& attributes)
    {
        Containers::CNamedAttributes defaults(attributes);
        defaults.RemoveValue("id");
        auto root = std::make_unique<CTemplateRootNode>(id, &defaults);
        CTemplateRootNode* node = root.get();
        if (!m_Templates.Insert(id, std::move(root)))
            return false;
        m_NodeStack.push_back(node);
        return true;
    }

    bool CTemplateParser::StartElement(const char* name, const Containers::IConstNamedAttributes& attributes)
    {
        const bool isElement = std::strcmp(name, m_ElementName.GetCString()) == 0;
        if (isElement)
            ++m_NestingCount;
        if (m_NodeStack.empty())
            return true;
        if (m_Overflow > 0 || static_cast<int>(m_NodeStack.size()) >= CTemplateNode::kMaxDepth)
        {
            ++m_Overflow;
            return false;
        }

        bool contentNode = false;
        if (m_InnerContentName.GetLength() > 0 && std::strcmp(name, m_InnerContentName.GetCString()) == 0 &&
            m_NestingCount == 0)
        {
            if (!m_bInnerContentSeen || m_pLog == nullptr)
            {
                contentNode = true;
                m_bInnerContentSeen = true;
            }
            else
            {
                const std::string text =
                    std::string(m_InnerContentName.GetCString()) + ": cannot be used multiple times within a TEMPLATE";
                m_pLog->LogMessage(1, text.c_str(), 0);
            }
        }
        auto node = std::make_unique<CTemplateNode>(name, &attributes, contentNode);
        CTemplateNode* added = node.get();
        m_NodeStack.back()->AppendChild(std::move(node));
        m_NodeStack.push_back(added);
        return true;
    }

    bool CTemplateParser::EndElement(const char* name)
    {
        if (m_Overflow > 0)
            --m_Overflow;
        else if (!m_NodeStack.empty())
            m_NodeStack.pop_back();
        if (std::strcmp(name, m_ElementName.GetCString()) == 0)
            --m_NestingCount;
        return true;
    }

    bool CTemplateParser::EndTemplate()
    {
        if (!m_NodeStack.empty())
            m_NodeStack.pop_back();
        m_bInnerContentSeen = false;
        return true;
    }
} // namespace Pellam::AppEngine
