/*
 * Checks how a process group turns a product record and its channel layouts into the effect types
 * offered to a host. Small helpers build bus layouts and flatten the created types into plain
 * values that can be compared and printed. The tests cover the pieces first, stem formats and name
 * lists, and then whole groups, whose types exist only after Initialize. The last test goes
 * through the exported factory and counts how often the product's DSP object is built.
 */
#include "RTASPluginTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "PellamExt/RTASPlugin/CRTASProcessGroup.h"
#include "Platform/RTAS/CEffectType.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ProcessGroupTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace RTAS = Pellam::Platform::RTAS;
    using PellamExt::RTASPlugin::CRTASProcessGroup;
    using RTASPluginTestSupport::Code;

    // Builds a layout from channel counts alone. The first bus on either side is named "Main" and
    // the later ones "Side Chain" or "Aux", so {1, 1} as input means a mono main bus with a mono
    // side chain.
    DSP::CIOConfiguration Buses(std::initializer_list<int> inputBuses, std::initializer_list<int> outputBuses)
    {
        std::vector<DSP::CBusInfo> in;
        std::vector<DSP::CBusInfo> out;
        for (int channels : inputBuses)
            in.emplace_back(in.empty() ? "Main" : "Side Chain", channels);
        for (int channels : outputBuses)
            out.emplace_back(out.empty() ? "Main" : "Aux", channels);
        return DSP::CIOConfiguration(static_cast<int>(in.size()), static_cast<int>(out.size()), in.data(), out.data(),
                                     "");
    }

    // The records are static, so the returned reference stays valid for the whole run. They differ
    // only in the product number, and any argument other than 14 selects the one with number 7.
    const DSP::CFilterProductInfo& Record(int number = 14)
    {
        static const DSP::CFilterProductInfo records[] = {
            DSP::CFilterProductInfo("Quenmar", "Test Product (Stereo)", "1.0", "", "", 14, "Test Prod (Stereo)"),
            DSP::CFilterProductInfo("Quenmar", "Test Product (Stereo)", "1.0", "", "", 7, "Test Prod (Stereo)")};
        return number == 14 ? records[0] : records[1];
    }

    // The parts of an effect type that the layout decides, held by value so that expected lists
    // can be written inline.
    struct SType
    {
        std::string id;
        int inputStem;
        int outputStem;
    };

    // Reads the code from its highest byte down, so 0x30303130 gives "0010".
    std::string CodeText(std::uint32_t code)
    {
        return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                static_cast<char>(code)};
    }

    // Keeps the group's own order, so comparing the result also checks the order in which types
    // are offered.
    std::vector<SType> TypesOf(const CRTASProcessGroup& group)
    {
        std::vector<SType> types;
        for (int i = 0; i < group.GetNumTypes(); ++i)
        {
            const RTAS::CEffectType* type = group.GetType(i);
            types.push_back({CodeText(type->GetTypeID()), type->GetInputStemFormat(), type->GetOutputStemFormat()});
        }
        return types;
    }

    // Lives in the same namespace as SType, so that the comparison of two vectors inside the test
    // library finds it by argument-dependent lookup. PrintTo is found the same way.
    bool operator==(const SType& a, const SType& b)
    {
        return a.id == b.id && a.inputStem == b.inputStem && a.outputStem == b.outputStem;
    }

    void PrintTo(const SType& type, std::ostream* out)
    {
        *out << "'" << type.id << "' " << type.inputStem << "/" << type.outputStem;
    }

    // Splits at line breaks and keeps empty pieces: "a\nb" gives two lines, an empty text gives
    // one empty line, and a trailing break adds an empty last line. Counting the result therefore
    // counts the names in a list.
    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::string::size_type start = 0;
        while (true)
        {
            const std::string::size_type end = text.find('\n', start);
            // Without a further break, end is npos and the length is far too large, but substr
            // stops at the end of the text.
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                return lines;
            start = end + 1;
        }
    }

    TEST(ProcessGroupTest, StemFormatsByFamily)
    {
        using PellamExt::RTASPlugin::StemFormatForChannelCount;
        // Indexed by channel count in family 0, so 4 channels give 3 and 8 give 10. Counts outside
        // 0 to 8 give -100.
        const int plain[] = {-1, 0, 1, 2, 3, 5, 6, 8, 10};
        for (int n = 0; n <= 8; ++n)
            EXPECT_EQ(StemFormatForChannelCount(n, 0), plain[n]) << n;
        EXPECT_EQ(StemFormatForChannelCount(9, 0), -100);
        EXPECT_EQ(StemFormatForChannelCount(-1, 0), -100);
        // The family changes the answer for the same count: 4 channels are 3 in family 0 but 4 in
        // family 1, and 6 channels are 6 and 7. Family 1 has nothing for 2 or 5 channels.
        const struct
        {
            int channels, family, format;
        } cases[] = {{4, 1, 4}, {6, 1, 7}, {7, 1, 9}, {5, 1, -100}, {2, 1, -100}, {6, 2, -100}, {6, 3, -1}};
        for (const auto& c : cases)
            EXPECT_EQ(StemFormatForChannelCount(c.channels, c.family), c.format) << c.channels << "/" << c.family;
    }

    TEST(ProcessGroupTest, FiveNamesWithoutTheChannelSuffix)
    {
        struct SCase
        {
            const char* name;
            const char* shortName;
            std::vector<std::string> expected;
        };
        const SCase cases[] = {
            {"Test Product (Stereo)", "Test Prod (Stereo)", {"Test Product", "Test Prod", "Test Prod"}},
            {"Quenmar's Zarvelo 2 (Mono)",
             "QM Zarvelo 2 (Mono)",
             {"Quenmar's Zarvelo 2 M", "QM Zarvelo 2", "QM Zarvelo 2"}},
        };
        for (const SCase& c : cases)
        {
            const DSP::CFilterProductInfo record("Quenmar", c.name, "1.0", "", "", 14, c.shortName);
            // The names come as one text with a line break between them, longest limit first.
            const std::vector<std::string> names = Lines(CRTASProcessGroup::MakeProductNameList(record).GetCString());
            ASSERT_EQ(names.size(), 5u) << c.name;
            // The limit for the name at the same position. Only the first three names are compared
            // in full; the last two are checked for length and for the missing channel words.
            const std::size_t limits[] = {31, 16, 12, 8, 4};
            for (std::size_t i = 0; i < names.size(); ++i)
            {
                EXPECT_LE(names[i].size(), limits[i]) << c.name << " #" << i;
                EXPECT_EQ(names[i].find("Stereo"), std::string::npos) << names[i];
                EXPECT_EQ(names[i].find("Mono"), std::string::npos) << names[i];
            }
            EXPECT_EQ(names[0], c.expected[0]);
            EXPECT_EQ(names[1], c.expected[1]);
            // "QM Zarvelo 2" has exactly 12 characters, so it fills the third limit without being
            // cut.
            EXPECT_EQ(names[2], c.expected[2]);
        }

        // The dual build keeps "Dual" in every name that has room for it.
        const DSP::CFilterProductInfo dual("Quenmar", "Zarvelo (Dual)", "1.0", "", "", 14, "Zarvelo (Dual)");
        const std::vector<std::string> names = Lines(CRTASProcessGroup::MakeProductNameList(dual).GetCString());
        ASSERT_EQ(names.size(), 5u);
        EXPECT_EQ(names[0], "Zarvelo Dual");
        EXPECT_EQ(names[1], "Zarvelo Dual");
        EXPECT_EQ(names[2], "Zarvelo Dual");
        // The mono and stereo marks vanish wherever they stand, while the dual mark loses its
        // brackets and becomes a separate word.
        EXPECT_EQ(PellamExt::RTASPlugin::StripChannelSuffix("A(Mono)(Dual)(Stereo)"), "A Dual");
    }

    TEST(ProcessGroupTest, OneEffectTypePerOfferedLayoutAndFamily)
    {
        struct SCase
        {
            const char* what;
            std::vector<DSP::CIOConfiguration> configurations;
            std::vector<SType> expected;
            std::vector<long> capabilities;
            // Capabilities that have to answer 0. Those in neither list are not checked for that
            // case.
            std::vector<long> absent;
        };
        // In the type's id the last digit is the family and the digits before it are the
        // configuration's index: "0011" is configuration 1 in family 1. The index counts layouts
        // that produce no type, so the first id in the last case is "0020". That case also shows
        // that the mono layout is offered ahead of the 4 channel one given before it.
        const SCase cases[] = {
            {"stereo", {Buses({2}, {2})}, {{"0000", 1, 1}}, {8, 48, 55, 60, 29}, {5, 41, 38}},
            {"6.0 in both families", {Buses({6}, {6})}, {{"0000", 6, 6}, {"0001", 7, 7}}, {29}, {5, 41}},
            {"9 channels in neither", {Buses({9}, {9})}, {}, {}, {}},
            {"a side chain", {Buses({1, 1}, {1})}, {{"0000", 0, 0}}, {5}, {41, 38}},
            {"an auxiliary output bus", {Buses({3}, {3, 2})}, {{"0000", 2, 2}}, {41, 38}, {5}},
            {"the index of the configuration names the type",
             {Buses({9}, {9}), Buses({4}, {4}), Buses({1}, {1})},
             {{"0020", 0, 0}, {"0010", 3, 3}, {"0011", 4, 4}},
             {},
             {}},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            const DSP::CProcessInfo info(static_cast<int>(c.configurations.size()), c.configurations.data(), -1);
            CRTASProcessGroup group(Code("tsTP"), &PellamExt::RTASPlugin::CreateEffectProcess, Record(), info, 1);
            group.Initialize();
            EXPECT_EQ(TypesOf(group), c.expected);
            // The 9 channel layout creates no types, so for that case this loop does not run and
            // the empty list above is the whole check.
            for (int i = 0; i < group.GetNumTypes(); ++i)
            {
                const RTAS::CEffectType& type = *group.GetType(i);
                for (long capability : c.capabilities)
                    EXPECT_EQ(type.Query(capability), 1) << capability;
                for (long capability : c.absent)
                    EXPECT_EQ(type.Query(capability), 0) << capability;
                EXPECT_EQ(type.Query(32), 6);
                EXPECT_EQ(type.Query(21), 0) << "the product's number 14 has no category";
                EXPECT_EQ(type.GetProductTypeID(), Code("tsTP"));
                EXPECT_STREQ(type.GetTypeNames(), group.GetProductNames());
                EXPECT_EQ(type.GetProcessFactory(), &PellamExt::RTASPlugin::CreateEffectProcess);
            }
        }
    }

    // With only channel counts and no list of configurations, the main layout is used and gets
    // index 0, hence "0000" with the stereo format on both sides.
    TEST(ProcessGroupTest, AProcessInfoWithoutAlternativesOffersItsMainConfiguration)
    {
        const DSP::CProcessInfo info(2, 2);
        CRTASProcessGroup group(Code("tsTP"), &PellamExt::RTASPlugin::CreateEffectProcess, Record(7), info, 1);
        group.Initialize();
        EXPECT_EQ(TypesOf(group), (std::vector<SType>{{"0000", 1, 1}}));
        // Product number 7 maps to 64, the same value the category table below holds for it.
        EXPECT_EQ(group.GetType(0)->Query(21), 64);
        EXPECT_STREQ(group.GetManufacturerName(), "Quenmar");
        EXPECT_EQ(group.GetManufacturerCode(), Code("qmnr"));
        // A null type has to be accepted without effect.
        group.SetupEffectType(nullptr);
        // The library creates the types once, however often the group is initialised.
        group.Initialize();
        EXPECT_EQ(group.GetNumTypes(), 1);
    }

    TEST(ProcessGroupTest, CategoriesOfTheProductNumbers)
    {
        // The position is the product number. Several numbers may share a value, as 0 and 6 do,
        // and 0 stands for no category, which is also the answer for a number outside the table.
        const long expected[] = {8192, 2048, 0, 0, 2, 1, 8192, 64, 16, 8, 32, 0, 2048, 0, 0};
        for (int number = 0; number < 15; ++number)
            EXPECT_EQ(PellamExt::RTASPlugin::CategoryForProductNumber(number), expected[number]) << number;
        EXPECT_EQ(PellamExt::RTASPlugin::CategoryForProductNumber(-1), 0);
    }

    TEST(ProcessGroupTest, TheProductsDSPObjectIsBuiltOncePerLoad)
    {
        // Called for its effect: the plug-in is loaded here, so the count read next already
        // includes the object built by loading.
        RTASPluginTestSupport::Table();
        const int before = RTASTestProduct::ProductFiltersCreated();
        // The factory hands over ownership, so the pointers delete the groups at the end of the
        // test.
        std::unique_ptr<RTAS::CEffectGroup> first(CreateProcessGroup());
        std::unique_ptr<RTAS::CEffectGroup> second(CreateProcessGroup());
        EXPECT_EQ(RTASTestProduct::ProductFiltersCreated(), before);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->Initialize();
        second->Initialize();
        EXPECT_EQ(first->GetNumTypes(), second->GetNumTypes());
        // Without this, two groups with no types at all would also pass the comparison above.
        EXPECT_GT(first->GetNumTypes(), 0);
    }
} // namespace ProcessGroupTest
