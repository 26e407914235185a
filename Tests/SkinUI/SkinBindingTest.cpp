// Widget bindings by identifier: queued while the document is read, run at its end in document order, each looked
// up as the interface its target needs; a bad identifier is logged with the kind the target wanted, fails the load
// and leaves every other binding in place; the skin's disconnection unbinds them all.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Core/TReturnCommand.h"
#include "Pellam/DataModel/CActionControl.h"
#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamTextControl.h"
#include "Pellam/DataModel/CParamTextViewer.h"
#include "Pellam/DataModel/CParamViewer.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/CStringControl.h"
#include "Pellam/DataModel/CStringViewer.h"
#include "Pellam/DataModel/CSurfaceViewer.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/GUI/OSX/CDirectoryMenuBuilder.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/SkinUI/CGUISkinData.h"
#include "Pellam/SkinUI/SkinUIBindings.h"
#include "Pellam/System/CMemMessageLog.h"

#include <functional>

namespace SkinBindingTest
{
    using namespace SkinUIFixture;
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;
    namespace DMC = Pellam::DataModel::Controls;
    using Attributes = Pellam::Containers::IConstNamedAttributes;

    // Every target of the binding table, alive longer than the skin that binds them.
    struct CTargets
    {
        DMC::CStringViewer m_StringViewer;
        DMC::CStringControl m_StringControl;
        DMC::CParamTextViewer m_ParamTextViewer;
        DMC::CParamTextControl m_ParamTextControl;
        DMC::CParamViewer m_ParamViewer;
        DMC::CParamControl m_ParamControl;
        DMC::CParamViewerConfig m_Config{nullptr};
        DMC::CCurveViewer m_CurveViewer;
        DMC::CSurfaceViewer m_SurfaceViewer;
        DMO::CActionControl m_ActionControl;
        AE::CDirectoryMenuBuilder m_Menu{nullptr};
        AE::CGUISkinWidget m_SkinWidget{0};
    };

    // One row of the table: queues its binding on the handler; what the target is bound to now (null: nothing;
    // for the rows whose target does not say, the command's result stands for it).
    struct CRow
    {
        const char* m_Name;
        std::function<void(AE::CSkinUIElementsHandler&, CTargets&, const char*)> m_Queue;
        std::function<const void*(CTargets&)> m_Bound;
        const char* m_GoodId;
        const char* m_WrongId;
        const char* m_KindWord;
        bool m_Disconnects;
    };

