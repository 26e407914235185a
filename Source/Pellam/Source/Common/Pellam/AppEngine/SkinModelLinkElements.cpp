/*
 * Turns link elements, given as attribute sets, into link objects registered in m_model. For
 * single links and parameter connections the object starts with null ends, and the ids of the ends
 * go to AddLinkCommand inside TConnectCommand objects that also carry the setter to call. Settings
 * are then applied to the registered link, and some of them, such as the mode, can become
 * parameters with their own id. The handlers share m_model, m_objects and m_requiredFilter. A
 * false result reports a problem but does not remove a link that was already added.
 */
#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/LinkMuxReaders.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/DataModel/CCaptureCurveLink.h"
#include "Pellam/DataModel/CCaptureCustomPropertyLink.h"
#include "Pellam/DataModel/CCaptureParamConnection.h"
#include "Pellam/DataModel/CCaptureParamLink.h"
#include "Pellam/DataModel/CCaptureParamTimeLink.h"
#include "Pellam/DataModel/CCaptureParamToStringLink.h"
#include "Pellam/DataModel/CCaptureStringLink.h"
#include "Pellam/DataModel/CCaptureSurfaceLink.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CMultipleCaptureCurveLink.h"
#include "Pellam/DataModel/CMultipleCaptureParamLink.h"
#include "Pellam/DataModel/CMultipleCaptureStringLink.h"
#include "Pellam/Math/CFormulaParser.h"
#include "Pellam/Math/TFunctionsOperation.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"

#include <memory>
#include <string>

namespace Pellam::AppEngine
{
    namespace SkinModelLinkElements
    {
        namespace DMO = Pellam::DataModel::Objects;

        // Free function in the getter shape that TSettingParam takes in OfferLinkMode. Paired with
        // SetLinkDiff, it lets one template serve link types that have IsDiffMode and SetDiffMode.
        template <class Link> bool IsLinkDiff(Link& link)
        {
            return link.IsDiffMode();
        }
        template <class Link> void SetLinkDiff(Link& link, bool diff)
        {
            link.SetDiffMode(diff);
        }
    } // namespace SkinModelLinkElements

    namespace LinkElements = SkinModelLinkElements;

    // A formula attribute takes precedence, and response_curve is then not read. Without a formula
    // the result is always true; with one, a parse failure returns false and leaves the link's
    // curve untouched.
    template <class Link> bool CSkinModelFactory::SetLinkResponse(Link& link, const Attributes& attributes)
    {
        const char* formula = attributes.GetValue("formula");
        if (formula == nullptr)
        {
            link.SetResponseCurve(CSkinModel::GetResponseCurveCode(attributes, "response_curve"));
            return true;
        }
        const char* variable = attributes.GetValue("variable");
        // A missing or empty variable attribute falls back to "x", so a formula written in x needs
        // no variable attribute.
        Math::IFunction* function =
            Math::CFormulaParser().ParseFunction(formula, variable != nullptr && variable[0] != '\0' ? variable : "x");
        if (function == nullptr)
        {
            LogMessage(0, "Cannot create curve for link, invalid formula.");
            return false;
        }
        link.SetCurveFunction(function, true);
        return true;
    }

    // Exposes the link's diff flag as a parameter with its own id. The default comes from the
    // link's current state, so callers must apply the "mode" attribute first: a link already in
    // diff mode gets default 1.0, otherwise 0.0.
    template <class Link> bool CSkinModelFactory::OfferLinkMode(Link& link, const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const std::string id = SubObjectId(attributes, "", "mode");
        // Having no id for the mode, or one that IsRequired turns down, is a normal outcome, so
        // nothing is created and the result is true.
        if (id.empty() || !IsRequired(id.c_str()))
            return true;
        auto* mode =
            new TSettingParam<Link, bool>(&link, &LinkElements::IsLinkDiff<Link>, &LinkElements::SetLinkDiff<Link>);
        DMO::CParamInfo& info = mode->GetWritableInfo();
        info.SetName(id.c_str());
        const bool infoOk = ReadObjectInfoAttributesWithDot(info, attributes, "mode");
        // Set after the attributes are read, so these fixed values win over whatever that read
        // stored. The range 0 to 1 matches the two texts, "normal" and "diff".
        info.SetMin(0.0);
        info.SetMax(1.0);
        info.SetValueToText(new DMO::CEnumToText("normal;diff", 0), true);
        info.SetDefault(link.IsDiffMode() ? 1.0 : 0.0);
        info.SetType(0);
        const bool added =
            m_model->AddParam(id.c_str(), static_cast<DataModel::ICaptureParam*>(mode), m_requiredFilter, 1);
        return infoOk && added;
    }

