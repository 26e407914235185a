/*
 * Keeps one numbered list of presets, factory entries first and user entries after them, and moves
 * the current position through it by step, by path or by MIDI bank and program. A load through
 * LoadPresetFile ends in ApplyPresetDocument, which records path and index before the state is
 * read in. Saving a preset or clearing the default is followed by a rescan, which rebuilds the
 * user list, the folder boundaries, the default preset and the current index together. m_StateLock
 * guards this shared state and is taken again by nested calls, so it has to be re-entrant.
 */
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Pellam/Audio/Plugin/CPresetRoots.h"
#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CXMLPresetFile.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Pellam::Audio::Plugin
{
    namespace InternalsPresetsDetail
    {
        constexpr const char* kDefaultPresetName = "Default";
        constexpr const char* kDefaultPresetFile = "Default.preset";

        Core::CCharString UserDefaultPresetPath(const IAudioPluginDataPath& paths)
        {
            Core::CCharString path(paths.GetUserPresetsPath());
            System::AppendPathComponent(path, kDefaultPresetFile);
            return path;
        }

        Core::CCharString FileTitle(const char* path)
        {
            Core::CCharString title;
            // The title takes over the returned buffer through Adopt; a null result leaves it
            // empty.
            if (char* name = System::GetFileNameWithoutExtension(Core::CCharString(path)))
                title.Adopt(name);
            return title;
        }
    } // namespace InternalsPresetsDetail

    // The steps depend on each other: the scan fills the list, the default is picked from it, and
    // the index lookup comes last because it compares paths with the new entries.
    void CAudioPluginInternalsBase::RefreshUserPresets()
    {
        Core::CAutoLock lock(m_StateLock);
        // This may point into m_UserPresets, so it is dropped before those elements go.
        m_DefaultPreset = nullptr;
        m_UserPresets.m_Elements.SetCount(0, true);
        m_UserPresetsFolder.Clear();
        m_FolderBoundaries.clear();
        // Passing the factory count makes the boundaries positions in the combined list, the form
        // that FindBank and SelectProgram work with.
        ScanPresetFolder(m_StaticSettings.GetDataPaths().GetUserPresetsPath(), m_UserPresetsFolder, m_UserPresets, this,
                         m_FactoryPresets.GetCount(), &m_FolderBoundaries);
        ChooseDefaultPreset();
        UpdateCurrentPresetIndex();
    }

    // The result points straight at a list element, so it must be chosen again when a list is
    // rebuilt. It stays null if no entry has the name, and LoadDefaultPreset then resets the
    // inputs instead.
    void CAudioPluginInternalsBase::ChooseDefaultPreset()
    {
        // The user's own default wins; of several factory defaults, the last one.
        m_DefaultPreset = nullptr;
        for (int i = 0; i < m_UserPresets.GetCount(); ++i)
        {
            if (std::strcmp(m_UserPresets.m_Elements[i].GetName(), InternalsPresetsDetail::kDefaultPresetName) == 0)
            {
                m_DefaultPreset = &m_UserPresets.m_Elements[i];
                return;
            }
        }
        for (int i = m_FactoryPresets.GetCount() - 1; i >= 0; --i)
        {
            if (std::strcmp(m_FactoryPresets.m_Elements[i].GetName(), InternalsPresetsDetail::kDefaultPresetName) == 0)
            {
                m_DefaultPreset = &m_FactoryPresets.m_Elements[i];
                return;
            }
        }
    }

    char* CAudioPluginInternalsBase::GetCurrentPresetName() const
    {
        Core::CAutoLock lock(m_StateLock);
        return m_ProgramName.Duplicate();
    }

    char* CAudioPluginInternalsBase::GetCurrentPresetPath() const
    {
        Core::CAutoLock lock(m_StateLock);
        return m_PresetPath.Duplicate();
    }

    int CAudioPluginInternalsBase::GetCurrentPresetIndex() const
    {
        Core::CAutoLock lock(m_StateLock);
        return m_PresetIndex;
    }

    // With no listed preset the index is -1, so this asks for -2, which wraps to the last entry;
    // LoadNextPreset asks for 0 in that case and gets the first.
    bool CAudioPluginInternalsBase::LoadPreviousPreset()
    {
        Core::CAutoLock lock(m_StateLock);
        return SelectPreset(m_PresetIndex - 1);
    }

    bool CAudioPluginInternalsBase::LoadNextPreset()
    {
        Core::CAutoLock lock(m_StateLock);
        return SelectPreset(m_PresetIndex + 1);
    }

    // Reads no preset file: only the path, and the index, name and bank that follow from it, are
    // brought up to date.
    void CAudioPluginInternalsBase::SetCurrentPresetPath(const char* path)
    {
        Core::CAutoLock lock(m_StateLock);
        m_PresetPath = path;
        UpdateCurrentPresetIndex();
    }

    // Wraps at both ends of the combined list. With 3 factory and 2 user presets, 5 becomes 0, and
    // -1 becomes 4, which is user element 4 - 3 = 1.
    bool CAudioPluginInternalsBase::SelectPreset(int index)
    {
        Core::CAutoLock lock(m_StateLock);
        const int factoryCount = m_FactoryPresets.GetCount();
        const int total = factoryCount + m_UserPresets.GetCount();
        if (index >= total)
            index = 0;
        else if (index < 0)
            index = total > 0 ? total - 1 : 0;
        if (index < factoryCount)
            return m_FactoryPresets.m_Elements[index].Load();
        if (index < total)
            return m_UserPresets.m_Elements[index - factoryCount].Load();
        // Reached when both lists are empty: index is 0 by now and there is nothing to load.
        SetCurrentPresetIndex(index);
        return false;
    }

    void CAudioPluginInternalsBase::SetCurrentPresetIndex(int index)
    {
        SetCurrentPresetIndexLocked(index);
        FireCurrentPresetChanged();
    }

    // Keeps index, name and bank in step and leaves the notification to the caller. Index 0 with
    // empty lists matches no branch, so name and bank stay as they were.
    void CAudioPluginInternalsBase::SetCurrentPresetIndexLocked(int index)
    {
        Core::CAutoLock lock(m_StateLock);
        m_PresetIndex = index;
        const int factoryCount = m_FactoryPresets.GetCount();
        const int total = factoryCount + m_UserPresets.GetCount();
        if (index == -1)
        {
            m_MIDIControl.SetBank(0);
            // A file outside the lists is named after itself.
            if (m_PresetPath.GetLength() > 0)
                m_ProgramName = InternalsPresetsDetail::FileTitle(m_PresetPath.GetCString());
        }
        else if (index >= 0 && index < factoryCount)
        {
            m_MIDIControl.SetBank(0);
            m_ProgramName = m_FactoryPresets.m_Elements[index].GetName();
        }
        else if (index >= factoryCount && index < total)
        {
            m_ProgramName = m_UserPresets.m_Elements[index - factoryCount].GetName();
            m_MIDIControl.SetBank(FindBank(index));
        }
    }

    // The bank is the number of folder boundaries at or before the index. With boundaries 3 and 5,
    // index 4 is in bank 1 and index 5 in bank 2.
    int CAudioPluginInternalsBase::FindBank(int presetIndex) const
    {
        return static_cast<int>(std::count_if(m_FolderBoundaries.begin(), m_FolderBoundaries.end(),
                                              [presetIndex](int boundary) { return boundary <= presetIndex; }));
    }

    // An empty path, a path under neither root or one missing from its list gives -1, which stands
    // for a preset outside the lists.
    void CAudioPluginInternalsBase::UpdateCurrentPresetIndex()
    {
        int index = -1;
        {
            Core::CAutoLock lock(m_StateLock);
            if (m_PresetPath.GetLength() > 0)
            {
                const CPresetRoots roots(m_StaticSettings.GetDataPaths());
                // FindRoot works on a copy, because the loop below still needs the full path for
                // its comparison.
                Core::CCharString relative(m_PresetPath);
                const int root = roots.FindRoot(relative);
                const CPresetFiles* presets = root == 0 ? &m_FactoryPresets : root == 1 ? &m_UserPresets : nullptr;
                // User entries come after the factory ones, so their list position is shifted by
                // the factory count.
                const int offset = root == 1 ? m_FactoryPresets.GetCount() : 0;
                for (int i = 0; presets != nullptr && i < presets->GetCount(); ++i)
                {
                    if (std::strcmp(presets->m_Elements[i].GetPath(), m_PresetPath.GetCString()) == 0)
                    {
                        index = i + offset;
                        break;
                    }
                }
            }
            SetCurrentPresetIndexLocked(index);
        }
        FireCurrentPresetChanged();
    }

    // Turns a bank and program into a combined index, the reverse of FindBank. With boundaries 3
    // and 5 and 8 presets in total, bank 2 covers 5 to 7, so program 2 selects index 7 and program
    // 3 is ignored.
    void CAudioPluginInternalsBase::SelectProgram(int bank, int program)
    {
        if (bank < 0 || program < 0)
            return;
        Core::CAutoLock lock(m_StateLock);
        int start = 0;
        int end = 0;
        if (bank == 0)
        {
            end = m_FactoryPresets.GetCount();
        }
        else
        {
            // The rescan precedes the reading of the boundaries, so the bank is matched against
            // the folders as they are now.
            RefreshUserPresets();
            const int boundaries = static_cast<int>(m_FolderBoundaries.size());
            // A bank past the last boundary leaves start and end at 0, and the range check below
            // then rejects any program.
            if (bank <= boundaries)
            {
                start = m_FolderBoundaries[static_cast<std::size_t>(bank - 1)];
                end = bank < boundaries ? m_FolderBoundaries[static_cast<std::size_t>(bank)]
                                        : m_FactoryPresets.GetCount() + m_UserPresets.GetCount();
            }
        }
        // Compared as a difference: start + program may not fit an int.
        if (program >= end - start)
            return;
        SelectPreset(start + program);
    }

    bool CAudioPluginInternalsBase::SavePreset(const char* path, const char* context)
    {
        if (path == nullptr || path[0] == '\0')
            return false;
        Containers::CNamedAttributes attributes;
        attributes.SetValue("ApplicativeContext", context != nullptr ? context : "Preset");
        Serialization::CXmlDataObject document("Preset", 0);
        document.SetContext(&attributes);
        // With saveStateEnabled off, the document is written without a state.
        if (m_Options.saveStateEnabled && !SerializeTo(document))
            return false;
        if (!document.SaveToFile(path))
            return false;
        // The plug-in names the new file only once it holds the state.
        {
            Core::CAutoLock lock(m_StateLock);
            // The name is set before the rescan, which replaces it with the list entry's name if
            // the new file is found there.
            m_ProgramName = InternalsPresetsDetail::FileTitle(path);
            m_PresetPath = path;
            RefreshUserPresets();
        }
        FireCurrentPresetChanged();
        return true;
    }

    bool CAudioPluginInternalsBase::LoadPreset(const char* path, const char* context)
    {
        return LoadPresetFile(path, context, -1);
    }

    bool CAudioPluginInternalsBase::LoadPresetFile(const char* path, const char* context, int index)
    {
        // The seam reads the file and refuses any document but a preset before anything changes.
        SetApplyPresetFunction(&CAudioPluginInternalsBase::ApplyPresetDocument);
        // The leading qualification is needed: inside the class, plain LoadPreset would mean the
        // member, which calls this method.
        return ::Pellam::Audio::Plugin::LoadPreset(*this, path, context, index);
    }

    bool CAudioPluginInternalsBase::ApplyPresetDocument(CAudioPluginInternalsBase& internals,
                                                        const Serialization::IReadDataStream& document,
                                                        const char* path, int index)
    {
        {
            Core::CAutoLock lock(internals.m_StateLock);
            internals.m_PresetPath = path;
            // A negative index means the caller knows only the path, so the position is looked up;
            // LoadPreset passes -1 for this.
            if (index < 0)
                internals.UpdateCurrentPresetIndex();
            else
                internals.SetCurrentPresetIndex(index);
        }
        const bool result = internals.DeSerializeFrom(document);
        internals.FireCurrentPresetChanged();
        return result;
    }

    // The file's title equals kDefaultPresetName, the name ChooseDefaultPreset searches for.
    bool CAudioPluginInternalsBase::SaveAsDefaultPreset()
    {
        const Core::CCharString path = InternalsPresetsDetail::UserDefaultPresetPath(m_StaticSettings.GetDataPaths());
        return SavePreset(path.GetCString(), "Init");
    }

    bool CAudioPluginInternalsBase::LoadDefaultPreset()
    {
        // Path and index are copied under the lock because a rescan may remove the element that
        // m_DefaultPreset points at.
        Core::CCharString path;
        int index = -1;
        {
            Core::CAutoLock lock(m_StateLock);
            if (m_DefaultPreset != nullptr)
            {
                path = m_DefaultPreset->GetPath();
                index = m_DefaultPreset->GetIndex();
            }
        }
        if (path.GetLength() > 0)
            LoadPresetFile(path.GetCString(), "Init", index);
        else
            ResetInputsToDefaults();
        return true;
    }

    bool CAudioPluginInternalsBase::ClearDefaultPreset()
    {
        const Core::CCharString path = InternalsPresetsDetail::UserDefaultPresetPath(m_StaticSettings.GetDataPaths());
        if (System::FileExists(path.GetCString()))
            System::DeleteFile(path.GetCString());
        // The rescan also runs when there was no file; it picks the default anew, so a factory
        // default can take over.
        RefreshUserPresets();
        return true;
    }
} // namespace Pellam::Audio::Plugin
