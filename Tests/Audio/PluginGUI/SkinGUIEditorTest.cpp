// The skinned GUI as the editor of a plug-in without one: what it is connected to, when it reconnects, the editor
// interface a host window drives, the window opacity it reports and the custom widget factories it keeps.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/IPluginEditor.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUIEditor.h"
#include "Pellam/Audio/PluginGUI/SkinGUIHooks.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadAudioPluginAction.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace SkinGUIEditorTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;

    const char* const kSkin = R"(<SKIN width="40" height="30" background_color="#00FF00"/>)";

    // A plug-in over a test core with no GUI and so no editor of its own, its folders in a test folder.
    class CHostedPlugin
    {
    public:
        explicit CHostedPlugin(const std::string& root) : m_Settings(root)
        {
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(new Plugin::CAudioPluginInternalsBase(
                Support::MakeConfig(new PellamTest::CRampModule()), m_Settings, "Builtin"));
        }

        Plugin::IAudioPlugin* Get() { return m_Plugin.get(); }

    private:
        Support::CTestStaticSettings m_Settings;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
    };

    class SkinGUIEditor : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            PellamTests::MakeFolder(m_Folder.Path() + "/a");
            PellamTests::MakeFolder(m_Folder.Path() + "/b");
            PellamTests::WriteFile(SkinPath(), kSkin);
            m_First = std::make_unique<CHostedPlugin>(m_Folder.Path() + "/a");
            m_Second = std::make_unique<CHostedPlugin>(m_Folder.Path() + "/b");
        }
        void TearDown() override
        {
            // The editors go before the plug-ins they are connected to.
            m_Editor.reset();
            m_Second.reset();
            m_First.reset();
            CSkinWindowTest::TearDown();
        }

        std::string SkinPath() const { return m_Folder.Path() + "/editor.xml"; }

        Plugin::CAudioPluginSkinGUIEditor& Make(Plugin::IAudioPlugin* plugin)
        {
            m_Editor = std::make_unique<Plugin::CAudioPluginSkinGUIEditor>(plugin);
            m_Editor->GetGUI().GetSkinWidget().SetLoadingReportEnabled(false);
            m_Editor->SetSkinFile(SkinPath().c_str());
            return *m_Editor;
        }

        void OpenEditor()
        {
            ASSERT_TRUE(m_Editor->GetEditor()->Open(Content()));
            Testing::ProcessEvents();
            ASSERT_NE(m_Editor->GetGUI().GetNativeWindow(), nullptr);
        }

        PellamTests::CTestFolder m_Folder;
        std::unique_ptr<CHostedPlugin> m_First;
        std::unique_ptr<CHostedPlugin> m_Second;
        std::unique_ptr<Plugin::CAudioPluginSkinGUIEditor> m_Editor;
    };

    TEST_F(SkinGUIEditor, TheGUISeesProductInformationProcessInformationAndParametersOnly)
    {
        Plugin::IAudioPlugin* plugin = m_First->Get();
        Plugin::CAudioPluginSkinGUIEditor& editor = Make(plugin);
        const Plugin::CGUIConnections& seen = editor.GetGUI().GetConnections();
        EXPECT_EQ(seen.GetProductInfo(), plugin->GetProductInfo());
        EXPECT_EQ(seen.GetProcessInfo(), &plugin->GetAudioProcessor()->GetProcessInfo());
        EXPECT_EQ(seen.GetInputParams(), &plugin->GetAudioProcessor()->GetParams());
        ASSERT_NE(seen.GetInputParams(), nullptr);

        // Every other entry keeps its default: no presets, undo history, MIDI, settings, paths or model.
        const Plugin::CGUIConnections defaults;
        Plugin::CGUIConnections rest = seen;
        rest.productInfo = nullptr;
        rest.processInfo = nullptr;
        rest.inputParams = nullptr;
        const void* entries[][2] = {
            {rest.GetCustomPropertyInitFactory(), nullptr}, {rest.GetConnectedInputsCount(), nullptr},
            {rest.GetConnectedOutputsCount(), nullptr},     {rest.GetInputBusesCount(), nullptr},
            {rest.GetOutputBusesCount(), nullptr},          {rest.GetInputStrings(), nullptr},
            {rest.GetInputCurves(), nullptr},               {rest.GetInputSurfaces(), nullptr},
            {rest.GetInputCustomProperties(), nullptr},     {rest.GetOutputParams(), nullptr},
            {rest.GetPrivateOutputParams(), nullptr},       {rest.GetOutputStrings(), nullptr},
            {rest.GetOutputCurves(), nullptr},              {rest.GetOutputSurfaces(), nullptr},
            {rest.GetOutputCustomProperties(), nullptr},    {rest.GetPluginModel(), nullptr},
            {rest.GetPluginState(), nullptr},               {rest.GetUndoHistory(), nullptr},
            {rest.GetMIDIController(), nullptr},            {rest.GetDefaultSettings(), nullptr},
            {rest.GetMIDIInputDefault(), nullptr},          {rest.GetMIDIOutputDefault(), nullptr},
            {rest.GetProgramChangeChannel(), nullptr},      {rest.GetPresetsManager(), nullptr},
            {rest.GetFilePaths(), nullptr},                 {rest.GetSampleRate(), nullptr},
            {rest.GetMaxBlockSize(), nullptr},              {rest.GetPeriodicCommand(), nullptr},
            {rest.GetModelStateHolder(), nullptr},          {rest.GetDSPStateFactory(), nullptr},
        };
        for (std::size_t i = 0; i < sizeof(entries) / sizeof(entries[0]); ++i)
            EXPECT_EQ(entries[i][0], entries[i][1]) << "entry " << i;
        EXPECT_STREQ(seen.GetHostContextName(), "");
        const Plugin::PluginGUIOptions& options = seen.GetOptions();
        EXPECT_EQ(options.saveStateEnabled, defaults.GetOptions().saveStateEnabled);
        EXPECT_EQ(options.undoHistorySize, defaults.GetOptions().undoHistorySize);
        EXPECT_EQ(options.skinOptionsShown, defaults.GetOptions().skinOptionsShown);
        EXPECT_EQ(options.defaultPresetMode, defaults.GetOptions().defaultPresetMode);
        EXPECT_EQ(editor.GetGUI().GetUndoAction(), nullptr);
        EXPECT_EQ(editor.GetGUI().GetRedoAction(), nullptr);
        EXPECT_EQ(editor.GetPlugin(), plugin);
    }

    TEST_F(SkinGUIEditor, OnlyAnotherPluginReconnects)
    {
        Plugin::CAudioPluginSkinGUIEditor& editor = Make(m_First->Get());
        OpenEditor();
        void* const view = editor.GetGUI().GetNativeWindow();

        // A connection ends the open view: the same plug-in again leaves it alone.
        editor.SetPlugin(m_First->Get());
        EXPECT_EQ(editor.GetGUI().GetNativeWindow(), view);

        editor.SetPlugin(m_Second->Get());
        EXPECT_EQ(editor.GetGUI().GetNativeWindow(), nullptr);
        EXPECT_EQ(editor.GetGUI().GetConnections().GetInputParams(), &m_Second->Get()->GetAudioProcessor()->GetParams());

        editor.SetPlugin(nullptr);
        EXPECT_EQ(editor.GetPlugin(), nullptr);
        EXPECT_EQ(editor.GetGUI().GetConnections().GetInputParams(), nullptr);
        EXPECT_EQ(editor.GetGUI().GetConnections().GetProductInfo(), nullptr);
    }

    TEST_F(SkinGUIEditor, WithoutAPluginTheEditorStillShowsItsSkin)
    {
        Plugin::CAudioPluginSkinGUIEditor& editor = Make(nullptr);
        EXPECT_EQ(editor.GetGUI().GetConnections().GetProcessInfo(), nullptr);
        OpenEditor();
        EXPECT_TRUE(editor.GetGUI().GetSkinWidget().IsLoaded());
        EXPECT_EQ(PixelAt(5, 5), 0x00FF00u);
        editor.GetEditor()->Close();
        EXPECT_EQ(editor.GetGUI().GetNativeWindow(), nullptr);
    }

    TEST_F(SkinGUIEditor, TheEditorInterfaceOpensScalesAndClosesTheGUI)
    {
        Plugin::CAudioPluginSkinGUIEditor& editor = Make(m_First->Get());
        Plugin::IPluginEditor& host = *editor.GetEditor();
        OpenEditor();
        EXPECT_TRUE(editor.GetGUI().GetSkinWidget().IsVisible());
        EXPECT_EQ(host.GetSize(), C2DSize(40, 30));
        EXPECT_EQ(PixelAt(5, 5), 0x00FF00u);

        int sizeEvents = 0;
        struct CCounter : Core::ICommand
        {
            explicit CCounter(int& count) : m_Count(count) {}
            void Execute() override { ++m_Count; }
            int& m_Count;
        } counter(sizeEvents);
        host.GetSizeChangedEvent().AddListener(counter);
        EXPECT_FALSE(host.SetSize(C2DSize(100, 100))) << "the skin chooses the size";
        EXPECT_TRUE(host.SetScaleFactor(2.0));
        EXPECT_FALSE(host.SetScaleFactor(0.0));
        Testing::ProcessEvents();
        EXPECT_EQ(host.GetSize(), C2DSize(80, 60));
        EXPECT_EQ(sizeEvents, 1);
        host.GetSizeChangedEvent().RemoveListener(counter);
        host.Idle();

        host.Close();
        EXPECT_EQ(editor.GetGUI().GetNativeWindow(), nullptr);
    }

    TEST_F(SkinGUIEditor, AnOpaqueHostWindowReportsFullOpacityWhateverTheSkinSets)
    {
        Plugin::CAudioPluginSkinGUIEditor& editor = Make(m_First->Get());
        OpenEditor();
        Plugin::CAudioPluginSkinGUI& gui = editor.GetGUI();
        int opacityEvents = 0;
        struct CCounter : Core::ICommand
        {
            explicit CCounter(int& count) : m_Count(count) {}
            void Execute() override { ++m_Count; }
            int& m_Count;
        } counter(opacityEvents);
        gui.GetOpacityChangedEvent().AddListener(counter);
        gui.GetSkinWidget().SetWindowOpacity(0.5);
        EXPECT_EQ(opacityEvents, 1);
        EXPECT_DOUBLE_EQ(gui.GetOpacity(), 0.5) << "the window took the skin's transparency";

        Pellam::GUI::OSXGUIUtils::SetWindowAlpha(m_Window, 1.0f);
        EXPECT_EQ(gui.GetOpacity(), 1.0);
        gui.GetOpacityChangedEvent().RemoveListener(counter);

        gui.Close();
        EXPECT_DOUBLE_EQ(gui.GetOpacity(), 0.5) << "without a window: the skin's value";
    }

    // Counts its own destruction, so that a test sees which registrations the GUI kept and owned.
    class CCountedFactory : public CColorBoxFactory
    {
    public:
        explicit CCountedFactory(int& destroyed) : m_Destroyed(destroyed) {}
        ~CCountedFactory() override { ++m_Destroyed; }

    private:
        int& m_Destroyed;
    };

    TEST_F(SkinGUIEditor, AFactoryRegisteredTwiceKeepsBothEntries)
    {
        PellamTests::WriteFile(SkinPath(),
                               R"(<SKIN width="40" height="30"><BOX width="40" height="30" color="#0000FF"/></SKIN>)");
        int destroyed = 0;
        {
            Plugin::CAudioPluginSkinGUIEditor& editor = Make(m_First->Get());
            auto* first = new CCountedFactory(destroyed);
            auto* second = new CCountedFactory(destroyed);
            EXPECT_TRUE(editor.GetGUI().RegisterCustomWidgetFactory("BOX", first, true));
            EXPECT_TRUE(editor.GetGUI().RegisterCustomWidgetFactory("BOX", second, true));
            OpenEditor();
            EXPECT_GT(first->m_Created + second->m_Created, 0);
            EXPECT_EQ(PixelAt(5, 5), 0x0000FFu);
            m_Editor.reset();
        }
        EXPECT_EQ(destroyed, 2) << "both entries kept, both owned";
    }
    TEST_F(SkinGUIEditor, TheSlotsMakerGivesAnEditorShowingTheNamedSkin)
    {
        std::unique_ptr<Pellam::Audio::PluginHost::IGenericPluginEditor> made(
            Plugin::MakeSkinGUIGenericEditor(*m_First->Get(), SkinPath().c_str()));
        Plugin::IPluginEditor* editor = made->GetEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->Open(Content()));
        Testing::ProcessEvents();
        EXPECT_EQ(editor->GetSize(), C2DSize(40, 30));
        EXPECT_EQ(PixelAt(5, 5), 0x00FF00u);
        editor->Close();
    }
} // namespace SkinGUIEditorTest
