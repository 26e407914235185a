/*
 * Keeps the global settings in memory and moves them to and from an XML file. InitParams comes
 * first, because it sizes the CC assignments and stores the parameter descriptions from which
 * their defaults are computed. Load then puts defaults in place and lets DeSerializeFrom overwrite
 * them with what the file holds; Save runs the reverse path through SerializeTo. The setters
 * change memory only, so nothing reaches the disk before Save.
 */
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"

#include "Pellam/Audio/Plugin/CopyMIDICCSettings.h"
#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Audio/Plugin/PluginFolders.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pellam::Audio::Plugin
{
    namespace
    {
        using Core::CCharString;
        using DataModel::Objects::CParamInfo;

        // Written to each document and compared in DeSerializeFrom, where a setting added later is
        // expected only above a certain version. A further setting needs a higher number here and
        // its own threshold there.
        constexpr std::int32_t kFileVersion = 4;
        constexpr const char* kRootName = "GlobalSettings";
        // Shared by the writers and readers of both assignment lists, so the two sides have to
        // change together; files already saved carry the present prefix.
        constexpr const char* kItemPrefix = "item";
        constexpr int kControllersPerChannel = 128;
        constexpr int kChannelsCount = 16;

        // The file is read leniently (a text that is no number reads as 0), so values that would stop the output
        // refresh or name no channel are turned away here rather than handed to the plug-in instances.
        bool IsValidRefreshRate(double rate)
        {
            // The comparison alone turns away zero, negative numbers and NaN; isfinite is needed
            // for positive infinity, which would pass it.
            return std::isfinite(rate) && rate > 0.0;
        }

        bool IsValidProgramChangeChannel(std::int32_t channel)
        {
            return channel >= -1 && channel <= kChannelsCount;
        }

        // Assignments of a parameter cover its whole scale, whatever its position mapping.
        void SetRange(IMIDICCSetting& setting, const CParamInfo& info)
        {
            const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper();
            setting.SetMin(mapper->PositionToValue(0.0));
            setting.SetMax(mapper->PositionToValue(1.0));
        }

        // Channel and controller of the next item: controllers 0 to 127 on each channel in turn, channel 16
        // followed by channel 1 again.
        void Advance(int& channel, int& number)
        {
            // From channel 1, controller 127 the next pair is channel 2, controller 0. After 16 *
            // 128 = 2048 steps the pairs start to repeat, so parameters beyond that number share a
            // channel and controller with earlier ones.
            if (++number == kControllersPerChannel)
            {
                number = 0;
                if (++channel == kChannelsCount + 1)
                    channel = 1;
            }
        }
    } // namespace

    // The data paths must be set before the body runs, since GetDefaultSkinFile reads them. Both
    // returned texts are adopted, so the members own them from here on. The data folder is not
    // changed afterwards, which is why it is read elsewhere without a lock.
    CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPaths)
        : m_DataPaths(dataPaths)
    {
        char* skin = nullptr;
        GetDefaultSkinFile(skin);
        m_SkinFile.Adopt(skin);
        char* folder = nullptr;
        GetPluginDataFolder(&folder);
        m_DataFolder.Adopt(folder);
    }

    CAudioPluginDefaultSettings::~CAudioPluginDefaultSettings() = default;

    bool CAudioPluginDefaultSettings::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteInt32("version", kFileVersion);
        {
            // The skin is copied under its lock and written after the lock is released, so a slow
            // stream does not hold up other users of the path.
            CCharString skin;
            {
                const Core::CAutoLock lock(m_SkinLock);
                skin = m_SkinFile;
            }
            // A skin shipped in the data folder is stored relative to it, so the file stays valid when the
            // plug-in is installed elsewhere; any other path is stored as it is.
            CCharString relative(skin);
            // The conversion works on a copy, leaving the full path to fall back on when it
            // returns false. With a data folder "/data/", the skin "/data/Skins/default.xml" is
            // stored as "Skins/default.xml".
            ok = stream.WriteString("skinFile", System::MakeRelativePath(relative, m_DataFolder.GetCString())
                                                    ? relative.GetCString()
                                                    : skin.GetCString()) &&
                 ok;
        }
        {
            // Unlike the skin, the assignments are not copied first: the writer works on the live
            // elements, so the lock has to last until WriteObject returns.
            const Core::CAutoLock lock(m_InputLock);
            const Serialization::TVectorSerializer<CMIDICCSettings> writer(m_InputCCSettings.m_Elements, kItemPrefix);
            // The write stands to the left of "&& ok" so that it still runs after an earlier
            // failure. Swapped round, one failed attribute would suppress those that follow.
            ok = stream.WriteObject("inputCCSettings", writer) && ok;
        }
        {
            const Core::CAutoLock lock(m_OutputLock);
            const Serialization::TVectorSerializer<CMIDICCSettings> writer(m_OutputCCSettings.m_Elements, kItemPrefix);
            ok = stream.WriteObject("outputCCSettings", writer) && ok;
        }
        ok = stream.WriteDouble("outputRefreshRate", m_OutputRefreshRate.load()) && ok;
        ok = stream.WriteInt32("programChangeChannel", m_ProgramChangeChannel.load()) && ok;
        return ok;
    }

    // Each attribute is taken on its own, so a false result can still leave some settings changed.
    // An incremental stream may carry just a few of them: one holding only "skinFile" replaces the
    // skin, keeps the rest and returns true.
    bool CAudioPluginDefaultSettings::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        const bool incremental = stream.IsIncremental();
        // A document without a readable version counts as version 0, older than both thresholds
        // below, and so receives the default rate and channel unless the stream is incremental.
        std::int32_t version = 0;
        bool ok = stream.ReadInt32("version", version);

        char* text = nullptr;
        if (stream.ReadString("skinFile", text))
        {
            // The string takes ownership of the text. Its path is completed before the lock is
            // taken, so the lock covers just the assignment.
            CCharString skin(text, true);
            // An empty text names no skin; joined to the data folder it would name the folder itself.
            if (skin.GetLength() > 0)
                System::MakeAbsolutePath(skin, m_DataFolder.GetCString());
            const Core::CAutoLock lock(m_SkinLock);
            m_SkinFile = skin;
        }
        else
        {
            ok = false;
        }

        {
            const Core::CAutoLock lock(m_InputLock);
            Serialization::TVectorDeSerializer<CMIDICCSettings> reader(m_InputCCSettings.m_Elements, kItemPrefix);
            ok = stream.ReadObject("inputCCSettings", reader) && ok;
        }
        {
            const Core::CAutoLock lock(m_OutputLock);
            Serialization::TVectorDeSerializer<CMIDICCSettings> reader(m_OutputCCSettings.m_Elements, kItemPrefix);
            ok = stream.ReadObject("outputCCSettings", reader) && ok;
        }

        if (version > 2 || incremental)
        {
            // Read into a local first, so an unusable number never reaches the atomic that other
            // threads read. A stored rate of 0 keeps the present rate and makes a full read return
            // false.
            double rate = m_OutputRefreshRate.load();
            const bool read = stream.ReadDouble("outputRefreshRate", rate) && IsValidRefreshRate(rate);
            if (read)
                m_OutputRefreshRate.store(rate);
            ok = read && ok;
        }
        else
        {
            m_OutputRefreshRate.store(m_DefaultOutputRefreshRate.load());
        }

        if (version > 3 || incremental)
        {
            // The same pattern as for the rate: 16 is stored, while 17 leaves the current channel
            // in place and fails a full read.
            std::int32_t channel = m_ProgramChangeChannel.load();
            const bool read = stream.ReadInt32("programChangeChannel", channel) && IsValidProgramChangeChannel(channel);
            if (read)
                m_ProgramChangeChannel.store(channel);
            ok = read && ok;
        }
        else
        {
            m_ProgramChangeChannel.store(-1);
        }

        // Attributes absent from an incremental stream have cleared ok above, which is normal
        // there and must not count as an error.
        return ok || incremental;
    }

    // Takes no lock itself; InitParams holds the one that guards the target. Later defaults are
    // computed from these copies, without going back to the source vectors.
    void CAudioPluginDefaultSettings::CopyParamInfos(
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& source, CParamInfos& target)
    {
        const int count = source.GetCount();
        target.SetCount(count, false);
        for (int i = 0; i < count; ++i)
            target[i].CopyFrom(source.GetItem(i));
    }

    // Replaces the current assignments with defaults, so calling it after Load discards the ones
    // that were read.
    void CAudioPluginDefaultSettings::InitParams(
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputParams,
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputParams)
    {
        {
            const Core::CAutoLock lock(m_InputLock);
            CopyParamInfos(inputParams, m_InputParamsInfo);
            // The descriptions and the new size must both be in place before the defaults are
            // requested, because only as many items are filled as both collections have.
            m_InputCCSettings.m_Elements.SetCount(inputParams.GetCount(), false);
            GetDefaultInputCCSettings(m_InputCCSettings);
        }
        {
            const Core::CAutoLock lock(m_OutputLock);
            CopyParamInfos(outputParams, m_OutputParamsInfo);
            m_OutputCCSettings.m_Elements.SetCount(outputParams.GetCount(), false);
            GetDefaultOutputCCSettings(m_OutputCCSettings);
        }
    }

    // Without a settings path it returns false and changes nothing. With one, the defaults are
    // applied before the file is opened, so a missing or unreadable file also returns false but
    // leaves them in force, and attributes absent from the file fall back to them.
    bool CAudioPluginDefaultSettings::Load()
    {
        const char* path = m_DataPaths != nullptr ? m_DataPaths->GetGlobalSettingsFilePath() : "";
        if (*path == '\0')
            return false;

        {
            char* skin = nullptr;
            GetDefaultSkinFile(skin);
            const Core::CAutoLock lock(m_SkinLock);
            m_SkinFile.Adopt(skin);
        }
        {
            const Core::CAutoLock lock(m_InputLock);
            // The callee takes the same lock again, which works only because the lock is
            // recursive.
            GetDefaultInputCCSettings(m_InputCCSettings);
        }
        {
            const Core::CAutoLock lock(m_OutputLock);
            GetDefaultOutputCCSettings(m_OutputCCSettings);
        }
        m_OutputRefreshRate.store(m_DefaultOutputRefreshRate.load());

        Serialization::CXmlDataObject document(kRootName, 0);
        if (!document.LoadFromFile(path))
            return false;
        return DeSerializeFrom(document);
    }

    // Returns true only if every attribute was written and the file was stored; false can
    // therefore also mean that a partial file was saved.
    bool CAudioPluginDefaultSettings::Save()
    {
        const char* path = m_DataPaths != nullptr ? m_DataPaths->GetGlobalSettingsFilePath() : "";
        if (*path == '\0')
            return false;

        // The folder may not exist yet on a first save, so it is created before the document is
        // built and stored.
        const CCharString folder(System::GetFolderPath(CCharString(path)), true);
        if (!System::CreateFolderRecursively(folder.GetCString()))
            return false;

        Serialization::CXmlDataObject document(kRootName, 0);
        // A record that could not be written whole is still saved, so that the rest of the settings survive.
        const bool written = SerializeTo(document);
        // Kept in a separate variable so that a failed write does not short-circuit the saving.
        const bool saved = document.SaveToFile(path);
        return written && saved;
    }

    void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
    {
        const Core::CAutoLock lock(m_SkinLock);
        m_SkinFile = path;
    }

    // The event is raised with the lock still held: a listener on this thread sees exactly the
    // assignments just stored, while other threads wanting them wait until Notify returns.
    void CAudioPluginDefaultSettings::SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings)
    {
        const Core::CAutoLock lock(m_InputLock);
        CopyMIDICCSettings(settings, m_InputCCSettings);
        m_InputCCEvent.Notify();
    }

    void CAudioPluginDefaultSettings::SetOutputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings)
    {
        const Core::CAutoLock lock(m_OutputLock);
        CopyMIDICCSettings(settings, m_OutputCCSettings);
        m_OutputCCEvent.Notify();
    }

    // Raises the event only for a real change; setting 50 while the rate is 50 does nothing.
    void CAudioPluginDefaultSettings::SetOutputRefreshRate(double rate)
    {
        // Written so that NaN, which is neither smaller nor larger, changes nothing.
        const double current = m_OutputRefreshRate.load();
        if (rate < current || rate > current)
        {
            m_OutputRefreshRate.store(rate);
            m_OutputRefreshRateEvent.Notify();
        }
    }

    void CAudioPluginDefaultSettings::SetProgramChangeChannel(int channel)
    {
        m_ProgramChangeChannel.store(channel);
    }

    // The duplicate is made under the lock, so the path cannot be replaced halfway through the
    // copy. The caller owns the result.
    void CAudioPluginDefaultSettings::GetSkinFile(char*& path) const
    {
        const Core::CAutoLock lock(m_SkinLock);
        path = m_SkinFile.Duplicate();
    }

    void CAudioPluginDefaultSettings::GetInputCCSettings(Containers::IVector<IMIDICCSetting>& target) const
    {
        const Core::CAutoLock lock(m_InputLock);
        CopyMIDICCSettings(m_InputCCSettings, target);
    }

    void CAudioPluginDefaultSettings::GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& target) const
    {
        const Core::CAutoLock lock(m_OutputLock);
        CopyMIDICCSettings(m_OutputCCSettings, target);
    }

    double CAudioPluginDefaultSettings::GetOutputRefreshRate() const
    {
        return m_OutputRefreshRate.load();
    }

    int CAudioPluginDefaultSettings::GetProgramChangeChannel() const
    {
        return m_ProgramChangeChannel.load();
    }

    // Hands out a fresh copy that the caller must take over, as the constructor and Load do with
    // Adopt. Without data paths the copy is of an empty text.
    void CAudioPluginDefaultSettings::GetDefaultSkinFile(char*& path) const
    {
        path = CCharString(m_DataPaths != nullptr ? m_DataPaths->GetDefaultSkinFilePath() : "").Duplicate();
    }

    void CAudioPluginDefaultSettings::GetDefaultInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const
    {
        // The descriptions are only replaced by InitParams, under this lock.
        const Core::CAutoLock lock(m_InputLock);
        // Target and descriptions may differ in length: with 10 items and 8 descriptions the first
        // 8 are filled and the last 2 stay as they were.
        const int count = std::min(settings.GetCount(), m_InputParamsInfo.GetCount());
        // Up to 127 parameters share "any channel", one controller each; more spread over the channels.
        const bool anyChannel = count < kControllersPerChannel;
        // Used only when the parameters are spread. With 200 of them, index 127 gets channel 1,
        // controller 127, and index 130 gets channel 2, controller 2.
        int channel = 1;
        int number = 0;
        for (int i = 0; i < count; ++i)
        {
            IMIDICCSetting& setting = settings.GetItem(i);
            setting.SetChannel(anyChannel ? 0 : channel);
            setting.SetMidiEnabled(false);
            setting.SetAutomationEnabled(true);
            setting.SetNumber(anyChannel ? i : number);
            SetRange(setting, m_InputParamsInfo[i]);
            Advance(channel, number);
        }
    }

    // Always names a definite channel, however few parameters there are, and leaves both MIDI and
    // automation off, whereas the input defaults switch automation on.
    void CAudioPluginDefaultSettings::GetDefaultOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const
    {
        const Core::CAutoLock lock(m_OutputLock);
        const int count = std::min(settings.GetCount(), m_OutputParamsInfo.GetCount());
        // Feedback starts at controller 1, leaving controller 0 of channel 1 free.
        int channel = 1;
        // Starting one further shifts every pair against the input scheme: index 126 gets channel
        // 1, controller 127, and index 127 already gets channel 2, controller 0.
        int number = 1;
        for (int i = 0; i < count; ++i)
        {
            IMIDICCSetting& setting = settings.GetItem(i);
            setting.SetChannel(channel);
            setting.SetMidiEnabled(false);
            setting.SetAutomationEnabled(false);
            setting.SetNumber(number);
            SetRange(setting, m_OutputParamsInfo[i]);
            Advance(channel, number);
        }
    }

    // Leaves the rate in use alone. The new default takes effect at the next Load with a settings
    // path, or when a document of version 2 or below is read.
    void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double rate)
    {
        m_DefaultOutputRefreshRate.store(rate);
    }

    double CAudioPluginDefaultSettings::GetDefaultOutputRefreshRate() const
    {
        return m_DefaultOutputRefreshRate.load();
    }

    // Within this class only SetInputCCSettings raises it. InitParams, Load and DeSerializeFrom
    // replace assignments silently, so listeners have to fetch them again after those calls.
    Core::IEventProvider& CAudioPluginDefaultSettings::GetInputCCSettingsChangedEvent()
    {
        return m_InputCCEvent;
    }

    Core::IEventProvider& CAudioPluginDefaultSettings::GetOutputCCSettingsChangedEvent()
    {
        return m_OutputCCEvent;
    }

    Core::IEventProvider& CAudioPluginDefaultSettings::GetSettingsChangedEvent()
    {
        return m_SettingsEvent;
    }

    // Raised by SetOutputRefreshRate after the new rate is stored, so a listener that calls the
    // getter does not see the old one.
    Core::IEventProvider& CAudioPluginDefaultSettings::GetOutputRefreshRateChangedEvent()
    {
        return m_OutputRefreshRateEvent;
    }
} // namespace Pellam::Audio::Plugin