    const std::vector<CRow>& Rows()
    {
        using Handler = AE::CSkinUIElementsHandler;
        static const std::vector<CRow> rows = {
            {"string viewer",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::IConstCaptureString>(h, t.m_StringViewer, &DMC::CStringViewer::Connect, id);
             },
             [](CTargets& t) -> const void* { return t.m_StringViewer.GetSource(); }, "s", "p", "read only string",
             true},
            {"string control",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::ICaptureString>(h, t.m_StringControl, &DMC::CStringControl::Connect, id);
             },
             [](CTargets& t) -> const void* { return t.m_StringControl.GetTarget(); }, "s", "p", "string", true},
            {"parameter text viewer",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::IConstCaptureParam>(h, t.m_ParamTextViewer, &DMC::CParamTextViewer::Connect,
                                                         id);
             },
             [](CTargets& t) -> const void* { return t.m_ParamTextViewer.GetParam(); }, "p", "s",
             "read only parameter", true},
            {"parameter text control",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::ICaptureParam>(h, t.m_ParamTextControl, &DMC::CParamTextControl::Connect, id);
             },
             [](CTargets& t) -> const void* { return t.m_ParamTextControl.GetTarget(); }, "p", "s", "parameter",
             true},
            {"parameter viewer",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::IConstCaptureParam>(h, t.m_ParamViewer, &DMC::CParamViewer::Connect, id);
             },
             [](CTargets& t) -> const void* { return t.m_ParamViewer.GetParam(); }, "p", "s", "read only parameter",
             true},
            {"parameter control",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::ICaptureParam>(h, t.m_ParamControl, &DMC::CParamControl::Connect, id);
             },
             [](CTargets& t) -> const void* { return t.m_ParamControl.GetTarget(); }, "p", "s", "parameter", true},
            {"parameter viewer configuration",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DMO::IConstParamInfo>(h, t.m_Config, &DMC::CParamViewerConfig::SetParamInfo, id);
             },
             [](CTargets& t) -> const void* { return t.m_Config.GetParamInfo(); }, "p.info", "s", "parameter info",
             true},
            {"curve viewer",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::IConstCaptureCurve>(h, t.m_CurveViewer, &DMC::CCurveViewer::Connect, id);
             },
             [](CTargets& t) -> const void* { return t.m_CurveViewer.GetCurve(); }, "c", "p", "read only curve",
             true},
            {"surface viewer",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::IConstCaptureSurface>(h, t.m_SurfaceViewer, &DMC::CSurfaceViewer::Connect,
                                                           id);
             },
             [](CTargets& t) -> const void* { return t.m_SurfaceViewer.GetSurface(); }, "f", "p",
             "read only surface", true},
            {"action control",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DMO::IConstAction>(h, t.m_ActionControl, &DMO::CActionControl::Connect, id);
             },
             [](CTargets& t) -> const void* { return t.m_ActionControl.GetAction(); }, "p.BeginCapture", "p",
             "action", true},
            {"file menu path string",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::ICaptureString>(h, t.m_Menu, &AE::CDirectoryMenuBuilder::SetFilePathString,
                                                      id);
             },
             nullptr, "s", "p", "string", true},
            {"file menu index parameter",
             [](Handler& h, CTargets& t, const char* id) {
                 AE::QueueBinding<DM::ICaptureParam>(h, t.m_Menu, &AE::CDirectoryMenuBuilder::SetSelectionIndexParam,
                                                     id);
             },
             nullptr, "p", "s", "parameter", true},
            {"skin right-click action",
             [](Handler& h, CTargets& t, const char* id) {
                 using Borrowed = void (AE::ISkinWidget::*)(DMO::IConstAction*);
                 AE::QueueBinding<DMO::IConstAction>(h, static_cast<AE::ISkinWidget&>(t.m_SkinWidget),
                                                     static_cast<Borrowed>(&AE::ISkinWidget::SetRightClickAction),
                                                     id);
             },
             [](CTargets& t) -> const void* { return t.m_SkinWidget.GetRightClickAction(); }, "p.BeginCapture", "p",
             "action", false},
        };
        return rows;
    }

    // A skin data, a parser and a handler as the loader sets them up, with a test element BIND whose "row" names a
    // row of the table and whose "id" (when present) is its identifier.
    class CBench
    {
    public:
        CBench()
        {
            m_Parser.SetRootElementName("SKIN");
            m_Parser.RegisterStartElementHandler(
                "SKIN", new Pellam::Core::TArgReturnCommand<CBench, bool, const Attributes&>(this, &CBench::OnSkin));
            m_Parser.RegisterEndElementHandler("SKIN",
                                               new Pellam::Core::TReturnCommand<CBench, bool>(this, &CBench::OnEnd));
            m_Parser.RegisterStartElementHandler(
                "BIND", new Pellam::Core::TArgReturnCommand<CBench, bool, const Attributes&>(this, &CBench::OnBind));
        }
        ~CBench() { m_Parser.ResetElementHandlers(); }

        // The objects the rows name are built, as if a first pass had found them referred to.
        bool Parse(const std::string& text)
        {
            if (AE::ISkinModelExposure* filter = m_Handler.GetModelFactory().GetRequiredFilter())
                for (const char* id : {"p", "s", "c", "f", "p.info", "p.BeginCapture"})
                    filter->Expose(id);
            return m_Parser.ParseString(text.c_str());
        }
        Texts Errors() const
        {
            Texts texts;
            for (const auto& message : m_Log.GetMessages())
                if (message.m_Type == 0)
                    texts.emplace_back(message.m_Text.GetCString());
            return texts;
        }
        AE::CGUISkinData& Data() { return m_Data; }
        CTargets& Targets() { return *m_Targets; }

    private:
        bool OnSkin(const Attributes& attributes) { return m_Handler.BeginElement(attributes, false); }
        bool OnEnd() { return m_Handler.EndSkin(); }
        bool OnBind(const Attributes& attributes)
        {
            const int row = Pellam::Containers::GetIntAttribute(attributes, "row", -1);
            Rows().at(static_cast<std::size_t>(row)).m_Queue(m_Handler, *m_Targets, attributes.GetValue("id"));
            return true;
        }

        // The targets outlive the skin data, as widgets outlive their skin's disconnection.
        std::unique_ptr<CTargets> m_Targets = std::make_unique<CTargets>();
        Pellam::CoreUtilities::CMemMessageLog m_Log;
        AE::CGUISkinData m_Data{nullptr, nullptr, nullptr, &m_Log};
        AE::CSkinParser m_Parser{&m_Log};
        AE::CSkinUIElementsHandler m_Handler{&m_Log, &m_Parser, &m_Data, nullptr};
    };

    const char* const kModel =
        R"(<MODEL><PARAM id="p"/><STRING id="s"/><CURVE id="c"/><SURFACE id="f"/></MODEL>)";

    std::string Bind(std::size_t row, const char* id)
    {
        std::string text = "<BIND row=\"" + std::to_string(row) + "\"";
        if (id != nullptr)
            text += std::string(" id=\"") + id + "\"";
        return text + "/>";
    }

    // Each row with a good identifier between two bad ones: the good one binds, each bad one is one error with the
    // row's kind word or the missing-object text (an absent id reads as the empty id), and the load fails.
    TEST(SkinBindingTest, EveryRowBindsAGoodIdAndLogsTheBadOnes)
    {
        for (std::size_t row = 0; row < Rows().size(); ++row)
        {
            const CRow& r = Rows()[row];
            SCOPED_TRACE(r.m_Name);
            const struct
            {
                const char* m_Id;
                bool m_Binds;
                std::string m_Error;
            } cases[] = {
                {r.m_GoodId, true, ""},
                {r.m_WrongId, false,
                 std::string(r.m_WrongId) + ": Unknown " + r.m_KindWord + " identifier (wrong object type)."},
                {"nothing", false, "nothing: Unknown identifier (object does not exist)."},
                {nullptr, false, ": Unknown identifier (object does not exist)."},
            };
            for (const auto& c : cases)
            {
                SCOPED_TRACE(c.m_Id != nullptr ? c.m_Id : "(absent)");
                CBench bench;
                // The binding comes before the objects it names: it runs only once the document is read.
                EXPECT_EQ(bench.Parse("<SKIN>" + Bind(row, c.m_Id) + kModel + "</SKIN>"), c.m_Binds);
                const Texts errors = bench.Errors();
                if (c.m_Binds)
                    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
                else
                    EXPECT_EQ(errors, Texts{c.m_Error});
                if (r.m_Bound)
                {
                    const void* bound = r.m_Bound(bench.Targets());
                    if (c.m_Binds)
                        EXPECT_NE(bound, nullptr);
                    else
                        EXPECT_EQ(bound, nullptr);
                }
            }
        }
    }

    // All thirteen rows in one document, a misspelt id between good ones: every good binding is in place, one
    // error names the misspelt id, the load fails; Disconnect unbinds every target that can let go, and after the
    // model is cleared the targets go without touching what it deleted (ASan).
    TEST(SkinBindingTest, ARowWithABadIdLeavesTheOthersBoundAndDisconnectUnbindsAll)
    {
        CBench bench;
        std::string body = kModel;
        for (std::size_t row = 0; row < Rows().size(); ++row)
        {
            body += Bind(row, Rows()[row].m_GoodId);
            if (row == 6)
                body += Bind(3, "p_misspelt");
        }
        EXPECT_FALSE(bench.Parse("<SKIN>" + body + "</SKIN>"));
        EXPECT_EQ(bench.Errors(), Texts{"p_misspelt: Unknown identifier (object does not exist)."});
        for (const CRow& r : Rows())
        {
            if (r.m_Bound)
            {
                EXPECT_NE(r.m_Bound(bench.Targets()), nullptr) << r.m_Name;
            }
        }
        EXPECT_EQ(bench.Targets().m_ActionControl.GetAction(),
                  bench.Data().GetSkinModel().GetObjects().GetObject<DMO::IConstAction>("p.BeginCapture", false));
        // One disconnect command per target that can let go: 12 of the 13 rows, the misspelt one too.
        EXPECT_EQ(bench.Data().GetDisconnectCommandCount(), 13u);

        bench.Data().Close();
        for (const CRow& r : Rows())
        {
            if (r.m_Bound && r.m_Disconnects)
            {
                EXPECT_EQ(r.m_Bound(bench.Targets()), nullptr) << r.m_Name;
            }
        }
        EXPECT_EQ(bench.Data().GetDisconnectCommandCount(), 0u);
    }

    // Two widgets on one id both bind to the one object.
    TEST(SkinBindingTest, TwoTargetsOnOneIdShareTheObject)
    {
        CBench bench;
        EXPECT_TRUE(bench.Parse(std::string("<SKIN>") + kModel + Bind(2, "p") + Bind(4, "p") + "</SKIN>"));
        EXPECT_EQ(static_cast<const void*>(bench.Targets().m_ParamTextViewer.GetParam()),
                  static_cast<const void*>(bench.Targets().m_ParamViewer.GetParam()));
        EXPECT_NE(bench.Targets().m_ParamViewer.GetParam(), nullptr);
    }

    // "action" wins over "action_id"; other names are read as they are, with the prefix.
    TEST(SkinBindingTest, TheActionAttributeWinsOverActionId)
    {
        Pellam::Containers::CNamedAttributes both;
        both.SetValue("action", "a");
        both.SetValue("action_id", "b");
        both.SetValue("x_action_id", "c");
        both.SetValue("x_param_id", "d");
        EXPECT_STREQ(AE::ReadBindingId(both, nullptr, "action_id"), "a");
        EXPECT_STREQ(AE::ReadBindingId(both, "x_", "action_id"), "c");
        EXPECT_STREQ(AE::ReadBindingId(both, "x_", "param_id"), "d");
        EXPECT_EQ(AE::ReadBindingId(both, "y_", "param_id"), nullptr);
        Pellam::Containers::CNamedAttributes idOnly;
        idOnly.SetValue("action_id", "b");
        EXPECT_STREQ(AE::ReadBindingId(idOnly, nullptr, "action_id"), "b");
    }
} // namespace SkinBindingTest
