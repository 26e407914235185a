#pragma once

#include "Pellam/Audio/Plugin/IPreset.h"
#include "Pellam/Core/CCharString.h"

namespace Pellam::Serialization
{
    class IReadDataStream;
}

namespace Pellam::Audio::Plugin
{
    class CAudioPluginInternalsBase;

    // What the plug-in core does with a preset document once it has been read: under its lock, record the path
    // and the index in the combined preset list (-1: look the path up), read its state from the document and
    // announce the new current preset. Installed by the core.
    using ApplyPresetFunction = bool (*)(CAudioPluginInternalsBase& internals,
                                         const Serialization::IReadDataStream& document, const char* path, int index);

    // Installs the process-wide applier; null removes it. May be called from any thread.
    void SetApplyPresetFunction(ApplyPresetFunction function);

    // Reads a ".preset" file (root "Preset", layout 0, "ApplicativeContext" = context, "Preset" when null) and
    // hands it to the core. False, with nothing changed, when the file is missing or unreadable, is not XML,
    // holds another document than a preset, or when no core has installed its applier.
    bool LoadPreset(CAudioPluginInternalsBase& internals, const char* path, const char* context, int index);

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
        void SetInternals(CAudioPluginInternalsBase* internals);
        // The name becomes the path's file name without its extension.
        void SetFile(int index, const char* path);
        const char* GetPath() const;
        // The preset's place in the plug-in's preset lists; -1 before SetFile.
        int GetIndex() const { return m_Index; }

    private:
        Core::CCharString m_Path;
        Core::CCharString m_Name;
        int m_Index;
        CAudioPluginInternalsBase* m_Internals;
    };
} // namespace Pellam::Audio::Plugin
