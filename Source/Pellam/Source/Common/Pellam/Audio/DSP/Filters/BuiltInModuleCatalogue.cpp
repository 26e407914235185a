/*
 * Binds each catalogue row to the code that registers, unloads and reports one module, and runs
 * the registrations. RegisterBuiltInModules walks a constant table of steps; a step enters the
 * once-only guard of TBuiltInModuleRegistration, which calls back into
 * RunBuiltInModuleRegistration with that row's MakeFactory. The outcome stays in a static record
 * that belongs to the row's type, where the exit handler and GetBuiltInModuleRegistration find it
 * later. The row number is the sole link between the table of names and identifiers and the table
 * of module types, so both must keep the same order.
 */
#include "Pellam/Audio/DSP/Filters/BuiltInModuleCatalogue.h"

#include "Pellam/Audio/DSP/Filters/CAudioPlayer.h"
#include "Pellam/Audio/DSP/Filters/CBandFilter.h"
#include "Pellam/Audio/DSP/Filters/CCombFilter.h"
#include "Pellam/Audio/DSP/Filters/CCombFilterIIR.h"
#include "Pellam/Audio/DSP/Filters/CCompressorWithMakeUp.h"
#include "Pellam/Audio/DSP/Filters/CConvolver.h"
#include "Pellam/Audio/DSP/Filters/CEcho.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CLevel.h"
#include "Pellam/Audio/DSP/Filters/CMSEncoder.h"
#include "Pellam/Audio/DSP/Filters/CMicroEQ.h"
#include "Pellam/Audio/DSP/Filters/CMultiTapDelay.h"
#include "Pellam/Audio/DSP/Filters/CMuteFilter.h"
#include "Pellam/Audio/DSP/Filters/CPhaseShifter.h"
#include "Pellam/Audio/DSP/Filters/CPitchBender.h"
#include "Pellam/Audio/DSP/Filters/CQuorraWah.h"
#include "Pellam/Audio/DSP/Filters/CResonantHighPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CResonantLowPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleAutoFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleBitCrusher.h"
#include "Pellam/Audio/DSP/Filters/CSimpleChorus.h"
#include "Pellam/Audio/DSP/Filters/CSimpleDucker.h"
#include "Pellam/Audio/DSP/Filters/CSimpleEQ.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFDNReverb.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFlanger.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFrequencyShifter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleGate.h"
#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizer.h"
#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizerMultiMono.h"
#include "Pellam/Audio/DSP/Filters/CSimpleMultiModeFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimplePan.h"
#include "Pellam/Audio/DSP/Filters/CSimplePhaser.h"
#include "Pellam/Audio/DSP/Filters/CSimplePitchShifter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleStereoStrip.h"
#include "Pellam/Audio/DSP/Filters/CSimpleTremolo.h"
#include "Pellam/Audio/DSP/Filters/CWaveShaperWithFilter.h"
#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"
#include "Pellam/Audio/Plugin/SharedAudioPluginFactory.h"
#include "Pellam/Core/RunAtExit.h"
#include "Pellam/Runtime/CObjectsFactory.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace Pellam::Audio::Plugin
{
    // The position in this table is the Row argument used in kEntries, so inserting or moving a
    // line here shifts the meaning of the later numbers there and must be matched in both tables.
    // Plug-in names are not unique: rows 28 and 29 are both "Harmonizer" and differ by class
    // identifier, which is what the registry is given. A row too many fails to compile, but a
    // missing one compiles and leaves null strings at the end.
    const CBuiltInModuleRow kBuiltInModuleRows[kBuiltInModulesCount] = {
        {"Chorus", "{CB42E04B-F771-4880-82AC-57A284CDB8D0}"},
        {"Flanger", "{5ADB5561-B9AA-473B-BA5B-4D300F352D35}"},
        {"Tremolo", "{0B946F98-05E6-4973-A308-4A55BD64BEAB}"},
        {"Sweep Filter", "{F2B5C669-0630-438B-A6EF-2CB3BDE255C7}"},
        {"Phaser", "{1E26DE21-7494-4F09-A628-201B44DA3FBA}"},
        {"LP Filter", "{EB4EC801-CB38-42DA-A28C-C38656960246}"},
        {"HP Filter", "{B33F47AE-1E7E-4CAF-A4C2-1ACED596164D}"},
        {"BP Filter", "{C1BAF8FC-F5CF-4217-BD04-32B802E7CE95}"},
        {"Filter", "{6810EFEE-7C1D-4EAF-80AF-FBA785990C51}"},
        {"Phase Shifter", "{6E3607C8-3026-4FC6-8762-80D5D294DA43}"},
        {"EQ", "{1AD8E4DB-AABD-4E69-972A-124558AB5ED3}"},
        {"Micro EQ", "{91F631A6-407F-4D4E-BC3A-4EA47024D455}"},
        {"Level", "{73303067-352C-4BCE-9ED8-E23511221F4C}"},
        {"Comb Filter", "{39B8E858-55B5-4E81-B60D-9102F8C45FB9}"},
        {"Comb Filter IIR", "{89F4501D-8CE2-469F-8AF7-4D7BC9BFE44E}"},
        {"MS Encode", "{C2ECC26B-2F00-4B88-BD15-E248B563D80F}"},
        {"MS Decode", "{D0F7DC29-4179-475B-807A-846D2C2D4ED1}"},
        {"Pan", "{13C22791-7711-4226-860D-9A11C85B5B3E}"},
        {"Stereo Strip", "{2685CC17-92C9-412D-858F-DECDF21689AE}"},
        {"Gain", "{6975E4CA-410C-48A8-BE71-1815302743C8}"},
        {"Mute", "{C5C1125E-D79A-41C9-9830-31310661BD75}"},
        {"Compressor", "{8062F711-6BE7-4F6A-85CD-C0A71794F225}"},
        {"Gate", "{73EFC0D3-20C1-41D8-B48D-19BEB23F8C69}"},
        {"Ducker", "{80D6A1AC-8230-4EF4-8B81-2A8C4B3A9D64}"},
        {"Bit Crusher", "{CC4F3247-23D4-468E-B6E6-C8C0ACD45C72}"},
        {"Wave Shaper", "{DCFE8E7D-52C7-410A-A65A-5C8F367890FC}"},
        {"Freq Shifter", "{FE181886-3B1B-4878-9350-1EDDEAF540A6}"},
        {"Pitch Shifter", "{8EFEEA2C-223F-4EA2-9839-27AA4C2771D8}"},
        {"Harmonizer", "{A78C62F9-51FF-471C-A7DA-59C04D590F4A}"},
        {"Harmonizer", "{C4987E3B-2ECA-47A0-9BE5-1EF448EECFD6}"},
        {"Pitch Bender", "{83D3D1F2-0378-408D-A9E9-2438554BA070}"},
        {"Quorra Wah", "{8C480540-F857-4EEE-80CA-F98DDFB7EA98}"},
        {"Echo", "{6D7CEC42-D610-4006-AAF3-71E446A82022}"},
        {"Reverb", "{74B23332-66DA-47B6-886D-74A832F21900}"},
        {"MultiTap Delay", "{6EDD6A47-3D5E-41C9-A190-CC3BBD839AEF}"},
        {"Audio Player", "{4F8068AB-8D29-40CB-BFB8-A3CA0CF35ADB}"},
        {"Convolver", "{86DDD905-0FF9-4F60-94FA-1D59513D9F56}"},
    };

    namespace BuiltInModuleCatalogueDetail
    {
        // Registering and unregistering both take the interface half of the registry key from
        // here, so the two calls cannot disagree about it.
        const char* AudioPluginInterfaceID()
        {
            return Runtime::TTypeInfo<IAudioPlugin>::s_TypeID;
        }

        namespace Filters = DSP::Filters;

        // What the catalogue keeps of a row with a module.
        struct CBuiltInModuleEntry
        {
            // Plain function pointers give rows of different template types one common type and
            // let the table be a compile-time constant. The three pointers of an entry must come
            // from the same row type, because they work on that type's static registration record.
            BuiltInModuleStep step;
            void (*unload)();
            const CBuiltInModuleRegistration& (*registration)();
        };

        // Flags of every built-in module's factory: the shared layout, with the module's user folders.
        constexpr int kFactoryFlags = 0;

        // One row with a module: its factory builds Module from what MakeArgs makes of the channel count, or with
        // its default constructor when CreateArgs is void.
        template <int Row, class Module, class CreateArgs, CreateArgs (*MakeArgs)(int)> struct TModuleRow
        {
            // GetRow and MakeFactory are the two members that TBuiltInModuleRegistration requires
            // of its row type.
            static const CBuiltInModuleRow& GetRow() { return kBuiltInModuleRows[Row]; }

            // MakeArgs runs here, when the factory is made, and not when a module is created
            // later. The caller owns the returned factory.
            static Runtime::IObjectFactory* MakeFactory(const char* classID, const CPackageInfo& package,
                                                        int channelsCount)
            {
                return new SharedAudioPluginFactory<Module, CreateArgs>(classID, package, MakeArgs(channelsCount),
                                                                        kFactoryFlags);
            }

            static bool Step(const char* packageName, int channelsCount)
            {
                // Passing the row type itself gives this row its own once-only guard and its own
                // record. Since Row is part of the type, two rows built on the same Module would
                // still stay apart.
                return TBuiltInModuleRegistration<TModuleRow>::RegisterBuiltInModuleFactory(packageName, channelsCount);
            }

            // This takes addresses only; nothing is registered until Step is called.
            static constexpr CBuiltInModuleEntry kEntry = {&Step, &TBuiltInModuleRegistration<TModuleRow>::Unload,
                                                           &TBuiltInModuleRegistration<TModuleRow>::GetRegistration};
        };

        // A module built by its default constructor, whatever the channel count.
        template <int Row, class Module> struct TDefaultModuleRow
        {
            static const CBuiltInModuleRow& GetRow() { return kBuiltInModuleRows[Row]; }

            // The channel count is accepted because BuiltInModuleFactoryMaker has it in its
            // signature, and is then ignored.
            static Runtime::IObjectFactory* MakeFactory(const char* classID, const CPackageInfo& package, int)
            {
                // With void as CreateArgs the factory is constructed without a creation argument,
                // so the parameter list differs from the one in TModuleRow. That is why these rows
                // have a template of their own.
                return new SharedAudioPluginFactory<Module, void>(classID, package, kFactoryFlags);
            }

            static bool Step(const char* packageName, int channelsCount)
            {
                return TBuiltInModuleRegistration<TDefaultModuleRow>::RegisterBuiltInModuleFactory(packageName,
                                                                                                   channelsCount);
            }

            static constexpr CBuiltInModuleEntry kEntry = {
                &Step, &TBuiltInModuleRegistration<TDefaultModuleRow>::Unload,
                &TBuiltInModuleRegistration<TDefaultModuleRow>::GetRegistration};
        };

        // The identity maker, for modules whose creation argument is the channel count itself. It
        // exists because TModuleRow needs a function to name as its MakeArgs parameter.
        int ChannelsCount(int channelsCount)
        {
            return channelsCount;
        }

        // Works for a record type that is default-constructible and has a channelsCount member.
        // The other fields stay as the record's default construction leaves them, so a module that
        // needs different limits gets a maker of its own, as below.
        template <class TRecord> TRecord ChannelsRecord(int channelsCount)
        {
            TRecord record;
            record.channelsCount = channelsCount;
            return record;
        }

        // Fixes the range at -40 to 40 on top of the channel count. Read as a printf pattern, the
        // format writes the sign for positive values too, with one decimal: 6 becomes +6.0.
        Filters::CGain::Create GainRecord(int channelsCount)
        {
            Filters::CGain::Create create;
            create.channelsCount = channelsCount;
            create.minGain = -40.0;
            create.maxGain = 40.0;
            create.format = "%+.1f";
            return create;
        }

        // The catalogue's EQ has three peak bands.
        Filters::CSimpleEQ::Create EQRecord(int channelsCount)
        {
            Filters::CSimpleEQ::Create create;
            create.channelsCount = channelsCount;
            create.bandsCount = 3;
            return create;
        }

        // The delay limit is set separately from that of MultiTapDelayRecord, 8000 here against
        // 5000 there, so changing one does not affect the other.
        Filters::CEcho::Settings EchoRecord(int channelsCount)
        {
            Filters::CEcho::Settings settings;
            settings.channelsCount = channelsCount;
            settings.maxDelay = 8000.0;
            return settings;
        }

        // Both limits are fixed for the catalogue; callers of RegisterBuiltInModules can vary
        // nothing but the channel count.
        Filters::CMultiTapDelay::Create MultiTapDelayRecord(int channelsCount)
        {
            Filters::CMultiTapDelay::Create create;
            create.channelsCount = channelsCount;
            create.maxRepeats = 8;
            create.maxDelay = 5000.0;
            return create;
        }

        // Short forms for the two common cases, a bare channel count and a record in which just
        // the channel count is set. TModuleRow is spelled out where the record needs more, in rows
        // 10, 19, 32 and 34.
        template <int Row, class Module> using TChannelsRow = TModuleRow<Row, Module, int, &ChannelsCount>;
        template <int Row, class Module, class TRecord>
        using TRecordRow = TModuleRow<Row, Module, TRecord, &ChannelsRecord<TRecord>>;

        // Each row in row order.
        constexpr CBuiltInModuleEntry kEntries[kBuiltInModulesCount] = {
            TRecordRow<0, Filters::CSimpleChorus, Filters::CSimpleChorus::Config>::kEntry,
            TRecordRow<1, Filters::CSimpleFlanger, Filters::CSimpleFlanger::Config>::kEntry,
            TRecordRow<2, Filters::CSimpleTremolo, Filters::CSimpleTremolo::Config>::kEntry,
            TRecordRow<3, Filters::CSimpleAutoFilter, Filters::CSimpleAutoFilter::Config>::kEntry,
            TRecordRow<4, Filters::CSimplePhaser, Filters::CSimplePhaser::Config>::kEntry,
            TRecordRow<5, Filters::CResonantLowPassFilter, Filters::CBiquadFilter::Create>::kEntry,
            TRecordRow<6, Filters::CResonantHighPassFilter, Filters::CBiquadFilter::Create>::kEntry,
            TRecordRow<7, Filters::CBandFilter, Filters::CBiquadFilter::Create>::kEntry,
            TRecordRow<8, Filters::CSimpleMultiModeFilter, Filters::CBiquadFilter::Create>::kEntry,
            TChannelsRow<9, ::CPhaseShifter>::kEntry,
            TModuleRow<10, Filters::CSimpleEQ, Filters::CSimpleEQ::Create, &EQRecord>::kEntry,
            TChannelsRow<11, ::CMicroEQ>::kEntry,
            TChannelsRow<12, Filters::CLevel>::kEntry,
            TRecordRow<13, Filters::CCombFilter, Filters::CCombFilter::Config>::kEntry,
            TRecordRow<14, Filters::CCombFilterIIR, Filters::CCombFilterIIR::Config>::kEntry,
            TDefaultModuleRow<15, Filters::CMSEncoder>::kEntry,
            TDefaultModuleRow<16, Filters::CMSDecoder>::kEntry,
            TDefaultModuleRow<17, Filters::CSimplePan>::kEntry,
            TDefaultModuleRow<18, Filters::CSimpleStereoStrip>::kEntry,
            TModuleRow<19, Filters::CGain, Filters::CGain::Create, &GainRecord>::kEntry,
            TChannelsRow<20, Filters::CMuteFilter>::kEntry,
            TChannelsRow<21, ::CCompressorWithMakeUp>::kEntry,
            TRecordRow<22, Filters::CSimpleGate, Filters::CSimpleGate::Create>::kEntry,
            TRecordRow<23, Filters::CSimpleDucker, Filters::CSimpleDucker::Create>::kEntry,
            TChannelsRow<24, Filters::CSimpleBitCrusher>::kEntry,
            TChannelsRow<25, ::CWaveShaperWithFilter>::kEntry,
            TChannelsRow<26, Filters::CSimpleFrequencyShifter>::kEntry,
            TChannelsRow<27, Filters::CSimplePitchShifter>::kEntry,
            TChannelsRow<28, Filters::CSimpleHarmonizer>::kEntry,
            TChannelsRow<29, Filters::CSimpleHarmonizerMultiMono>::kEntry,
            TChannelsRow<30, Filters::CPitchBender>::kEntry,
            TChannelsRow<31, Filters::CQuorraWah>::kEntry,
            TModuleRow<32, Filters::CEcho, Filters::CEcho::Settings, &EchoRecord>::kEntry,
            TChannelsRow<33, Filters::CSimpleFDNReverb>::kEntry,
            TModuleRow<34, Filters::CMultiTapDelay, Filters::CMultiTapDelay::Create, &MultiTapDelayRecord>::kEntry,
            TChannelsRow<35, Filters::CAudioPlayer>::kEntry,
            TChannelsRow<36, Filters::CConvolver>::kEntry,
        };

        // RegisterBuiltInModuleSteps takes a contiguous array of step pointers, while kEntries
        // holds three pointers per row, so the step column is copied out here. The index is kept:
        // kSteps[i] belongs to row i.
        constexpr std::array<BuiltInModuleStep, kBuiltInModulesCount> MakeSteps()
        {
            std::array<BuiltInModuleStep, kBuiltInModulesCount> steps{};
            for (int i = 0; i < kBuiltInModulesCount; ++i)
                steps[static_cast<std::size_t>(i)] = kEntries[i].step;
            return steps;
        }

        // Evaluated at compile time, so the table is complete before any dynamic initialisation
        // runs and does not depend on the order in which static objects are set up.
        constexpr std::array<BuiltInModuleStep, kBuiltInModulesCount> kSteps = MakeSteps();
    } // namespace BuiltInModuleCatalogueDetail

    // Runs inside the initialiser of a function-local static. An exception that leaves it
    // therefore does not count as the one run, and the next call of the step tries again.
    void RunBuiltInModuleRegistration(CBuiltInModuleRegistration& registration, const CBuiltInModuleRow& row,
                                      BuiltInModuleFactoryMaker maker, const char* packageName, int channelsCount,
                                      void (*exitHandler)())
    {
        // Owns the factory until the registry has accepted it. If the pair is refused, the pointer
        // still holds it on return and deletes it.
        std::unique_ptr<Runtime::IObjectFactory> factory;
        {
            // The factory keeps its own copy.
            const CPackageInfo package(kBuiltInModulesMaker, packageName, row.pluginName);
            // A maker that returns null leaves the pointer empty; registration is then skipped
            // below and the record's factory stays null.
            factory.reset(maker(row.classID, package, channelsCount));
        }
        // Stored before the outcome is known, so the record names its class identifier even when
        // registration is refused.
        registration.classID = row.classID;
        // The null test comes first so that an empty pointer never reaches the registry. The
        // registry is handed the raw pointer while the local one still owns it; ownership is given
        // up only after a true answer, and the non-null factory in the record is what makes the
        // step report success.
        if (factory != nullptr &&
            Runtime::RegisterObjectFactory(row.classID, BuiltInModuleCatalogueDetail::AudioPluginInterfaceID(),
                                           factory.get()))
            registration.factory = factory.release();
        // The handler takes no arguments, which is why each row type supplies its own static
        // Unload bound to its own record.
        Core::RunAtExit(exitHandler);
    }

    void UnregisterBuiltInModuleFactory(CBuiltInModuleRegistration* registration)
    {
        if (registration == nullptr)
            return;
        // The stored factory goes along with the pair so that the call can tell this
        // registration's factory from another one held under the same identifiers.
        Runtime::UnregisterOwnObjectFactory(
            registration->classID, BuiltInModuleCatalogueDetail::AudioPluginInterfaceID(), registration->factory);
    }

    // With a count of 0 no step runs and the answer is true.
    bool RegisterBuiltInModuleSteps(const BuiltInModuleStep* steps, int count, const char* packageName,
                                    int channelsCount)
    {
        bool all = true;
        for (int i = 0; i < count; ++i)
        {
            // The null test guards the call. For steps A, null, C where A and C succeed, C still
            // runs and the result is false.
            const bool registered = steps[i] != nullptr && steps[i](packageName, channelsCount);
            // The step has already been called on the line before, so an earlier failure in all
            // cannot short-circuit it away.
            all = registered && all;
        }
        return all;
    }

    // Reads the constant table and registers nothing. Valid rows are 0 to 36; -1 and 37 both give
    // null.
    BuiltInModuleUnloader GetBuiltInModuleUnloader(int row)
    {
        if (row < 0 || row >= kBuiltInModulesCount)
            return nullptr;
        return BuiltInModuleCatalogueDetail::kEntries[row].unload;
    }

    // A non-null result does not mean that the module is registered: the record exists from
    // program start with both fields null. Callers must look at its factory field.
    const CBuiltInModuleRegistration* GetBuiltInModuleRegistration(int row)
    {
        // The range test has to stand first, since the second condition indexes the table with
        // row.
        if (row < 0 || row >= kBuiltInModulesCount ||
            BuiltInModuleCatalogueDetail::kEntries[row].registration == nullptr)
            return nullptr;
        // The accessor returns a reference to a static record, so the address stays the same for
        // the whole run and shows a registration made after this call.
        return &BuiltInModuleCatalogueDetail::kEntries[row].registration();
    }

    bool RegisterBuiltInModules(const char* packageName, int channelsCount)
    {
        // For row 19 and 2 channels, kSteps[19] calls TModuleRow's Step for CGain; on the first
        // call the guard runs RunBuiltInModuleRegistration, whose maker builds the factory from
        // GainRecord(2) and registers it under row 19's identifier. A repeated call passes through
        // the same steps but just reads the records, so it reports the first outcome again,
        // including a refusal.
        return RegisterBuiltInModuleSteps(BuiltInModuleCatalogueDetail::kSteps.data(), kBuiltInModulesCount,
                                          packageName, channelsCount);
    }
} // namespace Pellam::Audio::Plugin
