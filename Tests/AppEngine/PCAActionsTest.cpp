// The PCA property value and the PCAnalyze, PCSynthesize and PCProject actions over generated presets.

#include "Pellam/AppEngine/CPCADataPropertyValue.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include "AppEngine/SkinModelFactoryTestSupport.h"
#include "System/FileTestSupport.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <locale>
#include <random>
#include <sstream>

namespace PCAActionsTest
{
    using namespace SkinModelFactoryTestSupport;
    namespace DMO = Pellam::DataModel::Objects;
    using Pellam::AppEngine::ModelActions::CPCADataPropertyValue;

    // Three rows of two doubles take 3 * 2 * 8 = 48 bytes. Column-major order puts the first
    // variable of each sample in front, so the blob opens 1, 2, 4, 10; a row-major one would open
    // 1, 10, 2, 20.
    TEST(PCADataPropertyValue, StoredFormIsColumnMajorAndRoundTrips)
    {
        CPCADataPropertyValue value;
        // The dimension has to be set before the first sample, because AddSample gets a row
        // without its length.
        value.GetModel().SetDimension(2);
        const double rows[3][2] = {{1.0, 10.0}, {2.0, 20.0}, {4.0, 50.0}};
        for (const auto& row : rows)
            value.GetModel().AddSample(row);
        value.Update();
        Pellam::Serialization::CMemDataObject stored;
        ASSERT_TRUE(value.SerializeTo(stored));
        void* data = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE(stored.ReadBytes("binary_data", data, size));
        // Ownership is taken before the size is checked, so that a failing ASSERT, which returns
        // from the test at once, still frees the buffer.
        const std::unique_ptr<char[]> owned(static_cast<char*>(data));
        ASSERT_EQ(size, 48u);
        double first[4];
        std::memcpy(first, data, sizeof(first));
        EXPECT_EQ(first[0], 1.0);
        EXPECT_EQ(first[1], 2.0);
        EXPECT_EQ(first[2], 4.0);
        EXPECT_EQ(first[3], 10.0);
        CPCADataPropertyValue read;
        EXPECT_TRUE(read.DeSerializeFrom(stored));
        EXPECT_TRUE(read.IsEqual(value));
        EXPECT_EQ(read.GetValuesCount(), 3);
        std::unique_ptr<DMO::IDynamicPropertyValue> copy(value.Clone());
        EXPECT_TRUE(copy->IsEqual(value));
        // The clone must keep its concrete type as well as its numbers, otherwise From could not
        // find the PCA value behind the general interface.
        EXPECT_NE(CPCADataPropertyValue::From(*copy), nullptr);
    }

