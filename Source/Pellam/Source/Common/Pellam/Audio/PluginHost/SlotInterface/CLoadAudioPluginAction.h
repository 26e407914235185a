#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/Audio/DSP/CAudioInitSettings.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CCapturePluginAsImpulseAction.h"
#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Pellam::AppEngine
{
    class CDirectoryMenuBuilder;
} // namespace Pellam::AppEngine

namespace Pellam::Audio::Plugin
{
    class IAudioPlugin;
    class IPluginEditor;
} // namespace Pellam::Audio::Plugin

namespace Pellam::Core
{
    class ICapture;
    class IMessageLog;
} // namespace Pellam::Core

namespace Pellam::GUI
{
    class IMenu;
    class IWidget;
} // namespace Pellam::GUI

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
} // namespace Pellam::Runtime

namespace Pellam::System
{
    class IThreadInvoker;
    class ITimerProvider;
} // namespace Pellam::System

namespace Pellam::Audio::PluginHost
{
    class IAudioPluginPropertyValue;
    class CLoadAudioPluginActionFactory;
    class CPluginEditorWindow;
    class CParamsMappingTable;

    // The editor made from a skin for a plug-in without one of its own. The plug-in interface installs the hook
    // that makes it; without a hook such a plug-in's window opens empty.
    class IGenericPluginEditor
    {
    public:
        virtual Plugin::IPluginEditor* GetEditor() = 0;
        virtual ~IGenericPluginEditor() = default;
    };
    using GenericPluginEditorHook = IGenericPluginEditor* (*)(Plugin::IAudioPlugin& plugin, const char* skinPath);

    // The skin action of one plug-in slot. Executing it pops up the slot menu; between executions it keeps the
    // skin's view of the slot (name, load error, loaded and bypass states, editor window, parameter mapping) in step
    // with the slot's value, and turns edits made inside the hosted plug-in into undo steps ("Track Undo").
    //
    // Interface thread, except the listeners on the hosted parameters: those run on whatever thread changes a
    // parameter, the audio thread included, so they only count the event in preallocated atomics; a 20 ms timer of
    // the interface thread takes the counts and does the work (notifications, undo steps) in their order.
    class CLoadAudioPluginAction : public virtual AppEngine::ICustomAction
    {
    public:
        static constexpr const char* kSlotPropertyPrefix = "dsp.input_property";
        static constexpr double kNoEditorPosition = 9999999.0;
        static constexpr int kBypassPollPeriodMs = 100;
        static constexpr int kHostedEventsPeriodMs = 20;

        // The configuration the factory reads from the ACTION element.
        struct CConfig
        {
            Core::CCharString pluginPropertyId;
            Core::CCharString sampleRateParamId{"dsp.sample_rate"};
            Core::CCharString maxBlockSizeParamId{"dsp.max_block_size"};
            Core::CCharString pluginNameStringId;
            Core::CCharString pluginCustomNameStringId;
            Core::CCharString pluginErrorParamId;
            Core::CCharString pluginBypassParamId;
            Core::CCharString showEditorParamId;
            Core::CCharString editorHPositionParamId;
            Core::CCharString editorVPositionParamId;
            Core::CCharString pluginLoadedParamId;
            Core::CCharString trackUndoParamId;
            Core::CCharString alwaysOnTopParamId;
            Core::CCharString vstPathStringId;
            Core::CCharString messageStringId;
            Core::CCharString paramMappingPropertyId;
            Core::CCharString midiRoutingPropertyId;
            Core::CCharString displayPrefix;
            Core::CCharString genericEditorSkinPath;
            Core::CCharString noPluginString{"No Plug-in"};
            bool copyPasteEnabled = true;
            std::vector<Core::CCharString> mappingParamIds;
            std::vector<Core::CCharString> mappingNameStringIds;
            std::vector<Core::CCharString> mappingEnabledParamIds;
            std::vector<Core::CCharString> midiInputPorts;
            std::vector<Core::CCharString> midiOutputPorts;
        };

        using CPresetMenuItem = Core::IRefCountItem<AppEngine::CDirectoryMenuBuilder*>;

        // stateCapture brackets every change made for the user as one undo step; stateChanged tells the plug-in's
        // interface that the plug-in state changed. Both are borrowed.
        CLoadAudioPluginAction(Core::ICapture& stateCapture, Core::ICommand* stateChanged);
        CLoadAudioPluginAction(const CLoadAudioPluginAction&) = delete;
        CLoadAudioPluginAction& operator=(const CLoadAudioPluginAction&) = delete;
        ~CLoadAudioPluginAction() override;

