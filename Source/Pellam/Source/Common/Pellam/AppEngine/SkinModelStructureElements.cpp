#include "Pellam/AppEngine/CCustomActionTypes.h"
#include "Pellam/AppEngine/CSkinCollection.h"
#include "Pellam/AppEngine/CSkinModelCollectionItem.h"
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/CTemplateParser.h"
#include "Pellam/AppEngine/IAppScriptEngine.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/SkinModelRuntimeObjects.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/Core/TReturnCommand.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CObjectsGroup.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/System/PathUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace Pellam::AppEngine
{
    namespace SkinModelStructureElements
    {
        bool IsVoid(const char* text)
        {
            return text == nullptr || text[0] == '\0';
        }

        double GetCollectionCount(CSkinCollectionBase& collection)
        {
            return collection.GetCount();
        }
        void SetCollectionCount(CSkinCollection& collection, double count)
        {
            collection.SetCount(static_cast<int>(std::clamp(count, 0.0, static_cast<double>(INT_MAX))));
        }
        double GetWritableCollectionCount(CSkinCollection& collection)
        {
            return collection.GetCount();
        }

        // The skin's count set-up step: the count the COLLECTION element asked for.
        class CCollectionCountSetup : public Core::ICommand
        {
        public:
            CCollectionCountSetup(CSkinCollection* collection, int count) : m_collection(collection), m_count(count) {}
            void Execute() override { m_collection->SetCount(m_count); }

        private:
            CSkinCollection* m_collection;
            int m_count;
        };

        // The folder that relative script paths start from: the current file's, else the root file's.
        std::string ScriptBaseFolder(const CSkinParser* parser)
        {
            if (parser == nullptr)
                return std::string();
            const char* file = parser->GetCurrentFile();
            if (IsVoid(file))
                file = parser->GetRootFilePath();
            if (IsVoid(file))
                return std::string();
            Core::CCharString folder(file);
            System::GoToParentFolder(folder);
            return folder.GetCString();
        }
    } // namespace SkinModelStructureElements

    namespace StructureElements = SkinModelStructureElements;

    bool CSkinModelFactory::OnFunctionInvokeAction(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (StructureElements::IsVoid(id))
        {
            LogMessage(0, "Cannot create action, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        const char* function = attributes.GetValue("function");
        if (StructureElements::IsVoid(function))
        {
            LogMessage(0, "Cannot create action, 'function' field is empty.");
            return false;
        }
        if (std::strcmp(function, "OpenUrl") != 0)
        {
            LogMessage(0, (std::string(function) + ": unkown function").c_str());
            return false;
        }
        const char* url = attributes.GetValue("arg_url");
        if (url == nullptr)
        {
            LogMessage(0, "Cannot create action, 'arg_url' field is empty.");
            return false;
        }
        auto* command = new COpenUrlFunctionWrapperCommand();
        m_model->AddDisconnectable(command, 0);
        const std::size_t length = std::strlen(url);
        if (length > 1 && url[0] == '\'' && url[length - 1] == '\'')
        {
            auto* text = new DMO::CCaptureString();
            text->SetValue(std::string(url + 1, length - 2).c_str());
            m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<DMO::CCaptureString>(text));
            command->Connect(text);
        }
        else
            AddLinkCommand(new TConnectByRefCommand<COpenUrlFunctionWrapperCommand, DataModel::IConstCaptureString>(
                m_objects, command, &COpenUrlFunctionWrapperCommand::ConnectUrl, url));
        m_model->AddAction(id, static_cast<DMO::IConstActionWrapper*>(new DMO::CAction(command, 1)), m_requiredFilter,
                           1);
        return true;
    }

    bool CSkinModelFactory::OnAction(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* type = attributes.GetValue("type");
        if (type == nullptr || std::strcmp(type, CCustomActionTypes::s_ScriptActionType) != 0)
            return m_actionTypes->ParseActionElement(attributes);

        IAppScriptEngine* engine = GetScriptEngine();
        if (engine == nullptr)
        {
            LogMessage(0, "no script engine available, cannot use script actions.");
            return false;
        }
        const char* id = attributes.GetValue("id");
        if (StructureElements::IsVoid(id))
        {
            LogMessage(0, "cannot create script action, id field is empty");
            return false;
        }
        AddIdList(attributes.GetValue("requires"), m_exposedSet);
        if (!IsRequired(id))
            return true;
        const char* script = attributes.GetValue("script");
        Core::ICommand* command =
            m_nested ? nullptr
                     : engine->CreateScriptCommand(script != nullptr ? script : "", id,
                                                   m_parser != nullptr ? m_parser->GetCurrentFile() : "",
                                                   m_parser != nullptr ? m_parser->GetCurrentLine() - 1 : 0);
        auto* action = new DMO::CAction(command, 1);
        ExposeEnabled(*action, attributes, nullptr);
        ReadObjectInfoAttributes(action->GetWritableInfo(), attributes, nullptr);
        m_model->AddAction(id, static_cast<DMO::IConstActionWrapper*>(action), m_requiredFilter, 1);
        ReadPersistentAndExposed(id, attributes);
        return true;
    }

    bool CSkinModelFactory::OnPersistentIds(const Attributes& attributes)
    {
        const char* ids = attributes.GetValue("param_ids");
        if (ids == nullptr)
            ids = attributes.GetValue("object_ids");
        AddIdList(ids, &m_persistentSet);
        return true;
    }

    bool CSkinModelFactory::OnExposedObjects(const Attributes& attributes)
    {
        AddIdList(attributes.GetValue("object_ids"), m_exposedSet);
        return true;
    }

    bool CSkinModelFactory::OnCollectionStart(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        // A collection that fails to start must not leave an earlier one waiting for this element's content.
        m_currentCollection = nullptr;
        m_currentForEach = nullptr;
        if (m_parser != nullptr)
            m_parser->BeginContentRecording(nullptr);
        const char* id = attributes.GetValue("id");
        if (StructureElements::IsVoid(id))
        {
            LogMessage(0, "Cannot create collection, id field is empty.");
            return false;
        }
        auto* collection = new CSkinCollection(id);
        m_currentCollection = collection;
        m_currentForEach = nullptr;
        if (const char* itemName = attributes.GetValue("item_name"))
            collection->SetItemName(itemName);
        m_model->AddCollection(id, static_cast<DataModel::ICollection*>(collection), nullptr, 1);
        if (Containers::IsAttributeTrue(attributes, "persistent"))
            AddPersistentId(id);
        if (Containers::IsAttributeTrue(attributes, "exposed") && m_exposedSet != nullptr)
        {
            m_exposedSet->Expose(id);
            m_exposedSet->Expose(Join(id, ".count").c_str());
        }
        // The minimum is applied first, so a reversed pair ends on the maximum.
        const int maxCount = Containers::GetIntAttribute(attributes, "max_count", INT_MAX);
        const int minCount = std::min(Containers::GetIntAttribute(attributes, "min_count", 0), maxCount);
        collection->SetCountBounds(minCount, maxCount);
        const int initial = std::min(std::max(Containers::GetIntAttribute(attributes, "count", 0), minCount), maxCount);

        bool ok = true;
        const std::string countId = Join(id, ".count");
        if (IsRequired(countId.c_str()))
        {
            auto* count = new TSettingParam<CSkinCollection, double>(
                collection, &StructureElements::GetWritableCollectionCount, &StructureElements::SetCollectionCount,
                &collection->GetChangedEvent());
            DMO::CParamInfo& info = count->GetWritableInfo();
            info.SetType(1);
            info.SetMin(minCount);
            info.SetMax(maxCount);
            info.SetDefault(initial);
            info.SetName(countId.c_str());
            {
                DMO::CMTSharedMetadata metadata;
                DataModel::AddPersistencePriorityMetadata(metadata);
                info.SetMetadata(&metadata);
            }
            auto* text = new DMO::CParamValueToText("%.0f", false, "{value}");
            info.SetValueToText(text, true);
            ok = ReadParamInfoAttributes(info, attributes, "count");
            ok = m_model->AddParam(countId.c_str(), static_cast<DataModel::ICaptureParam*>(count), m_requiredFilter,
                                   1) &&
                 ok;
        }
        AddCollection(collection);
        AddCountSetupCommand(new StructureElements::CCollectionCountSetup(collection, initial));
        return ok;
    }

    bool CSkinModelFactory::OnForEachStart(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        m_currentCollection = nullptr;
        m_currentForEach = nullptr;
        if (m_parser != nullptr)
            m_parser->BeginContentRecording(nullptr);
        const char* sources = attributes.GetValue("collection_id");
        if (sources == nullptr)
        {
            LogMessage(0, "Cannot create \"foreach\" collection, collection_id field is empty.");
            return false;
        }
        const char* id = attributes.GetValue("id");
        auto* forEach = new CForEachSkinCollection(id != nullptr ? id : "");
        m_currentForEach = forEach;
        m_currentCollection = nullptr;
        if (const char* itemName = attributes.GetValue("item_name"))
            forEach->SetItemName(itemName);
        const bool named = !StructureElements::IsVoid(id);
        if (named)
            m_model->AddCollection(id, static_cast<DataModel::IConstCollection*>(forEach), nullptr, 1);
        else
            m_model->AddDisconnectable(forEach, 1);
        bool ok = true;
        if (named)
        {
            const std::string countId = Join(id, ".count");
            if (Containers::IsAttributeTrue(attributes, "exposed") && m_exposedSet != nullptr)
                m_exposedSet->Expose(countId.c_str());
            if (IsRequired(countId.c_str()))
            {
                auto* count = new TConstSettingParam<CSkinCollectionBase, double>(
                    forEach, &StructureElements::GetCollectionCount, &forEach->GetChangedEvent());
                DMO::CParamInfo& info = count->GetWritableInfo();
                info.SetType(1);
                info.SetMin(0.0);
                info.SetMax(INT_MAX);
                info.SetDefault(forEach->GetCount());
                info.SetName(countId.c_str());
                ok = m_model->AddConstParam(countId.c_str(), static_cast<DataModel::IConstCaptureParam*>(count),
                                            m_requiredFilter, 1);
            }
        }
        for (const std::string& source : SplitList(sources))
            AddPreLinkCommand(new TConnectWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection, void>(
                m_objects, forEach, &CForEachSkinCollection::AddCollection, source.c_str()));
        AddCollection(forEach);
        return ok;
    }

    ISkinCollectionItemFactory* CSkinModelFactory::EndRecordingIntoItemFactory()
    {
        if (m_parser == nullptr)
            return nullptr;
        IParsedTemplate* content = m_parser->EndContentRecording(nullptr);
        if (content == nullptr)
            return nullptr;
        const std::unique_ptr<CSkinParser::CPublicState> state(m_parser->CreatePublicState(1));
        return new CSkinModelCollectionItemFactory(GetOverrideOrTargetModel(), content, *state);
    }

    // The element always ends its pending collection, with no factory when it had no content.
    bool CSkinModelFactory::OnCollectionEnd()
    {
        return SetPendingCollectionItemFactory(EndRecordingIntoItemFactory());
    }

    bool CSkinModelFactory::OnForEachEnd()
    {
        return SetPendingForEachItemFactory(EndRecordingIntoItemFactory());
    }

    bool CSkinModelFactory::OnGroup(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (StructureElements::IsVoid(id))
        {
            LogMessage(0, "Cannot create group, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* group = new DataModel::CObjectsGroup();
        const bool ok = ReadObjectInfoAttributes(group->GetInfo(), attributes, nullptr);
        const std::vector<std::string> members = SplitList(attributes.GetValue("object_ids"));
        const char* aliasText = attributes.GetValue("object_aliases");
        const std::vector<std::string> aliases =
            aliasText != nullptr ? SplitList(aliasText) : std::vector<std::string>();
        bool emptyAliasReported = false;
        for (std::size_t i = 0; i < members.size(); ++i)
        {
            const std::string& member = members[i];
            if (member.empty())
                continue;
            std::string alias;
            if (i < aliases.size())
            {
                alias = aliases[i];
                if (alias.empty() && !emptyAliasReported)
                {
                    LogMessage(0, "Cannot create group with empty alias.");
                    emptyAliasReported = true;
                }
            }
            if (member.find('*') == std::string::npos)
                AddLinkCommand(new TConnectWithIdCommand<DataModel::CObjectsGroup, Runtime::IDynamicObject, bool>(
                    m_objects, group, &DataModel::CObjectsGroup::AddObject, member.c_str(), alias.c_str()));
            else
            {
                auto* listener = new CGroupModelListener(m_objects, group, member.c_str(), alias.c_str());
                m_model->AddDisconnectable(listener, 1);
                AddLinkCommand(
                    new Core::TReturnCommand<CGroupModelListener, bool>(listener, &CGroupModelListener::Connect));
            }
        }
        m_model->AddObjectsGroup(id, static_cast<DataModel::IObjectsGroup*>(group), m_requiredFilter, 1);
        ReadPersistentAndExposed(id, attributes);
        return ok;
    }

    bool CSkinModelFactory::OnScript(const Attributes& attributes)
    {
        const char* src = attributes.GetValue("src");
        const char* script = attributes.GetValue("script");
        if (src == nullptr && script == nullptr)
        {
            LogMessage(0, "SCRIPT: missing mandatory src attribute.");
            return false;
        }
        IAppScriptEngine* engine = GetScriptEngine();
        if (engine == nullptr)
        {
            LogMessage(1, "SCRIPT: current engine does not supports scripts.");
            return false;
        }
        if (m_overrideModel != nullptr)
        {
            LogMessage(0, "cannot use SCRIPT tag inside of a collection - tag is ignored.");
            return false;
        }
        AddIdList(attributes.GetValue("requires"), m_exposedSet);
        if (!StructureElements::IsVoid(script))
        {
            const Core::CCharString file(m_parser != nullptr ? m_parser->GetCurrentFile() : "");
            const int number = ++m_sectionCounters[file];
            const std::string section = std::string(file.GetCString()) + "#" + std::to_string(number);
            return engine->AddScriptSection(section.c_str(), script, m_log,
                                            m_parser != nullptr ? m_parser->GetCurrentLine() - 1 : 0);
        }
        if (StructureElements::IsVoid(src))
            return true;
        Core::CCharString path(src);
        System::MakeAbsolutePath(path, StructureElements::ScriptBaseFolder(m_parser).c_str());
        System::NormalizePath(path);
        // A skin names its script files itself: as with its includes, none may lead out of the folders the loader
        // allows, and what is opened is the path that was checked.
        Core::CCharString allowed;
        if (m_parser == nullptr || !m_parser->IsPathAllowed(path.GetCString(), allowed))
        {
            LogMessage(0, (std::string(path.GetCString()) + ": file is outside the allowed folders").c_str());
            return false;
        }
        if (!Containers::IsAttributeTrue(attributes, "preprocess"))
            return engine->AddScriptFile(allowed.GetCString(), m_log);
        char* text = nullptr;
        if (!LoadTextFile(allowed.GetCString(), &text, m_log) || text == nullptr)
        {
            delete[] text;
            return true;
        }
        const std::unique_ptr<char[]> raw(text);
        char* processed = nullptr;
        if (!m_parser->SubstituteText(raw.get(), &processed))
            return false;
        const std::unique_ptr<char[]> done(processed);
        const int number = ++m_sectionCounters[path];
        const std::string section = std::string(path.GetCString()) + "#" + std::to_string(number);
        return engine->AddScriptSection(section.c_str(), done.get(), m_log, 0);
    }

    bool CSkinModelFactory::OnScriptObjectClass(const Attributes& attributes)
    {
        IAppScriptEngine* engine = GetScriptEngine();
        // Without an engine there is nothing to give a class to.
        if (engine == nullptr)
            return false;
        return engine->AddObjectClass(attributes.GetValue("object_id"), attributes.GetValue("class_name"));
    }
} // namespace Pellam::AppEngine
