/*
 * Three actions around one custom property that holds a principal component analysis. The first
 * reads parameter values from XML files, adds a row per accepted file to the model, solves it and
 * stores the result in the property, with optional lists of names and map coordinates. The second
 * turns a point on the map into values for a list of parameters, and the third turns such a list
 * back into a point. Constructors take ids from attributes, Connect resolves them to model
 * objects, Execute works on those and Disconnect drops them. Values enter the analysis as
 * positions, and param_ids must name the parameters in the same order in all three, since columns
 * are matched by index and just their count is checked.
 */
#include "Pellam/AppEngine/CPCAActions.h"

#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/Core/FormatDouble.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/ICollectionItem.h"
#include "Pellam/DataModel/IConstCollection.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/XmlAttributeBound.h"
#include "Pellam/System/CDirectoryWalker.h"
#include "Pellam/System/PathUtils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace Pellam::AppEngine::ModelActions
{
    namespace PCAActionParts
    {
        // An absent attribute becomes an empty text, so the constructors can build strings from
        // the result without a null test.
        const char* TextOf(const Containers::IConstNamedAttributes& attributes, const char* name)
        {
            const char* value = attributes.GetValue(name);
            return value != nullptr ? value : "";
        }

        // Marks an optional id as not given; Connect then skips the lookup and the matching
        // pointer is left as it is.
        bool IsBlankText(const Core::CCharString& text)
        {
            return text.GetCString() == nullptr || text.GetCString()[0] == '\0';
        }

        // Takes null as an empty text and also returns an empty string if the normalised path has
        // no text, so a std::string can be built from it in either case.
        std::string Normalized(const char* text)
        {
            Core::CCharString path(text != nullptr ? text : "");
            System::NormalizePath(path);
            return path.GetCString() != nullptr ? path.GetCString() : "";
        }

        // Every field of a separated list, empty ones included; nothing for an empty text.
        std::vector<std::string> Fields(const char* text, char separator)
        {
            std::vector<std::string> fields;
            if (text == nullptr || text[0] == '\0')
                return fields;
            const char* start = text;
            // The terminator counts as a separator, so the last field is stored before the loop
            // ends. "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". Keeping the empty
            // fields keeps later ones at their index, which pairs parameter ids with paths.
            for (const char* p = text;; ++p)
                if (*p == separator || *p == '\0')
                {
                    fields.emplace_back(start, static_cast<std::size_t>(p - start));
                    if (*p == '\0')
                        break;
                    start = p + 1;
                }
            return fields;
        }

        // Positions are the scale the analysis works on; the actions below clamp them to 0..1
        // before converting back. A parameter without a mapper uses its value as its position.
        double ToPosition(const DataModel::IConstCaptureParam& param, double value)
        {
            const DataModel::Objects::IParamPositionMapper* mapper = param.GetInfo().GetPositionMapper();
            return mapper != nullptr ? mapper->ValueToPosition(value) : value;
        }

        // The reverse of ToPosition, through the same mapper, so the two must be used as a pair on
        // one parameter.
        double ToValue(const DataModel::IConstCaptureParam& param, double position)
        {
            const DataModel::Objects::IParamPositionMapper* mapper = param.GetInfo().GetPositionMapper();
            return mapper != nullptr ? mapper->PositionToValue(position) : position;
        }

        // Null if the item is missing, has no object of that name, or the object does not offer
        // the interface I. Callers skip such an item and go on with the next.
        template <class I> I* ItemObject(DataModel::ICollection& collection, int index, const char* name)
        {
            DataModel::ICollectionItem* item = collection.GetItem(index);
            Runtime::IDynamicObject* object = item != nullptr ? item->GetObject(name) : nullptr;
            return object != nullptr ? Runtime::GetInterfaceOf<I>(*object) : nullptr;
        }

        std::string FileDisplayName(const std::string& path)
        {
            // The returned array belongs to the caller and is freed with delete[] once it has been
            // copied into the result.
            char* name = System::GetFileNameWithoutExtension(Core::CCharString(path.c_str()));
            std::string result(name != nullptr ? name : "");
            delete[] name;
            return result;
        }

        std::string Formatted(double value)
        {
            Core::CCharString text;
            Core::FormatDouble(value, text, false, true);
            return text.GetCString() != nullptr ? text.GetCString() : "";
        }

        // Null without a property; callers also test the result of From before they use the map.
        const CPCADataPropertyValue* PCAValueOf(const DataModel::IConstCaptureCustomProperty* property)
        {
            return property != nullptr ? CPCADataPropertyValue::From(property->GetValue()) : nullptr;
        }
    } // namespace PCAActionParts

    namespace PCAParts = PCAActionParts;

    // ---- PCAnalyze

    CPCAnalyzeAction::CPCAnalyzeAction(const Containers::IConstNamedAttributes& attributes)
        : m_PropertyId(PCAParts::TextOf(attributes, "property_id")),
          m_ResultsStringId(PCAParts::TextOf(attributes, "results_string_id")),
          m_WildcardsStringId(PCAParts::TextOf(attributes, "wildcards_string_id")),
          m_AccuracyParamId(PCAParts::TextOf(attributes, "accuracy_param_id")),
          m_CurrentFileStringId(PCAParts::TextOf(attributes, "current_file_path_string_id")),
          m_ParamIds(PCAParts::TextOf(attributes, "param_ids")),
          m_ParamPaths(PCAParts::TextOf(attributes, "param_paths")),
          m_FilesCollectionId(PCAParts::TextOf(attributes, "io_files_collection_id")),
          m_ResultsCollectionId(PCAParts::TextOf(attributes, "results_collection_id")),
          m_Wildcards(PCAParts::Normalized(PCAParts::TextOf(attributes, "wildcards")))
    {
        // The whole list is normalised first and split at ';' afterwards, so the roots are stored
        // in normalised form.
        const std::string roots = PCAParts::Normalized(PCAParts::TextOf(attributes, "root_path"));
        System::PathList::Parse(m_Roots, roots.c_str(), ';');
    }

    // Just the property is required. An optional object that is not found leaves a null pointer,
    // and Execute then skips the output or input that depends on it.
    bool CPCAnalyzeAction::Connect(const IAppModelConnect& model)
    {
        m_Property = GetModelObject<DataModel::ICaptureCustomProperty>(model, m_PropertyId.GetCString(), m_MessageLog,
                                                                       "property");
        if (!PCAParts::IsBlankText(m_ResultsStringId))
            m_ResultsString = GetModelObject<DataModel::ICaptureString>(model, m_ResultsStringId.GetCString(),
                                                                        m_MessageLog, "string");
        if (!PCAParts::IsBlankText(m_WildcardsStringId))
            m_WildcardsString = GetModelObject<DataModel::IConstCaptureString>(model, m_WildcardsStringId.GetCString(),
                                                                               m_MessageLog, "string");
        if (!PCAParts::IsBlankText(m_AccuracyParamId))
            m_AccuracyParam =
                GetModelObject<DataModel::ICaptureParam>(model, m_AccuracyParamId.GetCString(), m_MessageLog, "param");
        if (!PCAParts::IsBlankText(m_CurrentFileStringId))
            m_CurrentFileString = GetModelObject<DataModel::ICaptureString>(model, m_CurrentFileStringId.GetCString(),
                                                                            m_MessageLog, "string");
        m_Params.clear();
        // A parameter that is not found is still stored, as null. Dropping it would shift the
        // later ones, and m_Params[k] would no longer belong to path k in ReadFile.
        for (const std::string& id : PCAParts::Fields(m_ParamIds.GetCString(), ';'))
            m_Params.push_back(
                GetModelObject<DataModel::IConstCaptureParam>(model, id.c_str(), m_MessageLog, "parameter"));
        if (!PCAParts::IsBlankText(m_FilesCollectionId))
        {
            m_FilesCollection = GetModelObject<DataModel::ICollection>(model, m_FilesCollectionId.GetCString(),
                                                                       m_MessageLog, "collection");
            // For the id "files" this asks the model for "files[].path"; the result is not used.
            // The collection pointer stays null, so Execute scans the root folders instead.
            if (m_FilesCollection == nullptr)
                model.GetObject((std::string(m_FilesCollectionId.GetCString()) + "[].path").c_str());
        }
        if (!PCAParts::IsBlankText(m_ResultsCollectionId))
        {
            m_ResultsCollection = GetModelObject<DataModel::ICollection>(model, m_ResultsCollectionId.GetCString(),
                                                                         m_MessageLog, "collection");
            // Same request as for the files, once for each field that Execute writes into a result
            // item.
            if (m_ResultsCollection == nullptr)
                for (const char* field : {"[].name", "[].x", "[].y"})
                    model.GetObject((std::string(m_ResultsCollectionId.GetCString()) + field).c_str());
        }
        return m_Property != nullptr;
    }

    // The ids and roots read by the constructor are kept, so a later Connect can look the objects
    // up again.
    void CPCAnalyzeAction::Disconnect()
    {
        m_Property = nullptr;
        m_WildcardsString = nullptr;
        m_ResultsString = nullptr;
        m_CurrentFileString = nullptr;
        m_AccuracyParam = nullptr;
        m_FilesCollection = nullptr;
        m_ResultsCollection = nullptr;
    }

    // Runs in a fixed order: empty the model, gather samples through ReadFile, solve, publish the
    // property, then write the optional outputs from the solved model.
    void CPCAnalyzeAction::Execute()
    {
        if (m_Property == nullptr)
            return;
        // The model lives in m_Value and is reused from run to run, so the samples and the name
        // lists of the previous run have to go first. The dimension counts parameters that were
        // not found too, as each of them still has a column in the row.
        Math::CPCAModel& model = m_Value.GetModel();
        model.SetDimension(static_cast<int>(m_Params.size()));
        model.Clear();
        m_Names.clear();
        m_Found.clear();
        m_FullPaths.clear();
        m_Names.reserve(30);
        m_Found.reserve(30);
        m_FullPaths.reserve(30);
        // When connected, the string replaces the wildcards given by the attribute, and it is read
        // anew on each run.
        if (m_WildcardsString != nullptr)
            m_Wildcards = PCAParts::Normalized(m_WildcardsString->GetValue());

        // A connected collection takes the place of the folder scan, even when it is empty. The
        // roots then serve to resolve relative paths, which is why an empty root is passed.
        if (m_FilesCollection != nullptr)
        {
            const int count = m_FilesCollection->GetCount();
            for (int i = 0; i < count; ++i)
                if (auto* path = PCAParts::ItemObject<DataModel::IConstCaptureString>(*m_FilesCollection, i, "path"))
                    ReadFile(std::string(), PCAParts::Normalized(path->GetValue()));
        }
        else
            for (int i = 0; i < System::PathList::GetCount(m_Roots); ++i)
                ScanFolder(System::PathList::GetAt(m_Roots, i), std::string());

        // Has to follow the last sample and precede the reads of eigenvalues and projection below,
        // which depend on the samples just added.
        m_Value.Update();
        m_Property->SetValue(m_Value);

        const Eigen::MatrixXd& eigenvalues = model.GetEigenvalues();
        if (m_AccuracyParam != nullptr)
        {
            // The share of the two strongest components, taken from the end of the list.
            // Eigenvalues 0.1, 0.3, 0.6 and 1.0 give 1.6 / 2.0 = 0.8. The index type is signed, so
            // with a single eigenvalue n - 2 is -1 and that one is counted.
            const Eigen::Index n = eigenvalues.size();
            double total = 0.0;
            double strongest = 0.0;
            for (Eigen::Index i = 0; i < n; ++i)
            {
                total += eigenvalues.data()[i];
                if (i >= n - 2)
                    strongest += eigenvalues.data()[i];
            }
            // With a total of zero the division is skipped, which avoids storing a NaN in the
            // parameter.
            const double ratio = total != 0.0 ? strongest / total : strongest;
            m_AccuracyParam->Capture();
            // The ratio is treated as a position, so a parameter with a mapper receives the
            // matching value of its own range.
            m_AccuracyParam->SetValue(PCAParts::ToValue(*m_AccuracyParam, ratio));
            m_AccuracyParam->Release();
        }

        // A map needs two columns to give x and y. With fewer, rows is 0: the results text becomes
        // empty and the results collection is set to no items.
        const Eigen::MatrixXd map = model.GetNormalizedProjection();
        const bool planar = map.cols() >= 2;
        const Eigen::Index rows = planar ? map.rows() : 0;
        if (m_ResultsString != nullptr)
        {
            std::string text;
            text.reserve(static_cast<std::size_t>(rows) * 50);
            // Row i belongs to m_Names[i], because ReadFile adds the sample and the name together.
            // The last column is written as x and the one before it as y, in lines of the form
            // name;x;y. The collection below uses the same columns.
            for (Eigen::Index i = 0; i < rows; ++i)
                text += m_Names[static_cast<std::size_t>(i)] + ";" + PCAParts::Formatted(map(i, map.cols() - 1)) + ";" +
                        PCAParts::Formatted(map(i, map.cols() - 2)) + "\n";
            m_ResultsString->Capture();
            m_ResultsString->SetValue(text.c_str());
            m_ResultsString->Release();
        }
        if (m_ResultsCollection != nullptr)
        {
            m_ResultsCollection->SetCount(static_cast<int>(rows));
            // The count is asked for again, so a collection that holds fewer items than requested
            // is not indexed past its end.
            for (Eigen::Index i = 0; i < rows && i < m_ResultsCollection->GetCount(); ++i)
            {
                const int index = static_cast<int>(i);
                if (auto* name = PCAParts::ItemObject<DataModel::ICaptureString>(*m_ResultsCollection, index, "name"))
                {
                    name->Capture();
                    name->SetValue(m_Names[static_cast<std::size_t>(i)].c_str());
                    name->Release();
                }
                const double coordinates[2] = {map(i, map.cols() - 1), map(i, map.cols() - 2)};
                const char* fields[2] = {"x", "y"};
                for (int k = 0; k < 2; ++k)
                    if (auto* param =
                            PCAParts::ItemObject<DataModel::ICaptureParam>(*m_ResultsCollection, index, fields[k]))
                    {
                        param->Capture();
                        param->SetValue(coordinates[k]);
                        param->Release();
                    }
            }
        }
        if (m_CurrentFileString != nullptr)
        {
            m_CurrentFileString->Capture();
            // The paths are set one after another within a single capture, so the string ends with
            // the path of the last accepted file. Without accepted files it keeps its value.
            for (const std::string& path : m_FullPaths)
                m_CurrentFileString->SetValue(path.c_str());
            m_CurrentFileString->Release();
        }
        // Files that were filtered out or could not be used are taken off the list. With 5 items
        // and 3 accepted files the count becomes 3 and the accepted paths are written from index
        // 0. If the counts agree, the items are left untouched.
        if (m_FilesCollection != nullptr && m_FilesCollection->GetCount() != static_cast<int>(m_Found.size()))
        {
            m_FilesCollection->SetCount(static_cast<int>(m_Found.size()));
            for (std::size_t i = 0; i < m_Found.size(); ++i)
                if (auto* path = PCAParts::ItemObject<DataModel::ICaptureString>(*m_FilesCollection,
                                                                                 static_cast<int>(i), "path"))
                {
                    path->Capture();
                    path->SetValue(m_Found[i].c_str());
                    path->Release();
                }
        }
        m_Names.clear();
        m_Found.clear();
        m_FullPaths.clear();
    }

    // Walks the tree depth first. The root is passed on unchanged and the path below it grows with
    // '/', so the wildcards in ReadFile are matched against "sub/file.xml", not against the full
    // path.
    void CPCAnalyzeAction::ScanFolder(const std::string& root, const std::string& relative)
    {
        Core::CCharString folder(root.c_str());
        if (!relative.empty())
            System::AppendPathComponent(folder, relative.c_str());
        System::CDirectoryWalker walker(folder.GetCString());
        for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
        {
            const char* name = walker.GetValue();
            if (name == nullptr)
                continue;
            const std::string child = relative.empty() ? std::string(name) : relative + "/" + name;
            if (walker.IsDirectory())
            {
                // Going into "." or ".." would scan the same folders again without end.
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                    ScanFolder(root, child);
            }
            else
                ReadFile(root, PCAParts::Normalized(child.c_str()));
        }
    }

    // Turns one file into one sample, or returns without adding anything. The name may be relative
    // to the root, or with an empty root a path from the files collection.
    void CPCAnalyzeAction::ReadFile(const std::string& root, const std::string& name)
    {
        // An empty filter accepts all names. Otherwise one matching pattern is enough, and empty
        // fields are skipped, so "*.xml;" does not gain a second pattern. A filter made of
        // separators alone matches nothing.
        if (!m_Wildcards.empty())
        {
            bool matched = false;
            for (const std::string& pattern : PCAParts::Fields(m_Wildcards.c_str(), ';'))
                if (!pattern.empty() && Core::StringUtils::MatchWildcard(name.c_str(), pattern.c_str(), false, '\0'))
                {
                    matched = true;
                    break;
                }
            if (!matched)
                return;
        }
        if (PCAParts::IsBlankText(m_ParamPaths))
            return;
        // With a root, the name is appended to it. Without one, an absolute path is used as it
        // stands and a relative one is looked up against the root list.
        Core::CCharString full(name.c_str());
        if (!root.empty())
        {
            full = root.c_str();
            System::AppendPathComponent(full, name.c_str());
        }
        else if (!System::IsAbsolutePath(full))
            System::PathList::ResolveRelative(m_Roots, full, true, -1);

        // Read whole and measured first: an element with very many attributes takes the parser quadratic time.
        std::ifstream file(full.GetCString(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        // The buffer iterators do not touch the stream's state, so a file that failed to open is
        // still marked as failed here and is left out.
        if (!file.good() && !file.eof())
            return;
        // The order matters: the attribute check must come before Parse, and a failed check keeps
        // the parser from running at all.
        if (!Serialization::AreXmlAttributesWithinBound(text.data(), text.size()) ||
            document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
            return;
        const std::vector<std::string> paths = PCAParts::Fields(m_ParamPaths.GetCString(), ';');
        std::vector<double> row(m_Params.size(), 0.0);
        // Paths start below the root element, whose own name is not part of them. "Osc/Mix/value"
        // goes to the child Osc, then to its child Mix, and reads the attribute value there; a
        // plain "value" is read from the root itself. A missing element ends the walk with no
        // attribute, and so does an empty path.
        for (std::size_t k = 0; k < paths.size(); ++k)
        {
            const tinyxml2::XMLElement* element = document.RootElement();
            const char* attribute = nullptr;
            const std::vector<std::string> components = PCAParts::Fields(paths[k].c_str(), '/');
            for (std::size_t c = 0; c < components.size() && element != nullptr; ++c)
            {
                if (c + 1 == components.size())
                    attribute = element->Attribute(components[c].c_str());
                else
                    element = element->FirstChildElement(components[c].c_str());
            }
            // Paths may outnumber the parameters at this point, since the counts are compared
            // after the loop; the index tests keep such a path from reaching past either vector.
            const DataModel::IConstCaptureParam* param = k < m_Params.size() ? m_Params[k] : nullptr;
            double value = 0.0;
            // A missing attribute counts as the parameter's default, so files that omit a
            // parameter can still be used. Without a parameter object there is no default and the
            // column stays 0.
            if (attribute != nullptr)
                Core::StringUtils::ParseDouble(attribute, &value);
            else if (param != nullptr)
                value = param->GetInfo().GetDefault();
            if (param != nullptr)
                value = PCAParts::ToPosition(*param, value);
            if (k < row.size())
                row[k] = value;
        }
        // A row is accepted if there is one path per parameter and at least one parameter. Three
        // paths for two parameters reject every file.
        if (paths.size() != m_Params.size() || m_Params.empty())
            return;
        // The sample and the three lists grow together, so one index means the same file in all of
        // them. An early return must stay above this point.
        m_Value.GetModel().AddSample(row.data());
        m_Names.push_back(PCAParts::FileDisplayName(name));
        m_Found.push_back(name);
        m_FullPaths.emplace_back(full.GetCString() != nullptr ? full.GetCString() : "");
    }

    // ---- PCSynthesize

    CPCSynthesizeAction::CPCSynthesizeAction(const Containers::IConstNamedAttributes& attributes)
        : m_PropertyId(PCAParts::TextOf(attributes, "property_id")),
          m_XParamId(PCAParts::TextOf(attributes, "x_param_id")),
          m_YParamId(PCAParts::TextOf(attributes, "y_param_id")), m_ParamIds(PCAParts::TextOf(attributes, "param_ids")),
          m_ClosestItemParamId(PCAParts::TextOf(attributes, "closest_item_param_id")),
          m_IgnoreLocked(std::strcmp(PCAParts::TextOf(attributes, "ignore_locked_params"), "true") == 0),
          m_CaptureCommand(this, &CPCSynthesizeAction::OnCapture),
          m_ReleaseCommand(this, &CPCSynthesizeAction::OnRelease)
    {}

    // The capture and release commands are members of this action, so the events of the two points
    // must let go of them before they are destroyed.
    CPCSynthesizeAction::~CPCSynthesizeAction()
    {
        Disconnect();
    }

    bool CPCSynthesizeAction::Connect(const IAppModelConnect& model)
    {
        m_Property = GetModelObject<DataModel::IConstCaptureCustomProperty>(model, m_PropertyId.GetCString(),
                                                                            m_MessageLog, "property");
        m_X = GetModelObject<DataModel::IConstCaptureParam>(model, m_XParamId.GetCString(), m_MessageLog, "param");
        m_Y = GetModelObject<DataModel::IConstCaptureParam>(model, m_YParamId.GetCString(), m_MessageLog, "param");
        if (!PCAParts::IsBlankText(m_ClosestItemParamId))
            m_ClosestItem = GetModelObject<DataModel::ICaptureParam>(model, m_ClosestItemParamId.GetCString(),
                                                                     m_MessageLog, "param");
        m_Targets.clear();
        for (const std::string& id : PCAParts::Fields(m_ParamIds.GetCString(), ';'))
            m_Targets.push_back(GetModelObject<DataModel::ICaptureParam>(model, id.c_str(), m_MessageLog, "parameter"));
        // Listeners are added to whichever point was found, even if the result is false.
        // Disconnect is then still needed to remove them.
        for (DataModel::IConstCaptureParam* point : {m_X, m_Y})
            if (point != nullptr)
            {
                point->GetCaptureEvent().AddListener(m_CaptureCommand);
                point->GetReleaseEvent().AddListener(m_ReleaseCommand);
            }
        return m_Property != nullptr && m_X != nullptr && m_Y != nullptr;
    }

    void CPCSynthesizeAction::Disconnect()
    {
        // Must run while m_X and m_Y are still set, as they are the way back to the events that
        // hold the listeners.
        for (DataModel::IConstCaptureParam* point : {m_X, m_Y})
            if (point != nullptr)
            {
                point->GetCaptureEvent().RemoveListener(m_CaptureCommand);
                point->GetReleaseEvent().RemoveListener(m_ReleaseCommand);
            }
        // The targets still held for a drag that will never end are given back.
        if (m_CaptureCount > 0)
        {
            // Reset before the release, so a release event that still arrives finds a count of
            // zero and does not give the targets back twice.
            m_CaptureCount = 0;
            ReleaseTargets();
        }
        m_X = nullptr;
        m_Y = nullptr;
        m_Property = nullptr;
        m_ClosestItem = nullptr;
    }

    void CPCSynthesizeAction::CaptureTargets()
    {
        for (DataModel::ICaptureParam* target : m_Targets)
            if (target != nullptr)
                target->Capture();
    }

    void CPCSynthesizeAction::ReleaseTargets()
    {
        for (DataModel::ICaptureParam* target : m_Targets)
            if (target != nullptr)
                target->Release();
    }

    // Captures nest by count: dragging X and Y together gives 1 and then 2, but the targets are
    // captured once, on the step from 0 to 1.
    void CPCSynthesizeAction::OnCapture()
    {
        if (m_CaptureCount++ == 0)
            CaptureTargets();
    }

    // The targets are released on the step from 1 to 0. A release whose capture was not seen, for
    // instance one begun before Connect, is ignored and cannot make the count negative.
    void CPCSynthesizeAction::OnRelease()
    {
        if (m_CaptureCount > 0 && --m_CaptureCount == 0)
            ReleaseTargets();
    }

    void CPCSynthesizeAction::Execute()
    {
        const CPCADataPropertyValue* pca = PCAParts::PCAValueOf(m_Property);
        // Synthesize fills one position per variable of the analysis, so the buffer, sized by the
        // targets, must match that count exactly.
        if (pca == nullptr || m_X == nullptr || m_Y == nullptr ||
            pca->GetVariablesCount() != static_cast<int>(m_Targets.size()))
            return;
        const double px = PCAParts::ToPosition(*m_X, m_X->GetValue());
        const double py = PCAParts::ToPosition(*m_Y, m_Y->GetValue());
        std::vector<double> positions(m_Targets.size(), 0.0);
        // A negative index means there is no result, and the targets keep their values. Otherwise
        // the index goes to the closest-item parameter at the end.
        const int closest = pca->GetMap().Synthesize(px, py, positions.data());
        if (closest < 0)
            return;
        // Goes through the same count as the events. During a drag it rises from 1 to 2 and
        // nothing is captured again; without a drag the targets are captured just for these
        // writes.
        OnCapture();
        for (std::size_t i = 0; i < m_Targets.size(); ++i)
        {
            DataModel::ICaptureParam* target = m_Targets[i];
            if (target == nullptr)
                continue;
            // The "locked" metadata is looked up on each run, so locking a parameter takes effect
            // at the next move of the point.
            if (m_IgnoreLocked && DataModel::IsMetadataValuePositive(target->GetInfo(), "locked"))
                continue;
            // Removes rounding noise so that the ends and the default are hit exactly. With a
            // default position of 0.3, 0.30000000004 differs by 4e-11 and becomes 0.3; 5e-11
            // becomes 0. The ends are tested before the default.
            double v = std::clamp(positions[i], 0.0, 1.0);
            const double defaultPosition = PCAParts::ToPosition(*target, target->GetInfo().GetDefault());
            if (v < 1e-10)
                v = 0.0;
            else if (v > 0.9999999999)
                v = 1.0;
            else if (std::abs(v - defaultPosition) < 1e-10)
                v = defaultPosition;
            target->SetValue(PCAParts::ToValue(*target, v));
        }
        OnRelease();
        if (m_ClosestItem != nullptr)
        {
            m_ClosestItem->Capture();
            m_ClosestItem->SetValue(closest);
            m_ClosestItem->Release();
        }
    }

    // ---- PCProject

    CPCProjectAction::CPCProjectAction(const Containers::IConstNamedAttributes& attributes)
        : m_PropertyId(PCAParts::TextOf(attributes, "property_id")),
          m_XParamId(PCAParts::TextOf(attributes, "x_param_id")),
          m_YParamId(PCAParts::TextOf(attributes, "y_param_id")), m_ParamIds(PCAParts::TextOf(attributes, "param_ids"))
    {}

    // The sources keep their index as well: one that is not found stays in the list as null and is
    // read as position 0 by Execute.
    bool CPCProjectAction::Connect(const IAppModelConnect& model)
    {
        m_Property = GetModelObject<DataModel::IConstCaptureCustomProperty>(model, m_PropertyId.GetCString(),
                                                                            m_MessageLog, "property");
        m_X = GetModelObject<DataModel::ICaptureParam>(model, m_XParamId.GetCString(), m_MessageLog, "param");
        m_Y = GetModelObject<DataModel::ICaptureParam>(model, m_YParamId.GetCString(), m_MessageLog, "param");
        m_Sources.clear();
        for (const std::string& id : PCAParts::Fields(m_ParamIds.GetCString(), ';'))
            m_Sources.push_back(GetModelObject<DataModel::ICaptureParam>(model, id.c_str(), m_MessageLog, "parameter"));
        return m_Property != nullptr && m_X != nullptr && m_Y != nullptr;
    }

    void CPCProjectAction::Disconnect()
    {
        m_Property = nullptr;
        m_X = nullptr;
        m_Y = nullptr;
    }

    // The way back from parameters to the map: gathers the source positions, projects them to two
    // coordinates and writes these to the X and Y parameters.
    void CPCProjectAction::Execute()
    {
        const CPCADataPropertyValue* pca = PCAParts::PCAValueOf(m_Property);
        // A map point needs at least two variables, and Project reads one position per variable,
        // so the number of sources has to match.
        if (pca == nullptr || m_X == nullptr || m_Y == nullptr || pca->GetVariablesCount() <= 1 ||
            pca->GetVariablesCount() != static_cast<int>(m_Sources.size()))
            return;
        std::vector<double> positions(m_Sources.size(), 0.0);
        for (std::size_t i = 0; i < m_Sources.size(); ++i)
            if (m_Sources[i] != nullptr)
                positions[i] = PCAParts::ToPosition(*m_Sources[i], m_Sources[i]->GetValue());
        double x = 0.0;
        double y = 0.0;
        pca->GetMap().Project(positions.data(), &x, &y);
        // A set of values far from the samples can project outside the map; the point is then held
        // at its border. An x of 1.2 becomes 1.0.
        x = std::clamp(x, 0.0, 1.0);
        y = std::clamp(y, 0.0, 1.0);
        // Both points are captured before either changes and released after both are set, so the
        // two writes form one gesture. A listener that counts captures, as PCSynthesize does, goes
        // through 1, 2, 1, 0 and does not let go between X and Y.
        m_X->Capture();
        m_Y->Capture();
        m_X->SetValue(PCAParts::ToValue(*m_X, x));
        m_Y->SetValue(PCAParts::ToValue(*m_Y, y));
        m_X->Release();
        m_Y->Release();
    }
} // namespace Pellam::AppEngine::ModelActions