    // Every stored object here has counts that don't fit its bytes. Reading must report failure
    // and leave both counts at 0, so that no caller sees a half-filled matrix.
    TEST(PCADataPropertyValue, BadCountsOrShortDataGiveAnEmptyValue)
    {
        struct CCase
        {
            std::int64_t m_Variables;
            std::int64_t m_Values;
            std::int32_t m_Bytes;
        };
        // 2 x 3 needs 48 bytes and gets 40. 2^40 variables would need 2^43 bytes, so the counts
        // have to be checked against the data before anything is allocated. In the last case the
        // product 2^124 wraps to 0 in 64 bits, so a plain multiplication would find 16 bytes to be
        // plenty.
        const CCase cases[] = {{-1, 3, 24},        {2, -1, 0}, {1LL << 40, 1, 64},
                               {2, 1LL << 40, 64}, {2, 3, 40}, {1LL << 62, 1LL << 62, 16}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_Variables) + " x " + std::to_string(c.m_Values));
            Pellam::Serialization::CMemDataObject stored;
            stored.WriteInt64("variables_count", c.m_Variables);
            stored.WriteInt64("values_count", c.m_Values);
            std::vector<char> bytes(static_cast<std::size_t>(c.m_Bytes), 1);
            stored.WriteBytes("binary_data", bytes.data(), c.m_Bytes);
            CPCADataPropertyValue value;
            EXPECT_FALSE(value.DeSerializeFrom(stored));
            EXPECT_EQ(value.GetValuesCount(), 0);
            EXPECT_EQ(value.GetVariablesCount(), 0);
        }
        // An object with none of the three entries is no error: it reads successfully, unlike
        // counts that contradict the data.
        Pellam::Serialization::CMemDataObject none;
        CPCADataPropertyValue empty;
        EXPECT_TRUE(empty.DeSerializeFrom(none));
    }

    // The results text writes numbers with a point, whatever the user's locale.
    double ReadNumber(const std::string& text)
    {
        // A new stream starts with the global locale, so the classic one is set before the
        // extraction. Text that holds no number gives 0.
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        double value = 0.0;
        in >> value;
        return value;
    }

    // Presets with three analysed attributes under a folder tree.
    class PCAActions : public ::testing::Test
    {
    protected:
        // Writes eight usable presets, spread by i % 3 over the three folder levels, and notes in
        // m_Rows what the analysis should read from each. Two are irregular: p6 lacks "d" and p7
        // has an "a" that is not a number.
        void SetUp() override
        {
            m_Root = m_Folder / "presets";
            PellamTests::MakeFolder(m_Root);
            PellamTests::MakeFolder(m_Root + "/sub");
            PellamTests::MakeFolder(m_Root + "/sub/deeper");
            // The seed is fixed, so repeated runs with the same library get the same presets.
            std::mt19937 random(1234);
            std::uniform_real_distribution<double> uniform(0.0, 1.0);
            const char* folders[] = {"", "sub/", "sub/deeper/"};
            for (int i = 0; i < 8; ++i)
            {
                const double a = uniform(random);
                // c follows a in part, which gives the analysis a correlated pair to find. It
                // stays below 0.5 + 0.3 = 0.8 and so inside the 0 to 1 range of its parameter.
                const double c = 0.5 * a + 0.3 * uniform(random);
                const double d = uniform(random);
                std::ostringstream text;
                // Preset files hold numbers with a point, whatever the user's locale.
                text.imbue(std::locale::classic());
                // 17 significant digits are enough for a double to survive the trip through text
                // unchanged; the sample comparison allows only 1e-15.
                text.precision(17);
                if (i == 6)
                    text << "<Preset a=\"" << a << "\"><b c=\"" << c << "\"/></Preset>"; // "d" missing
                else if (i == 7)
                    text << "<Preset a=\"oops\" d=\"" << d << "\"><b c=\"" << c << "\"/></Preset>";
                else
                    text << "<Preset a=\"" << a << "\" d=\"" << d << "\"><b c=\"" << c << "\"/></Preset>";
                PellamTests::WriteFile(m_Root + "/" + folders[i % 3] + "p" + std::to_string(i) + ".preset", text.str());
                // 0.25 is the default that the model gives p2, and 0 stands for the unparsable
                // "a". Change the default in ModelText and this value has to follow.
                m_Rows.push_back({i == 7 ? 0.0 : a, c, i == 6 ? 0.25 : d});
            }
            // Neither of these two files may add a sample: the first does not match the wildcard,
            // and the second matches but is cut off in the middle of the XML. The tests therefore
            // still count eight.
            PellamTests::WriteFile(m_Root + "/other.xml", R"(<Preset a="9" d="9"><b c="9"/></Preset>)");
            PellamTests::WriteFile(m_Root + "/broken.preset", "<Preset a=");
        }

        // Builds the model shared by most of the tests; a test's own PCSynthesize action is
        // appended through the argument.
        std::string ModelText(const std::string& synthesis = "")
        {
            // param_ids and param_paths pair up by position: p0 reads attribute "a" of the root
            // element, p1 attribute "c" of its child "b", p2 attribute "d". The wildcard is in
            // capitals while the files end in ".preset", so matching must ignore case. "closest"
            // goes up to 100 to have room for a preset index.
            return Model(std::string(R"(<PARAM id="p0" max="1"/><PARAM id="p1" max="1" locked="true"/>)"
                                     R"(<PARAM id="p2" max="1" default="0.25"/><PROPERTY id="pca"/>)"
                                     R"(<STRING id="results"/><PARAM id="acc" max="1"/>)"
                                     R"(<PARAM id="x" max="1"/><PARAM id="y" max="1"/><PARAM id="closest" max="100"/>)"
                                     R"(<ACTION type="PCAnalyze" id="analyze" property_id="pca" param_ids="p0;p1;p2")"
                                     R"( param_paths="a;b/c;d" wildcards="*.PRESET" results_string_id="results")"
                                     R"( accuracy_param_id="acc" root_path=")") +
                         m_Root + R"("/>)" +
                         R"(<ACTION type="PCProject" id="project" property_id="pca" x_param_id="x" y_param_id="y")"
                         R"( param_ids="p0;p1;p2"/>)" +
                         synthesis);
        }

        // Dereferences the result of From unchecked, so the "analyze" action must have filled the
        // property before this is called.
        const CPCADataPropertyValue& Analysis()
        {
            return *CPCADataPropertyValue::From(m_Bench.Get<DM::IConstCaptureCustomProperty>("pca")->GetValue());
        }

        PellamTests::CTestFolder m_Folder;
        std::string m_Root;
        std::vector<std::vector<double>> m_Rows;
        CModelBench m_Bench;
    };

    TEST_F(PCAActions, AnalysisAgreesWithAnIndependentEigenSolve)
    {
        ASSERT_TRUE(m_Bench.Parse(ModelText()));
        m_Bench.Get<DMO::IConstAction>("analyze")->Execute();
        const CPCADataPropertyValue& pca = Analysis();
        const Eigen::MatrixXd& samples = pca.GetModel().GetSamples();
        ASSERT_EQ(samples.rows(), 8);
        ASSERT_EQ(samples.cols(), 3);

        // The rows read are the generated ones (missing attribute: the default; unparsable: 0).
        std::vector<std::vector<double>> read;
        for (Eigen::Index r = 0; r < samples.rows(); ++r)
            read.push_back({samples(r, 0), samples(r, 1), samples(r, 2)});
        auto expected = m_Rows;
        // The order in which the folders are scanned need not be the order of generation, so both
        // sides are sorted before rows are compared.
        std::sort(read.begin(), read.end());
        std::sort(expected.begin(), expected.end());
        for (std::size_t r = 0; r < read.size(); ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(read[r][static_cast<std::size_t>(c)], expected[r][static_cast<std::size_t>(c)], 1e-15);

        const Eigen::MatrixXd centred = samples.rowwise() - samples.colwise().mean();
        // The centred product is not divided by the number of samples, and the eigenvalues are
        // compared on that same scale. Eigen returns them in ascending order, so index 2 is the
        // strongest component and index 0 the weakest.
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(centred.transpose() * centred);
        const Eigen::VectorXd values = solver.eigenvalues();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pca.GetModel().GetEigenvalues().data()[i], values(i), 1e-9);
        // Accuracy is the share of the spread that the two plotted components hold. With
        // eigenvalues 1, 3 and 6 it would be (3 + 6) / 10 = 0.9.
        EXPECT_NEAR(m_Bench.Param("acc")->GetValue(), (values(1) + values(2)) / values.sum(), 1e-9);

        // x is the first component, y the second, each rescaled over the presets; eigenvector signs may differ.
        Eigen::MatrixXd projection = samples * solver.eigenvectors();
        // Column 0, the weakest component, is on neither axis and is left out.
        for (int column = 1; column < 3; ++column)
        {
            // An eigenvector and its negative are equally valid. When the two solvers disagree the
            // column is negated, which must happen before the limits are taken, as it swaps the
            // low and the high end.
            Eigen::VectorXd axis = solver.eigenvectors().col(column);
            if (axis.dot(pca.GetModel().GetEigenvectors().col(column)) < 0)
                projection.col(column) *= -1.0;
            const double low = projection.col(column).minCoeff();
            const double high = projection.col(column).maxCoeff();
            // Values of -2, 1 and 4 become 0, 0.5 and 1. Rescaling also removes the constant
            // offset that comes from projecting samples that were not centred.
            projection.col(column) = (projection.col(column).array() - low) / (high - low);
        }
        std::istringstream lines(m_Bench.Get<DM::IConstCaptureString>("results")->GetValue());
        std::string line;
        int count = 0;
        while (std::getline(lines, line))
        {
            const std::size_t first = line.find(';');
            // One check covers both separators: if the first is missing, npos + 1 wraps to 0, the
            // search runs from the start again and also ends in npos.
            const std::size_t second = line.find(';', first + 1);
            ASSERT_NE(second, std::string::npos);
            const std::string xText = line.substr(first + 1, second - first - 1);
            // Exactly 20 digits must follow the point: "0." and 20 digits make 22 characters, and
            // 22 - 1 - 1 = 20.
            EXPECT_EQ(xText.size() - xText.find('.') - 1, 20u) << xText;
            const double x = ReadNumber(xText);
            const double y = ReadNumber(line.substr(second + 1));
            // The lines come in the order of the sample rows, so the line counter is also the row
            // index. x is column 2 and y column 1 because of the ascending eigenvalues.
            EXPECT_NEAR(x, projection(count, 2), 1e-9);
            EXPECT_NEAR(y, projection(count, 1), 1e-9);
            ++count;
        }
        EXPECT_EQ(count, 8);
    }

    TEST_F(PCAActions, SynthesisAtAPresetGivesItsPositionsAndIndex)
    {
        ASSERT_TRUE(m_Bench.Parse(
            ModelText(R"(<ACTION type="PCSynthesize" id="synth" property_id="pca" x_param_id="x" y_param_id="y")"
                      R"( param_ids="p0;p1;p2" closest_item_param_id="closest" ignore_locked_params="true"/>)")));
        m_Bench.Get<DMO::IConstAction>("analyze")->Execute();
        const CPCADataPropertyValue& pca = Analysis();
        const Eigen::MatrixXd map = pca.GetModel().GetNormalizedProjection();
        // This is a row of the sample matrix, not the number in a file name, since rows are in
        // scan order.
        const int preset = 3;
        // A value that no preset supplies makes it visible that the locked p1 is left alone.
        m_Bench.Param("p1")->SetValue(0.123);
        m_Bench.Param("x")->SetValue(map(preset, 2));
        m_Bench.Param("y")->SetValue(map(preset, 1));
        m_Bench.Get<DMO::IConstAction>("synth")->Execute();
        const Eigen::MatrixXd& samples = pca.GetModel().GetSamples();
        // Two coordinates alone do not fix three variables. Agreement to 1e-9 means that the
        // preset's share of the third component is restored too.
        EXPECT_NEAR(m_Bench.Param("p0")->GetValue(), samples(preset, 0), 1e-9);
        EXPECT_EQ(m_Bench.Param("p1")->GetValue(), 0.123) << "locked";
        EXPECT_NEAR(m_Bench.Param("p2")->GetValue(), samples(preset, 2), 1e-9);
        EXPECT_EQ(m_Bench.Param("closest")->GetValue(), preset);

        // Projecting those values comes back to the preset's point.
        m_Bench.Param("p1")->SetValue(samples(preset, 1));
        m_Bench.Param("x")->SetValue(0.0);
        m_Bench.Param("y")->SetValue(0.0);
        m_Bench.Get<DMO::IConstAction>("project")->Execute();
        EXPECT_NEAR(m_Bench.Param("x")->GetValue(), map(preset, 2), 1e-9);
        EXPECT_NEAR(m_Bench.Param("y")->GetValue(), map(preset, 1), 1e-9);
    }

    // The property is filled directly, without PCAnalyze, so that the expected values can be
    // worked out by hand.
    TEST(PCASynthesis, PositionsNearTheEndsOrTheDefaultSnapToThem)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model(R"(<PARAM id="p0" max="1"/><PARAM id="p1" max="1" default="0.5"/>)"
                                      R"(<PROPERTY id="pca"/><PARAM id="x" max="1"/><PARAM id="y" max="1"/>)"
                                      R"(<ACTION type="PCSynthesize" id="synth" property_id="pca" x_param_id="x")"
                                      R"( y_param_id="y" param_ids="p0;p1"/>)")));
        // Four presets on a rectangle: the axes are those of p0 (the wider) and p1, whatever their signs.
        CPCADataPropertyValue value;
        value.GetModel().SetDimension(2);
        for (const auto& row : {std::array<double, 2>{0.0, 0.4}, std::array<double, 2>{1.0, 0.4},
                                std::array<double, 2>{0.0, 0.6}, std::array<double, 2>{1.0, 0.6}})
            value.GetModel().AddSample(row.data());
        value.Update();
        bench.Get<DM::ICaptureCustomProperty>("pca")->SetValue(value);
        // x is 5e-11 short of the end and y is 2e-11 off the middle. Unsnapped, p0 would miss 0 or
        // 1 by 5e-11 and p1 would miss 0.5 by 0.2 * 2e-11 = 4e-12, and the exact comparisons below
        // would fail.
        bench.Param("x")->SetValue(0.99999999995);
        bench.Param("y")->SetValue(0.50000000002);
        bench.Get<DMO::IConstAction>("synth")->Execute();
        const double p0 = bench.Param("p0")->GetValue();
        // The sign of the axis decides which end x = 1 stands for, so both are accepted. p1 needs
        // no such choice: 0.5 is the middle of 0.4 and 0.6 in either direction.
        EXPECT_TRUE(p0 == 0.0 || p0 == 1.0) << p0;
        EXPECT_EQ(bench.Param("p1")->GetValue(), 0.5);
    }

    // While x is held, the first synthesis captures the target and the later ones must reuse that
    // capture. The target is let go only when x is, so three moves count as one capture and one
    // release.
    TEST_F(PCAActions, ADragIsOneCaptureOfEveryTarget)
    {
        ASSERT_TRUE(m_Bench.Parse(
            ModelText(R"(<ACTION type="PCSynthesize" id="synth" property_id="pca" x_param_id="x" y_param_id="y")"
                      R"( param_ids="p0;p1;p2"/>)")));
        m_Bench.Get<DMO::IConstAction>("analyze")->Execute();
        int captures = 0;
        int releases = 0;
        PellamTest::CCountingCommand onCapture([&] { ++captures; });
        PellamTest::CCountingCommand onRelease([&] { ++releases; });
        auto* target = m_Bench.Param("p0");
        target->GetCaptureEvent().AddListener(onCapture);
        target->GetReleaseEvent().AddListener(onRelease);
        auto* x = m_Bench.Param("x");
        x->Capture();
        for (double point : {0.2, 0.4, 0.6})
        {
            x->SetValue(point);
            m_Bench.Get<DMO::IConstAction>("synth")->Execute();
        }
        EXPECT_TRUE(target->IsCaptured());
        x->Release();
        EXPECT_FALSE(target->IsCaptured());
        EXPECT_EQ(captures, 1);
        EXPECT_EQ(releases, 1);
        // The listeners are locals of this test while the bench belongs to the fixture and lives
        // longer, so they are taken off before they go out of scope.
        target->GetCaptureEvent().RemoveListener(onCapture);
        target->GetReleaseEvent().RemoveListener(onRelease);
    }

    // With one variable there is one component and nothing for the second axis. Synthesis must
    // then leave p0 at its default of 0.5, and projection must leave x at 0.3.
    TEST_F(PCAActions, OneVariableOrUnresolvedTargetsChangeNothingBadly)
    {
        ASSERT_TRUE(m_Bench.Parse(Model(
            std::string(R"(<PARAM id="p0" max="1" default="0.5"/><PROPERTY id="pca"/><PARAM id="x" max="1"/>)"
                        R"(<PARAM id="y" max="1"/><ACTION type="PCAnalyze" id="analyze" property_id="pca")"
                        R"( param_ids="p0" param_paths="a" root_path=")") +
            m_Root +
            R"("/><ACTION type="PCSynthesize" id="synth" property_id="pca" x_param_id="x" y_param_id="y" param_ids="p0"/>)"
            R"(<ACTION type="PCProject" id="project" property_id="pca" x_param_id="x" y_param_id="y" param_ids="p0"/>)")));
        m_Bench.Get<DMO::IConstAction>("analyze")->Execute();
        m_Bench.Param("x")->SetValue(0.3);
        m_Bench.Get<DMO::IConstAction>("synth")->Execute();
        m_Bench.Get<DMO::IConstAction>("project")->Execute();
        EXPECT_EQ(m_Bench.Param("p0")->GetValue(), 0.5);
        EXPECT_EQ(m_Bench.Param("x")->GetValue(), 0.3);

        // A second bench is used because the first already holds a model with the same ids.
        CModelBench other;
        // The action connects without the unresolved entry, which is reported.
        EXPECT_TRUE(other.Parse(
            ModelText(R"(<ACTION type="PCSynthesize" id="synth" property_id="pca" x_param_id="x" y_param_id="y")"
                      R"( param_ids="p0;nope;p2"/>)")));
        EXPECT_TRUE(other.Logged("nope: Unknown identifier (object does not exist)."));
        other.Get<DMO::IConstAction>("analyze")->Execute();
        other.Param("x")->SetValue(0.5);
        other.Param("y")->SetValue(0.5);
        other.Get<DMO::IConstAction>("synth")->Execute();
        // p0 declares no default, so a value other than 0 shows that the synthesis still reaches
        // the targets around the unresolved one.
        EXPECT_NE(other.Param("p0")->GetValue(), 0.0);
    }
} // namespace PCAActionsTest
