// The readers widgets share to show a model object along their axes: the position mapping of each axis and the
// settings of it that become model objects, the bindings to objects named by id, and the line and graph styles.

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CActionControl.h"
#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamTextControl.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/CSurfaceViewer.h"
#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/DataModel/ICurveViewer.h"
#include "Pellam/DataModel/IParamViewerConfig.h"
#include "Pellam/DataModel/ISurfaceViewer.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace AxisReaders
    {
        using Attributes = Containers::IConstNamedAttributes;
        using Config = DataModel::Controls::IParamViewerConfig;
        using Info = DataModel::Objects::CParamInfo;

        // Type codes handed to SetType of a published setting: the positions count ends as an
        // integer, zoom and offset as reals, and a viewer's orientation as a boolean.
        enum EParamType : int
        {
            kBoolean = 0,
            kInteger = 1,
            kReal = 2,
        };
        // Upper end of the published count range. A double holds 2147483647 exactly, so the limit
        // itself still fits the int that SetPositionsCount converts to.
        constexpr double kMaxPositionsCount = INT_MAX;
        // Top of the published zoom range when the element gives no max_zoom or one that is not
        // finite.
        constexpr double kDefaultMaxZoom = 10.0;

        // A null prefix counts as an empty one, but the name must not be null. Prefix "x_" with
        // "zoom" gives "x_zoom"; a null prefix gives "zoom".
        std::string Prefixed(const char* prefix, const char* name)
        {
            return std::string(prefix != nullptr ? prefix : "") + name;
        }

        // The element's id, "." and the prefixed name; empty when the element has no id.
        std::string SettingId(const Attributes& attributes, const char* prefix, const char* name)
        {
            // A missing id and an empty one are treated alike, and callers take the empty result
            // as the sign to publish nothing. Id "eq" with prefix "x_" and name "zoom" gives
            // "eq.x_zoom".
            const char* id = attributes.GetValue("id");
            if (id == nullptr || id[0] == '\0')
                return std::string();
            return std::string(id) + "." + Prefixed(prefix, name);
        }

        // The one position of a list of words an attribute equals (exact, case included), else 0: the codes
        // count from 1 in the list's order.
        int WordCode(const Attributes& attributes, const char* name, std::initializer_list<const char*> words)
        {
            // The count starts at 1 so that 0 stays free for an absent attribute or an unknown
            // word. Reordering a caller's list therefore changes the codes it returns.
            int code = 1;
            for (const char* word : words)
            {
                if (Containers::AttributeEquals(attributes, name, word))
                    return code;
                ++code;
            }
            return 0;
        }

        // This accessor and those below are free functions so that their addresses can be given to
        // TSettingParam, which reads and writes a setting through them. The count passes as a
        // double because the numeric settings share one wrapper type.
        double GetPositionsCount(Config& config)
        {
            return config.GetPositionsCount();
        }
        void SetPositionsCount(Config& config, double count)
        {
            // Values arrive as doubles, while the configuration takes an int, so the conversion
            // happens here on each write.
            config.SetPositionsCount(DataModel::ToCaptureInteger<int>(count));
        }
        double GetZoom(Config& config)
        {
            return config.GetZoom();
        }
        void SetZoom(Config& config, double zoom)
        {
            config.SetZoom(zoom);
        }
        double GetOffset(Config& config)
        {
            return config.GetOffset();
        }
        void SetOffset(Config& config, double offset)
        {
            config.SetOffset(offset);
        }
        // The orientation uses the bool form of the wrapper, with true for vertical; the published
        // range of 0 to 1 and its word list must keep to that.
        bool IsVertical(DataModel::Controls::ICurveViewer& viewer)
        {
            return viewer.IsVertical();
        }
        void SetVertical(DataModel::Controls::ICurveViewer& viewer, bool vertical)
        {
            viewer.SetVertical(vertical);
        }

        // Queues the binding of the object named by the attribute to the target, and the target's disconnection
        // for when the skin disconnects.
        template <class Target, class I, class Argument>
        void QueueBinding(CSkinUIElementsHandler& handler, const std::string& name, Target& target,
                          void (Target::*connect)(Argument), const Attributes& attributes)
        {
            // The command gets the dictionary and the id instead of a resolved object, so the
            // lookup waits until the link commands run. An absent attribute still queues a
            // command, with a null id.
            CSkinModelFactory& factory = handler.GetModelFactory();
            factory.AddLinkCommand(new TConnectCommandBase<Target, I, Argument>(
                factory.GetObjectsDictionary(), &target, connect, attributes.GetValue(name.c_str())));
            // The disconnect command keeps the target's address, so the target must stay alive
            // until the skin has run its disconnect commands. Without a skin UI only the binding
            // is queued.
            if (ISkinUI* skinUI = handler.GetSkinUI())
                skinUI->AddDisconnectCommand(new Core::TCommand<Core::IDisconnect>(
                    &static_cast<Core::IDisconnect&>(target), &Core::IDisconnect::Disconnect));
        }
    } // namespace AxisReaders

    bool CSkinUIElementsHandler::ReadParamViewerConfigAttributes(DataModel::Controls::IParamViewerConfig& config,
                                                                 const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        // Here -1 means "not given" and leaves the count the configuration already has, so writing
        // -1 in the skin has the same effect as leaving the attribute out.
        const int count = Containers::GetIntAttribute(attributes, Prefixed(prefix, "positions_count").c_str(), -1);
        if (count != -1)
            config.SetPositionsCount(count);
        // Set in every case: without the attribute the converter receives null and its answer is
        // stored.
        config.SetResponseCurve(
            DataModel::GetResponseCurveFromSkinWord(attributes.GetValue(Prefixed(prefix, "response_curve").c_str())));
        // The result starts from this call and is carried through the rest; a failure here does
        // not stop the remaining settings from being read.
        bool ok = m_ModelFactory.ExposeReverse(config, attributes, prefix);
        // Zoom and offset must be stored before the publishing below, which reads them back as
        // defaults: x_zoom="2" gives a published zoom with default 2. Unlike the count, a missing
        // attribute overwrites the old value, with 1 and 0.
        config.SetZoom(Containers::GetDoubleAttribute(attributes, Prefixed(prefix, "zoom").c_str(), 1.0));
        config.SetOffset(Containers::GetDoubleAttribute(attributes, Prefixed(prefix, "offset").c_str(), 0.0));
        config.SetEnablePositionsZoom(
            Containers::IsAttributeTrue(attributes, Prefixed(prefix, "enable_positions_zoom").c_str()));
        config.SetPositionsZoomBaseFactor(
            Containers::GetIntAttribute(attributes, Prefixed(prefix, "positions_zoom_base_factor").c_str(), 1));
        config.SetMaxPositionsZoom(
            Containers::GetIntAttribute(attributes, Prefixed(prefix, "max_positions_zoom").c_str(), -1));
        // Only the word "log" turns the logarithmic scale on; any other word, or no attribute,
        // turns it off.
        config.SetLogScale(Containers::AttributeEquals(attributes, Prefixed(prefix, "scale").c_str(), "log"));
        // The test is for false, not true, so a missing attribute leaves the parameter's curve in
        // use, whereas a missing enable_positions_zoom means off.
        config.SetUseParameterCurve(
            !Containers::IsAttributeFalse(attributes, Prefixed(prefix, "use_parameter_curve").c_str()));

        const std::string countId = SettingId(attributes, prefix, "positions_count");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        // Publishing needs an element id, a filter and a skin UI. Without one of them the values
        // read above still apply to the configuration, and only the model objects are left out.
        if (countId.empty() || filter == nullptr || m_SkinUI == nullptr)
            return ok;
        ISkinModel& model = m_SkinUI->GetSkinModel();
        // One published setting: described as a real parameter named by its id, then given its range, default and
        // the skin's description, then its own type.
        const auto publish = [&](const std::string& id, const char* name, double min, double max, double current,
                                 bool rangeOverrides, int type, TSettingParam<Config, double>* wrapper) {
            Info& info = wrapper->GetWritableInfo();
            // The type is real while the attributes are read and changes to the setting's own type
            // only afterwards, so the positions count is read as a real and ends as an integer.
            info.SetType(kReal);
            info.SetName(id.c_str());
            info.SetMin(min);
            info.SetMax(max);
            // Set before the attributes are read, so that a value the reader writes into the
            // description replaces this one.
            info.SetDefault(current);
            const std::string infoPrefix = Prefixed(prefix, name);
            const bool read =
                rangeOverrides ? m_ModelFactory.ReadParamInfoAttributes(info, attributes, infoPrefix.c_str())
                               : m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, infoPrefix.c_str());
            info.SetType(type);
            // The description is complete before the model receives the wrapper. A failed read is
            // only remembered: the setting is still added, and the failure shows in the result.
            const bool added = model.AddParam(id.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1);
            return read && added;
        };

        // The wrapper is created only for an exposed id. In this and the next two blocks publish
        // stands left of "&& ok", so an earlier failure cannot short-circuit it away. The count's
        // wrapper gets no change event, while those of zoom and offset do.
        if (filter->IsExposed(countId.c_str()))
            ok =
                publish(countId, "positions_count", 0.0, kMaxPositionsCount, config.GetEffectivePositionsCount(), true,
                        kInteger, new TSettingParam<Config, double>(&config, &GetPositionsCount, &SetPositionsCount)) &&
                ok;

        // Bounds only the published range; the zoom stored above is not clamped to it here. With
        // x_zoom="2" and no x_max_zoom, the setting has range 1 to 10 and default 2.
        double maxZoom =
            Containers::GetDoubleAttribute(attributes, Prefixed(prefix, "max_zoom").c_str(), kDefaultMaxZoom);
        // A range must be a finite one.
        if (!std::isfinite(maxZoom))
            maxZoom = kDefaultMaxZoom;
        const std::string zoomId = SettingId(attributes, prefix, "zoom");
        if (filter->IsExposed(zoomId.c_str()))
            ok = publish(
                     zoomId, "zoom", 1.0, maxZoom, config.GetZoom(), true, kReal,
                     new TSettingParam<Config, double>(&config, &GetZoom, &SetZoom, &config.GetZoomChangedEvent())) &&
                 ok;

        // The offset is published over 0 to 1 and takes the object reader instead of the parameter
        // reader that count and zoom use.
        const std::string offsetId = SettingId(attributes, prefix, "offset");
        if (filter->IsExposed(offsetId.c_str()))
            ok = publish(offsetId, "offset", 0.0, 1.0, config.GetOffset(), false, kReal,
                         new TSettingParam<Config, double>(&config, &GetOffset, &SetOffset,
                                                           &config.GetOffsetChangedEvent())) &&
                 ok;
        return ok;
    }

    // Adds the axis letter after the caller's own prefix: a null prefix reads "x_zoom" and
    // "y_zoom", the prefix "a_" reads "a_x_zoom" and "a_y_zoom".
    bool CSkinUIElementsHandler::ReadCurveViewerAxesAttributes(DataModel::Controls::ICurveViewer& viewer,
                                                               const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        bool ok = ReadParamViewerConfigAttributes(viewer.GetXConfig(), attributes, Prefixed(prefix, "x_").c_str());
        // The call comes before "&& ok" so that the Y axis is read and published even when the X
        // axis failed.
        ok = ReadParamViewerConfigAttributes(viewer.GetYConfig(), attributes, Prefixed(prefix, "y_").c_str()) && ok;
        // Any word other than "vertical", or none, makes the viewer horizontal. This must precede
        // the publishing below, which takes the viewer's state as the default.
        viewer.SetVertical(Containers::AttributeEquals(attributes, "orientation", "vertical"));

        const std::string id = SettingId(attributes, prefix, "orientation");
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        // Tested before the wrapper is allocated, so an orientation that is not exposed costs
        // nothing and leaves the axes' result unchanged.
        if (id.empty() || filter == nullptr || m_SkinUI == nullptr || !filter->IsExposed(id.c_str()))
            return ok;
        using CViewerWrapper = TSettingParam<DataModel::Controls::ICurveViewer, bool>;
        auto* wrapper = new CViewerWrapper(&viewer, &IsVertical, &SetVertical);
        Info& info = wrapper->GetWritableInfo();
        info.SetName(id.c_str());
        // Read first here, the reverse of the numeric settings: the words, range, default and type
        // set afterwards are fixed and replace whatever the attributes put there.
        const bool read =
            m_ModelFactory.ReadObjectInfoAttributesWithDot(info, attributes, Prefixed(prefix, "orientation").c_str());
        // The words stand in the order of the values: 0 is horizontal and 1 is vertical, as in the
        // default set below.
        info.SetValueToText(new DataModel::Objects::CEnumToText("horizontal;vertical", 0), true);
        info.SetMin(0.0);
        info.SetMax(1.0);
        info.SetDefault(viewer.IsVertical() ? 1.0 : 0.0);
        info.SetType(kBoolean);
        const bool added =
            m_SkinUI->GetSkinModel().AddParam(id.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), filter, 1);
        return ok && read && added;
    }

    // Reads three axes the way the curve viewer reads two, each one even after a failure, but
    // reads and publishes no orientation.
    bool CSkinUIElementsHandler::ReadSurfaceViewerAxesAttributes(DataModel::Controls::ISurfaceViewer& viewer,
                                                                 const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        bool ok = ReadParamViewerConfigAttributes(viewer.GetXConfig(), attributes, Prefixed(prefix, "x_").c_str());
        ok = ReadParamViewerConfigAttributes(viewer.GetYConfig(), attributes, Prefixed(prefix, "y_").c_str()) && ok;
        ok = ReadParamViewerConfigAttributes(viewer.GetZConfig(), attributes, Prefixed(prefix, "z_").c_str()) && ok;
        return ok;
    }

    // The attribute's base name is fixed, so only the prefix tells the axes apart: "x_" looks for
    // "x_param_info_id". The object is sought as IConstParamInfo and passed to SetParamInfo.
    void CSkinUIElementsHandler::ConnectParamInfoAttribute(DataModel::Controls::CParamViewerConfig& config,
                                                           const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        QueueBinding<DataModel::Controls::CParamViewerConfig, DataModel::Objects::IConstParamInfo>(
            *this, Prefixed(prefix, "param_info_id"), config, &DataModel::Controls::CParamViewerConfig::SetParamInfo,
            attributes);
    }

    // The caller chooses the attribute that holds the curve's id. The viewer is connected when the
    // link commands run, not during this call.
    void CSkinUIElementsHandler::ConnectCurveAttribute(const char* name, DataModel::Controls::CCurveViewer& viewer,
                                                       const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        QueueBinding<DataModel::Controls::CCurveViewer, DataModel::IConstCaptureCurve>(
            *this, Prefixed(prefix, name), viewer, &DataModel::Controls::CCurveViewer::Connect, attributes);
    }

    void CSkinUIElementsHandler::ConnectSurfaceAttribute(const char* name, DataModel::Controls::CSurfaceViewer& viewer,
                                                         const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        QueueBinding<DataModel::Controls::CSurfaceViewer, DataModel::IConstCaptureSurface>(
            *this, Prefixed(prefix, name), viewer, &DataModel::Controls::CSurfaceViewer::Connect, attributes);
    }

    // The control is bound through the non-const ICaptureParam, whereas curves and surfaces are
    // bound through const interfaces.
    void CSkinUIElementsHandler::ConnectParamAttribute(const char* name,
                                                       DataModel::Controls::CParamTextControl& control,
                                                       const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        QueueBinding<DataModel::Controls::CParamTextControl, DataModel::ICaptureParam>(
            *this, Prefixed(prefix, name), control, &DataModel::Controls::CParamTextControl::Connect, attributes);
    }

    void CSkinUIElementsHandler::ConnectActionAttribute(const char* name, DataModel::Objects::CActionControl& control,
                                                        const Attributes& attributes, const char* prefix)
    {
        using namespace AxisReaders;
        std::string attribute = Prefixed(prefix, name);
        // "action" is the short form of "action_id" and wins over it.
        if (name != nullptr && std::strcmp(name, "action_id") == 0)
        {
            // Both forms carry the same prefix. Other names, such as "right_click_action_id", have
            // no short form and are looked up as given.
            const std::string shortForm = Prefixed(prefix, "action");
            // Presence alone decides: an empty "action" still wins over a filled "action_id".
            if (attributes.GetValue(shortForm.c_str()) != nullptr)
                attribute = shortForm;
        }
        QueueBinding<DataModel::Objects::CActionControl, DataModel::Objects::IConstAction>(
            *this, attribute, control, &DataModel::Objects::CActionControl::Connect, attributes);
    }

    // Gives 1 for "dash", 2 for "dot", 3 for "dash_dot" and 4 for "dash_dot_dot"; 0 when the
    // attribute is absent or holds another word.
    int CSkinUIElementsHandler::ReadPenStyle(const Attributes& attributes, const char* name)
    {
        using namespace AxisReaders;
        return WordCode(attributes, name, {"dash", "dot", "dash_dot", "dash_dot_dot"});
    }

    // Gives 1 for "bargraph" and 2 for "filled". The word "curve" is not in the list and gives 0,
    // the same as no attribute.
    int CSkinUIElementsHandler::ReadGraphStyle(const Attributes& attributes, const char* name)
    {
        using namespace AxisReaders;
        return WordCode(attributes, name, {"bargraph", "filled"});
    }

    // Separates an explicit "curve" from an absent or unknown style, which ReadGraphStyle alone
    // cannot do because it returns 0 for all of them.
    bool CSkinUIElementsHandler::IsCurveStyle(const Attributes& attributes, const char* name)
    {
        return Containers::AttributeEquals(attributes, name, "curve");
    }
} // namespace Pellam::AppEngine
