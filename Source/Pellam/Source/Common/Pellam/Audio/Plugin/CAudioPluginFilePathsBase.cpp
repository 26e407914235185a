/*
 * Hands out the texts that a derived class stored in its constructor; each getter passes on one
 * member with no check, so an entry nobody filled in comes back as an empty text. The identifier
 * is the one text put together here: a static helper joins its three parts but stores nothing, so
 * the derived class has to keep the result itself before the getter can return it.
 */
#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"

namespace Pellam::Audio::Plugin
{
    using Core::CCharString;

    CAudioPluginFilePathsBase::CAudioPluginFilePathsBase() = default;

    CAudioPluginFilePathsBase::~CAudioPluginFilePathsBase() = default;

    // Both separators go in whatever the parts hold: "A", "B", "C" gives A_B_C and an empty
    // package gives A__C. Underscores inside a part are kept as they are, so "A_B", "C", "D" and
    // "A", "B_C", "D" both give A_B_C_D; the result can be compared as a whole but not split back
    // into its parts.
    CCharString CAudioPluginFilePathsBase::BuildPluginIdentifier(const char* maker, const char* package,
                                                                 const char* plugin)
    {
        CCharString identifier(maker);
        identifier.Append("_", false);
        identifier.Append(package, false);
        identifier.Append("_", false);
        identifier.Append(plugin, false);
        return identifier;
    }

    const char* CAudioPluginFilePathsBase::GetModelFilePath() const
    {
        return m_ModelFilePath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetSharedModelFilePath() const
    {
        return m_SharedModelFilePath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetGlobalModelFilePath() const
    {
        return m_GlobalModelFilePath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetManualFilePath() const
    {
        return m_ManualFilePath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetAboutFilePath() const
    {
        return m_AboutFilePath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetDefaultSkinFilePath() const
    {
        return m_DefaultSkinFilePath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetDataPath() const
    {
        return m_DataPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetFactoryPresetsPath() const
    {
        return m_FactoryPresetsPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetFactorySkinsPath() const
    {
        return m_FactorySkinsPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetLegalPath() const
    {
        return m_LegalPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetGlobalSettingsFilePath() const
    {
        return m_GlobalSettingsFilePath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetPreferencesPath() const
    {
        return m_PreferencesPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetUserDocumentsPath() const
    {
        return m_UserDocumentsPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetUserPresetsPath() const
    {
        return m_UserPresetsPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetUserSkinsPath() const
    {
        return m_UserSkinsPath.GetCString();
    }

    const char* CAudioPluginFilePathsBase::GetPluginIdentifier() const
    {
        return m_PluginIdentifier.GetCString();
    }
} // namespace Pellam::Audio::Plugin
