/*
 * Checks the stored setting of a MIDI CC assignment: defaults, change notifications, copies and,
 * above all, reading and writing records. A table of records in several version layouts is written
 * to a memory and an XML back end, and each read is compared with the expected fields and return
 * value. A read can return false and still take over the attributes it understood, so the result
 * and the fields are checked separately. Most reads start from a setting with values other than
 * the defaults, which tells a kept field from a reset one.
 */
#include "Serialization/FakeDataStream.h"

#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace MIDICCSettingTest
{
    using Pellam::Audio::Plugin::CInputMIDICCSetting;
    using Pellam::Audio::Plugin::CMIDICCSetting;
    using Pellam::Audio::Plugin::EMIDICCLearnType;
    using Pellam::Audio::Plugin::EParamValueCurve;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CXmlDataObject;
    using Pellam::Serialization::IWriteDataStream;
    using SerializationTest::CFakeDataStream;

    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Counts the changed notifications of one setting while it lives.
    class CChangeCount
    {
    public:
        explicit CChangeCount(CMIDICCSetting& setting) : m_Setting(setting)
        {
            // The setting must outlive this object, since the destructor goes back to its event.
            // The listener is the counter member, so this object has to stay in place while it is
            // registered.
            setting.GetChangedEvent().AddListener(m_Counter);
        }
        ~CChangeCount() { m_Setting.GetChangedEvent().RemoveListener(m_Counter); }
        // Returns the notifications since the last call and starts again at zero, so each check
        // covers one step.
        int Take() { return std::exchange(m_Counter.m_Count, 0); }

    private:
        CMIDICCSetting& m_Setting;
        CCounter m_Counter;
    };

    // Gives every field a value other than its default, so a field lost in a copy or a round trip
    // makes the comparison fail. The limits -12.5 and 0.125 are exact in binary and short in
    // decimal, which suits an exact comparison after a trip through text.
    CMIDICCSetting MakeAssigned()
    {
        CMIDICCSetting setting(false);
        setting.SetChannel(5);
        setting.SetNumber(74);
        setting.SetMidiEnabled(true);
        setting.SetAutomationEnabled(true);
        setting.SetCurve(Pellam::DataModel::eResponseCurveExp2);
        setting.SetMin(-12.5);
        setting.SetMax(0.125);
        setting.SetType(Pellam::Audio::Plugin::eMIDICCLearnTypeNoteOnOff);
        return setting;
    }

    // The written record as a nested object: the way the state document and the global settings hold it.
    template <class Stream> bool ReadBack(Stream& stream, CMIDICCSetting& target)
    {
        // The name must match the one the callers pass to WriteObject.
        return stream.ReadObject("item0", target);
    }

    TEST(MIDICCSetting, DefaultsFollowTheConstructorArgument)
    {
        const CMIDICCSetting output(false);
        const CInputMIDICCSetting input;
        // The cast gives both pointers one type. A braced list of two different pointer types
        // would not compile in a range loop.
        for (const CMIDICCSetting* setting : {&output, static_cast<const CMIDICCSetting*>(&input)})
        {
            EXPECT_EQ(setting->GetChannel(), 0);
            EXPECT_EQ(setting->GetNumber(), 0);
            EXPECT_FALSE(setting->IsMidiEnabled());
            EXPECT_EQ(setting->GetMin(), 0.0);
            EXPECT_EQ(setting->GetMax(), 0.0);
            EXPECT_EQ(setting->GetCurve(), Pellam::DataModel::eResponseCurveLinear);
            EXPECT_EQ(setting->GetType(), Pellam::Audio::Plugin::eMIDICCLearnTypeCC);
        }
        // The constructor argument decides this flag alone; the input setting behaves like one
        // built with true.
        EXPECT_FALSE(output.IsAutomationEnabled());
        EXPECT_TRUE(input.IsAutomationEnabled());
    }

    // Every setter notifies once on a change and never for the stored value.
    TEST(MIDICCSetting, SettersNotifyOnlyOnChange)
    {
        struct SCase
        {
            const char* name;
            std::function<void(CMIDICCSetting&)> setNew;
            std::function<void(CMIDICCSetting&)> setSame;
        };
        // setSame passes the value a fresh setting already holds, setNew a different one. For min
        // the same value is -0.0, which compares equal to the stored 0.0 and so must not count as
        // a change.
        const SCase cases[] = {
            {"channel", [](CMIDICCSetting& s) { s.SetChannel(3); }, [](CMIDICCSetting& s) { s.SetChannel(0); }},
            {"number", [](CMIDICCSetting& s) { s.SetNumber(7); }, [](CMIDICCSetting& s) { s.SetNumber(0); }},
            {"midi", [](CMIDICCSetting& s) { s.SetMidiEnabled(true); },
             [](CMIDICCSetting& s) { s.SetMidiEnabled(false); }},
            {"automation", [](CMIDICCSetting& s) { s.SetAutomationEnabled(true); },
             [](CMIDICCSetting& s) { s.SetAutomationEnabled(false); }},
            {"curve", [](CMIDICCSetting& s) { s.SetCurve(Pellam::DataModel::eResponseCurveLog3); },
             [](CMIDICCSetting& s) { s.SetCurve(Pellam::DataModel::eResponseCurveLinear); }},
            {"type", [](CMIDICCSetting& s) { s.SetType(Pellam::Audio::Plugin::eMIDICCLearnTypeNote); },
             [](CMIDICCSetting& s) { s.SetType(Pellam::Audio::Plugin::eMIDICCLearnTypeCC); }},
            {"min", [](CMIDICCSetting& s) { s.SetMin(1.5); }, [](CMIDICCSetting& s) { s.SetMin(-0.0); }},
            {"max", [](CMIDICCSetting& s) { s.SetMax(-1.5); }, [](CMIDICCSetting& s) { s.SetMax(0.0); }},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CMIDICCSetting setting(false);
            CChangeCount changes(setting);
            c.setSame(setting);
            EXPECT_EQ(changes.Take(), 0);
            c.setNew(setting);
            EXPECT_EQ(changes.Take(), 1);
            // The second call passes what is now the stored value, so it has to stay silent.
            c.setNew(setting);
            EXPECT_EQ(changes.Take(), 0);
            // Each case changes a single field, so together the cases show that equality looks at
            // every field in the table.
            EXPECT_FALSE(setting == CMIDICCSetting(false));
        }
    }

    TEST(MIDICCSetting, CopiesAndEquality)
    {
        const CMIDICCSetting source = MakeAssigned();
        CMIDICCSetting assigned(true);
        CChangeCount changes(assigned);
        assigned = source;
        // Assignment replaces the fields without a notification, unlike the setters. Code that
        // must react to an assigned setting cannot rely on the event.
        EXPECT_EQ(changes.Take(), 0);
        EXPECT_TRUE(assigned == source);

        // The automation default does not take part in equality, but the copy carries it into old records.
        CMIDICCSetting input(true);
        input = CMIDICCSetting(false);
        EXPECT_TRUE(input == CMIDICCSetting(false));

        const Pellam::Audio::Plugin::IMIDICCSetting& asInterface = source;
        // The argument has the interface type, so this builds from IMIDICCSetting and does not use
        // the copy constructor.
        const CMIDICCSetting fromInterface(asInterface);
        EXPECT_TRUE(fromInterface == source);
    }

    TEST(MIDICCSetting, RoundTripsThroughMemoryAndXml)
    {
        const CMIDICCSetting written = MakeAssigned();
        {
            CMemDataObject stream;
            ASSERT_TRUE(stream.WriteObject("item0", written));
            CMIDICCSetting read(false);
            EXPECT_TRUE(ReadBack(stream, read));
            EXPECT_TRUE(read == written);
        }
        {
            CXmlDataObject document("Settings", 0);
            ASSERT_TRUE(document.WriteObject("item0", written));
            char* text = nullptr;
            ASSERT_TRUE(document.SaveToString(text));
            // The text belongs to the caller as an array. Taking it over at once frees it even
            // when a later ASSERT leaves the test early.
            const std::unique_ptr<char[]> owned(text);
            // "version" stands second, after "channel".
            const std::string xml(text);
            const auto channel = xml.find("channel=");
            // The writer stores version 3, so this round trip uses the layout that the v3 record
            // below spells out by hand.
            const auto version = xml.find("version=\"3\"");
            const auto number = xml.find("number=");
            ASSERT_NE(channel, std::string::npos);
            ASSERT_NE(version, std::string::npos);
            EXPECT_LT(channel, version);
            EXPECT_LT(version, number);

            // This document starts with a different root name from the saved one, and loading has
            // to succeed all the same.
            CXmlDataObject loaded("Other", 0);
            ASSERT_TRUE(loaded.LoadFromString(text, -1));
            // Built with the other automation default. Equality ignores that default, so the
            // setting can still match the written one.
            CMIDICCSetting read(true);
            EXPECT_TRUE(ReadBack(loaded, read));
            EXPECT_TRUE(read == written);
        }
    }

    // A record as an older version wrote it, attribute by attribute; unset fields are left out.
    struct SRecord
    {
        // An empty optional means the attribute is not written at all, which differs from writing
        // false. The table fills this struct by position, so a field inserted or moved here shifts
        // the values in the cases.
        std::optional<std::int32_t> version;
        std::int32_t channel = 9;
        std::int32_t number = 11;
        // The records below version 3 carry this one flag; the version 3 layout has midiEnabled
        // and automationEnabled in its place.
        std::optional<bool> enabled;
        std::optional<bool> midiEnabled;
        std::optional<bool> automationEnabled;
        std::optional<const char*> curve;
        double min = -3.0;
        double max = 4.0;
        std::optional<const char*> type;

        void WriteTo(IWriteDataStream& stream) const
        {
            // The version goes first here, while the setting's own writer puts it after the
            // channel, so reading has to cope with either place.
            if (version)
                stream.WriteInt32("version", *version);
            stream.WriteInt32("channel", channel);
            stream.WriteInt32("number", number);
            if (enabled)
                stream.WriteBool("enabled", *enabled);
            if (midiEnabled)
                stream.WriteBool("midiEnabled", *midiEnabled);
            if (automationEnabled)
                stream.WriteBool("automationEnabled", *automationEnabled);
            if (curve)
                stream.WriteString("curve", *curve);
            stream.WriteDouble("min", min);
            stream.WriteDouble("max", max);
            if (type)
                stream.WriteString("type", *type);
        }
    };

    // One row of the table: a record, the constructor argument of the setting that reads it, and
    // the return value and fields expected afterwards. Channel, number, min and max have no
    // expected value here because they are compared with the record itself.
    struct SVersionCase
    {
        const char* name;
        SRecord record;
        // A record below version 3 says nothing about automation, so the read sets the flag to
        // this default: v1 is read with false and ends with false.
        bool automationDefault;
        bool result;
        bool midiEnabled;
        bool automationEnabled;
        EParamValueCurve curve;
        EMIDICCLearnType type;
    };

    class MIDICCSettingVersions : public ::testing::TestWithParam<SVersionCase>
    {};

    // The setting read into starts as type Note, so an old record that has no type shows it was kept.
    TEST_P(MIDICCSettingVersions, ReadsEveryLayout)
    {
        const SVersionCase& c = GetParam();
        // Both back ends get the same calls and the same expectations, so a difference between
        // them shows as a failure in one trace only.
        for (int backEnd = 0; backEnd < 2; ++backEnd)
        {
            SCOPED_TRACE(backEnd == 0 ? "memory" : "xml");
            CMIDICCSetting setting(c.automationDefault);
            // The flag starts as the opposite of the default, which separates two outcomes. In v1
            // the default is false, so the flag starts true and must be set to false. In "v3
            // missing" the default is true, so it starts false and must stay false, since a
            // version 3 read keeps what the record lacks.
            setting.SetAutomationEnabled(!c.automationDefault);
            setting.SetType(Pellam::Audio::Plugin::eMIDICCLearnTypeNote);
            bool result = false;
            if (backEnd == 0)
            {
                CMemDataObject stream;
                c.record.WriteTo(stream);
                // Reads straight from the stream, since WriteTo put the attributes at its top
                // level and not into a nested object.
                result = setting.DeSerializeFrom(stream);
            }
            else
            {
                CXmlDataObject stream("Setting", 0);
                c.record.WriteTo(stream);
                result = setting.DeSerializeFrom(stream);
            }
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(setting.GetChannel(), c.record.channel);
            EXPECT_EQ(setting.GetNumber(), c.record.number);
            EXPECT_EQ(setting.IsMidiEnabled(), c.midiEnabled);
            EXPECT_EQ(setting.IsAutomationEnabled(), c.automationEnabled);
            EXPECT_EQ(setting.GetCurve(), c.curve);
            EXPECT_EQ(setting.GetMin(), c.record.min);
            EXPECT_EQ(setting.GetMax(), c.record.max);
            EXPECT_EQ(setting.GetType(), c.type);
        }
    }

    using Pellam::Audio::Plugin::eMIDICCLearnTypeCC;
    using Pellam::Audio::Plugin::eMIDICCLearnTypeNote;
    using Pellam::Audio::Plugin::eMIDICCLearnTypeNoteOnOff;
    using Pellam::DataModel::eResponseCurveExp;
    using Pellam::DataModel::eResponseCurveExp3;
    using Pellam::DataModel::eResponseCurveLinear;
    using Pellam::DataModel::eResponseCurveLog3;
    using Pellam::DataModel::eResponseCurveSquareRoot;

    // The type counts from version 2 on: v1 carries "CC" but keeps Note, while v2 takes NoteOnOff.
    // A refused curve or type does not stop the read: "display name" returns false, yet both of
    // its flags arrive. Names are compared with case, so "Cc" is not "CC".
    INSTANTIATE_TEST_SUITE_P(
        Records, MIDICCSettingVersions,
        ::testing::Values(
            // Version 0 has no "version": the oldest layout, reported as a failed read.
            SVersionCase{"v0",
                         {std::nullopt, 2, 3, true, {}, {}, "Exp", -1.0, 1.0, {}},
                         true,
                         false,
                         true,
                         true,
                         eResponseCurveExp,
                         eMIDICCLearnTypeNote},
            SVersionCase{"v1",
                         {1, 16, 127, true, {}, {}, "Square Root", 0.5, 2.0, "CC"},
                         false,
                         true,
                         true,
                         false,
                         eResponseCurveSquareRoot,
                         eMIDICCLearnTypeNote},
            SVersionCase{"v2",
                         {2, 1, 64, false, {}, {}, "Log3", 0.0, 1.0, "NoteOnOff"},
                         true,
                         true,
                         false,
                         true,
                         eResponseCurveLog3,
                         eMIDICCLearnTypeNoteOnOff},
            SVersionCase{"v3",
                         {3, 4, 5, {}, true, false, "Exp3", 1.0, 0.0, "CC"},
                         true,
                         true,
                         true,
                         false,
                         eResponseCurveExp3,
                         eMIDICCLearnTypeCC},
            // A later version is read with the newest layout it knows.
            SVersionCase{"future",
                         {9, 4, 5, true, true, true, "Linear", 1.0, 0.0, "Note"},
                         false,
                         true,
                         true,
                         true,
                         eResponseCurveLinear,
                         eMIDICCLearnTypeNote},
            // A display name is not a stored curve name; an unknown type keeps the type.
            SVersionCase{"display name",
                         {3, 4, 5, {}, true, true, "Fast 1", 1.0, 0.0, "Cc"},
                         false,
                         false,
                         true,
                         true,
                         eResponseCurveLinear,
                         eMIDICCLearnTypeNote},
            // Missing flags, curve and type are refused and leave the fields as they were (curve: Linear).
            SVersionCase{"v3 missing",
                         {3, 4, 5, {}, {}, {}, {}, 1.0, 0.0, {}},
                         true,
                         false,
                         false,
                         false,
                         eResponseCurveLinear,
                         eMIDICCLearnTypeNote}),
        [](const ::testing::TestParamInfo<SVersionCase>& info) {
            // GoogleTest allows only letters, digits and underscores in these names, so "v3
            // missing" becomes "v3_missing". The names must also stay unique after the change.
            std::string name = info.param.name;
            for (char& ch : name)
                if (ch == ' ')
                    ch = '_';
            return name;
        });

    TEST(MIDICCSetting, MalformedRecordsAreRefusedWithoutHarm)
    {
        // Values of the wrong type, an empty record and a null curve text.
        CMemDataObject wrongTypes;
        wrongTypes.WriteString("version", "3");
        // A double is not converted: the channel must stay 5 and not become 1.
        wrongTypes.WriteDouble("channel", 1.0);
        wrongTypes.WriteString("number", "x");
        wrongTypes.WriteInt32("midiEnabled", 1);
        wrongTypes.WriteInt32("curve", 4);
        wrongTypes.WriteString("min", "1");
        wrongTypes.WriteBool("type", true);
        CMemDataObject empty;
        CMemDataObject nullTexts;
        nullTexts.WriteInt32("version", 3);
        nullTexts.WriteString("curve", nullptr);
        nullTexts.WriteString("type", nullptr);
        for (const CMemDataObject* stream : {&wrongTypes, &empty, &nullTexts})
        {
            // Each stream gets a fresh setting whose compared fields are all away from their
            // defaults, so a reset to zero would show as clearly as a wrong value.
            CMIDICCSetting setting = MakeAssigned();
            const CMIDICCSetting before = setting;
            EXPECT_FALSE(setting.DeSerializeFrom(*stream));
            // The curve is not compared, because it need not be kept: the incremental test below
            // shows it falling back to Linear when absent.
            EXPECT_EQ(setting.GetChannel(), before.GetChannel());
            EXPECT_EQ(setting.GetNumber(), before.GetNumber());
            EXPECT_EQ(setting.GetMin(), before.GetMin());
            EXPECT_EQ(setting.GetType(), before.GetType());
        }

        // Unparsable XML text never reaches the setting; a garbled number is refused.
        CXmlDataObject xml("Root", 0);
        EXPECT_FALSE(xml.LoadFromString("<Root><item0 channel=", -1));
        CXmlDataObject garbled("Root", 0);
        // This text is well formed, so loading succeeds. The bad values come to light only when
        // the setting converts them.
        ASSERT_TRUE(garbled.LoadFromString(
            "<Root version=\"3\" channel=\"12abc\" number=\"\" midiEnabled=\"maybe\" curve=\"Linear\"/>", -1));
        CMIDICCSetting setting = MakeAssigned();
        EXPECT_FALSE(setting.DeSerializeFrom(garbled));
        // An empty number is not taken as 0; the old 74 stays.
        EXPECT_EQ(setting.GetNumber(), 74);
    }

    TEST(MIDICCSetting, ReadingNotifiesOnceWhenSomethingChanged)
    {
        CMIDICCSetting setting = MakeAssigned();
        CMemDataObject same;
        ASSERT_TRUE(setting.SerializeTo(same));
        CMemDataObject otherMax;
        ASSERT_TRUE(setting.SerializeTo(otherMax));
        // Writes max a second time under the same name. The later value has to win, as the read
        // below expects 99.0.
        otherMax.WriteDouble("max", 99.0);

        CChangeCount changes(setting);
        // Reading back the setting's own values changes nothing and must stay silent. The second
        // stream differs in max alone and brings one notification.
        EXPECT_TRUE(setting.DeSerializeFrom(same));
        EXPECT_EQ(changes.Take(), 0);
        EXPECT_TRUE(setting.DeSerializeFrom(otherMax));
        EXPECT_EQ(changes.Take(), 1);
        EXPECT_EQ(setting.GetMax(), 99.0);
    }

    // An incremental stream reads the newest layout whatever its version, and an absent attribute keeps its
    // field (the curve aside, which falls back to Linear).
    TEST(MIDICCSetting, IncrementalStreamsReadTheNewestLayout)
    {
        CFakeDataStream stream(true);
        // An ordinary version 1 record would take "enabled" and ignore the type. Here it is the
        // other way round: "enabled" is passed over, so MIDI stays on, and the type becomes Note.
        stream.WriteInt32("version", 1);
        stream.WriteBool("enabled", false);
        stream.WriteBool("automationEnabled", false);
        stream.WriteString("type", "Note");
        CMIDICCSetting setting = MakeAssigned();
        // The result is false because attributes are absent, but those present are applied all the
        // same.
        EXPECT_FALSE(setting.DeSerializeFrom(stream));
        EXPECT_TRUE(setting.IsMidiEnabled());
        EXPECT_FALSE(setting.IsAutomationEnabled());
        EXPECT_EQ(setting.GetType(), eMIDICCLearnTypeNote);
        EXPECT_EQ(setting.GetChannel(), 5);
        EXPECT_EQ(setting.GetCurve(), eResponseCurveLinear);
    }

    TEST(MIDICCSetting, OutOfRangeCurveOrTypeIsNotWritten)
    {
        CMIDICCSetting badCurve = MakeAssigned();
        // The setter stores this value without a check, so the writer is the one to notice that it
        // has no name to store.
        badCurve.SetCurve(static_cast<EParamValueCurve>(13));
        CFakeDataStream curveStream;
        // The attribute without a name is left out and the others are still written. The caller
        // learns of the gap only from the return value.
        EXPECT_FALSE(badCurve.SerializeTo(curveStream));
        EXPECT_FALSE(curveStream.Has("curve"));
        EXPECT_TRUE(curveStream.Has("max"));
        EXPECT_TRUE(curveStream.Has("type"));

        CMIDICCSetting badType = MakeAssigned();
        // The same from the other side: a bad type must not keep the curve from being written.
        badType.SetType(static_cast<EMIDICCLearnType>(-1));
        CFakeDataStream typeStream;
        EXPECT_FALSE(badType.SerializeTo(typeStream));
        EXPECT_FALSE(typeStream.Has("type"));
        EXPECT_TRUE(typeStream.Has("curve"));
    }
} // namespace MIDICCSettingTest
