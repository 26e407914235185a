#pragma once

#include "Pellam/Audio/Plugin/IPreset.h"
#include "Pellam/Core/CCharString.h"

namespace Pellam::Audio::Plugin
{
    class CAudioPluginInternals;

    // How the plug-in core loads a preset file into itself: path, context (null: "Preset") and index in the
    // combined preset list (-1: look the path up). Installed by the core.
    using LoadPresetFunction = bool (*)(CAudioPluginInternals& internals, const char* path, const char* context,
                                        int index);

    // Installs the process-wide loader; null removes it. May be called from any thread.
    void SetLoadPresetFunction(LoadPresetFunction function);
    // Forwards to the installed loader; false when none is installed.
    bool LoadPreset(CAudioPluginInternals& internals, const char* path, const char* context, int index);

    // One entry of the plug-in's preset lists: a preset stored as an XML ".preset" file. Entries are copied by
    // value, member by member.
    class CXMLPresetFile : public virtual IPreset
    {
    public:
        // Empty path and name, no index (-1), no core.
        CXMLPresetFile();

        const char* GetName() const override;
        bool Load() override;
        ~CXMLPresetFile() override = default;
        // False without a core to load into.
        virtual bool LoadWithContext(const char* context);

        // Not owned.
        void SetInternals(CAudioPluginInternals* internals);
        // The name becomes the path's file name without its extension.
        void SetFile(int index, const char* path);
        const char* GetPath() const;

    private:
        Core::CCharString m_Path;
        Core::CCharString m_Name;
        int m_Index;
        CAudioPluginInternals* m_Internals;
    };
} // namespace Pellam::Audio::Plugin
