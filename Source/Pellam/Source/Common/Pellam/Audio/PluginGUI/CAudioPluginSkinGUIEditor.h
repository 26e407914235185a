#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"

namespace Pellam::Audio::Plugin
{
    class IAudioPlugin;
    class IPluginEditor;

    // The editor of a hosted plug-in that has none of its own: the framework's skinned GUI, connected to the
    // plug-in's product information, I/O configurations and parameters (nothing else: no presets, undo history or
    // MIDI), showing a skin the slot names. The window that holds it sees only GetEditor.
    //
    // The plug-in is borrowed and must outlive the connection: SetPlugin(null) or the destructor ends it. Interface
    // thread.
    class CAudioPluginSkinGUIEditor
    {
    public:
        explicit CAudioPluginSkinGUIEditor(IAudioPlugin* plugin);
        CAudioPluginSkinGUIEditor(const CAudioPluginSkinGUIEditor&) = delete;
        CAudioPluginSkinGUIEditor& operator=(const CAudioPluginSkinGUIEditor&) = delete;
        ~CAudioPluginSkinGUIEditor();

        // Connects the GUI to the plug-in, or disconnects it (null); the plug-in already held changes nothing.
        void SetPlugin(IAudioPlugin* plugin);
        IAudioPlugin* GetPlugin() const { return m_Plugin; }
        // The skin the GUI loads when it opens.
        void SetSkinFile(const char* path);
        // Never null.
        IPluginEditor* GetEditor() { return &m_Editor; }
        CAudioPluginSkinGUI& GetGUI() { return m_GUI; }

    private:
        CAudioPluginSkinGUI m_GUI;
        CPluginEditor m_Editor;
        IAudioPlugin* m_Plugin = nullptr;
    };
} // namespace Pellam::Audio::Plugin