    // Takes over the link passed in: it is deleted here if the ends cannot be read, otherwise it
    // goes to the model. Callers must therefore use only the returned pointer and stop on nullptr.
    // Source and Destination are the interface types that the two connect setters accept.
    template <class Link, class Source, class Destination>
    Link* CSkinModelFactory::CreateSingleLink(const Attributes& attributes, Link* link)
    {
        Core::CCharString from;
        Core::CCharString to;
        if (!ReadLinkEnds(attributes, from, to))
        {
            // The model has not received the link yet, so it has to be freed here.
            delete link;
            return nullptr;
        }
        m_model->AddLink(link, 1);
        AddLinkCommand(new TConnectCommand<Link, Source>(m_objects, link, &Link::ConnectSource, from.GetCString()));
        AddLinkCommand(
            new TConnectCommand<Link, Destination>(m_objects, link, &Link::ConnectDestination, to.GetCString()));
        link->SetTriggerOnModify(Containers::AttributeEquals(attributes, "trigger_condition", "modify"));
        // The two flags have opposite defaults: forward capture stays on unless IsAttributeFalse
        // accepts the value, while triggering on modify has to be requested with "modify".
        link->SetForwardCapture(!Containers::IsAttributeFalse(attributes, "capture_enabled"));
        return link;
    }

    bool CSkinModelFactory::OnParamLink(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        auto* link = CreateSingleLink<DMO::CCaptureParamLink, DataModel::IConstCaptureParam, DataModel::ICaptureParam>(
            attributes, new DMO::CCaptureParamLink(nullptr, nullptr));
        if (link == nullptr)
            return false;
        link->SetDiffMode(Containers::AttributeEquals(attributes, "mode", "diff"));
        bool ok = SetLinkResponse(*link, attributes);
        // The call stands to the left of "&& ok" so that it still runs after a failed
        // SetLinkResponse. With the operands swapped, short-circuiting would skip it and the link
        // would miss that setting.
        ok = ExposeReverse(*link, attributes, nullptr) && ok;
        ok = ExposeEnabled(*link, attributes, nullptr) && ok;
        link->SetNormalized(Containers::IsAttributeTrue(attributes, "normalized"));
        // The mode parameter is offered only when the earlier steps succeeded, and by now the diff
        // mode it uses as default has been set.
        if (ok)
            ok = OfferLinkMode(*link, attributes);
        return ok;
    }

    bool CSkinModelFactory::OnParamToStringLink(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        auto* link =
            CreateSingleLink<DMO::CCaptureParamToStringLink, DataModel::IConstCaptureParam, DataModel::ICaptureString>(
                attributes, new DMO::CCaptureParamToStringLink(nullptr, nullptr));
        if (link == nullptr)
            return false;
        const bool ok = ExposeEnabled(*link, attributes, nullptr);
        // Runs whatever ExposeEnabled returned, so the text format is applied even when the
        // handler reports failure.
        ReadValueFormatAttributes(link->GetTextConverter(), attributes);
        return ok;
    }

    bool CSkinModelFactory::OnParamMultiLink(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        auto* link = new DMO::CMultipleCaptureParamLink();
        // Registered before its attributes are read, so a failure further down leaves the link in
        // the model and just makes the result false.
        m_model->AddLink(link, 1);
        bool ok = ReadMultiLinkAttributes(attributes, *link);
        ok = SetLinkResponse(*link, attributes) && ok;
        link->SetMuxFunction(ReadParamMuxFunction(attributes));
        link->SetNormalized(Containers::IsAttributeTrue(attributes, "normalized"));
        ok = ExposeReverse(*link, attributes, nullptr) && ok;
        // Presence is tested apart from the value because 0 is a valid limit: trigger_min="0"
        // enables a limit at 0, while a missing attribute leaves the link's own limit alone. The
        // maximum works the same way.
        if (attributes.GetValue("trigger_min") != nullptr)
        {
            link->SetTriggerMinEnabled(true);
            link->SetTriggerMin(Containers::GetFloatAttribute(attributes, "trigger_min", 0.0f));
        }
        if (attributes.GetValue("trigger_max") != nullptr)
        {
            link->SetTriggerMaxEnabled(true);
            link->SetTriggerMax(Containers::GetFloatAttribute(attributes, "trigger_max", 0.0f));
        }
        return ok;
    }