        // ICustomAction.
        void Execute() override;
        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
        bool Connect(const AppEngine::IAppModelConnect& model) override;
        void Disconnect() override;

        CConfig& GetConfig() { return m_Config; }
        const CConfig& GetConfig() const { return m_Config; }

        // The preset sub-actions and the shared presets menu (one reference held, released by the destructor).
        void SetPresetActions(AppEngine::ICustomAction* saveAsAction, AppEngine::ICustomAction* loadAction);
        void SetPresetMenu(CPresetMenuItem* item, const char* key);
        AppEngine::ICustomAction* GetPresetSaveAction() const { return m_PresetSaveAction.get(); }
        AppEngine::ICustomAction* GetPresetLoadAction() const { return m_PresetLoadAction.get(); }
        CPresetMenuItem* GetPresetMenu() const { return m_PresetMenu; }

        // The number after "dsp.input_property" in the identifier; -1 when there is none or it is out of range.
        static int ParseSlotIndex(const char* propertyId);
        int GetSlotIndex() const { return m_SlotIndex; }

        // Queries of the commands.
        bool IsPluginLoaded() const;
        bool HasPluginValue() const;
        bool IsAlive() const;
        bool IsTrackingUndo() const { return m_TrackUndo; }
        Plugin::IAudioPlugin* GetLoadedPlugin() const;
        CCapturePluginAsImpulseAction& GetCaptureAsImpulseAction() { return m_CaptureAction; }

        // Menu command "Track Undo".
        void ToggleTrackUndo();

        // Parameter mapping: edits a copy of the product's table for this slot's parameter paramIndex (-1 clears
        // every entry of the slot); MapParameter does it on the mapping property as one change.
        bool AssignParameter(CParamsMappingTable& table, int paramIndex);
        bool MapParameter(int paramIndex);

        // The editor window.
        static void SetGenericEditorHook(GenericPluginEditorHook hook);
        bool IsEditorShown() const;
        bool HasEditorPosition() const;
        Plugin::IPluginEditor* GetPluginEditor(Plugin::IAudioPlugin& plugin);
        void OpenEditorWindow();
        void SetEditorVisible(bool show, bool writeParam);
        void ShowEditorOrReportMissing(bool show, bool writeParam);
        void PositionEditorWindow();
        CPluginEditorWindow* GetEditorWindow() const { return m_EditorWindow.get(); }
        // Menu commands "Show Editor" / "Hide Editor" / "More Info" and "Center Editor".
        void ToggleEditor();
        void CenterEditor();

        // ---- MIDI routing: the slot's rows of the product's routing table, its two sub-menus and their commands.
        // Ports are the skin's "midi_input_ports" and "midi_output_ports", by position; the commands need the
        // routing property holding a table and a slot index, and assign the property only when the table changed.
        struct MIDIInSpec
        {
            // -1: every input port.
            int port = -1;
            // 0: every channel, else 1 to 16.
            int channel = 0;
        };
        // What the table routes to and from this slot; empty without a table.
        struct CMIDIRoutingState
        {
            std::vector<bool> inputRouted;
            // Per input port: [0] a connection on every channel, [c] one on channel c.
            std::vector<std::array<bool, 17>> inputChannels;
            std::vector<bool> outputRouted;
        };
        CMIDIRoutingState GetMIDIRoutingState() const;
        void RemoveMIDIInputRoute(MIDIInSpec route);
        void AddMIDIInputRoute(MIDIInSpec route);
        void RemoveMIDIOutputRoute(int port);
        void AddMIDIOutputRoute(int port);
        // Append the "MIDI Input" or "MIDI Output" sub-menu (owned by menu) when the slot can route that way;
        // the index of the entry, -1 when none was added.
        int AddMIDIInputMenu(GUI::IMenu& menu);
        int AddMIDIOutputMenu(GUI::IMenu& menu);
        // ---- End of MIDI routing.

    private:
        // Hosted-parameter events seen off the interface thread, counted until the timer takes them.
        struct CHostedEventMarks
        {
            std::atomic<int> captures{0};
            std::atomic<int> changes{0};
            std::atomic<int> releases{0};
        };

        template <class I>
        I* Lookup(const AppEngine::IAppModelConnect& model, const Core::CCharString& id, bool report = true);
        IAudioPluginPropertyValue* GetSlotValue() const;
        System::ITimerProvider* GetTimerProvider() const;

