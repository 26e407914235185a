/*
 * The tests drive a link that joins the texts of its source strings and writes the result to its
 * destinations. The fixture wires three sources and two destinations to a link that is still
 * disabled, so each test decides when the first write happens. Once the link is enabled, a change
 * to a source or to the separator reaches the destinations at once.
 */
#include "DataModel/LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CMultipleCaptureStringLink.h"

#include <gtest/gtest.h>

namespace MultipleCaptureStringLinkTest
{
    using LinkTest::CScopedCounter;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CMultipleCaptureStringLink;

    class MultipleStringLink : public ::testing::Test
    {
    protected:
        MultipleStringLink()
        {
            m_link.SetSeparator(", ");
            m_link.AddSource(&m_a);
            m_link.AddSource(&m_empty);
            m_link.AddSource(&m_c);
            m_link.AddDestination(&m_first);
            m_link.AddDestination(&m_second);
        }

        CCaptureString m_a{"a"};
        CCaptureString m_empty{""};
        CCaptureString m_c{"c"};
        CCaptureString m_first{"first"};
        CCaptureString m_second{"second"};
        // Declared last, so it is destroyed before the strings whose addresses it was given.
        CMultipleCaptureStringLink m_link;
    };

    TEST_F(MultipleStringLink, JoinsTheSourcesWithTheSeparatorAroundEmptyTexts)
    {
        EXPECT_STREQ(m_first.GetValue(), "first") << "a disabled link writes nothing";
        m_link.SetEnabled(true);
        EXPECT_STREQ(m_first.GetValue(), "a, , c");
        EXPECT_STREQ(m_second.GetValue(), "a, , c");

        m_empty.SetValue(nullptr);
        EXPECT_STREQ(m_first.GetValue(), "a, , c") << "a null text adds nothing but its separators";
        m_c.SetValue("d");
        EXPECT_STREQ(m_second.GetValue(), "a, , d");
    }

    TEST_F(MultipleStringLink, ANewSeparatorRewritesOnlyWhenItDiffers)
    {
        m_link.SetEnabled(true);
        // Counting starts after the link is enabled, so the write caused by enabling is left out.
        CScopedCounter written(m_first.GetValueSetEvent());
        m_link.SetSeparator(", ");
        EXPECT_EQ(written.m_count, 0);
        // With no separator, "a", "" and "c" join to "ac", which is the one write counted below.
        m_link.SetSeparator(nullptr);
        EXPECT_STREQ(m_first.GetValue(), "ac");
        EXPECT_STREQ(m_link.GetSeparator(), "");
        m_link.SetSeparator("");
        EXPECT_EQ(written.m_count, 1) << "null and empty are the same separator";

        m_link.SetEnabled(false);
        m_link.SetSeparator("-");
        EXPECT_STREQ(m_first.GetValue(), "ac") << "a disabled link writes nothing";
    }

    TEST_F(MultipleStringLink, WithoutSourcesEveryDestinationReceivesTheEmptyText)
    {
        m_link.SetEnabled(true);
        m_link.DisconnectSources();
        // m_a was a source until the line above. Now it is a destination and loses its "a".
        m_link.AddDestination(&m_a);
        EXPECT_STREQ(m_first.GetValue(), "");
        EXPECT_STREQ(m_a.GetValue(), "");
        EXPECT_NE(m_a.GetValue(), nullptr);
    }

    TEST_F(MultipleStringLink, ASourceThatIsAlsoADestinationReceivesTheJoinedTextOnce)
    {
        m_link.AddDestination(&m_c);
        m_link.SetSeparator("+");
        m_link.SetEnabled(true);
        EXPECT_STREQ(m_c.GetValue(), "a++c");
        // The old text of m_c is itself an input: "x", "" and "a++c" give "x++a++c". A second pass
        // would give "x++x++a++c".
        m_a.SetValue("x");
        EXPECT_STREQ(m_c.GetValue(), "x++a++c") << "its own change does not start another update";
        EXPECT_STREQ(m_first.GetValue(), "x++a++c");
    }
} // namespace MultipleCaptureStringLinkTest