    // Unlike OnParamLink, which takes its source as IConstCaptureParam, both ends are
    // ICaptureParam here. The connection is created after both ids have been read, so the early
    // return has nothing to free.
    bool CSkinModelFactory::OnParamConnection(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        using Connection = DMO::CCaptureParamConnection;
        Core::CCharString id1;
        Core::CCharString id2;
        if (!ReadConnectionEnds(attributes, id1, id2))
            return false;
        auto* connection = new Connection(nullptr, nullptr);
        m_model->AddLink(connection, 1);
        AddLinkCommand(new TConnectCommand<Connection, DataModel::ICaptureParam>(
            m_objects, connection, &Connection::SetFirst, id1.GetCString()));
        AddLinkCommand(new TConnectCommand<Connection, DataModel::ICaptureParam>(
            m_objects, connection, &Connection::SetSecond, id2.GetCString()));
        connection->SetResponseCurve(CSkinModel::GetResponseCurveCode(attributes, "response_curve"));
        connection->SetDiffMode(Containers::AttributeEquals(attributes, "mode", "diff"));
        connection->SetConstraint(!Containers::IsAttributeFalse(attributes, "constraint"));
        bool ok = ExposeReverse(*connection, attributes, nullptr);
        ok = ExposeEnabled(*connection, attributes, nullptr) && ok;
        connection->SetNormalized(Containers::IsAttributeTrue(attributes, "normalized"));
        if (ok)
            ok = OfferLinkMode(*connection, attributes);
        return ok;
    }

    // Shared body for link types whose one extra setting is the enabled flag. Link needs a
    // constructor that accepts two null pointers, plus the ConnectSource and ConnectDestination
    // members that CreateSingleLink passes on.
    template <class Link, class Source, class Destination>
    bool CSkinModelFactory::OnPlainLink(const Attributes& attributes)
    {
        Link* link = CreateSingleLink<Link, Source, Destination>(attributes, new Link(nullptr, nullptr));
        if (link == nullptr)
            return false;
        return ExposeEnabled(*link, attributes, nullptr);
    }

    bool CSkinModelFactory::OnCurveLink(const Attributes& attributes)
    {
        return OnPlainLink<DataModel::Objects::CCaptureCurveLink, DataModel::IConstCaptureCurve,
                           DataModel::ICaptureCurve>(attributes);
    }

    bool CSkinModelFactory::OnSurfaceLink(const Attributes& attributes)
    {
        return OnPlainLink<DataModel::Objects::CCaptureSurfaceLink, DataModel::IConstCaptureSurface,
                           DataModel::ICaptureSurface>(attributes);
    }

    bool CSkinModelFactory::OnStringLink(const Attributes& attributes)
    {
        return OnPlainLink<DataModel::Objects::CCaptureStringLink, DataModel::IConstCaptureString,
                           DataModel::ICaptureString>(attributes);
    }

    bool CSkinModelFactory::OnPropertyLink(const Attributes& attributes)
    {
        return OnPlainLink<DataModel::Objects::CCaptureCustomPropertyLink, DataModel::IConstCaptureCustomProperty,
                           DataModel::ICaptureCustomProperty>(attributes);
    }

    bool CSkinModelFactory::OnCurveMultiLink(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        auto* link = new DMO::CMultipleCaptureCurveLink();
        m_model->AddLink(link, 1);
        const bool ok = ReadMultiLinkAttributes(attributes, *link);
        // Owned by this method and destroyed on return; the link is given a reference to it, not
        // ownership.
        const std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> operation(
            CreateCurveMuxOperation(attributes));
        // A null operation means the link keeps the one it was constructed with.
        if (operation != nullptr)
            link->SetOperation(*operation);
        return ok;
    }

    bool CSkinModelFactory::OnStringMultiLink(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        auto* link = new DMO::CMultipleCaptureStringLink();
        m_model->AddLink(link, 1);
        const bool ok = ReadMultiLinkAttributes(attributes, *link);
        // An empty separator is still applied, because only a missing attribute keeps the link's
        // own one.
        if (const char* separator = attributes.GetValue("separator"))
            link->SetSeparator(separator);
        return ok;
    }

    bool CSkinModelFactory::OnParamAnimatedLink(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        auto* link =
            CreateSingleLink<DMO::CCaptureParamTimeLink, DataModel::IConstCaptureParam, DataModel::ICaptureParam>(
                attributes, new DMO::CCaptureParamTimeLink(m_model->GetTimerProvider(), nullptr, nullptr));
        if (link == nullptr)
            return false;
        bool ok = ExposeRefreshTime(*link, attributes, nullptr);
        // -1 stands for "not given" and keeps the link's own duration. An explicit -1 is treated
        // the same way, while 0 is passed on.
        const int duration = Containers::GetIntAttribute(attributes, "duration_ms", -1);
        if (duration != -1)
            link->SetDuration(duration);
        ok = ExposeEnabled(*link, attributes, nullptr) && ok;
        return ok;
    }
} // namespace Pellam::AppEngine
