#pragma once

#include "Pellam/AppEngine/CSkinModelExposure.h"
#include "Pellam/AppEngine/ICustomActionHost.h"
#include "Pellam/AppEngine/ICustomAppModel.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TIReturnCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/TMultipleCaptureObjectLink.h"
#include "Pellam/Math/TIParametrizedFunction.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"

#include <boost/unordered_map.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Pellam::Core
{
    class ICapture;
    class IEnable;
    class IMessageLog;
    class IRefreshTime;
} // namespace Pellam::Core

namespace Pellam::DataModel
{
    class IObjectInfo;
    class IReverse;
    namespace Objects
    {
        class IParamInfo;
        class IStringInfo;
        class CParamValueToText;
    } // namespace Objects
} // namespace Pellam::DataModel

namespace Pellam::AppEngine
{
    class CCustomActionTypes;
    class CModelState;
    class CSkinCollectionBase;
    class CSkinParser;
    class IAppObjectsDictionary;
    class IAppScriptEngine;
    class IAppScriptEngineFactory;
    class ICustomActionFactory;
    class ISkinCollectionItemFactory;
    class ISkinModel;
    class ISkinModelExposure;

    // Builds the objects of a skin model from the MODEL part of a PLML document: registers one handler per model
    // element with a skin parser, runs it, and when MODEL ends makes the deferred connections, compiles the
    // scripts and enables the model. An optional pre-parse pass first marks which ids anything needs, so that the
    // full pass builds only those. Problems are messages in the log and a false result, never a stop: objects
    // made so far stay in the model. One build at a time, on the thread that loads the skin.
    class CSkinModelFactory : public virtual ICustomAppModel
    {
    public:
        using Attributes = Containers::IConstNamedAttributes;
        using LinkCommand = Core::TIReturnCommand<bool>;

        // Log, parser and models are borrowed and must outlive the factory; the override model may be null.
        CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model, ISkinModel* overrideModel);
        CSkinModelFactory(const CSkinModelFactory&) = delete;
        CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;
        ~CSkinModelFactory() override;

        // ICustomAppModel. A null, empty or taken name is refused (an owned factory is deleted).
        bool RegisterCustomActionFactory(const char* type, ICustomActionFactory* factory, bool owned) override;
        void SetVariable(const char* name, const char* value) override;

        IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory);
        bool RegisterBuiltInActionFactory(const char* type, ICustomActionFactory* factory, bool owned);
        bool UnregisterCustomActionFactory(const char* type);
        bool UnregisterBuiltInActionFactory(const char* type);
        // The custom type of that name first, then the built-in one; null when neither.
        ICustomActionFactory* FindActionFactory(const char* type) const;
        CCustomActionTypes& GetActionTypes() { return *m_actionTypes; }

        void SetOverrideModel(ISkinModel* overrideModel);
        IAppScriptEngine* GetScriptEngine();
        IAppScriptEngine* PeekScriptEngine() const;
        void SetGuiCapture(Core::ICapture* capture) { m_guiCapture = capture; }
        Core::ICapture* GetGuiCapture() const { return m_guiCapture; }
        // Applied at the end of the next top-level build; borrowed.
        void SetPendingModelState(const CModelState* state) { m_pendingState = state; }
        void SetEnableModelAtEnd(bool enable) { m_enableModelAtEnd = enable; }

        void RegisterModelElementHandlers();
        void RegisterPreParseElementHandlers();
        void PushVariables();

        bool ParseModelFile(const char* path, bool preParse);
        bool ParseModelString(const char* text, bool preParse);
        bool PreParseModelFile(const char* path);
        bool PreParseModelString(const char* text);
        static const char* GetLanguageVersion() { return "2.6"; }

        bool BeginModel(const Attributes& attributes, bool nested);
        bool EndModel();
        bool PreParseRequires(const Attributes& attributes);
        void Reset();
        // Forgets every binding, link and command queued by a build that did not reach its end (a cut document),
        // so that nothing of it runs in a later build.
        void ResetConnectList() { DiscardPendingBuild(); }

        // The pending COLLECTION or FOREACH takes the factory; without one it is deleted. Always true.
        bool SetPendingCollectionItemFactory(ISkinCollectionItemFactory* factory);
        bool SetPendingForEachItemFactory(ISkinCollectionItemFactory* factory);
        // The COLLECTION and FOREACH start steps, for a pass whose own end step hands the pending element its item
        // factory (or none).
        bool StartCollection(const Attributes& attributes) { return OnCollectionStart(attributes); }
        bool StartForEach(const Attributes& attributes) { return OnForEachStart(attributes); }

        // ---- Shared attribute readers.
        bool ReadObjectInfoAttributes(DataModel::IObjectInfo& info, const Attributes& attributes, const char* prefix);
        bool ReadObjectInfoAttributesWithDot(DataModel::IObjectInfo& info, const Attributes& attributes,
                                             const char* prefix);
        bool ReadParamInfoAttributes(DataModel::Objects::IParamInfo& info, const Attributes& attributes,
                                     const char* prefix);
        bool ReadStringInfoAttributes(DataModel::Objects::IStringInfo& info, const Attributes& attributes,
                                      const char* prefix);
        bool BuildParamInfo(DataModel::Objects::IParamInfo& info, const Attributes& attributes, const char* prefix);
        bool ReadValueFormatAttributes(DataModel::Objects::CParamValueToText& converter, const Attributes& attributes);
        bool ExposeEnabled(Core::IEnable& object, const Attributes& attributes, const char* prefix);
        bool ExposeReverse(DataModel::IReverse& object, const Attributes& attributes, const char* prefix);
        // A null name reads "refresh_time_ms".
        bool ExposeRefreshTime(Core::IRefreshTime& object, const Attributes& attributes, const char* name);
        bool ReadLinkEnds(const Attributes& attributes, Core::CCharString& from, Core::CCharString& to);
        bool ReadConnectionEnds(const Attributes& attributes, Core::CCharString& id1, Core::CCharString& id2);
        // "trigger_condition" "modify", "capture_enabled", the "from" and "to" lists (each id connected at the link
        // step) and "enabled". False, queuing nothing, when an end is missing.
        template <class Source, class Destination>
        bool ReadMultiLinkAttributes(const Attributes& attributes,
                                     DataModel::TMultipleCaptureObjectLink<Source, Destination>& link)
        {
            using Link = DataModel::TMultipleCaptureObjectLink<Source, Destination>;
            link.SetTriggerOnModify(Containers::AttributeEquals(attributes, "trigger_condition", "modify"));
            link.SetForwardCapture(!Containers::IsAttributeFalse(attributes, "capture_enabled"));
            Core::CCharString from;
            Core::CCharString to;
            if (!ReadLinkEnds(attributes, from, to))
                return false;
            for (const std::string& id : SplitList(from.GetCString()))
                AddLinkCommand(new TConnectCommand<Link, Source>(m_objects, &link, &Link::AddSource, id.c_str()));
            for (const std::string& id : SplitList(to.GetCString()))
                AddLinkCommand(
                    new TConnectCommand<Link, Destination>(m_objects, &link, &Link::AddDestination, id.c_str()));
            return ExposeEnabled(link, attributes, nullptr);
        }
        // The fields of a ';'-separated list, empty ones included.
        static std::vector<std::string> SplitList(const char* text);
        void ReadPersistentAndExposed(const char* id, const Attributes& attributes);
        void AddPersistentId(const char* id);
        // A null filter is the required filter.
        void AddIdList(const char* list, ISkinModelExposure* filter);
        void FindObjectFromAttribute(const Attributes& attributes, const char* name);
        // Requires every input of the formula; a null formula is the error "<id>: cannot create object (invalid
        // formula)".
        template <class I> bool RequireFormulaObjects(const char* id, Math::TIParametrizedFunction<I>* formula);
        // Files above this size are refused rather than read.
        static constexpr long kMaxTextFileSize = 16L * 1024 * 1024;
        // *text = new[] contents (NUL-terminated) or null; the caller deletes it.
        static bool LoadTextFile(const char* path, char** text, Core::IMessageLog* log);

        // What the handlers see.
        ISkinModel* GetTargetModel() const { return m_model; }
        ISkinModel* GetOverrideOrTargetModel() const;
        IAppObjectsDictionary* GetObjectsDictionary() const { return m_objects; }
        ISkinModelExposure* GetRequiredFilter() const { return m_requiredFilter; }
        ISkinModelExposure* GetExposedSet() const { return m_exposedSet; }
        ISkinModelExposure& GetPersistentSet() { return m_persistentSet; }
        const Containers::CNamedAttributes& GetVariables() const { return m_variables; }
        bool IsPreParsed() const { return m_preParsed; }
        bool IsNestedBuild() const { return m_nested; }
        Core::IMessageLog* GetMessageLog() const { return m_log; }
        // Queued for the link step, owned.
        void AddLinkCommand(LinkCommand* command);
        void AddPreLinkCommand(LinkCommand* command);
        void AddPostBuildCommand(LinkCommand* command);
        void AddCountSetupCommand(Core::ICommand* command);
        void AddCollection(CSkinCollectionBase* collection);
        std::size_t GetPendingCommandCount() const;
        // The host that custom actions see (the factory's log, dictionary, filter and link list).
        ICustomActionHost& GetActionHost();

    private:
        using CStartMember = bool (CSkinModelFactory::*)(const Attributes&);
        using CEndMember = bool (CSkinModelFactory::*)();
        class CActionHost;

        void TakeModelViews();
        void RegisterStart(const char* name, CStartMember member);
        void RegisterEnd(const char* name, CEndMember member);
        bool RunParse(const char* source, bool isFile);
        bool PreParse(const char* source, bool isFile);
        // After a full parse that never reached the MODEL end: nothing queued may run in a later build.
        void DiscardPendingBuild();
        void LogMessage(int type, const char* text) const;
        void LogInfo(const char* text) const { LogMessage(2, text); }
        const char* ElementName() const;
        // The element's id accepted by the required filter, or the sub-object id <id>.<prefix><key>.
        bool IsRequired(const char* id) const;
        std::string SubObjectId(const Attributes& attributes, const char* prefix, const char* key) const;
        static std::string Join(const char* a, const char* b);
        template <class Map, class Command> static void RunAndClear(Map& list, bool* ok);

        // Object elements.
        bool OnModelStart(const Attributes& attributes);
        bool OnModelEnd() { return EndModel(); }
        bool OnParam(const Attributes& attributes);
        bool OnFormulaParam(const Attributes& attributes);
        bool OnParamAnimator(const Attributes& attributes);
        bool OnCurve(const Attributes& attributes);
        bool OnFormulaCurve(const Attributes& attributes);
        bool OnCurveFromParamOverTime(const Attributes& attributes);
        bool OnCurveValueParam(const Attributes& attributes);
        bool OnSurface(const Attributes& attributes);
        bool OnFormulaSurface(const Attributes& attributes);
        bool OnSurfaceFromCurveOverTime(const Attributes& attributes);
        bool OnSurfaceValueParam(const Attributes& attributes);
        bool OnString(const Attributes& attributes);
        bool OnProperty(const Attributes& attributes);
        bool OnConstPropertySelector(const Attributes& attributes);

        // Action, timer, structure and script elements.
        bool OnTimer(const Attributes& attributes);

        bool OnFunctionInvokeAction(const Attributes& attributes);
        bool OnAction(const Attributes& attributes);
        bool OnPersistentIds(const Attributes& attributes);
        bool OnExposedObjects(const Attributes& attributes);
        bool OnCollectionStart(const Attributes& attributes);
        bool OnForEachStart(const Attributes& attributes);
        bool OnCollectionEnd();
        bool OnForEachEnd();
        bool OnGroup(const Attributes& attributes);
        bool OnScript(const Attributes& attributes);
        bool OnScriptObjectClass(const Attributes& attributes);
        // The recorded content in a new item factory; null when nothing was recorded.
        ISkinCollectionItemFactory* EndRecordingIntoItemFactory();

        // Link elements.
        bool OnParamLink(const Attributes& attributes);
        bool OnParamToStringLink(const Attributes& attributes);
        bool OnParamMultiLink(const Attributes& attributes);
        bool OnParamConnection(const Attributes& attributes);
        bool OnCurveLink(const Attributes& attributes);
        bool OnSurfaceLink(const Attributes& attributes);
        bool OnCurveMultiLink(const Attributes& attributes);
        bool OnStringLink(const Attributes& attributes);
        bool OnStringMultiLink(const Attributes& attributes);
        bool OnParamAnimatedLink(const Attributes& attributes);
        bool OnPropertyLink(const Attributes& attributes);
        // Reads the ends and registers the link with its two connections queued; deletes it and answers null
        // when an end is missing.
        template <class Link, class Source, class Destination>
        Link* CreateSingleLink(const Attributes& attributes, Link* link);
        template <class Link, class Source, class Destination> bool OnPlainLink(const Attributes& attributes);
        // "formula" + "variable", else "response_curve".
        template <class Link> bool SetLinkResponse(Link& link, const Attributes& attributes);
        // <id>.mode, when required.
        template <class Link> bool OfferLinkMode(Link& link, const Attributes& attributes);
        bool OnActionTrigger(const Attributes& attributes);
        template <class Object> bool ExposePaused(Object& object, const Attributes& attributes, const char* id);
        template <class Object, class I>
        void QueueFormulaInputs(Object& object, Math::TIParametrizedFunction<I>& formula);

        // Pre-parse elements.
        bool PreModel(const Attributes& attributes);
        bool PreLink(const Attributes& attributes);
        bool PreMultiLink(const Attributes& attributes);
        bool PreConnection(const Attributes& attributes);
        bool PreOwnId(const Attributes& attributes);
        bool PreFormulaParam(const Attributes& attributes);
        bool PreFormulaCurve(const Attributes& attributes);
        bool PreFormulaSurface(const Attributes& attributes);
        bool PreParamSourced(const Attributes& attributes);
        bool PreCurveValueParam(const Attributes& attributes);
        bool PreSurfaceFromCurveOverTime(const Attributes& attributes);
        bool PreSurfaceValueParam(const Attributes& attributes);
        bool PreFunctionInvokeAction(const Attributes& attributes);
        bool PreAction(const Attributes& attributes);
        bool PreActionTrigger(const Attributes& attributes);
        bool PreIdLists(const Attributes& attributes);
        bool PreCollectionStart(const Attributes& attributes);
        bool PreCollectionEnd();
        bool PreGroup(const Attributes& attributes);
        void RequireOwnId(const Attributes& attributes);
        void RequireAttribute(const Attributes& attributes, const char* name);

        const CModelState* m_pendingState = nullptr;
        std::vector<std::unique_ptr<LinkCommand>> m_preLinkCommands;
        std::vector<CSkinCollectionBase*> m_collections;
        std::vector<std::unique_ptr<Core::ICommand>> m_countSetupCommands;
        std::vector<std::unique_ptr<LinkCommand>> m_linkCommands;
        std::vector<std::unique_ptr<LinkCommand>> m_postBuildCommands;
        CSkinModelExposure m_persistentSet;
        Core::IMessageLog* m_log;
        CSkinParser* m_parser;
        ISkinModel* m_model;
        ISkinModel* m_overrideModel;
        IAppObjectsDictionary* m_objects = nullptr;
        ISkinModelExposure* m_requiredFilter = nullptr;
        ISkinModelExposure* m_exposedSet = nullptr;
        bool m_preParsed = false;
        Containers::CNamedAttributes m_variables;
        std::map<Core::CCharString, int> m_sectionCounters;
        bool m_enableModelAtEnd = true;
        Core::ICapture* m_guiCapture = nullptr;
        bool m_nested = false;
        CSkinCollectionBase* m_currentCollection = nullptr;
        CSkinCollectionBase* m_currentForEach = nullptr;
        // Set by EndModel: a full parse that ends without it leaves its queued work to be discarded.
        bool m_modelEnded = false;
        std::unique_ptr<CActionHost> m_actionHost;
        std::unique_ptr<CCustomActionTypes> m_actionTypes;
        // The pre-parse content recordings of COLLECTION and FOREACH, innermost last.
        struct CRecording
        {
            Core::CCharString m_id;
            Core::CCharString m_itemName;
            Core::CCharString m_sources;
            bool m_forEach = false;
        };
        std::vector<CRecording> m_recordings;
    };
} // namespace Pellam::AppEngine
