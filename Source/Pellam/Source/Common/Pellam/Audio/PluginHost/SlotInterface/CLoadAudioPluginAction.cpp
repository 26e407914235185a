/*
 * Drives one plug-in slot of a skin: it follows the slot's property, holds a counted reference to
 * the plug-in found there, and mirrors its name, bypass, error and loaded state into model
 * parameters. Connect looks up the model objects and then runs OnPluginValueChanged, the route by
 * which a plug-in enters or leaves. Disconnect undoes this in an order that matters. Changes of
 * hosted parameters made off the interface thread travel as atomic counts to a timer. The editor
 * window and its parameters write to each other, so flags and detached listeners break the loops.
 * Mapping edits a copy of the table.
 */
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadAudioPluginAction.h"
#include "Pellam/Audio/PluginHost/SlotInterface/SlotValueDisplayText.h"

#include "Pellam/AngelScriptEngine/CASFileRoots.h"
#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/AppEngine/ObjectLookup.h"
#include "Pellam/Audio/AUHost/CAUPluginPropertyValue.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Pellam/Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Audio/PluginHost/CPluginEditorWindow.h"
#include "Pellam/Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Pellam/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/CustomWidgets/CCustomWidgetConnect.h"
#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/GUI/IWidget.h"
#include "Pellam/GUI/IWindow.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/SkinUI/CGUISkinWidget.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"
#include "Pellam/System/PathUtils.h"
#include "Pellam/System/ThreadRules.h"
#include "Platform/AppKit/NSWindow.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Pellam::Audio::PluginHost
{
    // Declared ahead because both the destructor and SetPresetMenu give their menu item back
    // through it, together with the key the item was set under. Item and key must therefore change
    // together.
    void ReleaseSharedPresetMenu(CLoadAudioPluginAction::CPresetMenuItem* item, const char* key);

    namespace
    {
        constexpr const char* kLookupWord = "object";
        constexpr const char* kPluginMissing = "Plug-In Missing!";
        // The width of this build in the texts that name it.
        constexpr const char* kBuildWidth = "64-bit ";

        // One hook for the whole process, shared by the slot actions. GetPluginEditor reads it
        // when a plug-in brings no editor of its own; while it is null such a plug-in gets no
        // generic editor.
        GenericPluginEditorHook g_GenericEditorHook = nullptr;

        // ---- The generic editor's skin path as the slot's skin wrote it: a relative one from that skin's folder,
        // and the file only inside the folders that skin may read, links resolved; empty when refused. An action
        // that no skin made takes an absolute path only: never the host's working folder.
        Core::CCharString ResolveGenericEditorSkinPath(const Core::CCharString& written, GUI::IWidget* widget)
        {
            // An empty result means "no skin" to GetPluginEditor, which then returns no editor, so
            // an unset path and a refused one end the same way.
            if (written.GetLength() == 0)
                return Core::CCharString();
            // The cast tells whether a skin made this action. A null widget also fails it and
            // takes the absolute-path branch, which does not go through the allowed roots.
            auto* skin = dynamic_cast<AppEngine::CGUISkinWidget*>(widget);
            if (skin == nullptr)
                return System::IsAbsolutePath(written) ? written : Core::CCharString();
            const Core::CCharString skinFile(skin->GetSkinPath());
            const Core::CCharString root(System::GetFolderPath(skinFile), true);
            // The skin's own folder goes in first, and only when it is absolute; the roots known
            // to the skin's parser follow. A relative folder would make the check depend on the
            // current working directory.
            std::vector<Core::CCharString> roots;
            if (System::IsAbsolutePath(root))
                roots.push_back(root);
            const std::vector<Core::CCharString>& fileRoots = skin->GetParser().GetFileRoots();
            roots.insert(roots.end(), fileRoots.begin(), fileRoots.end());
            AngelScriptEngine::CASFileRoots allowed;
            allowed.SetRoots(roots);
            std::string resolved;
            // The skin's folder is passed again as the base for a relative path. It has two roles
            // here: where relative paths start, and one of the roots the result may lie in.
            if (!allowed.Resolve(written.GetCString(), root.GetCString(), false, resolved))
                return Core::CCharString();
            return Core::CCharString(resolved.c_str());
        }

    } // namespace

    // The display text is asked of the concrete value types, so each kind of slot value needs its
    // own branch here. A kind without one yields an empty text, and ShowEditorOrReportMissing
    // would then show a message that names no plug-in.
    Core::CCharString GetSlotValueDisplayText(IAudioPluginPropertyValue& value)
    {
        if (auto* vst = dynamic_cast<VSTHost::CVSTPluginPropertyValue*>(&value))
            return vst->GetDisplayText();
        if (auto* vst3 = dynamic_cast<VST3Host::CVST3PluginPropertyValue*>(&value))
            return vst3->GetDisplayText();
        if (auto* au = dynamic_cast<AUHost::CAUPluginPropertyValue*>(&value))
            return au->GetDisplayText();
        if (auto* builtIn = dynamic_cast<CBuiltInPluginPropertyValue*>(&value))
            return builtIn->GetDisplayText();
        return Core::CCharString();
    }

    // Replaces the hook for generic editors made from now on. One that a slot has already built
    // stays in its m_GenericEditor until that slot releases its plug-in.
    void CLoadAudioPluginAction::SetGenericEditorHook(GenericPluginEditorHook hook)
    {
        g_GenericEditorHook = hook;
    }

    // The listeners are bound to this object here but attached to nothing until Connect. The state
    // capture is held by reference and must outlive the action, while the state-changed command
    // may be null and is tested before each use. Position and custom-name changes go straight to
    // PositionEditorWindow and UpdatePluginName.
    CLoadAudioPluginAction::CLoadAudioPluginAction(Core::ICapture& stateCapture, Core::ICommand* stateChanged)
        : m_StateCapture(stateCapture), m_StateChanged(stateChanged),
          m_OnPluginValueChanged(this, &CLoadAudioPluginAction::OnPluginValueChanged),
          m_OnCustomNameChanged(this, &CLoadAudioPluginAction::UpdatePluginName),
          m_OnTrackUndoParamChanged(this, &CLoadAudioPluginAction::OnTrackUndoParamChanged),
          m_OnBypassParamChanged(this, &CLoadAudioPluginAction::OnBypassParamChanged),
          m_OnProcessorBypassChanged(this, &CLoadAudioPluginAction::OnProcessorBypassChanged),
          m_OnHostedParamCaptured(this, &CLoadAudioPluginAction::OnHostedParamCaptured),
          m_OnHostedParamChanged(this, &CLoadAudioPluginAction::OnHostedParamChanged),
          m_OnHostedParamReleased(this, &CLoadAudioPluginAction::OnHostedParamReleased),
          m_OnShowEditorParamChanged(this, &CLoadAudioPluginAction::OnShowEditorParamChanged),
          m_OnAliveChanged(this, &CLoadAudioPluginAction::OnAliveChanged),
          m_OnPositionParamChanged(this, &CLoadAudioPluginAction::PositionEditorWindow),
          m_OnNativeWindowChanged(this, &CLoadAudioPluginAction::OnNativeWindowChanged),
          m_OnWidgetCreated(this, &CLoadAudioPluginAction::OnWidgetCreated),
          m_OnWidgetDestroyed(this, &CLoadAudioPluginAction::OnWidgetDestroyed),
          m_OnEditorClosedByUser(this, &CLoadAudioPluginAction::OnEditorClosedByUser),
          m_OnEditorMoved(this, &CLoadAudioPluginAction::OnEditorMoved)
    {}

    // Disconnect comes first because it still calls the preset actions and takes this object's
    // listeners off model objects. Destroying the actions before it would leave it nothing to
    // disconnect them through.
    CLoadAudioPluginAction::~CLoadAudioPluginAction()
    {
        Disconnect();
        m_PresetSaveAction.reset();
        m_PresetLoadAction.reset();
        ReleaseSharedPresetMenu(m_PresetMenu, m_PresetMenuKey.GetCString());
        m_PresetMenu = nullptr;
    }

    // Takes ownership of both actions and destroys the ones held before; either may be null. The
    // new ones get the current message log at once, but they are connected only by the next
    // Connect.
    void CLoadAudioPluginAction::SetPresetActions(AppEngine::ICustomAction* saveAsAction,
                                                  AppEngine::ICustomAction* loadAction)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        m_PresetSaveAction.reset(saveAsAction);
        m_PresetLoadAction.reset(loadAction);
        if (m_PresetSaveAction)
            m_PresetSaveAction->SetMessageLog(m_MessageLog);
        if (m_PresetLoadAction)
            m_PresetLoadAction->SetMessageLog(m_MessageLog);
    }

    // The old item is given back under its old key before either field is overwritten; storing the
    // new key first would release the old item under the wrong name.
    void CLoadAudioPluginAction::SetPresetMenu(CPresetMenuItem* item, const char* key)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        ReleaseSharedPresetMenu(m_PresetMenu, m_PresetMenuKey.GetCString());
        m_PresetMenu = item;
        m_PresetMenuKey = key;
    }

    // Gives the slot number in a property identifier, or -1 when there is none. The prefix is cut
    // out wherever it first occurs and the text on both sides is joined: the prefix followed by
    // "3" gives 3, and "2", the prefix, then "3" gives 23. Characters after the digits are
    // ignored, so "3abc" after the prefix also gives 3.
    int CLoadAudioPluginAction::ParseSlotIndex(const char* propertyId)
    {
        if (propertyId == nullptr)
            return -1;
        const std::size_t prefixLength = std::strlen(kSlotPropertyPrefix);
        const char* found = std::strstr(propertyId, kSlotPropertyPrefix);
        if (found == nullptr)
            return -1;
        // The identifier with the prefix taken out, read as a decimal integer.
        std::string rest(propertyId, found);
        rest += found + prefixLength;
        if (rest.empty())
            return -1;
        const char* text = rest.c_str();
        char* end = nullptr;
        errno = 0;
        // On macOS a long has 64 bits, so strtol accepts numbers that an int cannot hold and
        // ERANGE alone would not catch them. For example 4294967299 is 2^32 + 3 and would become
        // slot 3 in the cast; the range test turns it into -1.
        const long value = std::strtol(text, &end, 10);
        // A number too large for an int is no slot (it would wrap to some other slot).
        if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return -1;
        return static_cast<int>(value);
    }

    // Passes the log on to the preset and capture actions as well, so that all of them report to
    // the same place. The previous log is returned so that a caller can put it back.
    Core::IMessageLog* CLoadAudioPluginAction::SetMessageLog(Core::IMessageLog* log)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        Core::IMessageLog* previous = m_MessageLog;
        m_MessageLog = log;
        if (m_PresetSaveAction)
            m_PresetSaveAction->SetMessageLog(log);
        if (m_PresetLoadAction)
            m_PresetLoadAction->SetMessageLog(log);
        m_CaptureAction.SetMessageLog(log);
        return previous;
    }

    template <class I>
    I* CLoadAudioPluginAction::Lookup(const AppEngine::IAppModelConnect& model, const Core::CCharString& id,
                                      bool report)
    {
        // An empty identifier means the skin did not configure this object. It gives null without
        // a log entry, which is why most of the members filled through here are tested for null
        // before use.
        if (id.GetLength() == 0)
            return nullptr;
        return AppEngine::GetModelObject<I>(model, id.GetCString(), report ? m_MessageLog : nullptr, kLookupWord);
    }

    // Binds the action to a model and brings it up to the slot's current state. Optional objects
    // may be missing without failing the call; the result is false when the plug-in property, the
    // sample rate or "alive" is missing, or when a nested action fails to connect. Even then the
    // objects that were found stay bound until Disconnect.
    bool CLoadAudioPluginAction::Connect(const AppEngine::IAppModelConnect& model)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        // Makes a second Connect start from nothing. Without it the listeners would be added
        // twice, and the mapping vectors, which are filled by push_back below, would grow past the
        // configured identifiers.
        Disconnect();
        m_ThreadInvoker = model.GetThreadInvoker();
        m_ModelTimerProvider = model.GetTimerProvider();

        // The writable form is looked up silently: a read-only property is reported only when even that is missing.
        m_PluginProperty = Lookup<DataModel::ICaptureCustomProperty>(model, m_Config.pluginPropertyId, false);
        m_ConstPluginProperty = AppEngine::GetModelObject<DataModel::IConstCaptureCustomProperty>(
            model, m_Config.pluginPropertyId.GetCString(), m_MessageLog, kLookupWord);
        // This number marks the slot's own entries in the parameter mapping table. AssignParameter
        // compares it with each entry's m_PluginPropIndex.
        m_SlotIndex = ParseSlotIndex(m_Config.pluginPropertyId.GetCString());

        m_SampleRateParam = AppEngine::GetModelObject<DataModel::IConstCaptureParam>(
            model, m_Config.sampleRateParamId.GetCString(), m_MessageLog, kLookupWord);
        m_MaxBlockSizeParam = Lookup<DataModel::IConstCaptureParam>(model, m_Config.maxBlockSizeParamId);
        m_ConnectedInputsParam = Lookup<DataModel::IConstCaptureParam>(model, "dsp.connected_inputs_count");
        m_ConnectedOutputsParam = Lookup<DataModel::IConstCaptureParam>(model, "dsp.connected_outputs_count");
        m_InputBusesParam = Lookup<DataModel::IConstCaptureParam>(model, "dsp.input_busses_count");
        m_OutputBusesParam = Lookup<DataModel::IConstCaptureParam>(model, "dsp.output_busses_count");
        m_AliveParam = Lookup<DataModel::IConstCaptureParam>(model, "alive");
        m_SkinWidget = Lookup<GUI::IWidget>(model, "pellamUI.widget");
        m_GlobalPreferences = Lookup<Runtime::INamedObjectsFactory>(model, "global");
        m_NameString = Lookup<DataModel::ICaptureString>(model, m_Config.pluginNameStringId);
        m_CustomNameString = Lookup<DataModel::ICaptureString>(model, m_Config.pluginCustomNameStringId);
        m_ErrorParam = Lookup<DataModel::ICaptureParam>(model, m_Config.pluginErrorParamId);
        m_LoadedParam = Lookup<DataModel::ICaptureParam>(model, m_Config.pluginLoadedParamId);
        m_BypassParam = Lookup<DataModel::ICaptureParam>(model, m_Config.pluginBypassParamId);
        m_ShowEditorParam = Lookup<DataModel::ICaptureParam>(model, m_Config.showEditorParamId);
        m_EditorHPositionParam = Lookup<DataModel::ICaptureParam>(model, m_Config.editorHPositionParamId);
        m_EditorVPositionParam = Lookup<DataModel::ICaptureParam>(model, m_Config.editorVPositionParamId);
        m_TrackUndoParam = Lookup<DataModel::ICaptureParam>(model, m_Config.trackUndoParamId);
        m_AlwaysOnTopParam = Lookup<DataModel::IConstCaptureParam>(model, m_Config.alwaysOnTopParamId);
        m_VSTPathString = Lookup<DataModel::ICaptureString>(model, m_Config.vstPathStringId);
        m_MappingProperty = Lookup<DataModel::ICaptureCustomProperty>(model, m_Config.paramMappingPropertyId);
        m_MIDIRoutingProperty = Lookup<DataModel::ICaptureCustomProperty>(model, m_Config.midiRoutingPropertyId);
        m_MessageString = Lookup<DataModel::ICaptureString>(model, m_Config.messageStringId);
        // Controls that were not found are pushed as null rather than skipped, because position i
        // in these vectors stands for entry i of the mapping table. Skipping one would shift all
        // later controls to the wrong entry.
        for (const Core::CCharString& id : m_Config.mappingParamIds)
            m_MappingControls.push_back(Lookup<DataModel::ICaptureParam>(model, id));
        for (const Core::CCharString& id : m_Config.mappingNameStringIds)
            m_MappingNameStrings.push_back(Lookup<DataModel::ICaptureString>(model, id));
        for (const Core::CCharString& id : m_Config.mappingEnabledParamIds)
            m_MappingEnabledFlags.push_back(Lookup<DataModel::ICaptureParam>(model, id));

        if (m_ConstPluginProperty != nullptr)
            m_ConstPluginProperty->GetValueChangedEvent().AddListener(m_OnPluginValueChanged);
        if (m_CustomNameString != nullptr)
            m_CustomNameString->GetValueChangedEvent().AddListener(m_OnCustomNameChanged);
        if (m_TrackUndoParam != nullptr)
            m_TrackUndoParam->GetValueChangedEvent().AddListener(m_OnTrackUndoParamChanged);
        if (m_BypassParam != nullptr)
            m_BypassParam->GetValueChangedEvent().AddListener(m_OnBypassParamChanged);
        if (m_AliveParam != nullptr)
            m_AliveParam->GetValueChangedEvent().AddListener(m_OnAliveChanged);
        if (m_ShowEditorParam != nullptr)
            m_ShowEditorParam->GetValueChangedEvent().AddListener(m_OnShowEditorParamChanged);
        ListenToPositionParams(true);
        if (m_SkinWidget != nullptr)
        {
            m_SkinWidget->GetNativeWindowChangedEvent().AddListener(m_OnNativeWindowChanged);
            m_SkinWidget->GetCreatedEvent().AddListener(m_OnWidgetCreated);
            m_SkinWidget->GetDestroyedEvent().AddListener(m_OnWidgetDestroyed);
        }
        // Called by hand because adding a listener reports nothing about the value already there.
        // Disconnect has left no held plug-in, so a plug-in now in the slot is treated as new and
        // gets its listeners and timers.
        OnPluginValueChanged();
        ListenToMappingProperty(true);
        RebuildMappedParameters();
        UpdatePluginName();

        // The nested actions are called on the left of the && below, so they are connected even
        // when something earlier failed. With the operands swapped, one missing parameter would
        // leave the later actions unconnected.
        bool connected = m_ConstPluginProperty != nullptr && m_SampleRateParam != nullptr && m_AliveParam != nullptr;
        if (m_PresetSaveAction)
            connected = m_PresetSaveAction->Connect(model) && connected;
        if (m_PresetLoadAction)
            connected = m_PresetLoadAction->Connect(model) && connected;
        // The capture action reads its identifiers in its own Connect, so they must be set before
        // it is called.
        m_CaptureAction.SetIds(m_Config.pluginPropertyId.GetCString(), m_Config.sampleRateParamId.GetCString(),
                               m_Config.maxBlockSizeParamId.GetCString());
        connected = m_CaptureAction.Connect(model) && connected;
        return connected;
    }

    // May be called repeatedly or before any Connect, since the steps test what they touch. The
    // order is: nested actions, listeners, editor window, held plug-in, and the model pointers
    // last, because the earlier steps still reach the model through those pointers.
    void CLoadAudioPluginAction::Disconnect()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_PresetSaveAction)
            m_PresetSaveAction->Disconnect();
        if (m_PresetLoadAction)
            m_PresetLoadAction->Disconnect();
        m_CaptureAction.Disconnect();
        if (m_ConstPluginProperty != nullptr)
            m_ConstPluginProperty->GetValueChangedEvent().RemoveListener(m_OnPluginValueChanged);
        if (m_CustomNameString != nullptr)
            m_CustomNameString->GetValueChangedEvent().RemoveListener(m_OnCustomNameChanged);
        if (m_TrackUndoParam != nullptr)
            m_TrackUndoParam->GetValueChangedEvent().RemoveListener(m_OnTrackUndoParamChanged);
        if (m_BypassParam != nullptr)
            m_BypassParam->GetValueChangedEvent().RemoveListener(m_OnBypassParamChanged);
        if (m_AliveParam != nullptr)
            m_AliveParam->GetValueChangedEvent().RemoveListener(m_OnAliveChanged);
        if (m_ShowEditorParam != nullptr)
            m_ShowEditorParam->GetValueChangedEvent().RemoveListener(m_OnShowEditorParamChanged);
        ListenToPositionParams(false);
        ListenToMappingProperty(false);
        if (m_SkinWidget != nullptr)
        {
            m_SkinWidget->GetNativeWindowChangedEvent().RemoveListener(m_OnNativeWindowChanged);
            m_SkinWidget->GetCreatedEvent().RemoveListener(m_OnWidgetCreated);
            m_SkinWidget->GetDestroyedEvent().RemoveListener(m_OnWidgetDestroyed);
        }
        // The window goes before the plug-in it shows: its editor may belong to the held plug-in
        // or to the generic editor, and ReleaseHeldPlugin gives up both.
        DeleteEditorWindow();

        // Unbound first, the mapping leaves the controls' names and flags as they are; the listeners still go
        // through the invoker, behind the calls queued for them.
        m_MappingProperty = nullptr;
        // Must run while m_SkinWidget and m_ModelTimerProvider are still set. GetTimerProvider
        // picks one of them, and it has to be the same provider that started the timers for
        // StopTimer to find them.
        ReleaseHeldPlugin();

        m_PluginProperty = nullptr;
        m_ConstPluginProperty = nullptr;
        m_SampleRateParam = m_MaxBlockSizeParam = nullptr;
        m_ConnectedInputsParam = m_ConnectedOutputsParam = m_InputBusesParam = m_OutputBusesParam = nullptr;
        m_AliveParam = nullptr;
        m_SkinWidget = nullptr;
        m_GlobalPreferences = nullptr;
        m_NameString = m_CustomNameString = m_VSTPathString = m_MessageString = nullptr;
        m_ErrorParam = m_LoadedParam = m_BypassParam = m_ShowEditorParam = nullptr;
        m_EditorHPositionParam = m_EditorVPositionParam = m_TrackUndoParam = nullptr;
        m_AlwaysOnTopParam = nullptr;
        m_MappingProperty = m_MIDIRoutingProperty = nullptr;
        m_MappingControls.clear();
        m_MappingNameStrings.clear();
        m_MappingEnabledFlags.clear();
        m_ThreadInvoker = nullptr;
        m_ModelTimerProvider = nullptr;
    }

    // Null stands for two cases that callers do not tell apart: no bound property, and a value in
    // it that is no plug-in value, as in an empty slot.
    IAudioPluginPropertyValue* CLoadAudioPluginAction::GetSlotValue() const
    {
        if (m_ConstPluginProperty == nullptr)
            return nullptr;
        // Slot values are never edited in place; the plug-in reference is all that is taken from them.
        auto& value = const_cast<DataModel::Objects::IDynamicPropertyValue&>(m_ConstPluginProperty->GetValue());
        return Runtime::GetInterfaceOf<IAudioPluginPropertyValue>(value);
    }

    // Says that the slot names a plug-in, not that it could be loaded. When this is true and
    // IsPluginLoaded is false, the plug-in is missing; UpdatePluginName and the error parameter
    // rest on that difference.
    bool CLoadAudioPluginAction::HasPluginValue() const
    {
        return GetSlotValue() != nullptr;
    }

    // Both tests are needed: a slot can hold a plug-in item whose own value is null, and such an
    // item is held and reference-counted but has no plug-in to use.
    bool CLoadAudioPluginAction::IsPluginLoaded() const
    {
        return m_HeldPlugin != nullptr && m_HeldPlugin->GetValue() != nullptr;
    }

    Plugin::IAudioPlugin* CLoadAudioPluginAction::GetLoadedPlugin() const
    {
        return m_HeldPlugin != nullptr ? m_HeldPlugin->GetValue() : nullptr;
    }

    // A model without the "alive" parameter counts as alive, so its editor window can still be
    // shown. When the parameter exists and is zero, windows are kept hidden and are not moved.
    bool CLoadAudioPluginAction::IsAlive() const
    {
        return m_AliveParam == nullptr || m_AliveParam->GetValue() != 0.0;
    }

    // The widget's provider is preferred over the model's. The choice depends on m_SkinWidget, so
    // that pointer must not change between the start and the stop of a timer.
    System::ITimerProvider* CLoadAudioPluginAction::GetTimerProvider() const
    {
        return m_SkinWidget != nullptr ? &m_SkinWidget->GetTimerProvider() : m_ModelTimerProvider;
    }

    // Without an invoker the calling thread is taken to be the interface thread, so the
    // hosted-parameter listeners then do their work directly instead of leaving marks for the
    // timer.
    bool CLoadAudioPluginAction::IsOnInterfaceThread() const
    {
        return m_ThreadInvoker == nullptr || m_ThreadInvoker->IsInvokerThread();
    }

    // With capture set, the write is enclosed in its own capture and release, as one complete
    // gesture. The callers use that for editor positions and mapped controls, and leave it out
    // where error, loaded and bypass just mirror the slot. A null parameter is ignored, so callers
    // need no test.
    void CLoadAudioPluginAction::SetParam(DataModel::ICaptureParam* param, double value, bool capture)
    {
        if (param == nullptr)
            return;
        if (capture)
            param->Capture();
        param->SetValue(value);
        if (capture)
            param->Release();
    }

    void CLoadAudioPluginAction::SetString(DataModel::ICaptureString* string, const char* text, bool capture)
    {
        if (string == nullptr)
            return;
        if (capture)
            string->Capture();
        string->SetValue(text);
        if (capture)
            string->Release();
    }

    // Moves the action from the plug-in it holds to the one now in the slot. It lets go of the old
    // one completely, takes a reference to the new one, attaches listeners and timers, and then
    // updates name, flags and editor. A slot with a value but no plug-in ends with error 1 and
    // loaded 0; an empty slot ends with both at 0.
    void CLoadAudioPluginAction::OnPluginValueChanged()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        IAudioPluginPropertyValue* value = GetSlotValue();
        IAudioPluginPropertyValue::CPluginItem* item = value != nullptr ? value->GetPlugin() : nullptr;
        // Read before anything is torn down, because the branch for a lost plug-in sets the show
        // parameter to 0. The last line of the method uses the remembered answer to reopen the
        // editor on a replacement plug-in.
        const bool editorShown = IsEditorShown();
        // The same item again means that nothing changed for this slot, and returning keeps the
        // open editor, the listeners and the running timers. A null item goes on, since the error
        // flag still depends on whether there is a value.
        if (value != nullptr && item != nullptr && item == m_HeldPlugin)
            return;

        m_LastPresetPath = "";
        if (m_HeldPlugin != nullptr)
        {
            if (m_EditorWindow)
            {
                if (item == nullptr || item->GetValue() == nullptr)
                {
                    // The slot lost its plug-in: the window goes and its place is forgotten.
                    DeleteEditorWindow();
                    SetParam(m_EditorHPositionParam, kNoEditorPosition, true);
                    SetParam(m_EditorVPositionParam, kNoEditorPosition, true);
                    if (m_ShowEditorParam != nullptr)
                    {
                        // The flag keeps OnShowEditorParamChanged from answering this write with
                        // SetEditorVisible while the slot is still between two plug-ins. It must
                        // be set back afterwards, or later changes of the parameter would no
                        // longer open or close the editor.
                        m_FollowShowEditor = false;
                        m_StateCapture.Capture();
                        m_ShowEditorParam->SetValue(0.0);
                        m_StateCapture.Release();
                        m_FollowShowEditor = true;
                    }
                }
                else
                {
                    // The slot got another plug-in, so the window itself is kept and only its
                    // contents are detached. They must not outlast the release of the old plug-in
                    // that follows.
                    m_EditorWindow->SetEditor(nullptr, nullptr, nullptr);
                }
            }
            ReleaseHeldPlugin();
        }

        // The slot value may be replaced at any later time, so the action takes its own reference.
        // ReleaseHeldPlugin gives it back, and exactly one is held for each non-null m_HeldPlugin.
        m_HeldPlugin = item;
        if (m_HeldPlugin != nullptr)
            m_HeldPlugin->AddRef();

        if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
        {
            Plugin::IAudioProcessor* processor = plugin->GetAudioProcessor();
            ListenToHostedParams(true);
            SetParam(m_ErrorParam, 0.0, false);
            if (processor != nullptr)
            {
                // The parameter takes over the processor's state before the event listener is
                // attached. The write may come back through OnBypassParamChanged, which then just
                // sets the processor to the state it already has.
                SetParam(m_BypassParam, processor->IsBypassed() ? 1.0 : 0.0, false);
                processor->GetBypassChangedEvent().AddListener(m_OnProcessorBypassChanged);
                m_ListeningToBypassEvent = true;
            }
            // Hosted processors may change their bypass without telling: poll it while a bypass is shown.
            System::ITimerProvider* timers = GetTimerProvider();
            if (timers != nullptr && m_BypassParam != nullptr && m_BypassPollTimer == nullptr)
            {
                m_BypassPollTimer =
                    new Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::OnProcessorBypassChanged);
                timers->StartTimer(kBypassPollPeriodMs, m_BypassPollTimer);
            }
            // This timer is what brings the marks left by other threads to the interface thread.
            // Without a timer provider those marks are not collected here, while changes made on
            // the interface thread are still handled directly.
            if (timers != nullptr && m_HostedEventsTimer == nullptr)
            {
                m_HostedEventsTimer =
                    new Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::OnHostedEventsTimer);
                timers->StartTimer(kHostedEventsPeriodMs, m_HostedEventsTimer);
            }
            // ReleaseHeldPlugin turns learn mode off, so it can still be on here only if it was
            // switched on while the slot held nothing. In that case learning starts with the
            // plug-in that has just arrived.
            if (m_LearnMode)
                StartLearning();
            RebuildMappedParameters();
        }
        else
        {
            // A value without a loaded plug-in is an error (1.0), for example when the plug-in is
            // not installed. No value at all is simply an empty slot (0.0).
            SetParam(m_ErrorParam, value != nullptr ? 1.0 : 0.0, false);
            SetParam(m_BypassParam, 0.0, false);
        }
        UpdatePluginName();
        SetParam(m_LoadedParam, IsPluginLoaded() ? 1.0 : 0.0, false);
        // The parameter is not written, since it already holds the wanted state. After a
        // replacement this opens the editor of the new plug-in; with no plug-in loaded the call
        // does nothing.
        SetEditorVisible(editorShown, false);
    }

    // Adds or removes the three listeners on each parameter of the held plug-in. The flag makes
    // repeated calls harmless. Removal walks the parameters of the plug-in held at that moment, so
    // it has to happen before m_HeldPlugin changes.
    void CLoadAudioPluginAction::ListenToHostedParams(bool listen)
    {
        Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
        Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetAudioProcessor() : nullptr;
        if (processor == nullptr || listen == m_ListeningToHostedParams)
            return;
        m_ListeningToHostedParams = listen;
        auto& params = processor->GetParams();
        for (int i = 0; i < params.GetCount(); ++i)
        {
            DataModel::ICaptureParam& param = params.GetItem(i);
            if (listen)
            {
                param.GetCaptureEvent().AddListener(m_OnHostedParamCaptured);
                param.GetValueChangedEvent().AddListener(m_OnHostedParamChanged);
                param.GetReleaseEvent().AddListener(m_OnHostedParamReleased);
            }
            else
            {
                param.GetCaptureEvent().RemoveListener(m_OnHostedParamCaptured);
                param.GetValueChangedEvent().RemoveListener(m_OnHostedParamChanged);
                param.GetReleaseEvent().RemoveListener(m_OnHostedParamReleased);
            }
        }
    }

    // Undoes all that was set up for the held plug-in and gives its reference back last, because
    // the steps before still use it. The callers must already have detached or deleted the editor
    // window, as the generic editor is destroyed here. It also works when nothing is held.
    void CLoadAudioPluginAction::ReleaseHeldPlugin()
    {
        m_LearnMode = false;
        StopLearning();
        ClearMappedParameters();
        m_GenericEditor.reset();
        if (IsPluginLoaded())
        {
            ListenToHostedParams(false);
            Plugin::IAudioProcessor* processor = GetLoadedPlugin()->GetAudioProcessor();
            if (processor != nullptr && m_ListeningToBypassEvent)
                processor->GetBypassChangedEvent().RemoveListener(m_OnProcessorBypassChanged);
        }
        m_ListeningToBypassEvent = false;
        m_ListeningToHostedParams = false;
        System::ITimerProvider* timers = GetTimerProvider();
        // The command belongs to a running timer, so it is given up through StopTimer when there
        // is a provider and deleted directly otherwise. Setting the pointer to null lets the next
        // plug-in start a new timer.
        if (m_BypassPollTimer != nullptr)
        {
            if (timers != nullptr)
                timers->StopTimer(m_BypassPollTimer, true);
            else
                delete m_BypassPollTimer;
            m_BypassPollTimer = nullptr;
        }
        if (m_HostedEventsTimer != nullptr)
        {
            if (timers != nullptr)
                timers->StopTimer(m_HostedEventsTimer, true);
            else
                delete m_HostedEventsTimer;
            m_HostedEventsTimer = nullptr;
        }
        if (m_HeldPlugin != nullptr)
        {
            m_HeldPlugin->Release();
            m_HeldPlugin = nullptr;
        }
        // Gestures and marks of the old plug-in must not count for the next one. A capture left
        // open here would keep the gesture count above zero, and the next plug-in's changes would
        // not be closed as a gesture.
        m_GestureCount = 0;
        m_PendingChange = false;
        m_Marks.captures.store(0);
        m_Marks.changes.store(0);
        m_Marks.releases.store(0);
    }

    // A custom name replaces the product name in the name string and also goes into the window
    // title. With display prefix "A: " and custom name "Drums", the string becomes "Drums" and the
    // title prefix "A: Drums / ". Without a plug-in the string tells a missing one from an empty
    // slot.
    void CLoadAudioPluginAction::UpdatePluginName()
    {
        if (m_NameString == nullptr)
            return;
        if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
        {
            const DSP::IConstFilterProductInfo* info = plugin->GetProductInfo();
            Core::CCharString name(info != nullptr ? info->GetName() : "");
            Core::CCharString prefix = m_Config.displayPrefix;
            const char* customName = m_CustomNameString != nullptr ? m_CustomNameString->GetValue() : nullptr;
            if (customName != nullptr && *customName != '\0')
            {
                name = customName;
                prefix.Append(customName, false);
                prefix.Append(" / ", false);
            }
            m_NameString->SetValue(name.GetCString());
            if (m_EditorWindow)
                m_EditorWindow->SetTitlePrefix(prefix.GetCString());
        }
        else if (m_ConstPluginProperty != nullptr)
        {
            m_NameString->SetValue(HasPluginValue() ? kPluginMissing : m_Config.noPluginString.GetCString());
        }
    }

    // One half of a two-way link with OnProcessorBypassChanged. Any value other than zero counts
    // as bypassed.
    void CLoadAudioPluginAction::OnBypassParamChanged()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
        if (m_BypassParam == nullptr || plugin == nullptr || plugin->GetAudioProcessor() == nullptr)
            return;
        plugin->GetAudioProcessor()->SetBypassed(m_BypassParam->GetValue() != 0.0);
    }

    // Serves both the processor's bypass event and the polling timer. The parameter is written
    // only when it differs, which ends the loop with OnBypassParamChanged: if the processor turns
    // bypass on, the parameter goes from 0 to 1, that sets the processor to the same state, and
    // the next call finds both equal.
    void CLoadAudioPluginAction::OnProcessorBypassChanged()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
        if (m_BypassParam == nullptr || plugin == nullptr || plugin->GetAudioProcessor() == nullptr)
            return;
        const double bypassed = plugin->GetAudioProcessor()->IsBypassed() ? 1.0 : 0.0;
        if (m_BypassParam->GetValue() != bypassed)
            m_BypassParam->SetValue(bypassed);
    }

    void CLoadAudioPluginAction::OnTrackUndoParamChanged()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_TrackUndoParam != nullptr)
            m_TrackUndo = m_TrackUndoParam->GetValue() != 0.0;
    }

    // The member is changed first, so the toggle also works without a parameter. When there is
    // one, its listener reads the same value back into m_TrackUndo.
    void CLoadAudioPluginAction::ToggleTrackUndo()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        m_TrackUndo = !m_TrackUndo;
        if (m_TrackUndoParam != nullptr)
        {
            m_TrackUndoParam->Capture();
            m_TrackUndoParam->SetValue(m_TrackUndo ? 1.0 : 0.0);
            m_TrackUndoParam->Release();
        }
    }

    // The three hosted-parameter listeners may run on the audio thread: there they touch nothing but the marks.
    void CLoadAudioPluginAction::OnHostedParamCaptured()
    {
        // A direct call keeps the exact order of events on the interface thread. Elsewhere only an
        // atomic counter may be touched, because the gesture count and the pending flag are plain
        // members that belong to the interface thread.
        if (IsOnInterfaceThread())
            HandleHostedCapture();
        else
            m_Marks.captures.fetch_add(1, std::memory_order_release);
    }

    void CLoadAudioPluginAction::OnHostedParamChanged()
    {
        if (IsOnInterfaceThread())
            HandleHostedChange();
        else
            m_Marks.changes.fetch_add(1, std::memory_order_release);
    }

    void CLoadAudioPluginAction::OnHostedParamReleased()
    {
        if (IsOnInterfaceThread())
            HandleHostedRelease();
        else
            m_Marks.releases.fetch_add(1, std::memory_order_release);
    }

    void CLoadAudioPluginAction::OnHostedEventsTimer()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        // A gesture seen whole within one tick keeps its order: captures, then the change, then the releases. The
        // marks are taken in the reverse order: a gesture marking meanwhile is seen as its capture alone or with its
        // change, and its release comes at a later tick, never a release whose capture comes later (which would
        // leave a gesture open for good).
        const int releases = m_Marks.releases.exchange(0, std::memory_order_acquire);
        // Several changes in one tick become a single call, while captures and releases are
        // replayed one by one to keep the gesture count right. From a count of 0, marks of 2
        // captures, 5 changes and 1 release lead to a count of 2, one change, then a count of 1,
        // so a gesture is still open for a later tick.
        const int changes = m_Marks.changes.exchange(0, std::memory_order_acquire);
        for (int captures = m_Marks.captures.exchange(0, std::memory_order_acquire); captures > 0; --captures)
            HandleHostedCapture();
        if (changes > 0)
            HandleHostedChange();
        for (int left = releases; left > 0; --left)
            HandleHostedRelease();
        ReplayListenerEvents();
    }

    void CLoadAudioPluginAction::HandleHostedCapture()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        ++m_GestureCount;
    }

    // The first change runs the state-changed command and sets the pending flag; while the flag is
    // set, further changes are absorbed. A knob that sends fifty values during one tracked gesture
    // therefore runs the command once here, and once more when the gesture ends.
    void CLoadAudioPluginAction::HandleHostedChange()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_PendingChange)
            return;
        m_PendingChange = true;
        if (m_StateChanged != nullptr)
            m_StateChanged->Execute();
    }

    // The count stops at zero, so a release without a capture cannot cancel a later capture. The
    // old count is tested because gestures may overlap: with two open, the first release finds 2
    // and ends nothing, and the second finds 1 and closes the gesture.
    void CLoadAudioPluginAction::HandleHostedRelease()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        const int before = m_GestureCount;
        if (m_GestureCount > 0)
            --m_GestureCount;
        if (before <= 1 && m_TrackUndo)
            EndTrackedGesture();
    }

    // Turns a finished gesture into one captured state change. A gesture in which nothing changed
    // leaves no trace. When called from HandleHostedRelease the count is already zero, so the test
    // for open gestures matters to other callers.
    void CLoadAudioPluginAction::EndTrackedGesture()
    {
        if (!m_TrackUndo)
            return;
        if (m_GestureCount != 0)
        {
            m_PendingChange = false;
            return;
        }
        // The flag is cleared before the command runs, so a change that arrives during the command
        // starts a new pending change instead of being wiped out afterwards.
        const bool pending = m_PendingChange;
        m_PendingChange = false;
        if (!pending)
            return;
        m_StateCapture.Capture();
        if (m_StateChanged != nullptr)
            m_StateChanged->Execute();
        m_StateCapture.Release();
    }

    // The editor window.

    bool CLoadAudioPluginAction::IsEditorShown() const
    {
        // The parameter decides when there is one, even if no window exists at the moment, for
        // example when the widget has no native window yet. Without a parameter, the window itself
        // is asked.
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_ShowEditorParam != nullptr)
            return m_ShowEditorParam->GetValue() != 0.0;
        return m_EditorWindow && m_EditorWindow->IsCreated();
    }

    // A position counts as stored when the horizontal parameter exists and neither parameter holds
    // kNoEditorPosition. A missing vertical parameter is accepted, a missing horizontal one is
    // not.
    bool CLoadAudioPluginAction::HasEditorPosition() const
    {
        PELLAM_ASSERT_MAIN_THREAD();
        return m_EditorHPositionParam != nullptr && m_EditorHPositionParam->GetValue() != kNoEditorPosition &&
               (m_EditorVPositionParam == nullptr || m_EditorVPositionParam->GetValue() != kNoEditorPosition);
    }

    // The plug-in's own editor comes first. Otherwise a generic one is built on first use and kept
    // for later openings until ReleaseHeldPlugin drops it, as it was made for this very plug-in.
    // Null is a normal result: no skin path, no hook, a refused path, or a hook that made nothing.
    Plugin::IPluginEditor* CLoadAudioPluginAction::GetPluginEditor(Plugin::IAudioPlugin& plugin)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (Plugin::IPluginEditor* editor = plugin.GetEditor())
            return editor;
        if (m_Config.genericEditorSkinPath.GetLength() == 0)
            return nullptr;
        if (!m_GenericEditor && g_GenericEditorHook != nullptr)
        {
            // ---- The generic editor's skin is read only where the slot's own skin may read.
            const Core::CCharString skinPath =
                ResolveGenericEditorSkinPath(m_Config.genericEditorSkinPath, m_SkinWidget);
            if (skinPath.GetLength() == 0)
                return nullptr;
            m_GenericEditor.reset(g_GenericEditorHook(plugin, skinPath.GetCString()));
        }
        return m_GenericEditor ? m_GenericEditor->GetEditor() : nullptr;
    }

    Platform::ObjC::id CLoadAudioPluginAction::GetWidgetWindow() const
    {
        return m_SkinWidget != nullptr ? m_SkinWidget->GetOwningNativeWindow() : nullptr;
    }

    // Used to shut out OnEditorMoved while the code itself moves the window, so that such moves
    // are not stored as the user's. The flag describes the current window, so listening has to be
    // turned off before that window is deleted; otherwise the next window would seem to be
    // listened to already.
    void CLoadAudioPluginAction::ListenToEditorMoves(bool listen)
    {
        if (!m_EditorWindow || listen == m_ListeningToEditorMoves)
            return;
        m_ListeningToEditorMoves = listen;
        if (listen)
            m_EditorWindow->GetPositionChangedEvent().AddListener(m_OnEditorMoved);
        else
            m_EditorWindow->GetPositionChangedEvent().RemoveListener(m_OnEditorMoved);
    }

    // The counterpart of ListenToEditorMoves for the other direction: it stops the position
    // parameters from moving the window while OnEditorMoved writes them. Connect and Disconnect
    // use it too, and it must run before the two pointers are cleared.
    void CLoadAudioPluginAction::ListenToPositionParams(bool listen)
    {
        if (listen == m_ListeningToPositionParams)
            return;
        m_ListeningToPositionParams = listen;
        for (DataModel::ICaptureParam* param : {m_EditorHPositionParam, m_EditorVPositionParam})
        {
            if (param == nullptr)
                continue;
            if (listen)
                param->GetValueChangedEvent().AddListener(m_OnPositionParamChanged);
            else
                param->GetValueChangedEvent().RemoveListener(m_OnPositionParamChanged);
        }
    }

    // Needs an existing window, which the callers check or create first. The always-on-top
    // parameter is read at each call, so a change of it takes effect the next time the window is
    // brought forward.
    void CLoadAudioPluginAction::BringEditorForward()
    {
        if (m_AlwaysOnTopParam != nullptr && m_AlwaysOnTopParam->GetValue() != 0.0)
            m_EditorWindow->BringToTopLevel();
        else
            m_EditorWindow->BringToFront();
    }

    // Both listeners come off and the editor is detached before the window is destroyed, so that
    // taking it down does not call back into this object or leave the plug-in's view inside it.
    void CLoadAudioPluginAction::DeleteEditorWindow()
    {
        if (!m_EditorWindow)
            return;
        ListenToEditorMoves(false);
        m_EditorWindow->GetClosedByUserEvent().RemoveListener(m_OnEditorClosedByUser);
        m_EditorWindow->SetEditor(nullptr, nullptr, nullptr);
        m_EditorWindow.reset();
    }

    void CLoadAudioPluginAction::CenterEditorWindow()
    {
        if (auto* window =
                Platform::AppKit::NSObjectCast<Platform::AppKit::NSWindow>(m_EditorWindow->GetNativeHandle()))
            window->center();
    }

    // Creates the window on first use and reuses it afterwards, so it also serves to refresh a
    // window after a plug-in or widget change. Nothing happens without a loaded plug-in.
    void CLoadAudioPluginAction::OpenEditorWindow()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
        if (plugin == nullptr)
            return;
        if (!m_EditorWindow)
        {
            m_EditorWindow = std::make_unique<CPluginEditorWindow>(m_SkinWidget);
            m_EditorWindow->GetClosedByUserEvent().AddListener(m_OnEditorClosedByUser);
            m_EditorWindow->SetTitlePrefix(m_Config.displayPrefix.GetCString());
        }
        // The window is hidden while its contents, level and position change, and shown again in
        // the last step. Move events are shut out as well, since the size or place it gets while
        // opening would overwrite the stored position before PositionEditorWindow has read it.
        m_EditorWindow->Show(false);
        ListenToEditorMoves(false);
        m_EditorWindow->Open(GetPluginEditor(*plugin), plugin->GetProductInfo(), m_SkinWidget);
        BringEditorForward();
        ListenToEditorMoves(true);
        PositionEditorWindow();
        const char* customName = m_CustomNameString != nullptr ? m_CustomNameString->GetValue() : nullptr;
        if (customName != nullptr && *customName != '\0')
        {
            Core::CCharString prefix = m_Config.displayPrefix;
            prefix.Append(customName, false);
            prefix.Append(" / ", false);
            m_EditorWindow->SetTitlePrefix(prefix.GetCString());
        }
        // While the model is not alive the window stays ready but hidden; OnAliveChanged positions
        // and shows it later.
        m_EditorWindow->Show(IsAlive());
    }

    // Hiding only detaches the editor and keeps the window object for the next opening. A request
    // to show without a skin widget takes the same path as hiding. Pass writeParam as false when
    // the call is itself an answer to the parameter.
    void CLoadAudioPluginAction::SetEditorVisible(bool show, bool writeParam)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (IsPluginLoaded())
        {
            if (show && m_SkinWidget != nullptr)
                OpenEditorWindow();
            else if (m_EditorWindow)
                m_EditorWindow->SetEditor(nullptr, nullptr, nullptr);
        }
        if (writeParam && m_ShowEditorParam != nullptr)
        {
            m_FollowShowEditor = false;
            // What is written is the result, not the request: asking to show an editor when no
            // plug-in is loaded stores 0.0. The flag around the write prevents a second pass
            // through this method.
            SetParam(m_ShowEditorParam, show && IsPluginLoaded() ? 1.0 : 0.0, true);
            m_FollowShowEditor = true;
        }
    }

    // Adds a message for the user when the slot names a plug-in that is not loaded. An empty slot
    // stays silent, and so does an action without a widget.
    void CLoadAudioPluginAction::ShowEditorOrReportMissing(bool show, bool writeParam)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        SetEditorVisible(show, writeParam);
        if (IsPluginLoaded())
            return;
        IAudioPluginPropertyValue* value = GetSlotValue();
        if (value == nullptr || m_SkinWidget == nullptr)
            return;
        const Core::CCharString display = GetSlotValueDisplayText(*value);
        Core::CCharString title("Error Loading ");
        title.Append(display, false);
        Core::CCharString text("Could not load the following plug-in:\n");
        // For a VST value the message gives the path, which shows the user where the file was
        // expected; the other kinds give their display text. The title uses the display text in
        // both cases.
        if (auto* vst = dynamic_cast<VSTHost::CVSTPluginPropertyValue*>(value))
        {
            text.Append(vst->GetPath(), false);
            text.Append("\n\nPlease check that your VST plug-in is properly installed and ", false);
            text.Append(kBuildWidth, false);
            text.Append("compatible.\n\nYou may also want to verify your vst plug-ins directory in the preferences.",
                        false);
        }
        else
        {
            text.Append(display, false);
            text.Append("\n\nPlease check that your plug-in is properly installed and ", false);
            text.Append(kBuildWidth, false);
            text.Append("compatible.\n", false);
        }
        GUI::GUIUtils::ShowInformationMessage(GetWidgetWindow(), text.GetCString(), title.GetCString());
    }

    // Moves the window to the stored position, or centres it when there is none. It also listens
    // to both position parameters, so it runs once for each of them when both change.
    void CLoadAudioPluginAction::PositionEditorWindow()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (!m_EditorWindow || (m_AliveParam != nullptr && m_AliveParam->GetValue() == 0.0))
            return;
        // Starting from the present position means that an axis without a parameter keeps its
        // current coordinate.
        Core::C2DPoint point = m_EditorWindow->GetPosition();
        if (m_EditorHPositionParam != nullptr)
            point.SetX(static_cast<int>(m_EditorHPositionParam->GetValue()));
        if (m_EditorVPositionParam != nullptr)
            point.SetY(static_cast<int>(m_EditorVPositionParam->GetValue()));
        if (HasEditorPosition())
            point = GUI::GUIUtils::GetRectPosition(Core::C2DRectangle(point, m_EditorWindow->GetSize()));
        // Leaving early when the window is already there avoids a needless move and the switching
        // of listeners around it.
        if (point == m_EditorWindow->GetPosition())
            return;
        ListenToEditorMoves(false);
        // One unset coordinate is enough to centre: a stored vertical value of 200 is disregarded
        // while the horizontal one is kNoEditorPosition. Moves are not being listened to here, so
        // centring does not turn the unset position into a stored one.
        if (point.GetX() == static_cast<int>(kNoEditorPosition) || point.GetY() == static_cast<int>(kNoEditorPosition))
            CenterEditorWindow();
        else
            m_EditorWindow->SetPosition(point);
        ListenToEditorMoves(true);
    }

    void CLoadAudioPluginAction::OnShowEditorParamChanged()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_FollowShowEditor && m_ShowEditorParam != nullptr)
            SetEditorVisible(m_ShowEditorParam->GetValue() != 0.0, false);
    }

    // Makes up for what was held back while the model was not alive: PositionEditorWindow did
    // nothing then and OpenEditorWindow left the window hidden. Without a show parameter, an
    // existing window is simply shown.
    void CLoadAudioPluginAction::OnAliveChanged()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_AliveParam == nullptr || !m_EditorWindow || m_AliveParam->GetValue() == 0.0)
            return;
        PositionEditorWindow();
        m_EditorWindow->Show(m_ShowEditorParam != nullptr && m_FollowShowEditor ? m_ShowEditorParam->GetValue() != 0.0
                                                                                : true);
    }

    void CLoadAudioPluginAction::OnNativeWindowChanged()
    {
        const bool open = m_EditorWindow && m_EditorWindow->IsCreated();
        // The parameter can ask for an editor before the widget has a native window to attach it
        // to. This is where it gets opened; the parameter is written as well, so it falls back to
        // 0 if no plug-in is loaded.
        if (m_ShowEditorParam != nullptr && m_ShowEditorParam->GetValue() != 0.0 && !open)
        {
            SetEditorVisible(true, true);
            return;
        }
        // An open window follows the widget to its new native parent. Changing the parent may move
        // the window, so moves are ignored meanwhile and the stored position is applied again
        // afterwards.
        if (open && GetWidgetWindow() != nullptr)
        {
            ListenToEditorMoves(false);
            m_EditorWindow->SetParentWindowHandle(GetWidgetWindow());
            BringEditorForward();
            ListenToEditorMoves(true);
            PositionEditorWindow();
            m_EditorWindow->Show(IsAlive());
        }
    }

    // Reopens an editor that OnWidgetDestroyed detached. The window object and the show parameter
    // survive the widget's destruction, and together they tell that an editor was there.
    void CLoadAudioPluginAction::OnWidgetCreated()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_EditorWindow && m_SkinWidget != nullptr && IsEditorShown())
            OpenEditorWindow();
    }

    void CLoadAudioPluginAction::OnWidgetDestroyed()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_EditorWindow)
            m_EditorWindow->SetEditor(nullptr, nullptr, nullptr);
    }

    // The window is already closing, so the parameter only has to catch up. Following is switched
    // off, because SetEditorVisible would otherwise act on the window from inside its own close
    // event. The outer state capture encloses the parameter's own capture and release.
    void CLoadAudioPluginAction::OnEditorClosedByUser()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_ShowEditorParam == nullptr)
            return;
        m_FollowShowEditor = false;
        m_StateCapture.Capture();
        SetParam(m_ShowEditorParam, 0.0, true);
        m_StateCapture.Release();
        m_FollowShowEditor = true;
    }

    // Stores each move in the two position parameters. With the parameter listeners left on, the
    // first write would call PositionEditorWindow with the new horizontal and the old vertical
    // value and pull the window away from where it was dragged.
    void CLoadAudioPluginAction::OnEditorMoved()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (!m_EditorWindow)
            return;
        const Core::C2DPoint position = m_EditorWindow->GetPosition();
        // Our own writes must not move the window back.
        ListenToPositionParams(false);
        SetParam(m_EditorHPositionParam, position.GetX(), true);
        SetParam(m_EditorVPositionParam, position.GetY(), true);
        ListenToPositionParams(true);
    }

    void CLoadAudioPluginAction::ToggleEditor()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        ShowEditorOrReportMissing(!IsEditorShown(), true);
    }

    // Opens the editor first if needed, which may still leave no window, for example with no
    // plug-in loaded; hence the second test. Unlike PositionEditorWindow, it leaves the move
    // listener alone, so the centred place can reach OnEditorMoved and be stored.
    void CLoadAudioPluginAction::CenterEditor()
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (!m_EditorWindow || !m_EditorWindow->IsCreated())
            SetEditorVisible(true, true);
        if (!m_EditorWindow)
            return;
        CenterEditorWindow();
        BringEditorForward();
    }

    // Parameter mapping.

    bool CLoadAudioPluginAction::AssignParameter(CParamsMappingTable& table, int paramIndex)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        const int slot = m_SlotIndex;
        if (paramIndex == -1)
        {
            for (int i = 0; i < table.GetCount(); ++i)
                if (table.GetEntry(i).m_PluginPropIndex == slot)
                    table.GetEntry(i) = CParamsMappingTable::PluginParamIndex();
            return true;
        }
        bool found = false;
        int freeEntry = -1;
        // The whole table is searched even after a free entry is found, because the parameter may
        // be mapped further on. With entries {slot 0, param 5}, free, {slot 2, param 7}, slot 2
        // asking for 7 frees the third entry, while asking for 9 takes the second.
        for (int i = 0; i < table.GetCount(); ++i)
        {
            CParamsMappingTable::PluginParamIndex& entry = table.GetEntry(i);
            if (entry.m_PluginPropIndex == slot)
            {
                if (entry.m_ParamIndex == paramIndex)
                {
                    entry = CParamsMappingTable::PluginParamIndex();
                    found = true;
                }
            }
            else if (freeEntry < 0 && entry.IsFree())
            {
                freeEntry = i;
            }
        }
        // Assigning a mapped parameter again takes its mapping away.
        if (found)
            return true;
        const int controls = static_cast<int>(m_MappingControls.size());
        // The table grows by one only while it is shorter than the list of controls, since entry i
        // is driven by control i. With 8 controls, a full table of 2 grows to 3 and entry 2 is
        // used; a full table of 8 gives false.
        if (freeEntry < 0)
        {
            if (table.GetCount() >= controls)
                return false;
            freeEntry = table.GetCount();
            table.SetCount(freeEntry + 1);
        }
        table.GetEntry(freeEntry) = CParamsMappingTable::PluginParamIndex(slot, paramIndex);

        Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
        Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetAudioProcessor() : nullptr;
        DataModel::ICaptureParam* control = freeEntry < controls ? m_MappingControls[freeEntry] : nullptr;
        // The mapping itself is already made, so a missing control or processor just skips the
        // steps below. The table may also be longer than the list of controls, which is why the
        // index was tested above.
        if (control != nullptr && processor != nullptr && paramIndex < processor->GetParams().GetCount())
        {
            DataModel::ICaptureParam& hosted = processor->GetParams().GetItem(paramIndex);
            const DataModel::Objects::IParamPositionMapper* hostedMapper = hosted.GetInfo().GetPositionMapper();
            const DataModel::Objects::IParamPositionMapper* controlMapper = control->GetInfo().GetPositionMapper();
            // The control is set to where the hosted parameter already stands, by way of the
            // normalised position, as the two may have different ranges. With linear mappers, a
            // hosted value of 5 in 0 to 10 is position 0.5, which sets a 0 to 100 control to 50.
            // This happens before MapParameter stores the new table.
            if (hostedMapper != nullptr && controlMapper != nullptr)
                SetParam(control, controlMapper->PositionToValue(hostedMapper->ValueToPosition(hosted.GetValue())),
                         true);
            if (m_MessageString != nullptr)
            {
                Core::CCharString message(hosted.GetInfo().GetName());
                message.Append(" mapped to ", false);
                message.Append(control->GetInfo().GetName(), false);
                SetString(m_MessageString, message.GetCString(), true);
            }
        }
        return true;
    }

    // Changes the mapping by copy and write-back, so that listeners of the property see one
    // complete new table. A property that holds no table yet starts from an empty one.
    bool CLoadAudioPluginAction::MapParameter(int paramIndex)
    {
        PELLAM_ASSERT_MAIN_THREAD();
        if (m_MappingProperty == nullptr)
            return false;
        const auto* current = Runtime::GetInterfaceOf<CParamsMappingTable>(m_MappingProperty->GetValue());
        CParamsMappingTable copy = current != nullptr ? CParamsMappingTable(*current) : CParamsMappingTable();
        // Capture and release enclose the whole edit, and the release is reached whether or not an
        // entry was assigned. On failure the property keeps its old value.
        m_MappingProperty->Capture();
        const bool assigned = AssignParameter(copy, paramIndex);
        if (assigned)
            m_MappingProperty->SetValue(copy);
        m_MappingProperty->Release();
        return assigned;
    }
} // namespace Pellam::Audio::PluginHost
