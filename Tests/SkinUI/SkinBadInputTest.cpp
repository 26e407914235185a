// Skins that are cut or carry numbers out of every range: the load answers, logs and leaves nothing behind, and
// no conversion overflows.

#include "SkinUIFixture.h"

#include <cmath>
#include <limits>

namespace SkinBadInputTest
{
    using namespace SkinUIFixture;

    class SkinBadInputTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
        }
        void TearDown() override
        {
            m_Skin.reset();
            CSkinWindowTest::TearDown();
        }
        void ExpectEmptyStacks()
        {
            const AE::CSkinUIElementsHandler::CDepths d = m_Skin->GetFactory().GetHandler().GetDepths();
            EXPECT_EQ(d.m_Cells + d.m_Tables + d.m_Containers + d.m_Fonts + d.m_Escapements + d.m_TextColors +
                          d.m_PostOpenCommands + d.m_TopCells,
                      0u);
            EXPECT_LE(d.m_Insertions, 1u);
        }

        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    TEST_F(SkinBadInputTest, ASkinCutAtEveryLengthLeavesNothingBehind)
    {
        const std::string skin = R"(<SKIN width="60" window.opacity="50%">
  <ROW id="r" margin="2"><BOX color="#FF0000" width="20" height="10"/><COLUMN><BOX width="5" height="5"/></COLUMN></ROW>
  <TABLE><TABLE_ROW><BOX width="4" height="4"/></TABLE_ROW></TABLE>
</SKIN>)";
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        for (std::size_t length = 0; length <= skin.size(); ++length)
        {
            SCOPED_TRACE(length);
            const bool loaded = m_Skin->LoadFromString(skin.substr(0, length).c_str(), 1.0);
            EXPECT_EQ(loaded, length == skin.size());
            if (!loaded)
            {
                EXPECT_TRUE(Contains(MessagesOf(*m_Skin, 0), "Fatal error: skin loading failed"));
            }
            ExpectEmptyStacks();
            m_Skin->Unload();
            EXPECT_EQ(m_Skin->GetSkinData().GetTopCellCount(), 0u);
            EXPECT_EQ(m_Skin->GetSkinData().GetSystemWidgetCount(), 0u);
        }
    }

    TEST_F(SkinBadInputTest, NumbersOutOfRangeAreSaturatedOrRefused)
    {
        const char* const values[] = {"nan", "inf", "-inf", "1e308", "-1e308", "-2147483648", "2147483647",
                                      "50%%", "", "-1", "abc"};
        const char* const templates[] = {
            R"(<SKIN scaling="@"><BOX width="10" height="10"/></SKIN>)",
            R"(<SKIN><ROW scaling="@"><BOX width="10" height="10"/></ROW></SKIN>)",
            R"(<SKIN width="@" height="@"><BOX width="10" height="10"/></SKIN>)",
            R"(<SKIN><COLUMN width="@" height="@" margin="@"><BOX width="@" height="@"/></COLUMN></SKIN>)",
            R"(<SKIN><ROW h_margin="@" v_margin="@" spacing="@" h_offset="@" min_width="@" max_width="@"><BOX/></ROW></SKIN>)",
            R"(<SKIN><ROW><CELL flex="@" width="@" h_position="@" spacing_flex="@"/><BOX flex="@"/></ROW></SKIN>)",
            R"(<SKIN window.opacity="@"><BOX opacity="@" width="5" height="5"/></SKIN>)",
            R"(<SKIN><TABLE spacing="@" h_spacing="@"><TABLE_ROW height="@" flex="@"><BOX/></TABLE_ROW></TABLE></SKIN>)",
        };
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        for (const char* pattern : templates)
            for (const char* value : values)
            {
                std::string skin(pattern);
                for (std::size_t at = skin.find('@'); at != std::string::npos; at = skin.find('@', at))
                {
                    skin.replace(at, 1, value);
                    at += std::string(value).size();
                }
                SCOPED_TRACE(skin);
                m_Skin->LoadFromString(skin.c_str(), 1.0);
                Testing::ProcessEvents();
                const double opacity = m_Skin->GetWindowOpacity();
                EXPECT_TRUE(opacity >= 0.0 && opacity <= 1.0) << opacity;
                ExpectEmptyStacks();
                m_Skin->Unload();
                m_Skin->SetWindowOpacity(1.0);
            }
    }

    TEST_F(SkinBadInputTest, ANonFiniteSkinScaleConvertsNothing)
    {
        for (const double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        {
            SCOPED_TRACE(scale);
            m_Skin->LoadFromString(R"(<SKIN width="40"><BOX width="10" height="10"/></SKIN>)", scale);
            ExpectEmptyStacks();
            m_Skin->Unload();
        }
    }
} // namespace SkinBadInputTest