        void OnPluginValueChanged();
        void ReleaseHeldPlugin();
        void UpdatePluginName();
        void OnBypassParamChanged();
        void OnProcessorBypassChanged();
        void OnTrackUndoParamChanged();
        void ListenToHostedParams(bool listen);

        // The hosted parameters' listeners: on the interface thread they act at once, elsewhere they only mark.
        void OnHostedParamCaptured();
        void OnHostedParamChanged();
        void OnHostedParamReleased();
        void HandleHostedCapture();
        void HandleHostedChange();
        void HandleHostedRelease();
        void OnHostedEventsTimer();
        void EndTrackedGesture();
        bool IsOnInterfaceThread() const;

        void OnShowEditorParamChanged();
        void OnAliveChanged();
        void OnNativeWindowChanged();
        void OnWidgetCreated();
        void OnWidgetDestroyed();
        void OnEditorClosedByUser();
        void OnEditorMoved();
        void ListenToEditorMoves(bool listen);
        void ListenToPositionParams(bool listen);
        void BringEditorForward();
        void DeleteEditorWindow();
        void CenterEditorWindow();
        Platform::ObjC::id GetWidgetWindow() const;

        void SetParam(DataModel::ICaptureParam* param, double value, bool capture);
        void SetString(DataModel::ICaptureString* string, const char* text, bool capture);

        Core::ICapture& m_StateCapture;
        Core::ICommand* m_StateChanged;
        CConfig m_Config;
        Core::IMessageLog* m_MessageLog = nullptr;

        std::unique_ptr<AppEngine::ICustomAction> m_PresetSaveAction;
        std::unique_ptr<AppEngine::ICustomAction> m_PresetLoadAction;
        CPresetMenuItem* m_PresetMenu = nullptr;
        Core::CCharString m_PresetMenuKey;
        CCapturePluginAsImpulseAction m_CaptureAction;

        // Bound objects.
        System::IThreadInvoker* m_ThreadInvoker = nullptr;
        System::ITimerProvider* m_ModelTimerProvider = nullptr;
        DataModel::ICaptureCustomProperty* m_PluginProperty = nullptr;
        DataModel::IConstCaptureCustomProperty* m_ConstPluginProperty = nullptr;
        DataModel::IConstCaptureParam* m_SampleRateParam = nullptr;
        DataModel::IConstCaptureParam* m_MaxBlockSizeParam = nullptr;
        DataModel::IConstCaptureParam* m_ConnectedInputsParam = nullptr;
        DataModel::IConstCaptureParam* m_ConnectedOutputsParam = nullptr;
        DataModel::IConstCaptureParam* m_InputBusesParam = nullptr;
        DataModel::IConstCaptureParam* m_OutputBusesParam = nullptr;
        DataModel::IConstCaptureParam* m_AliveParam = nullptr;
        GUI::IWidget* m_SkinWidget = nullptr;
        Runtime::INamedObjectsFactory* m_GlobalPreferences = nullptr;
        DataModel::ICaptureString* m_NameString = nullptr;
        DataModel::ICaptureString* m_CustomNameString = nullptr;
        DataModel::ICaptureParam* m_ErrorParam = nullptr;
        DataModel::ICaptureParam* m_LoadedParam = nullptr;
        DataModel::ICaptureParam* m_BypassParam = nullptr;
        DataModel::ICaptureParam* m_ShowEditorParam = nullptr;
        DataModel::ICaptureParam* m_EditorHPositionParam = nullptr;
        DataModel::ICaptureParam* m_EditorVPositionParam = nullptr;
        DataModel::ICaptureParam* m_TrackUndoParam = nullptr;
        DataModel::IConstCaptureParam* m_AlwaysOnTopParam = nullptr;
        DataModel::ICaptureString* m_VSTPathString = nullptr;
        DataModel::ICaptureCustomProperty* m_MappingProperty = nullptr;
        DataModel::ICaptureCustomProperty* m_MIDIRoutingProperty = nullptr;
        DataModel::ICaptureString* m_MessageString = nullptr;
        std::vector<DataModel::ICaptureParam*> m_MappingControls;
        std::vector<DataModel::ICaptureString*> m_MappingNameStrings;
        std::vector<DataModel::ICaptureParam*> m_MappingEnabledFlags;

