/*
 * Builds a skin model from PLML text: fills the parser's handler table, runs the parser and
 * completes the model when MODEL ends. An optional first pass with its own table marks needed ids
 * in the model's required filter; the full pass creates objects and queues work that needs other
 * objects to exist. EndModel then runs the queues in a fixed order: pre-link, count setup, link,
 * post-build. The handlers share those queues, the variables and cached pointers into the current
 * model, so a factory serves one build at a time, and the pointers must be refreshed when the
 * model changes.
 */
#include "Pellam/AppEngine/CSkinModelFactory.h"

#include "Pellam/AppEngine/CAppObjectsDictionary.h"
#include "Pellam/AppEngine/CCustomActionTypes.h"
#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/AppEngine/CPCAActions.h"
#include "Pellam/AppEngine/CScanDirectoryAction.h"
#include "Pellam/AppEngine/CSkinCollection.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/IAppScriptEngine.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/AppEngine/ISkinCollectionItemFactory.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/ClassicLocale.h"
#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Core/TReturnCommand.h"
#include "Pellam/System/IMessageLog.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

namespace Pellam::AppEngine
{
    // What custom actions see of the factory while they are read and connected.
    class CSkinModelFactory::CActionHost : public ICustomActionHost
    {
    public:
        // Keeps a reference and reads the factory's members at each call, so a later
        // SetOverrideModel is seen here without rebuilding the host.
        explicit CActionHost(CSkinModelFactory& factory) : m_factory(factory) {}

        Core::IMessageLog* GetLoadingLog() const override { return m_factory.m_log; }
        const IConstAppObjectsDictionary* GetObjectsDictionary() const override { return m_factory.m_objects; }
        // Asks the target model even when an override model is set, unlike the dictionary and the
        // filters, which come from the override. The answer is null without a target model.
        System::IThreadInvoker* GetThreadInvoker() const override
        {
            return m_factory.m_model != nullptr ? m_factory.m_model->GetThreadInvoker() : nullptr;
        }
        System::ITimerProvider* GetTimerProvider() const override
        {
            return m_factory.m_model != nullptr ? m_factory.m_model->GetTimerProvider() : nullptr;
        }
        // Marks an id as required, so that the elements which check the filter build it. Making an
        // object visible outside the model is AddExposedObject, which writes to a different set.
        void Expose(const char* id) override
        {
            if (id != nullptr && m_factory.m_requiredFilter != nullptr)
                m_factory.m_requiredFilter->Expose(id);
        }
        bool IsExposed(const char* id) const override { return m_factory.IsRequired(id); }
        void AddLinkCommand(Core::TIReturnCommand<bool>* command) override { m_factory.AddLinkCommand(command); }
        bool AddAction(const char* id, DataModel::Objects::IConstActionWrapper* action, bool owned) override
        {
            if (m_factory.m_model == nullptr)
                return false;
            // The action goes to the target model, but it is judged by the required filter of the
            // model in use, which is the override's when there is one.
            return m_factory.m_model->AddAction(id, action, m_factory.m_requiredFilter, owned ? 1 : 0);
        }
        void ExposeEnabled(Core::IEnable& object, const Containers::IConstNamedAttributes& attributes,
                           const char* prefix) override
        {
            m_factory.ExposeEnabled(object, attributes, prefix);
        }
        void ReadObjectInfoAttributes(DataModel::IObjectInfo& info, const Containers::IConstNamedAttributes& attributes,
                                      const char* prefix) override
        {
            m_factory.ReadObjectInfoAttributes(info, attributes, prefix);
        }
        void AddPersistentObject(const char* id) override { m_factory.AddPersistentId(id); }
        void AddExposedObject(const char* id) override
        {
            if (id != nullptr && m_factory.m_exposedSet != nullptr)
                m_factory.m_exposedSet->Expose(id);
        }

    private:
        CSkinModelFactory& m_factory;
    };

