/*
 * Fills a skin model from a model file. A plug-in's file is read twice: the first pass finds out
 * which objects its declarations ask for, those objects are then put into the model, and the
 * second pass parses the file with them in place. A file without a plug-in gets the parsing pass
 * alone. Each load makes its own parser and factory, which end with the call, while the model
 * stays with the caller.
 */
#include "Pellam/Audio/Plugin/LoadPluginModel.h"

#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngineFactory.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Audio/Plugin/ExposePluginObjects.h"
#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Audio/Plugin/IPluginGUIConnections.h"
#include "Pellam/Audio/Plugin/ShareModelObjects.h"

#include <memory>
#include <string>

namespace Pellam::Audio::Plugin
{
    namespace LoadPluginModelDetail
    {
        // Parser first, factory on top of it: the factory goes first on every path. The model's SCRIPT elements
        // and script actions run on the process's one script engine factory.
        struct CLoader
        {
            // The model and the log are handed on by address, so both have to outlive the loader.
            CLoader(AppEngine::ISkinModel& model, Core::IMessageLog* log)
                : m_Parser(std::make_unique<AppEngine::CSkinParser>(log)),
                  m_Factory(std::make_unique<AppEngine::CSkinModelFactory>(log, m_Parser.get(), &model, nullptr))
            {
                m_Factory->SetScriptEngineFactory(&AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance());
            }
            ~CLoader()
            {
                // The factory was given the parser's raw pointer, so the parser has to exist until
                // the factory is gone.
                m_Factory.reset();
                m_Parser.reset();
            }
            CLoader(const CLoader&) = delete;
            CLoader& operator=(const CLoader&) = delete;

            // Members are initialised in the order of declaration, whatever the constructor's list
            // says. The parser has to stay above the factory, whose construction calls
            // m_Parser.get(); swapped, it would read a member not yet constructed.
            std::unique_ptr<AppEngine::CSkinParser> m_Parser;
            std::unique_ptr<AppEngine::CSkinModelFactory> m_Factory;
        };

        // A template because the collections have different item types and share no more than
        // GetCount here. Null counts as "0", so these variables are written in every case.
        template <class Collection> std::string CountOf(const Collection* collection)
        {
            return std::to_string(collection != nullptr ? collection->GetCount() : 0);
        }

        // A null text is written as an empty one, so the variable exists whenever its record does.
        void SetText(AppEngine::ICustomAppModel& variables, const char* name, const char* value)
        {
            variables.SetVariable(name, value != nullptr ? value : "");
        }
    } // namespace LoadPluginModelDetail