        // Run-time state.
        std::unique_ptr<CPluginEditorWindow> m_EditorWindow;
        std::unique_ptr<IGenericPluginEditor> m_GenericEditor;
        bool m_ListeningToEditorMoves = false;
        bool m_ListeningToPositionParams = false;
        Core::IRefCountItem<Plugin::IAudioPlugin*>* m_HeldPlugin = nullptr;
        int m_GestureCount = 0;
        bool m_PendingChange = false;
        bool m_TrackUndo = true;
        bool m_FollowShowEditor = true;
        int m_SlotIndex = -1;
        bool m_LearnMode = false;
        Core::C2DPoint m_MenuPosition;
        Core::CCharString m_LastPresetPath;
        bool m_ListeningToHostedParams = false;
        bool m_ListeningToBypassEvent = false;
        Core::TCommand<CLoadAudioPluginAction>* m_BypassPollTimer = nullptr;
        Core::TCommand<CLoadAudioPluginAction>* m_HostedEventsTimer = nullptr;
        CHostedEventMarks m_Marks;

        Core::TCommand<CLoadAudioPluginAction> m_OnPluginValueChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnCustomNameChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnTrackUndoParamChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnBypassParamChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnProcessorBypassChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnHostedParamCaptured;
        Core::TCommand<CLoadAudioPluginAction> m_OnHostedParamChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnHostedParamReleased;
        Core::TCommand<CLoadAudioPluginAction> m_OnShowEditorParamChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnAliveChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnPositionParamChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnNativeWindowChanged;
        Core::TCommand<CLoadAudioPluginAction> m_OnWidgetCreated;
        Core::TCommand<CLoadAudioPluginAction> m_OnWidgetDestroyed;
        Core::TCommand<CLoadAudioPluginAction> m_OnEditorClosedByUser;
        Core::TCommand<CLoadAudioPluginAction> m_OnEditorMoved;

        // ---- Presets, copy and paste (CLoadAudioPluginActionPresets.cpp)
    public:
        // The clipboard entry of a copied slot's custom name and the context of its parameter assignments.
        static constexpr const char* kClipboardNameContext = "PluginName";
        static constexpr const char* kClipboardParamsMapContext = "PluginParamsMap";

        // Menu commands "Load Preset...", "Save Preset As..." (the hosted plug-in's own preset files), "Copy",
        // "Cut", "Paste" (true when a value was pasted) and "Paste with Map".
        void OpenPresetFile();
        void SavePresetFileAs();
        void CopyPlugin();
        void CutPlugin();
        bool PastePlugin();
        void PastePluginWithMap();
        // A file chosen in the shared presets menu (written into the selected-file string) loads into the slot.
        void OnPresetsMenuItemChosen();
        bool HasClipboardPlugin() const;
        bool HasClipboardParamsMap() const;
        // The string the shared presets menu is bound to while this slot's menu is open.
        DataModel::ICaptureString& GetSelectedPresetFileString();
        const Core::CCharString& GetLastPresetPath() const { return m_LastPresetPath; }

    private:
        // The list of this slot's mapped hosted parameters, in the order of the table's entries.
        std::vector<int> GetSlotMappedParams() const;

        std::shared_ptr<DataModel::ICaptureString> m_SelectedPresetFile;
        // ---- end of presets, copy and paste ----

        // ---- Mapped parameters and learning (CLoadAudioPluginActionMapping.cpp) ----
        // A mapped parameter makes a hosted parameter drive its mapping control while the hosted one is touched; a
        // learner maps its hosted parameter when it is touched in learn mode. Both hear the hosted parameter on any
        // thread and act on the interface thread. A discarded one is disconnected at once and deleted through the
        // thread invoker, after the calls already queued for it.
    public:
        class CMappedParameter;
        class CParamLearner;

        // Handler of the mapping property, also run at Connect and for every new plug-in: the mapped parameters
        // made again from the table, with the controls' names and enabled flags.
        void RebuildMappedParameters();
        void ClearMappedParameters();
        void StartLearning();
        void StopLearning();
        // Menu commands "Map All Params", "Learn Mode (On)" / "Learn Mode (Off)", a parameter of "Params Map"
        // (-1: "Reset All Assignments").
        void MapAllParameters();
        void ToggleLearnMode();
        void ToggleParameterMapping(int paramIndex);
        bool IsLearning() const { return m_LearnMode; }
        int GetMappedParameterCount() const { return static_cast<int>(m_MappedParameters.size()); }
        int GetLearnerCount() const { return static_cast<int>(m_Learners.size()); }

