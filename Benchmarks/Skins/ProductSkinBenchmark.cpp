// Opening the mono product's editor as a host does (the mixer's skin loaded from the data folder beside the
// program, its native view made in the host's window and its first display drawn; closing it again is not timed)
// beside parsing the same skin's preprocessed text into empty handlers: what the two passes, the widgets, the
// bindings and the first drawing cost over reading the text. The counter "widgets" is the number of widget and
// layout elements of the preprocessed skin; "time_per_widget" is in seconds, and the ratio of the two runs is what
// to watch.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/Plugin/IPluginEditor.h"
#include "Pellam/Audio/Plugin/PluginFolders.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/System/CMemMessageLog.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/Foundation/SearchPaths.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/ProductDefinition.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace ProductSkinBenchmark
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Testing = Pellam::Platform::AppKit::Testing;

    constexpr const char* kProductClassID = "{9127B053-6E7D-4F0E-ABCF-2A795D56BF76}";
    constexpr const char* kPluginInterfaceID = "{E900AD5C-B0A3-480f-A963-328411029EE6}";

    // The user's and the machine's folders in a folder of the program's own, removed when it ends.
    class CFolders
    {
    public:
        CFolders()
        {
            char name[] = "/tmp/productskinbenchXXXXXX";
            if (mkdtemp(name) == nullptr)
                return;
            m_Root = name;
            Pellam::Platform::Foundation::SetStandardFoldersRoot(m_Root.c_str());
        }
        ~CFolders()
        {
            if (m_Root.empty())
                return;
            Pellam::Platform::Foundation::SetStandardFoldersRoot(nullptr);
            std::filesystem::remove_all(m_Root);
        }
        CFolders(const CFolders&) = delete;
        CFolders& operator=(const CFolders&) = delete;

        std::string m_Root;
    };

    const CFolders& Folders()
    {
        static const CFolders s_Folders;
        return s_Folders;
    }

    // The mixer's entry file in the data folder of the product the program links.
    std::string MixerSkin()
    {
        char* text = nullptr;
        Plugin::GetPluginDataFolder(&text);
        const Pellam::Core::CCharString folder(text, true);
        return std::string(folder.GetCString()) + "/Skins/default.xml";
    }

    // The elements a skin's model declares (values, actions, links, tooltips of widgets, scripts and what the
    // preprocessor leaves of its own directives) make no widget; every other element of the preprocessed text is a
    // widget, a window or a layout cell.
    bool MakesAWidget(const std::string& tag)
    {
        static const std::string s_Model =
            " SKIN PARAM STRING ACTION EXPOSED_OBJECTS REQUIRED_OBJECTS PERSISTENT_OBJECTS PARAM_TOOLTIP PARAM_LINK"
            " PARAM_MULTI_LINK STRING_LINK STRING_MULTI_LINK SCRIPT FORMULA_PARAM CURVE CUSTOM_PROPERTY DEFINE"
            " UNDEFINE INCLUDE VARIABLE LOCAL_VARIABLE TEMPLATE REPEAT EVENT ACTION_TRIGGER ";
        return s_Model.find(" " + tag + " ") == std::string::npos;
    }

    // The mixer's text as the preprocessor gives it (includes, templates, repeats and variables resolved), and the
    // count of its widgets.
    struct CPreprocessed
    {
        CPreprocessed()
        {
            Pellam::CoreUtilities::CMemMessageLog log;
            Pellam::AppEngine::CSkinParserToXmlString writer(&log);
            const std::string path = MixerSkin();
            const std::string folder = std::filesystem::path(path).parent_path().string();
            writer.SetFileRoots({Pellam::Core::CCharString(folder.c_str())});
            if (!writer.ParseFile(path.c_str()) || log.GetMessageCountOfType(0) > 0)
                return;
            m_Text = writer.m_Output.GetCString();
            for (std::size_t at = m_Text.find('<'); at != std::string::npos; at = m_Text.find('<', at + 1))
            {
                if (at + 1 >= m_Text.size() || m_Text[at + 1] == '/')
                    continue;
                const std::size_t end = m_Text.find_first_of(" \t\n/>", at + 1);
                if (MakesAWidget(m_Text.substr(at + 1, end - at - 1)))
                    ++m_Widgets;
            }
        }

        std::string m_Text;
        int m_Widgets = 0;
    };

    const CPreprocessed& Preprocessed()
    {
        static const CPreprocessed s_Preprocessed;
        return s_Preprocessed;
    }

    void SetWidgetCounters(benchmark::State& state)
    {
        const int widgets = Preprocessed().m_Widgets;
        state.counters["widgets"] = widgets;
        state.counters["time_per_widget"] =
            benchmark::Counter(widgets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    // The product's skinned GUI holds its mixer, loaded without an error.
    bool SkinLoaded(Plugin::IAudioPlugin& product)
    {
        auto* fromCore = dynamic_cast<Plugin::CAudioPluginFromCore*>(&product);
        auto* gui = fromCore != nullptr ? dynamic_cast<Plugin::CAudioPluginSkinGUI*>(fromCore->GetInternals().GetGUI())
                                        : nullptr;
        if (gui == nullptr || !gui->GetSkinWidget().IsLoaded())
            return false;
        for (const auto& message : gui->GetSkinWidget().GetLastLoadMessages())
            if (message.m_Type == 0)
                return false;
        return true;
    }

    void OpenTheMonoEditor(benchmark::State& state)
    {
        if (Folders().m_Root.empty() || !RegisterProductTypes())
        {
            state.SkipWithError("no product");
            return;
        }
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool pool;
        Testing::Reset();
        AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, 960, 600), 0);
        window->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
        window->makeKeyAndOrderFront(nullptr);
        {
            const std::unique_ptr<Plugin::IAudioPlugin> product(
                static_cast<Plugin::IAudioPlugin*>(Pellam::Runtime::CreateObject(kProductClassID, kPluginInterfaceID)));
            Plugin::IPluginEditor* editor = product != nullptr ? product->GetEditor() : nullptr;
            if (editor == nullptr)
                state.SkipWithError("the product has no editor (no data folder beside the program?)");
            else
            {
                Pellam::Audio::DSP::CProcessingSettings settings;
                settings.maxBlockSize = 256;
                settings.ioConfigurationIndex = PluginsFilters::CMixerChannel::kMono;
                settings.inputsCount = 1;
                settings.outputsCount = 1;
                product->GetAudioProcessor()->Init(48000.0, settings);
                for (auto _ : state)
                {
                    if (!editor->Open(window->contentView()))
                        state.SkipWithError("the editor did not open");
                    // The first display pass.
                    Testing::ProcessEvents();
                    state.PauseTiming();
                    if (!SkinLoaded(*product))
                        state.SkipWithError("the mixer did not load");
                    editor->Close();
                    Testing::ProcessEvents();
                    state.ResumeTiming();
                }
                product->GetAudioProcessor()->Uninit();
            }
        }
        window->close();
        window->release();
        Testing::Reset();
        SetWidgetCounters(state);
    }
    BENCHMARK(OpenTheMonoEditor)->Unit(benchmark::kMillisecond);

    void ParseThePreprocessedMixerIntoEmptyHandlers(benchmark::State& state)
    {
        const std::string& text = Preprocessed().m_Text;
        if (text.empty())
        {
            state.SkipWithError("the mixer did not preprocess");
            return;
        }
        Pellam::AppEngine::CSkinParser parser(nullptr);
        parser.SetRootElementName("SKIN");
        for (auto _ : state)
            benchmark::DoNotOptimize(parser.ParseString(text.c_str()));
        SetWidgetCounters(state);
    }
    BENCHMARK(ParseThePreprocessedMixerIntoEmptyHandlers)->Unit(benchmark::kMillisecond);
} // namespace ProductSkinBenchmark
