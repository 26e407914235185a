/*
 * Checks the property value that holds audio data and the loaders that make such values from
 * files. A value keeps the data as loaded and, when it follows the processing rate, a resampled
 * copy beside it; GetInterface hands out whichever is current. The tests change the rate, the data
 * or the stored form and then compare pointers to see which of the two is shown and whether clones
 * share it. The later tests go from a file name through a named factory to a loader, and from
 * there to a value, ending with a custom property that runs the whole path.
 */
#include "AttributeLogTestSupport.h"
#include "AudioDataTestSupport.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/CAudioDataPropertyValue.h"
#include "Pellam/Audio/DSP/CAudioFilePropertyLoader.h"
#include "Pellam/Audio/DSP/ISampleRate.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCustomPropertyFileLoader.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/DataModel/TClassObjectFactory.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace AudioDataPropertyValueTest
{
    using namespace AudioDataTestSupport;
    using Pellam::Audio::DSP::AddAudioFileLoaderFactories;
    using Pellam::Audio::DSP::CAudioDataPropertyValue;
    using Pellam::Audio::DSP::CAudioFilePropertyLoader;
    using Pellam::Audio::DSP::CAudioFilePropertyLoaderNoResample;
    using Pellam::Audio::DSP::ISampleRate;
    using Pellam::Audio::DSP::kAudioFileLoaderNames;
    using Pellam::Audio::DSP::SaveAudioDataAsWav;
    using Pellam::DataModel::Objects::CCaptureCustomProperty;
    using Pellam::DataModel::Objects::CCustomPropertyFileLoader;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::CMTSharedMetadata;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::DataModel::Objects::IDynamicPropertyValueLoader;
    using Pellam::DataModel::Objects::TClassObjectFactory;
    using Pellam::Runtime::IClonableNamedObjectsFactory;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;

    const char* AudioDataID()
    {
        return TTypeInfo<IAudioData>::s_TypeID;
    }

    // Gives the data that is current at the time of the call, or null when there is none. The
    // pointer is borrowed: the value and its clones own the data, and a change of rate can put
    // other data in its place.
    const IAudioData* DataOf(const IDynamicPropertyValue& value)
    {
        return static_cast<const IAudioData*>(value.GetInterface(AudioDataID()));
    }

    // Null means that the value does not follow the processing rate, which the tests use to read
    // its auto-resampling flag.
    ISampleRate* SampleRateOf(IDynamicPropertyValue& value)
    {
        return static_cast<ISampleRate*>(value.GetInterface(TTypeInfo<ISampleRate>::s_TypeID));
    }

    // 441 samples at 44100 Hz: 480 at 48000 Hz.
    CAudioData* NewTenMilliseconds(int channels = 2)
    {
        // The caller has to give the released pointer to a value, which then owns it. The count at
        // the other rate is 441 * 48000 / 44100 = 480.
        return MakeSeparate(channels, 441, 44100.0).release();
    }

    TEST(AudioDataPropertyValueTest, TypeRecordsAndFactoriesCarryThePublishedIdentifiers)
    {
        // The comparison is exact, letter case included: the identifier of ISampleRate has a
        // lower-case "4f69" where the others use capitals.
        EXPECT_STREQ(TTypeInfo<IAudioData>::s_Name, "IAudioData");
        EXPECT_STREQ(TTypeInfo<IAudioData>::s_TypeID, "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}");
        EXPECT_STREQ(TTypeInfo<ISampleRate>::s_Name, "ISampleRate");
        EXPECT_STREQ(TTypeInfo<ISampleRate>::s_TypeID, "{574C8AD2-6323-4f69-8F26-2E156B5F914C}");
        EXPECT_STREQ(TTypeInfo<CAudioDataPropertyValue>::s_TypeID, "{81C2491E-6BA9-4C43-BCC7-D3231E48DE2F}");
        EXPECT_STREQ(TTypeInfo<CAudioFilePropertyLoader>::s_TypeID, "{1BADA300-3E8C-4F71-8686-DB89C1B49F7F}");
        EXPECT_STREQ(TTypeInfo<CAudioFilePropertyLoaderNoResample>::s_TypeID, "{83EAD553-D0D2-4993-A0CC-CA6DC941E65F}");

        const char* loaderID = TTypeInfo<IDynamicPropertyValueLoader>::s_TypeID;
        for (const char* classID :
             {TTypeInfo<CAudioFilePropertyLoader>::s_TypeID, TTypeInfo<CAudioFilePropertyLoaderNoResample>::s_TypeID})
        {
            // Both loader classes are asked for by the same interface identifier, which has to
            // match the type of the cast, as the factory returns an untyped pointer.
            std::unique_ptr<IDynamicPropertyValueLoader> loader(
                static_cast<IDynamicPropertyValueLoader*>(Pellam::Runtime::CreateObject(classID, loaderID)));
            EXPECT_NE(loader, nullptr) << classID;
        }
    }

    TEST(AudioDataPropertyValueTest, ValueCreatedByClassIDIsEmptyAndFollowsTheProcessingRate)
    {
        std::unique_ptr<IDynamicPropertyValue> value(static_cast<IDynamicPropertyValue*>(Pellam::Runtime::CreateObject(
            TTypeInfo<CAudioDataPropertyValue>::s_TypeID, TTypeInfo<IDynamicPropertyValue>::s_TypeID)));
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value->GetTypeName(), TTypeInfo<CAudioDataPropertyValue>::s_TypeID);
        // An empty value has no data to show but still answers the rate interface, so following
        // the rate is the default. Its rate is 0.0 until one is set.
        EXPECT_EQ(DataOf(*value), nullptr);
        ISampleRate* rate = SampleRateOf(*value);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->GetSampleRate(), 0.0);
        EXPECT_EQ(value->GetInterface(nullptr), nullptr);
        // The value answers to its own class, the rate and the data, but not to the interface it
        // was created through.
        EXPECT_EQ(value->GetInterface(TTypeInfo<IDynamicPropertyValue>::s_TypeID), nullptr);
        // GetInterface returns an untyped pointer, so it is compared with the address of the class
        // itself; with several base classes the address of a base can differ from it.
        EXPECT_EQ(value->GetInterface(TTypeInfo<CAudioDataPropertyValue>::s_TypeID),
                  static_cast<void*>(dynamic_cast<CAudioDataPropertyValue*>(value.get())));
    }

    TEST(AudioDataPropertyValueTest, ValueWithoutAutoResamplingDoesNotAnswerTheRateInterface)
    {
        CAudioDataPropertyValue value(NewTenMilliseconds(), false);
        EXPECT_EQ(SampleRateOf(value), nullptr);
        // The rate can still be read from the value directly, and without a request it is the rate
        // of the data.
        EXPECT_EQ(value.GetSampleRate(), 44100.0);
    }

    TEST(AudioDataPropertyValueTest, RateChangesSwitchBetweenTheLoadedDataAndOneResampledCopy)
    {
        // The value owns the data; the plain pointer is kept to recognise it later. At the data's
        // own rate there is no copy, and this very object is handed out.
        CAudioData* loaded = NewTenMilliseconds();
        CAudioDataPropertyValue value(loaded, true);
        EXPECT_EQ(DataOf(value), loaded);
        EXPECT_EQ(value.GetSampleRate(), 44100.0);

        value.SetSampleRate(48000.0);
        const IAudioData* resampled = DataOf(value);
        ASSERT_NE(resampled, nullptr);
        EXPECT_NE(resampled, loaded);
        EXPECT_EQ(resampled->GetSampleRate(), 48000.0);
        EXPECT_GT(resampled->GetSamplesCount(), 0);
        // 480 is the upper bound, as the resampler may give fewer samples for so short an input.
        EXPECT_LE(resampled->GetSamplesCount(), 480);
        EXPECT_EQ(resampled->GetChannels().GetCount(), 2);

        // The same rate again keeps the copy it has.
        value.SetSampleRate(48000.0);
        EXPECT_EQ(DataOf(value), resampled);

        // Going back to the original rate shows the loaded object again rather than a copy
        // resampled twice.
        value.SetSampleRate(44100.0);
        EXPECT_EQ(DataOf(value), loaded);
        value.SetSampleRate(48000.0);
        // Checks that there is a copy again, not that it is the same object as before: the earlier
        // pointer may no longer be valid.
        ASSERT_NE(DataOf(value), nullptr);
        EXPECT_NE(DataOf(value), loaded);
        // A rate of 0.0 asks for no particular rate: the loaded data is shown, yet GetSampleRate
        // gives back the 0.0 that was set, not 44100.
        value.SetSampleRate(0.0);
        EXPECT_EQ(DataOf(value), loaded);
        EXPECT_EQ(value.GetSampleRate(), 0.0);
        // The loaded data itself is never changed.
        EXPECT_EQ(loaded->GetSampleRate(), 44100.0);
        EXPECT_EQ(loaded->GetSamplesCount(), 441);
    }

    TEST(AudioDataPropertyValueTest, FailedResamplingLeavesNoCurrentDataUntilTheNextChange)
    {
        CAudioData* loaded = NewTenMilliseconds();
        CAudioDataPropertyValue value(loaded, true);
        // No data can be made for a negative rate. The value then shows nothing instead of data at
        // the wrong rate, and keeps the loaded data, which the next valid rate brings back.
        value.SetSampleRate(-1.0);
        EXPECT_EQ(DataOf(value), nullptr);
        value.SetSampleRate(44100.0);
        EXPECT_EQ(DataOf(value), loaded);
    }

    TEST(AudioDataPropertyValueTest, SetAudioDataKeepsARequestedRateOnlyWhenFollowingIt)
    {
        CAudioDataPropertyValue following(NewTenMilliseconds(), true);
        following.SetSampleRate(48000.0);
        // One channel instead of two, so the channel count below tells that the copy was made from
        // the new data and not left over from the old.
        CAudioData* replacement = NewTenMilliseconds(1);
        following.SetAudioData(replacement);
        EXPECT_EQ(following.GetSampleRate(), 48000.0);
        ASSERT_NE(DataOf(following), nullptr);
        EXPECT_NE(DataOf(following), replacement);
        EXPECT_EQ(DataOf(following)->GetChannels().GetCount(), 1);

        CAudioDataPropertyValue fixed(NewTenMilliseconds(), false);
        // The fixed value takes a request too, but new data overrides it: the rate becomes 22050,
        // that of the new data, and the data is shown as it is.
        fixed.SetSampleRate(48000.0);
        auto other = MakeSeparate(1, 10, 22050.0);
        CAudioData* raw = other.release();
        fixed.SetAudioData(raw);
        EXPECT_EQ(fixed.GetSampleRate(), 22050.0);
        EXPECT_EQ(DataOf(fixed), raw);

        fixed.SetAudioData(nullptr);
        EXPECT_EQ(DataOf(fixed), nullptr);
    }

    TEST(AudioDataPropertyValueTest, ClonesShareTheSamples)
    {
        CAudioData* loaded = NewTenMilliseconds();
        CAudioDataPropertyValue value(loaded, true);
        std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
        // The same pointer in both values means that cloning adds an owner and copies no samples.
        EXPECT_EQ(DataOf(*clone), loaded);
        EXPECT_TRUE(clone->IsEqual(value));
        EXPECT_TRUE(value.IsEqual(*clone));

        value.SetSampleRate(48000.0);
        const IAudioData* resampled = DataOf(value);
        std::unique_ptr<IDynamicPropertyValue> resampledClone(value.Clone());
        // The resampled copy is shared as well, and the requested rate goes with it, so a clone
        // does not have to resample again.
        EXPECT_EQ(DataOf(*resampledClone), resampled);
        EXPECT_EQ(SampleRateOf(*resampledClone)->GetSampleRate(), 48000.0);

        // The shared data outlives the value it came from.
        const std::unique_ptr<IDynamicPropertyValue> survivor(value.Clone());
        // Clears the value's loaded data and its copy. The pointers kept above stay valid because
        // the clones still own both: the first clone the loaded data, the later two the copy.
        value.SetAudioData(nullptr);
        EXPECT_EQ(DataOf(*clone), loaded);
        EXPECT_EQ(DataOf(*survivor)->GetSamplesCount(), resampled->GetSamplesCount());
        TouchEverySample(*DataOf(*survivor));
    }

    TEST(AudioDataPropertyValueTest, EqualityComparesClassThenContent)
    {
        const CAudioDataPropertyValue empty;
        const CAudioDataPropertyValue otherEmpty(nullptr, false);
        const CAudioDataPropertyValue full(NewTenMilliseconds(), true);
        const CAudioDataPropertyValue sameContent(NewTenMilliseconds(), false);
        auto changed = MakeSeparate(2, 441, 44100.0);
        // The last sample of the last channel, so a comparison that stops early or looks at the
        // first channel alone would miss it.
        changed->m_channels[1].m_buffer[440] = 7.0f;
        const CAudioDataPropertyValue differentSample(changed.release(), true);
        const CAudioDataPropertyValue differentRate(MakeSeparate(2, 441, 48000.0).release(), true);
        const CAudioDataPropertyValue shorter(MakeSeparate(2, 440, 44100.0).release(), true);
        const CAudioDataPropertyValue layout(MakeInterleaved(2, 441, 44100.0).release(), true);
        // A value of another class that is empty as well, to show that two empty values of
        // different classes are not equal.
        const CEmptyDynamicPropertyValue foreign;

        EXPECT_TRUE(empty.IsEqual(otherEmpty));
        EXPECT_FALSE(empty.IsEqual(full));
        EXPECT_FALSE(full.IsEqual(empty));
        EXPECT_FALSE(empty.IsEqual(foreign));
        EXPECT_FALSE(full.IsEqual(foreign));
        // The auto-resampling flag differs here and does not count; neither does the sample layout
        // in the next check, separate against interleaved.
        EXPECT_TRUE(full.IsEqual(sameContent));
        EXPECT_TRUE(full.IsEqual(layout));
        EXPECT_FALSE(full.IsEqual(differentSample));
        EXPECT_FALSE(full.IsEqual(differentRate));
        EXPECT_FALSE(full.IsEqual(shorter));
    }

    TEST(AudioDataPropertyValueTest, StoresTheLoadedDataNeverTheResampledCopy)
    {
        CAudioDataPropertyValue value(NewTenMilliseconds(1), true);
        // The current data is now a copy at 48000, while the expected text below still has the 441
        // samples and the 44100 of the loaded data.
        value.SetSampleRate(48000.0);
        AttributeLogTest::CAttributeLog log;
        EXPECT_TRUE(value.SerializeTo(log));
        // One channel is stored as a single block: 441 samples * 4 bytes = 1764, with a step of 1
        // from offset 0. The rate goes through std::to_string as in the log, to get the same
        // decimals.
        EXPECT_EQ(log.m_Text, "autoResample=b:1;isNull=b:0;channelsCount=i:1;samplesCount=l:441;sampleRate=d:" +
                                  std::to_string(44100.0) +
                                  ";interleaved=b:1;samples=x:1764;audioChannel0Increment=i:1;"
                                  "audioChannel0Offset=i:0;");

        const CAudioDataPropertyValue empty;
        AttributeLogTest::CAttributeLog emptyLog;
        EXPECT_TRUE(empty.SerializeTo(emptyLog));
        // Nothing follows isNull when it is set.
        EXPECT_EQ(emptyLog.m_Text, "autoResample=b:1;isNull=b:1;");
    }

    TEST(AudioDataPropertyValueTest, ReadsBackThroughEveryDocument)
    {
        for (const Document& document : kDocuments)
        {
            CAudioDataPropertyValue stored(MakeInterleaved(2, 100, 44100.0).release(), false);
            // The target differs from what is stored in channel count, length and flag, so
            // anything the read leaves in place shows up below.
            CAudioDataPropertyValue read(NewTenMilliseconds(3), true);
            ASSERT_TRUE(document.pass([&](IWriteDataStream& s) { return stored.SerializeTo(s); },
                                      [&](const IReadDataStream& s) { return read.DeSerializeFrom(s); }))
                << document.name;
            EXPECT_TRUE(read.IsEqual(stored)) << document.name;
            ExpectSameAudio(*DataOf(stored), *DataOf(read));
            // The stored flag is false and replaces the target's true, so the rate interface is
            // gone.
            EXPECT_EQ(SampleRateOf(read), nullptr) << document.name;
            EXPECT_EQ(read.GetSampleRate(), 44100.0) << document.name;
        }
    }

    TEST(AudioDataPropertyValueTest, ReadingIntoAFollowingValueKeepsItsRequestedRate)
    {
        CAudioDataPropertyValue stored(NewTenMilliseconds(), true);
        CMemDataObject document;
        ASSERT_TRUE(stored.SerializeTo(document));

        CAudioDataPropertyValue following(MakeSeparate(1, 10, 22050.0).release(), true);
        // The request is made before the read. The stored data has 44100, so the read has to end
        // with resampling it to 48000 for the value to be consistent.
        following.SetSampleRate(48000.0);
        ASSERT_TRUE(following.DeSerializeFrom(document));
        EXPECT_EQ(following.GetSampleRate(), 48000.0);
        ASSERT_NE(DataOf(following), nullptr);
        EXPECT_EQ(DataOf(following)->GetSampleRate(), 48000.0);
        // Two channels come from the stored data; the value held one before.
        EXPECT_EQ(DataOf(following)->GetChannels().GetCount(), 2);
    }

    TEST(AudioDataPropertyValueTest, StoredEmptyValueEmptiesTheValueItIsReadInto)
    {
        CMemDataObject document;
        ASSERT_TRUE(CAudioDataPropertyValue().SerializeTo(document));
        // Made with the flag off, while the stored empty value has it on; the last check sees the
        // change.
        CAudioDataPropertyValue read(NewTenMilliseconds(), false);
        EXPECT_TRUE(read.DeSerializeFrom(document));
        EXPECT_EQ(DataOf(read), nullptr);
        EXPECT_TRUE(read.IsEqual(CAudioDataPropertyValue()));
        // The flag travels with the value.
        EXPECT_NE(SampleRateOf(read), nullptr);
    }

    TEST(AudioDataPropertyValueTest, FailedReadLeavesTheValueEmpty)
    {
        CAudioDataPropertyValue stored(NewTenMilliseconds(), true);
        // The first name is needed before any samples can be read. The second belongs to the
        // second channel, so its loss shows that a value with only part of its channels is not
        // kept.
        for (const char* missing : {"samplesCount", "audioChannel1Samples"})
        {
            CMemDataObject document;
            ASSERT_TRUE(stored.SerializeTo(document));
            document.RemoveAttribute(missing);
            CAudioDataPropertyValue read(NewTenMilliseconds(), true);
            EXPECT_FALSE(read.DeSerializeFrom(document)) << missing;
            EXPECT_EQ(DataOf(read), nullptr) << missing;
        }
    }

    TEST(AudioDataPropertyValueTest, MissingFlagsCountOnlyWhenNoDataIsRead)
    {
        CAudioDataPropertyValue stored(NewTenMilliseconds(), true);
        for (const char* missing : {"isNull", "autoResample"})
        {
            CMemDataObject document;
            ASSERT_TRUE(stored.SerializeTo(document));
            document.RemoveAttribute(missing);
            // A value with data expects data: what is read decides.
            CAudioDataPropertyValue full(NewTenMilliseconds(1), true);
            // The value already holds one channel, and the read replaces it with the stored two
            // even though a flag is missing.
            EXPECT_TRUE(full.DeSerializeFrom(document)) << missing;
            EXPECT_TRUE(full.IsEqual(stored)) << missing;
            // An empty value without the stored flag stays empty, and that is a failure.
            CAudioDataPropertyValue empty;
            // The comparison gives false for "isNull" and true for "autoResample": the missing
            // null flag makes the read fail, whereas without the other flag the value just reads
            // its data.
            EXPECT_EQ(empty.DeSerializeFrom(document), std::strcmp(missing, "isNull") != 0) << missing;
        }
    }

    TEST(AudioDataPropertyValueTest, IncrementalReadOfNothingKeepsTheData)
    {
        // A second set of the same samples to compare with, as the value owns the first.
        const auto reference = MakeSeparate(2, 441, 44100.0);
        CAudioDataPropertyValue value(NewTenMilliseconds(), true);
        const CMemDataObject empty;
        // Seen through the incremental view, a missing attribute means "unchanged" rather than an
        // error, so a document without attributes is read with success and leaves both data and
        // flag alone.
        const MemDataTest::CIncrementalView view(empty);
        EXPECT_TRUE(value.DeSerializeFrom(view));
        ASSERT_NE(DataOf(value), nullptr);
        ExpectSameAudio(*reference, *DataOf(value));
        EXPECT_NE(SampleRateOf(value), nullptr);
    }

    TEST(AudioDataPropertyValueTest, CopiesOnOtherThreadsKeepTheSharedDataAlive)
    {
        auto value = std::make_unique<CAudioDataPropertyValue>(NewTenMilliseconds(), true);
        // Makes the resampled copy before cloning, so the four clones share it along with the
        // loaded data.
        value->SetSampleRate(48000.0);
        std::vector<std::unique_ptr<IDynamicPropertyValue>> copies;
        for (int i = 0; i < 4; ++i)
            copies.emplace_back(value->Clone());
        // The original goes before the threads start; from here on the clones alone keep the data
        // alive.
        value.reset();
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (auto& copy : copies)
            threads.emplace_back([&failures, held = std::move(copy)]() mutable {
                for (int round = 0; round < 200; ++round)
                {
                    // Adds and drops an owner of the shared data 200 times per thread while the
                    // three others do the same. A count that is not atomic could free the data too
                    // early or not at all.
                    std::unique_ptr<IDynamicPropertyValue> again(held->Clone());
                    const IAudioData* data = DataOf(*again);
                    if (data == nullptr || data->GetSampleRate() != 48000.0)
                        ++failures;
                }
                // Whichever thread gets here last releases the data, so the release can happen on
                // any of the four.
                held.reset();
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0);
    }

    // A temporary folder of the test's own, removed with everything in it.
    class TemporaryFolder
    {
    public:
        TemporaryFolder()
        {
            // This is null outside a running test, so a folder has to be created inside a test
            // body. The test's name and the process number keep tests that run at the same time
            // out of each other's folder.
            const auto* info = testing::UnitTest::GetInstance()->current_test_info();
            m_Path = std::filesystem::temp_directory_path() /
                     ("pellam-audio-data-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
            std::filesystem::create_directories(m_Path);
        }
        ~TemporaryFolder()
        {
            std::error_code ignored;
            // The form with an error code does not throw, which matters in a destructor; a folder
            // that cannot be removed does not fail the test.
            std::filesystem::remove_all(m_Path, ignored);
        }
        // Only builds the path; the file need not exist, which the tests for missing files rely
        // on.
        std::string File(const char* name) const { return (m_Path / name).string(); }

    private:
        std::filesystem::path m_Path;
    };

    // Notes the values that a loader reports, in order. It does not own them: the caller of Load
    // does, so the pointers are good for comparing as long as that result lives.
    class CCreatedValues : public Pellam::Core::TIArgCommand<IDynamicPropertyValue*>
    {
    public:
        void Execute(IDynamicPropertyValue* value) override { m_Values.push_back(value); }
        std::vector<IDynamicPropertyValue*> m_Values;
    };

    TEST(AudioFilePropertyLoaderTest, LoadsAFileAtItsOwnRateAndTellsTheCallback)
    {
        const TemporaryFolder folder;
        const std::string path = folder.File("take.WAV");
        // A rate that neither loader should change: the resampling one also gives the data at the
        // file's own rate until another is requested.
        const auto data = MakeSeparate(2, 300, 32000.0);
        ASSERT_TRUE(SaveAudioDataAsWav(path.c_str(), *data));

        CAudioFilePropertyLoader resampling;
        CAudioFilePropertyLoaderNoResample fixed;
        IDynamicPropertyValueLoader* loaders[] = {&resampling, &fixed};
        for (IDynamicPropertyValueLoader* loader : loaders)
        {
            CCreatedValues created;
            std::unique_ptr<IDynamicPropertyValue> value(loader->Load(path.c_str(), &created));
            ASSERT_NE(value, nullptr);
            ASSERT_EQ(created.m_Values.size(), 1u);
            // The callback gets the very object that Load returns, once per load.
            EXPECT_EQ(created.m_Values[0], value.get());
            ASSERT_NE(DataOf(*value), nullptr);
            ExpectSameAudio(*data, *DataOf(*value));
            // The one difference between the two loaders: only values from the resampling loader
            // answer the rate interface.
            EXPECT_EQ(SampleRateOf(*value) != nullptr, loader == &resampling);

            // The callback is optional.
            std::unique_ptr<IDynamicPropertyValue> quiet(loader->Load(path.c_str(), nullptr));
            EXPECT_NE(quiet, nullptr);

            CCreatedValues none;
            // A missing file and a null path both give null, and the callback is not told about
            // either.
            EXPECT_EQ(loader->Load(folder.File("missing.wav").c_str(), &none), nullptr);
            EXPECT_EQ(loader->Load(nullptr, &none), nullptr);
            EXPECT_TRUE(none.m_Values.empty());
        }
    }

    TEST(AudioFilePropertyLoaderTest, NamedFactoryMakesItsLoaderOnlyForItsNameAndInterface)
    {
        const char* loaderID = TTypeInfo<IDynamicPropertyValueLoader>::s_TypeID;
        const TClassObjectFactory<IDynamicPropertyValueLoader, CAudioFilePropertyLoader> factory("wav_file_loader");
        // The name and the interface both have to match. The name is compared with letter case, so
        // "WAV_file_loader" is refused, and a null for either one gives null.
        EXPECT_EQ(factory.CreateObject("wav_file_loader", TTypeInfo<IDynamicPropertyValue>::s_TypeID, nullptr),
                  nullptr);
        EXPECT_EQ(factory.CreateObject("flac_file_loader", loaderID, nullptr), nullptr);
        EXPECT_EQ(factory.CreateObject("WAV_file_loader", loaderID, nullptr), nullptr);
        EXPECT_EQ(factory.CreateObject(nullptr, loaderID, nullptr), nullptr);
        EXPECT_EQ(factory.CreateObject("wav_file_loader", nullptr, nullptr), nullptr);
        EXPECT_EQ(factory.CreateNamesIterator(), nullptr);

        void* made = factory.CreateObject("wav_file_loader", loaderID, nullptr);
        ASSERT_NE(made, nullptr);
        // The untyped pointer has to be cast to the interface it was made for first; only then can
        // dynamic_cast find the class behind it.
        EXPECT_NE(dynamic_cast<CAudioFilePropertyLoader*>(static_cast<IDynamicPropertyValueLoader*>(made)), nullptr);
        // With the wrong interface the object is refused and left alone, so it is still there for
        // the next call to delete.
        EXPECT_FALSE(factory.DeleteObject(made, TTypeInfo<IDynamicPropertyValue>::s_TypeID));
        EXPECT_TRUE(factory.DeleteObject(made, loaderID));

        // The clone answers to the same name and can make and delete loaders by itself.
        const std::unique_ptr<IClonableNamedObjectsFactory> clone(factory.Clone());
        void* fromClone = clone->CreateObject("wav_file_loader", loaderID, nullptr);
        EXPECT_NE(fromClone, nullptr);
        EXPECT_TRUE(clone->DeleteObject(fromClone, loaderID));
    }

    TEST(AudioFilePropertyLoaderTest, RegistersOneLoaderPerExtensionInOrder)
    {
        const char* loaderID = TTypeInfo<IDynamicPropertyValueLoader>::s_TypeID;
        const char* expected[] = {"wav_file_loader", "flac_file_loader", "mp3_file_loader", "aiff_file_loader",
                                  "aif_file_loader"};
        for (const bool resample : {true, false})
        {
            // New metadata for each round, so that factories from the round before cannot answer.
            CMTSharedMetadata metadata;
            AddAudioFileLoaderFactories(metadata, resample);
            for (std::size_t i = 0; i < 5; ++i)
            {
                // The order of the public name table is part of the check: entry i has to be the
                // i-th expected name.
                EXPECT_STREQ(kAudioFileLoaderNames[i], expected[i]);
                std::unique_ptr<IDynamicPropertyValueLoader> loader(
                    static_cast<IDynamicPropertyValueLoader*>(metadata.CreateObject(expected[i], loaderID, nullptr)));
                ASSERT_NE(loader, nullptr) << expected[i];
                // The flag picks the class for all five names. Both classes are tested, so a
                // loader that derived from the other one would be noticed.
                EXPECT_EQ(dynamic_cast<CAudioFilePropertyLoader*>(loader.get()) != nullptr, resample);
                EXPECT_EQ(dynamic_cast<CAudioFilePropertyLoaderNoResample*>(loader.get()) != nullptr, !resample);
            }
            EXPECT_EQ(metadata.CreateObject("ogg_file_loader", loaderID, nullptr), nullptr);
        }
    }

    TEST(AudioFilePropertyLoaderTest, CustomPropertyLoadsAFileThroughTheLoaderOfItsExtension)
    {
        const TemporaryFolder folder;
        // The extension is in capitals, while the factory below answers only to "wav_file_loader"
        // in lower case, so the load works only if the extension is lowered before the name is
        // built from it.
        const std::string path = folder.File("Impulse.WAV");
        const auto data = MakeSeparate(1, 64, 48000.0);
        ASSERT_TRUE(SaveAudioDataAsWav(path.c_str(), *data));

        CCaptureCustomProperty property;
        const TClassObjectFactory<IDynamicPropertyValueLoader, CAudioFilePropertyLoaderNoResample> metadata(
            "wav_file_loader");
        // The property finds its loaders through the metadata. Here a single factory stands in for
        // it, so wav is the one extension that can be loaded.
        property.GetWritableInfo().SetMetadata(&metadata);
        CCustomPropertyFileLoader loader(&property, nullptr);
        ASSERT_TRUE(loader.Load(path.c_str()));
        // The loaded value is now held by the property, and the samples are compared with those
        // written to the file.
        const IDynamicPropertyValue& held = property.GetValue();
        ASSERT_NE(DataOf(held), nullptr);
        ExpectSameAudio(*data, *DataOf(held));
        EXPECT_FALSE(loader.Load(folder.File("other.flac").c_str()));
    }
} // namespace AudioDataPropertyValueTest