    void SetPluginModelVariables(const IPluginGUIConnections& connections, AppEngine::ICustomAppModel& variables)
    {
        namespace Detail = LoadPluginModelDetail;
        if (const DSP::IProcessInfo* info = connections.GetProcessInfo())
        {
            // The text belongs to a temporary string that is gone after the statement, here and
            // for the counts below: the pointer serves during the call only.
            variables.SetVariable("PLUGIN_AUDIO_INPUTS_COUNT",
                                  std::to_string(info->GetInputsInfo().GetCount()).c_str());
            variables.SetVariable("PLUGIN_AUDIO_OUTPUTS_COUNT",
                                  std::to_string(info->GetOutputsInfo().GetCount()).c_str());
        }
        if (const DSP::IConstFilterProductInfo* product = connections.GetProductInfo())
        {
            Detail::SetText(variables, "PLUGIN_NAME", product->GetName());
            Detail::SetText(variables, "PLUGIN_VERSION", product->GetVersion());
            Detail::SetText(variables, "PLUGIN_COPYRIGHT", product->GetCopyright());
            Detail::SetText(variables, "PLUGIN_MANUFACTURER", product->GetManufacturer());
        }
        if (const IAudioPluginDataPath* paths = connections.GetFilePaths())
        {
            Detail::SetText(variables, "PLUGIN_USER_DOCUMENTS_PATH", paths->GetUserDocumentsPath());
            Detail::SetText(variables, "PLUGIN_DATA_PATH", paths->GetDataPath());
        }
        variables.SetVariable("PLUGIN_INPUT_PARAMS_COUNT", Detail::CountOf(connections.GetInputParams()).c_str());
        variables.SetVariable("PLUGIN_INPUT_STRINGS_COUNT", Detail::CountOf(connections.GetInputStrings()).c_str());
        variables.SetVariable("PLUGIN_INPUT_CURVES_COUNT", Detail::CountOf(connections.GetInputCurves()).c_str());
        variables.SetVariable("PLUGIN_INPUT_SURFACES_COUNT", Detail::CountOf(connections.GetInputSurfaces()).c_str());
        variables.SetVariable("PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT",
                              Detail::CountOf(connections.GetInputCustomProperties()).c_str());
        variables.SetVariable("PLUGIN_OUTPUT_PARAMS_COUNT", Detail::CountOf(connections.GetOutputParams()).c_str());
        variables.SetVariable("PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT",
                              Detail::CountOf(connections.GetPrivateOutputParams()).c_str());
        variables.SetVariable("PLUGIN_OUTPUT_STRINGS_COUNT", Detail::CountOf(connections.GetOutputStrings()).c_str());
        variables.SetVariable("PLUGIN_OUTPUT_CURVES_COUNT", Detail::CountOf(connections.GetOutputCurves()).c_str());
        variables.SetVariable("PLUGIN_OUTPUT_SURFACES_COUNT", Detail::CountOf(connections.GetOutputSurfaces()).c_str());
        variables.SetVariable("PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT",
                              Detail::CountOf(connections.GetOutputCustomProperties()).c_str());
    }

    bool LoadPluginModel(const char* path, AppEngine::ISkinModel& model, const IPluginGUIConnections& connections,
                         Core::IMessageLog* log, Core::ICommand* valueChangedCommand,
                         Core::ICommand* valueChangedCommand2, AppEngine::ISkinModel* sharedModel,
                         AppEngine::ISkinModel* globalModel, PluginModelFactoryHook factoryHook)
    {
        // Lives until the function returns, on the early exit too, so both passes work with the
        // same parser and factory.
        LoadPluginModelDetail::CLoader loader(model, log);
        AppEngine::CSkinModelFactory& factory = *loader.m_Factory;
        SetPluginModelVariables(connections, factory);
        // Runs after the PLUGIN_ variables are set and before the first read, so what it registers
        // is there for both passes.
        if (factoryHook != nullptr)
            factoryHook(factory, path);
        // Failing here leaves the model without any plug-in, shared or global object, since none
        // has been exposed yet.
        if (!factory.PreParseModelFile(path))
            return false;

        // Only what the file's declarations asked for is built.
        AppEngine::ISkinModelExposure* filter = factory.GetRequiredFilter();
        // Has to come after the first pass, which the filter depends on, and before the second,
        // where the file's own model can refer to these objects.
        ExposePluginObjects(connections, model, filter, valueChangedCommand, valueChangedCommand2, nullptr, nullptr,
                            false);
        // The plug-in's objects go in first, then the shared ones, then the global ones, all under
        // the same filter. A null model is simply left out.
        if (sharedModel != nullptr)
            ShareModelObjects(model, *sharedModel, filter);
        if (globalModel != nullptr)
            ShareModelObjects(model, *globalModel, filter);
        // False at this point does not mean an untouched model: the objects exposed above are
        // already in it. A caller that goes on after a failure has to reckon with a partly filled
        // model.
        return factory.ParseModelFile(path, true);
    }

    bool LoadModelFile(const char* path, AppEngine::ISkinModel& model, Core::IMessageLog* log,
                       PluginModelFactoryHook factoryHook)
    {
        // There is no first pass and no filter, as no outside objects are to be chosen. The
        // PLUGIN_ variables are not set either, so a file loaded this way cannot count on them
        // unless the hook supplies them.
        LoadPluginModelDetail::CLoader loader(model, log);
        if (factoryHook != nullptr)
            factoryHook(*loader.m_Factory, path);
        return loader.m_Factory->ParseModelFile(path, true);
    }
} // namespace Pellam::Audio::Plugin