    private:
        void ListenToMappingProperty(bool listen);
        // Interface thread, from the hosted-events timer: what the listeners counted off that thread.
        void ReplayListenerEvents();
        template <class Listener> void DiscardListener(Listener* listener);

        std::vector<CMappedParameter*> m_MappedParameters;
        // One per hosted parameter, in parameter order.
        std::vector<CParamLearner*> m_Learners;
        bool m_ListeningToMapping = false;
        Core::TCommand<CLoadAudioPluginAction> m_OnMappingChanged{this,
                                                                  &CLoadAudioPluginAction::RebuildMappedParameters};
        // ---- end of mapped parameters and learning ----

        // ---- Loading, relocation and routing commands: "Load VST...", "Load VST3...", "Load AU...",
        // "Relocate...", "No Plug-in", "Bypass", "Rename..." and "Audio I/O...". Each puts a new value into the
        // slot's writable property as one change; the menu's bracket makes the command one undo step.
    public:
        void LoadVSTPlugin();
        void LoadVST3Plugin();
        void LoadAUPlugin();
        // Only for a value of that format whose plug-in is missing; keeps the custom name and the mapping.
        void RelocateVSTPlugin();
        void RelocateVST3Plugin();
        void RemovePlugin();
        void ToggleBypass();
        void RenamePlugin();
        void EditAudioIO();
        // The audio set-up handed to new values, from the bound parameters.
        DSP::CAudioInitSettings GetAudioInitSettings() const;
        // Gives a new value its metadata (the slot property's), the global preferences and the audio set-up,
        // before it loads a plug-in.
        void ConnectToContext(DataModel::Objects::IDynamicPropertyValue& value) const;

    private:
        enum class EPluginFormat
        {
            kVST,
            kVST3,
            kAU,
        };
        void LoadPlugin(EPluginFormat format);
        template <class TValue> void RelocatePlugin(EPluginFormat format);
        // Capture, set, release: one change of the slot.
        void AssignSlotValue(const DataModel::Objects::IDynamicPropertyValue& value);
        Core::CCharString GetPluginsFolder(EPluginFormat format) const;
        // ---- End of loading, relocation and routing commands.

        // ---- The slot menu (CLoadAudioPluginActionMenu.cpp). Execute builds it afresh from the slot's state
        // (which entries show, their labels, enabled states and ticks are read once, as it is built), pops it up at
        // the mouse over the skin widget and runs the chosen entry between Capture and Release of the state
        // capture: whatever one entry changes is one undo step. Without the skin widget nothing is shown.
    public:
        // Parameters and presets come in group sub-menus of this many once there are more.
        static constexpr int kMenuGroupSize = 20;
        // The group sub-menu that takes the next items, and its index in the menu.
        struct CMenuGroup
        {
            GUI::IMenu* menu = nullptr;
            int index = -1;
        };
        // With groupSize below 1 adds item to menu. Otherwise adds it to the current group while that holds fewer
        // than groupSize items, else to a new group titled after the item followed by " ..." (added to menu, which
        // owns it), which becomes the current one. The item's index in the menu that took it.
        static int AddGroupedMenuItem(GUI::IMenu& menu, const DataModel::Objects::IConstAction* item, int ownership,
                                      CMenuGroup& group, int groupSize);
        // Where the mouse was when the menu last opened (the rename panel opens there).
        const Core::C2DPoint& GetMenuPosition() const { return m_MenuPosition; }

    private:
        void BuildMenu(GUI::IMenu& menu);
        // The "Presets" and "Params Map" sub-menus, added to menu; the index of the entry, -1 when none.
        int AddPresetsMenu(GUI::IMenu& menu);
        int AddParamsMapMenu(GUI::IMenu& menu);
        // The shared presets menu joins the slot menu only while it is shown: rebuilt, bound to this action's
        // selected file and heard for choices; detached, it is left to the other slots.
        int AttachSharedPresetMenu(GUI::IMenu& menu);
        void DetachSharedPresetMenu();

        GUI::IMenu* m_AttachedPresetMenu = nullptr;
        Core::TCommand<CLoadAudioPluginAction> m_OnPresetMenuChosen{this,
                                                                    &CLoadAudioPluginAction::OnPresetsMenuItemChosen};
        // ---- End of the slot menu.
    };
} // namespace Pellam::Audio::PluginHost