    // Members are initialised in their declared order, which puts m_actionHost before
    // m_actionTypes. The types take a reference to the host, so swapping the two declarations
    // would hand them a host that does not exist yet.
    CSkinModelFactory::CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                                         ISkinModel* overrideModel)
        : m_log(log), m_parser(parser), m_model(model), m_overrideModel(overrideModel),
          m_actionHost(std::make_unique<CActionHost>(*this)),
          m_actionTypes(std::make_unique<CCustomActionTypes>(*m_actionHost))
    {
        // Has to come before any handler runs: the handlers and the action host read these cached
        // pointers and do not ask the model again.
        TakeModelViews();
        RegisterBuiltInActionFactory("PCAnalyze", new ModelActions::CPCAnalyzeActionFactory(), true);
        RegisterBuiltInActionFactory("PCSynthesize", new ModelActions::CPCSynthesizeActionFactory(), true);
        RegisterBuiltInActionFactory("PCProject", new ModelActions::CPCProjectActionFactory(), true);
        RegisterBuiltInActionFactory("ScanDirectory", new CScanDirectoryActionFactory(), true);
        // The default script engine is the owner's to give (SetScriptEngineFactory): the engine lives in a layer
        // above this one.
        if (m_parser != nullptr)
        {
            // The parser's variables are copied once, here. PushVariables later writes this copy
            // back, so a name known at this point returns to the factory's value at the start of
            // each parse, even if the parser's own value was changed in between.
            const Containers::CNamedAttributes& variables = m_parser->GetVariables();
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(variables.CreateNamesIterator());
            if (names != nullptr)
                for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                    if (const char* name = names->GetValue())
                        m_variables.SetValue(name, variables.GetValue(name));
        }
        // The largest double written out in full: 309 digits, the point and six zeros, whatever the process locale
        // (the text is read back as a number in the "C" locale).
        char largest[626];
        {
            const Core::CClassicLocaleScope classic;
            std::snprintf(largest, sizeof(largest), "%f", DBL_MAX);
        }
        // Set after the copy above, so this value and the next replace parser variables of the
        // same names.
        m_variables.SetValue("_PARAM_MAX_", largest);
        char largestInteger[32];
        // Prints 9007199254740992, which is 2 to the power 53: a double holds every whole number
        // up to there exactly, while 2^53 + 1 already rounds to a neighbour.
        std::snprintf(largestInteger, sizeof(largestInteger), "%llu", 1ULL << 53);
        m_variables.SetValue("_PARAM_MAX_INT_", largestInteger);
        RegisterModelElementHandlers();
    }

    // Queued commands are destroyed while the action types still exist, since custom actions can
    // queue link commands through the host. Reset leaves the post-build queue alone, so it is
    // emptied separately.
    CSkinModelFactory::~CSkinModelFactory()
    {
        Reset();
        m_postBuildCommands.clear();
        m_actionTypes.reset();
    }

    // Caches the dictionary, the required filter and the exposed set of one and the same model,
    // the override if set, else the target. Without a model all three are null, which is why their
    // users test them first.
    void CSkinModelFactory::TakeModelViews()
    {
        ISkinModel* source = GetOverrideOrTargetModel();
        m_objects = source != nullptr ? &source->GetObjects() : nullptr;
        m_requiredFilter = source != nullptr ? &source->GetExposure() : nullptr;
        m_exposedSet = source != nullptr ? &source->GetExposedSet() : nullptr;
    }

    ICustomActionHost& CSkinModelFactory::GetActionHost()
    {
        return *m_actionHost;
    }

    ISkinModel* CSkinModelFactory::GetOverrideOrTargetModel() const
    {
        return m_overrideModel != nullptr ? m_overrideModel : m_model;
    }

    // Switch models between builds only. Connect commands are given m_objects when they are
    // created, so those already queued would still look up their ids in the former model's
    // dictionary.
    void CSkinModelFactory::SetOverrideModel(ISkinModel* overrideModel)
    {
        m_overrideModel = overrideModel;
        TakeModelViews();
    }

    // Without a model the result is null and the factory passed in is neither stored nor deleted
    // here.
    IAppScriptEngineFactory* CSkinModelFactory::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
    {
        ISkinModel* model = GetOverrideOrTargetModel();
        return model != nullptr ? model->SetScriptEngineFactory(factory) : nullptr;
    }

    IAppScriptEngine* CSkinModelFactory::GetScriptEngine()
    {
        ISkinModel* model = GetOverrideOrTargetModel();
        return model != nullptr ? model->GetScriptEngine() : nullptr;
    }

    IAppScriptEngine* CSkinModelFactory::PeekScriptEngine() const
    {
        ISkinModel* model = GetOverrideOrTargetModel();
        return model != nullptr ? model->PeekScriptEngine() : nullptr;
    }

    // ---- Action factories

    bool CSkinModelFactory::RegisterCustomActionFactory(const char* type, ICustomActionFactory* factory, bool owned)
    {
        return m_actionTypes->RegisterCustomActionFactory(type, factory, owned);
    }

    bool CSkinModelFactory::RegisterBuiltInActionFactory(const char* type, ICustomActionFactory* factory, bool owned)
    {
        return m_actionTypes->RegisterBuiltInActionFactory(type, factory, owned);
    }

    bool CSkinModelFactory::UnregisterCustomActionFactory(const char* type)
    {
        return m_actionTypes->UnregisterCustomActionFactory(type);
    }

    bool CSkinModelFactory::UnregisterBuiltInActionFactory(const char* type)
    {
        return m_actionTypes->UnregisterBuiltInActionFactory(type);
    }

    ICustomActionFactory* CSkinModelFactory::FindActionFactory(const char* type) const
    {
        const CCustomActionFactoryEntry* entry = m_actionTypes->FindActionType(type);
        return entry != nullptr ? entry->GetFactory() : nullptr;
    }

    // A null name is ignored and a null value is stored as an empty text. The parser sees the
    // change at the next PushVariables, which both passes call just before parsing.
    void CSkinModelFactory::SetVariable(const char* name, const char* value)
    {
        if (name != nullptr)
            m_variables.SetValue(name, value != nullptr ? value : "");
    }

    // Writes over parser variables of the same name and leaves the parser's other variables in
    // place.
    void CSkinModelFactory::PushVariables()
    {
        if (m_parser == nullptr)
            return;
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_variables.CreateNamesIterator());
        if (names == nullptr)
            return;
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            if (const char* name = names->GetValue())
                m_parser->SetVariable(name, m_variables.GetValue(name));
    }

    // ---- Handler tables

    void CSkinModelFactory::RegisterStart(const char* name, CStartMember member)
    {
        // The command is bound to this factory, so the parser must not run its handlers once the
        // factory is gone. Nothing is allocated without a parser.
        if (m_parser != nullptr)
            m_parser->RegisterStartElementHandler(
                name, new Core::TArgReturnCommand<CSkinModelFactory, bool, const Attributes&>(this, member));
    }

    void CSkinModelFactory::RegisterEnd(const char* name, CEndMember member)
    {
        if (m_parser != nullptr)
            m_parser->RegisterEndElementHandler(name, new Core::TReturnCommand<CSkinModelFactory, bool>(this, member));
    }

    // The table of the full pass. A new element normally needs an entry here and one in
    // RegisterPreParseElementHandlers; without the latter, the first pass cannot mark the ids that
    // the element depends on.
    void CSkinModelFactory::RegisterModelElementHandlers()
    {
        RegisterStart("MODEL", &CSkinModelFactory::OnModelStart);
        // This end handler leads to EndModel, so all deferred work of a build starts from here,
        // inside the parser's run.
        RegisterEnd("MODEL", &CSkinModelFactory::OnModelEnd);
        RegisterStart("PARAM", &CSkinModelFactory::OnParam);
        RegisterStart("FORMULA_PARAM", &CSkinModelFactory::OnFormulaParam);
        RegisterStart("PARAM_ANIMATOR", &CSkinModelFactory::OnParamAnimator);
        RegisterStart("CURVE", &CSkinModelFactory::OnCurve);
        RegisterStart("FORMULA_CURVE", &CSkinModelFactory::OnFormulaCurve);
        RegisterStart("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::OnCurveFromParamOverTime);
        RegisterStart("CURVE_VALUE_PARAM", &CSkinModelFactory::OnCurveValueParam);
        RegisterStart("SURFACE", &CSkinModelFactory::OnSurface);
        RegisterStart("FORMULA_SURFACE", &CSkinModelFactory::OnFormulaSurface);
        RegisterStart("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::OnSurfaceFromCurveOverTime);
        RegisterStart("SURFACE_VALUE_PARAM", &CSkinModelFactory::OnSurfaceValueParam);
        RegisterStart("STRING", &CSkinModelFactory::OnString);
        RegisterStart("PROPERTY", &CSkinModelFactory::OnProperty);
        RegisterStart("CONST_PROPERTY_SELECTOR", &CSkinModelFactory::OnConstPropertySelector);
        RegisterStart("TIMER", &CSkinModelFactory::OnTimer);
        RegisterStart("PARAM_LINK", &CSkinModelFactory::OnParamLink);
        RegisterStart("PARAM_TO_STRING_LINK", &CSkinModelFactory::OnParamToStringLink);
        RegisterStart("PARAM_MULTI_LINK", &CSkinModelFactory::OnParamMultiLink);
        RegisterStart("PARAM_CONNECTION", &CSkinModelFactory::OnParamConnection);
        RegisterStart("CURVE_LINK", &CSkinModelFactory::OnCurveLink);
        RegisterStart("SURFACE_LINK", &CSkinModelFactory::OnSurfaceLink);
        RegisterStart("CURVE_MULTI_LINK", &CSkinModelFactory::OnCurveMultiLink);
        RegisterStart("STRING_LINK", &CSkinModelFactory::OnStringLink);
        RegisterStart("STRING_MULTI_LINK", &CSkinModelFactory::OnStringMultiLink);
        RegisterStart("PARAM_ANIMATED_LINK", &CSkinModelFactory::OnParamAnimatedLink);
        RegisterStart("PROPERTY_LINK", &CSkinModelFactory::OnPropertyLink);
        RegisterStart("ACTION_TRIGGER", &CSkinModelFactory::OnActionTrigger);
        RegisterStart("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::OnFunctionInvokeAction);
        RegisterStart("ACTION", &CSkinModelFactory::OnAction);
        // Both spellings share one handler, so they fill the same persistent set.
        RegisterStart("PERSISTENT_PARAMS", &CSkinModelFactory::OnPersistentIds);
        RegisterStart("PERSISTENT_OBJECTS", &CSkinModelFactory::OnPersistentIds);
        RegisterStart("EXPOSED_OBJECTS", &CSkinModelFactory::OnExposedObjects);
        RegisterStart("COLLECTION", &CSkinModelFactory::OnCollectionStart);
        RegisterEnd("COLLECTION", &CSkinModelFactory::OnCollectionEnd);
        RegisterStart("FOREACH", &CSkinModelFactory::OnForEachStart);
        RegisterEnd("FOREACH", &CSkinModelFactory::OnForEachEnd);
        RegisterStart("GROUP", &CSkinModelFactory::OnGroup);
        RegisterStart("SCRIPT", &CSkinModelFactory::OnScript);
        RegisterStart("SCRIPT_OBJECT_CLASS", &CSkinModelFactory::OnScriptObjectClass);
    }

    // The table of the first pass. MODEL gets no end handler here, so EndModel does not run and
    // m_modelEnded stays as it was. Elements whose ids are marked in the same way share a handler.
    void CSkinModelFactory::RegisterPreParseElementHandlers()
    {
        RegisterStart("MODEL", &CSkinModelFactory::PreModel);
        for (const char* link : {"PARAM_LINK", "PARAM_TO_STRING_LINK", "CURVE_LINK", "SURFACE_LINK", "STRING_LINK",
                                 "PARAM_ANIMATED_LINK", "PROPERTY_LINK"})
            RegisterStart(link, &CSkinModelFactory::PreLink);
        for (const char* link : {"PARAM_MULTI_LINK", "CURVE_MULTI_LINK", "STRING_MULTI_LINK"})
            RegisterStart(link, &CSkinModelFactory::PreMultiLink);
        RegisterStart("PARAM_CONNECTION", &CSkinModelFactory::PreConnection);
        for (const char* plain : {"PARAM", "CURVE", "SURFACE", "STRING", "PROPERTY"})
            RegisterStart(plain, &CSkinModelFactory::PreOwnId);
        RegisterStart("FORMULA_PARAM", &CSkinModelFactory::PreFormulaParam);
        RegisterStart("FORMULA_CURVE", &CSkinModelFactory::PreFormulaCurve);
        RegisterStart("FORMULA_SURFACE", &CSkinModelFactory::PreFormulaSurface);
        RegisterStart("PARAM_ANIMATOR", &CSkinModelFactory::PreParamSourced);
        RegisterStart("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::PreParamSourced);
        RegisterStart("CURVE_VALUE_PARAM", &CSkinModelFactory::PreCurveValueParam);
        RegisterStart("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::PreSurfaceFromCurveOverTime);
        RegisterStart("SURFACE_VALUE_PARAM", &CSkinModelFactory::PreSurfaceValueParam);
        RegisterStart("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::PreFunctionInvokeAction);
        RegisterStart("ACTION", &CSkinModelFactory::PreAction);
        RegisterStart("ACTION_TRIGGER", &CSkinModelFactory::PreActionTrigger);
        // REQUIRED_OBJECTS appears in this table only: it can add to the filter but has no handler
        // in the full pass.
        for (const char* list : {"CONST_PROPERTY_SELECTOR", "PERSISTENT_PARAMS", "PERSISTENT_OBJECTS",
                                 "EXPOSED_OBJECTS", "REQUIRED_OBJECTS"})
            RegisterStart(list, &CSkinModelFactory::PreIdLists);
        // COLLECTION and FOREACH share a start and an end handler, and each m_recordings entry
        // carries a flag for which of the two it is. The pairs must stay matched, as the
        // recordings form a stack with the innermost last.
        for (const char* collection : {"COLLECTION", "FOREACH"})
        {
            RegisterStart(collection, &CSkinModelFactory::PreCollectionStart);
            RegisterEnd(collection, &CSkinModelFactory::PreCollectionEnd);
        }
        RegisterStart("GROUP", &CSkinModelFactory::PreGroup);
        RegisterStart("SCRIPT", &CSkinModelFactory::PreParseRequires);
    }

    // ---- Parse runs

    bool CSkinModelFactory::PreParse(const char* source, bool isFile)
    {
        if (m_parser == nullptr)
            return false;
        // The table may still hold the handlers of the full pass, which the constructor registers.
        // They are removed first, as elements absent from the pre-parse table, such as TIMER,
        // would otherwise keep theirs.
        m_parser->ResetElementHandlers();
        m_parser->SetRootElementName("MODEL");
        LogInfo("Pre-Parsing the model...");
        RegisterPreParseElementHandlers();
        PushVariables();
        m_recordings.clear();
        const bool ok = isFile ? m_parser->ParseFile(source) : m_parser->ParseString(source);
        // A document cut inside a COLLECTION leaves its recording behind.
        for (std::size_t i = 0; i < m_recordings.size(); ++i)
            delete m_parser->EndContentRecording(nullptr);
        m_recordings.clear();
        // Stays set until the build that follows ends or is discarded, so one pre-parse serves one
        // build.
        m_preParsed = ok;
        return ok;
    }

    // Runs the full pass. The handlers are replaced even if no pre-parse took place, so the table
    // is the same whatever was registered before. By the time the parser returns, a complete
    // document has already gone through EndModel.
    bool CSkinModelFactory::RunParse(const char* source, bool isFile)
    {
        if (m_parser == nullptr || m_model == nullptr)
            return false;
        m_parser->ResetElementHandlers();
        m_parser->SetRootElementName("MODEL");
        RegisterModelElementHandlers();
        PushVariables();
        // The flag is still true from an earlier build. Left that way, a document cut before the
        // MODEL end would pass for a finished one and its queues would survive.
        m_modelEnded = false;
        const bool ok = isFile ? m_parser->ParseFile(source) : m_parser->ParseString(source);
        // Tested before ok, since a parse can fail after MODEL has ended. In that case EndModel
        // has already emptied the command queues.
        if (!m_modelEnded)
            DiscardPendingBuild();
        if (!ok)
        {
            LogMessage(0, "Fatal error: model parsing failed");
            return false;
        }
        return true;
    }

    // With preParse set and no earlier pre-parse, the document is read twice: once to mark the ids
    // and once to build. A failed first pass ends the call before anything is built.
    bool CSkinModelFactory::ParseModelFile(const char* path, bool preParse)
    {
        if (!m_preParsed && preParse)
        {
            if (!PreParse(path, true))
            {
                LogMessage(0, "Fatal error: model parsing failed");
                return false;
            }
        }
        else if (m_requiredFilter != nullptr)
            m_requiredFilter->Expose("*");
        LogInfo("Parsing the model...");
        return RunParse(path, true);
    }

    // The same steps as ParseModelFile, with the text itself as the source; both passes read the
    // same string, so it has to stay valid for the whole call.
    bool CSkinModelFactory::ParseModelString(const char* text, bool preParse)
    {
        if (!m_preParsed && preParse)
        {
            if (!PreParse(text, false))
            {
                LogMessage(0, "Fatal error: model parsing failed");
                return false;
            }
        }
        else if (m_requiredFilter != nullptr)
            m_requiredFilter->Expose("*");
        LogInfo("Parsing the model...");
        return RunParse(text, false);
    }

    bool CSkinModelFactory::PreParseModelFile(const char* path)
    {
        return PreParse(path, true);
    }

    bool CSkinModelFactory::PreParseModelString(const char* text)
    {
        return PreParse(text, false);
    }

    // Goes further than Reset: it also drops the post-build commands, the collection list and the
    // pending COLLECTION and FOREACH. The commands are destroyed without being run. The
    // collections are borrowed pointers, so they are forgotten and not deleted.
    void CSkinModelFactory::DiscardPendingBuild()
    {
        m_preLinkCommands.clear();
        m_countSetupCommands.clear();
        m_linkCommands.clear();
        m_postBuildCommands.clear();
        m_collections.clear();
        m_currentCollection = nullptr;
        m_currentForEach = nullptr;
        m_persistentSet.Clear();
        m_sectionCounters.clear();
        m_preParsed = false;
    }

    // ---- The MODEL element and the build sequence

    bool CSkinModelFactory::OnModelStart(const Attributes& attributes)
    {
        // The result of BeginModel is not passed on: the parser is told true in either case. The
        // second argument marks this as a top-level build.
        BeginModel(attributes, false);
        return true;
    }


    template <class List, class Command> void CSkinModelFactory::RunAndClear(List& list, bool* ok)
    {
        // A command may queue further ones (a collection item building its model): run by index.
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            // The pointer stays good if Execute appends to the list: growth moves the unique_ptr
            // elements, not the commands they own.
            Command* command = list[i].get();
            if constexpr (std::is_same_v<Command, LinkCommand>)
            {
                const bool result = command->Execute();
                // The command has run before *ok is looked at, so one failure turns the total
                // false but does not keep later commands from running.
                if (ok != nullptr)
                    *ok = result && *ok;
            }
            else
                command->Execute();
        }
        list.clear();
    }

    // Completes the build in steps that rely on each other: collections and script declarations
    // first, then persistent and exposed objects, scripts, item counts, links and post-build
    // commands. A failed step makes the result false, but nearly all later steps still run. A
    // nested build skips the steps that concern the whole model.
    bool CSkinModelFactory::EndModel()
    {
        // Set before the early return, so RunParse treats the MODEL end as reached even when this
        // method fails.
        m_modelEnded = true;
        bool ok = true;
        ISkinModel* model = GetOverrideOrTargetModel();
        if (m_model == nullptr || model == nullptr)
            return false;

        // The link commands look ids up in the override's dictionary, so the target's objects have
        // to be entered there before the first of them runs.
        if (m_overrideModel != nullptr)
        {
            IAppObjectsDictionary& source = m_model->GetObjects();
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(source.CreateNamesIterator());
            if (names != nullptr)
                for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                {
                    const char* id = names->GetValue();
                    // AddObject stands left of the && so that it is called for each object, even
                    // after one was refused. The same order is used for the other steps below.
                    ok = m_overrideModel->GetObjects().AddObject(id, source.GetObject(id), 0) && ok;
                }
        }

        LogInfo("Pre-Linking objects (managing dynamic collections)...");
        // Precedes PreCompile, so a collection registered by a pre-link command is still in
        // m_collections when the loop below starts.
        RunAndClear<decltype(m_preLinkCommands), LinkCommand>(m_preLinkCommands, &ok);

        if (m_overrideModel == nullptr || m_nested)
        {
            LogInfo("Pre-Compiling Collections...");
            for (CSkinCollectionBase* collection : m_collections)
                ok = collection->PreCompile() && ok;
            // The engine is told about the objects only when there is no override model. A model
            // without an engine skips the whole step.
            if (IAppScriptEngine* engine = m_model->PeekScriptEngine(); engine != nullptr && m_overrideModel == nullptr)
            {
                LogInfo("Pre-Compiling Script Model...");
                // A temporary dictionary that merges two sources: the target's objects accepted by
                // the exposed set, then the objects the model already exposes.
                CAppObjectsDictionary declared;
                const IAppObjectsDictionary& objects = m_model->GetObjects();
                std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.CreateNamesIterator());
                if (names != nullptr)
                    for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                    {
                        const char* id = names->GetValue();
                        if (m_exposedSet != nullptr && m_exposedSet->IsExposed(id))
                            declared.AddObject(id, objects.GetObject(id), 0);
                    }
                const IAppObjectsDictionary& exposed = m_model->GetExposedObjects();
                names.reset(exposed.CreateNamesIterator());
                if (names != nullptr)
                    for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                    {
                        const char* id = names->GetValue();
                        // The first source wins. If "volume" came from the model's own objects, an
                        // exposed "volume" is not added a second time.
                        if (declared.GetObject(id) == nullptr)
                            declared.AddObject(id, exposed.GetObject(id), 0);
                    }
                ok = engine->DeclareObjects(declared, m_log) && ok;
            }
            if (!m_nested)
            {
                // All templates are disconnected before the first is destroyed, so none goes away
                // while another is still connected. Merging the two loops would break that.
                for (CSkinCollectionBase* collection : m_collections)
                    collection->DisconnectTemplate();
                for (CSkinCollectionBase* collection : m_collections)
                    collection->DestroyTemplate();
            }
            // Only the list is emptied; the collections themselves live on. A nested build comes
            // here too, but keeps its templates.
            m_collections.clear();
        }

        if (!m_nested)
        {
            LogInfo("Storing objects information...");
            IAppObjectsDictionary& objects = m_model->GetObjects();
            // The names are copied first, so no iterator is open on the dictionary while the calls
            // below change the model.
            std::vector<std::string> ids;
            {
                const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
                    objects.CreateNamesIterator());
                if (names != nullptr)
                    for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                        ids.emplace_back(names->GetValue() != nullptr ? names->GetValue() : "");
            }
            for (const std::string& id : ids)
            {
                Runtime::IDynamicObject* object = objects.GetObject(id.c_str());
                // The persistent set must still be filled at this point, which is one reason why
                // Reset comes near the end. An id can be in both sets and is then both watched and
                // exposed.
                if (m_persistentSet.IsExposed(id.c_str()))
                    model->AddWatchedObject(id.c_str(), object, true);
                if (m_exposedSet != nullptr && m_exposedSet->IsExposed(id.c_str()))
                    model->AddExposedObject(id.c_str(), object);
            }

            if (IAppScriptEngine* engine = model->PeekScriptEngine())
            {
                // The exposed objects were completed by the loop above, so the engine gets the
                // full dictionary before Build compiles scripts that may name them.
                if (m_overrideModel == nullptr)
                {
                    LogInfo("Building Script Model...");
                    ok = engine->SetObjectsDictionary(&model->GetExposedObjects()) && ok;
                }
                LogInfo("Compiling Scripts...");
                ok = engine->Build(m_log) && ok;
            }
        }

        LogInfo("Setting up collections count...");
        // Counts are set up only if everything so far succeeded and the build is top-level.
        // Otherwise the clear below drops the commands unexecuted.
        if (ok && !m_nested)
            RunAndClear<decltype(m_countSetupCommands), Core::ICommand>(m_countSetupCommands, nullptr);
        m_countSetupCommands.clear();

        LogInfo("Linking objects...");
        // Linking follows the count step, so that links queued while items are being made still
        // run in this build. Unlike the count step, it goes ahead after earlier failures.
        RunAndClear<decltype(m_linkCommands), LinkCommand>(m_linkCommands, &ok);
        LogInfo("Executing Post Build Commands");
        // Last of the queues. A link command queued from here would not run: its queue has already
        // been processed, and Reset empties it.
        RunAndClear<decltype(m_postBuildCommands), LinkCommand>(m_postBuildCommands, &ok);
        LogInfo("Cleaning...");
        Reset();
        // The state is applied once the links exist and before the model is enabled. Neither step
        // looks at ok, so a build with errors still gets its state and is enabled.
        if (m_pendingState != nullptr && !m_nested)
            m_model->SetModelState(*m_pendingState);
        if (m_enableModelAtEnd && !m_nested)
            m_model->SetEnabled(true);
        return ok;
    }

    // Clears what belongs to one build, including the pre-parse flag, but keeps variables,
    // handlers and action types for the next. Post-build commands and collections are left alone;
    // DiscardPendingBuild clears those too.
    void CSkinModelFactory::Reset()
    {
        m_persistentSet.Clear();
        m_preParsed = false;
        m_sectionCounters.clear();
        m_preLinkCommands.clear();
        m_countSetupCommands.clear();
        m_linkCommands.clear();
    }

    bool CSkinModelFactory::SetPendingCollectionItemFactory(ISkinCollectionItemFactory* factory)
    {
        if (m_currentCollection != nullptr)
        {
            CSkinCollectionBase* collection = m_currentCollection;
            // The slot is emptied before the factory is handed over, so a second call finds no
            // pending element and cannot replace the first factory.
            m_currentCollection = nullptr;
            collection->SetItemFactory(factory);
        }
        else
            delete factory;
        return true;
    }

    // Works like the COLLECTION version, but on its own slot, so a pending FOREACH and a pending
    // COLLECTION do not take each other's factory.
    bool CSkinModelFactory::SetPendingForEachItemFactory(ISkinCollectionItemFactory* factory)
    {
        if (m_currentForEach != nullptr)
        {
            CSkinCollectionBase* collection = m_currentForEach;
            m_currentForEach = nullptr;
            collection->SetItemFactory(factory);
        }
        else
            delete factory;
        return true;
    }

    // ---- Queues

    void CSkinModelFactory::AddLinkCommand(LinkCommand* command)
    {
        if (command != nullptr)
            m_linkCommands.emplace_back(command);
    }

    void CSkinModelFactory::AddPreLinkCommand(LinkCommand* command)
    {
        if (command != nullptr)
            m_preLinkCommands.emplace_back(command);
    }

    void CSkinModelFactory::AddPostBuildCommand(LinkCommand* command)
    {
        if (command != nullptr)
            m_postBuildCommands.emplace_back(command);
    }

    void CSkinModelFactory::AddCountSetupCommand(Core::ICommand* command)
    {
        if (command != nullptr)
            m_countSetupCommands.emplace_back(command);
    }

    // Stores a borrowed pointer, so the collection has to live until EndModel or a discard empties
    // the list.
    void CSkinModelFactory::AddCollection(CSkinCollectionBase* collection)
    {
        if (collection != nullptr)
            m_collections.push_back(collection);
    }

    // Collections count as well: two link commands and one collection give 3.
    std::size_t CSkinModelFactory::GetPendingCommandCount() const
    {
        return m_preLinkCommands.size() + m_countSetupCommands.size() + m_linkCommands.size() +
               m_postBuildCommands.size() + m_collections.size();
    }

    // ---- Helpers

    void CSkinModelFactory::LogMessage(int type, const char* text) const
    {
        if (m_log != nullptr)
            m_log->LogMessage(type, text, 0);
    }

    const char* CSkinModelFactory::ElementName() const
    {
        return m_parser != nullptr ? m_parser->GetCurrentElementName() : "";
    }

    // A null id or a missing filter means not required, so without a model nothing passes. An
    // empty id is left to the filter.
    bool CSkinModelFactory::IsRequired(const char* id) const
    {
        return id != nullptr && m_requiredFilter != nullptr && m_requiredFilter->IsExposed(id);
    }

    // Treats null as empty: "a" and null give "a", and two nulls give an empty string.
    std::string CSkinModelFactory::Join(const char* a, const char* b)
    {
        std::string text(a != nullptr ? a : "");
        text += b != nullptr ? b : "";
        return text;
    }

    // Only the dot after the id is added, so a prefix has to bring its own separator: id "volume",
    // prefix "link." and key "mode" give "volume.link.mode", and a null prefix gives
    // "volume.mode".
    std::string CSkinModelFactory::SubObjectId(const Attributes& attributes, const char* prefix, const char* key) const
    {
        const char* id = attributes.GetValue("id");
        // An element without an id has no sub-objects. Test the result for empty before asking the
        // filter, because the rule "*" accepts an empty id too.
        if (id == nullptr || id[0] == '\0')
            return std::string();
        std::string text(id);
        text += ".";
        text += prefix != nullptr ? prefix : "";
        text += key != nullptr ? key : "";
        return text;
    }
} // namespace Pellam::AppEngine
