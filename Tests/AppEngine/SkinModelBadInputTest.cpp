/*
 * Builds models from damaged and extreme documents and checks that trouble ends in a false return
 * and log messages, with the objects that were created still usable. The first test cuts one
 * document at each byte length, with and without the pre-parse pass; the second feeds odd numbers,
 * repeated ids and broken formulas in a single build. Both then write to parameters that exist,
 * because a failed build can leave some behind.
 */
#include "AppEngine/SkinModelFactoryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace SkinModelBadInputTest
{
    using SkinModelFactoryTestSupport::CModelBench;
    using SkinModelFactoryTestSupport::Model;
    namespace DM = Pellam::DataModel;

    // 'f' uses 'b' before 'b' is declared, so some cuts leave a formula whose input never arrives.
    const std::string kDocument =
        Model("<PARAM id='a' min='-24' max='24' default='-6' unit='dB' value_format='.2' persistent='true' "
              "on_value_changed_script='f();'/>"
              "<PARAM id='e' type='enumeration' enum_values='Off;Low;High' min='5'/>"
              "<FORMULA_PARAM id='f' formula='a*2+b'/><PARAM id='b'/>"
              "<PARAM_ANIMATOR id='an' param_id='a' duration_ms='10'/>"
              "<CURVE id='c' y_default='0.5'/><FORMULA_CURVE id='fc' formula='x*a'/>"
              "<CURVE_FROM_PARAM_OVER_TIME id='h' param_id='a' refresh_time_ms='100'/>"
              "<CURVE_VALUE_PARAM id='cv' curve_id='c' x_param_id='a'/>"
              "<SURFACE id='s'/><FORMULA_SURFACE id='fs' formula='x*y+a'/>"
              "<SURFACE_FROM_CURVE_OVER_TIME id='w' curve_id='c'/>"
              "<SURFACE_VALUE_PARAM id='sv' surface_id='s' x_param_id='a' y_param_id='b'/>"
              "<STRING id='str' default='text'/><PROPERTY id='p1'/><PROPERTY id='p2'/>"
              "<CONST_PROPERTY_SELECTOR id='sel' object_ids='p1;p2'/>"
              "<PARAM_LINK from='a' to='b'/><UNKNOWN_ELEMENT x='1'/>"
              "<COLLECTION id='col'><PARAM id='$item_id$.gain' persistent='true'/></COLLECTION>");

    TEST(SkinModelBadInput, DocumentsCutAtEveryLengthFailCleanly)
    {
        for (const bool preParse : {false, true})
            for (std::size_t length = 0; length <= kDocument.size(); ++length)
            {
                CModelBench bench;
                SkinModelFactoryTestSupport::CCountingEngineFactory engines;
                bench.m_Factory->SetScriptEngineFactory(&engines);
                const bool ok = bench.Parse(kDocument.substr(0, length), preParse);
                if (length < kDocument.size())
                {
                    EXPECT_FALSE(ok) << length;
                    // Commands queued by elements read before the cut have to be dropped, or the
                    // next build on this factory would run them.
                    EXPECT_EQ(bench.m_Factory->GetPendingCommandCount(), 0u) << length;
                }
                // Short cuts end before 'a' exists, so null is normal here.
                if (DM::ICaptureParam* a = bench.Param("a"))
                    a->SetValue(3);
                // engines is declared after bench and destroyed first, so the model is emptied
                // while the engine factory still exists.
                bench.m_Model.Clear();
            }
    }

    TEST(SkinModelBadInput, OddValuesAndDuplicatesAreMessagesNotCrashes)
    {
        CModelBench bench;
        // 1e999 lies beyond the largest double, about 1.8e308. The 300 brackets on either side of
        // the 1 are balanced, so only their depth is unusual.
        EXPECT_FALSE(bench.Parse(Model("<PARAM id='n' min='nan' max='nan' default='nan'/>"
                                       "<PARAM id='big' min='-1e308' max='1e308' default='1e308'/>"
                                       "<PARAM id='huge' min='-1e999' max='1e999'/>"
                                       "<PARAM id='n' max='3'/>"
                                       "<PARAM id='' /><FORMULA_PARAM id='bad' formula='((((('/>"
                                       "<FORMULA_PARAM id='deep' formula='" +
                                       std::string(300, '(') + "1" + std::string(300, ')') +
                                       "'/>"
                                       "<PARAM id='fmt' value_format='%s%s%s%n'/>"
                                       "<ELEMENT_WITHOUT_HANDLER/>")));
        EXPECT_TRUE(bench.Logged("Cannot create parameter, id field is empty."));
        EXPECT_TRUE(bench.Logged("Cannot create param, invalid formula."));
        for (const char* id : {"n", "big", "huge", "fmt"})
        {
            DM::ICaptureParam* param = bench.Param(id);
            ASSERT_NE(param, nullptr) << id;
            param->SetValue(1e308);
            param->SetValue(-1e308);
            param->SetValue(std::nan(""));
            // The format of 'fmt' holds printf conversions; passed on as they are, they would
            // reach for arguments nobody supplied.
            EXPECT_FALSE(CModelBench::Text(*param).empty()) << id;
        }
        // The first of two equal ids stays.
        EXPECT_NE(bench.Param("n")->GetInfo().GetMax(), 3);
        EXPECT_TRUE(bench.Logged("'n' : this object identifier already exists, use another identifier."));
        // The last finite write was -1e308, yet after the NaN the value is 1e308, which is both
        // maximum and default of 'big'.
        EXPECT_EQ(bench.Param("big")->GetValue(), 1e308);
    }
} // namespace SkinModelBadInputTest
