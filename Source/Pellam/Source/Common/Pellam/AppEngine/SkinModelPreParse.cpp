/*
 * These handlers read the attributes of skin model elements and gather the ids the elements refer
 * to, without building the objects themselves. Single ids go straight to m_requiredFilter, lists
 * go through AddIdList, and formulas are parsed so that RequireFormulaObjects can deal with what
 * they use. Collections take two steps: PreCollectionStart pushes a recording and has m_parser
 * record the content, then PreCollectionEnd pops it and runs that content once with placeholder
 * item ids. A handler's return value reports success, and an absent optional attribute does not
 * count as failure.
 */
#include "Pellam/AppEngine/CCustomActionTypes.h"
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/CTemplateParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Math/CFormulaParser.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Pellam::AppEngine
{
    // Exposes the id held by the named attribute, whatever the element's own flags say. A missing
    // attribute or a null filter is skipped silently, but an empty value is still passed on
    // because the test is for null alone.
    void CSkinModelFactory::RequireAttribute(const Attributes& attributes, const char* name)
    {
        if (const char* id = attributes.GetValue(name); id != nullptr && m_requiredFilter != nullptr)
            m_requiredFilter->Expose(id);
    }

    // An element's own id is exposed only when it is marked persistent or exposed. Without either
    // flag, the id gets into the filter only if something else refers to it.
    void CSkinModelFactory::RequireOwnId(const Attributes& attributes)
    {
        const char* id = attributes.GetValue("id");
        if (id != nullptr && m_requiredFilter != nullptr &&
            (Containers::IsAttributeTrue(attributes, "persistent") ||
             Containers::IsAttributeTrue(attributes, "exposed")))
            m_requiredFilter->Expose(id);
    }

    bool CSkinModelFactory::PreParseRequires(const Attributes& attributes)
    {
        // GetValue gives null when the attribute is absent, and that null goes straight to
        // AddIdList, here and in the other handlers that chain the two calls.
        AddIdList(attributes.GetValue("requires"), nullptr);
        return true;
    }

    bool CSkinModelFactory::PreModel(const Attributes& attributes)
    {
        if (m_model != nullptr)
            m_model->SetName(attributes.GetValue("id"));
        return true;
    }

    // Each end is exposed as one whole id, unlike in PreMultiLink, where each end may be a list.
    // If ReadLinkEnds fails, nothing is exposed and the handler still returns true.
    bool CSkinModelFactory::PreLink(const Attributes& attributes)
    {
        Core::CCharString from;
        Core::CCharString to;
        if (ReadLinkEnds(attributes, from, to) && m_requiredFilter != nullptr)
        {
            m_requiredFilter->Expose(from.GetCString());
            m_requiredFilter->Expose(to.GetCString());
        }
        return true;
    }

    bool CSkinModelFactory::PreMultiLink(const Attributes& attributes)
    {
        Core::CCharString from;
        Core::CCharString to;
        if (ReadLinkEnds(attributes, from, to))
        {
            // The list step makes no use of m_requiredFilter in this handler, so there is no null
            // test for it here as there is in PreLink.
            AddIdList(from.GetCString(), nullptr);
            AddIdList(to.GetCString(), nullptr);
        }
        return true;
    }

    bool CSkinModelFactory::PreConnection(const Attributes& attributes)
    {
        Core::CCharString id1;
        Core::CCharString id2;
        if (ReadConnectionEnds(attributes, id1, id2) && m_requiredFilter != nullptr)
        {
            m_requiredFilter->Expose(id1.GetCString());
            m_requiredFilter->Expose(id2.GetCString());
        }
        return true;
    }

    bool CSkinModelFactory::PreOwnId(const Attributes& attributes)
    {
        RequireOwnId(attributes);
        return true;
    }

    // The formula is looked at only when the element has a non-empty id. With an id but no formula
    // attribute, RequireFormulaObjects receives null and its result still decides the return
    // value.
    bool CSkinModelFactory::PreFormulaParam(const Attributes& attributes)
    {
        bool ok = true;
        const char* id = attributes.GetValue("id");
        if (id != nullptr && id[0] != '\0')
        {
            const char* text = attributes.GetValue("formula");
            std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
                text != nullptr ? Math::CFormulaParser().ParseParametrizedConstant(text) : nullptr);
            ok = RequireFormulaObjects(id, formula.get());
        }
        // This runs even when the formula step failed, so a persistent or exposed id is registered
        // either way; the failure is reported afterwards through ok.
        RequireOwnId(attributes);
        return ok;
    }

    // Follows the same steps as PreFormulaParam, but the parser is also given "x" as the name of
    // the curve's argument, so a formula written in x is read as a function.
    bool CSkinModelFactory::PreFormulaCurve(const Attributes& attributes)
    {
        bool ok = true;
        const char* id = attributes.GetValue("id");
        if (id != nullptr && id[0] != '\0')
        {
            const char* text = attributes.GetValue("formula");
            std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
                text != nullptr ? Math::CFormulaParser().ParseParametrizedFunction(text, "x") : nullptr);
            ok = RequireFormulaObjects(id, formula.get());
        }
        RequireOwnId(attributes);
        return ok;
    }

    // The two-argument form of PreFormulaCurve: "x" and "y" are passed in that order as the names
    // of the surface's arguments.
    bool CSkinModelFactory::PreFormulaSurface(const Attributes& attributes)
    {
        bool ok = true;
        const char* id = attributes.GetValue("id");
        if (id != nullptr && id[0] != '\0')
        {
            const char* text = attributes.GetValue("formula");
            std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
                text != nullptr ? Math::CFormulaParser().ParseParametrizedBinaryFunction(text, "x", "y") : nullptr);
            ok = RequireFormulaObjects(id, formula.get());
        }
        RequireOwnId(attributes);
        return ok;
    }

    // The source parameter is exposed unconditionally, while the element's own id still depends on
    // its flags. The curve and surface handlers below follow the same split.
    bool CSkinModelFactory::PreParamSourced(const Attributes& attributes)
    {
        RequireAttribute(attributes, "param_id");
        RequireOwnId(attributes);
        return true;
    }

    bool CSkinModelFactory::PreCurveValueParam(const Attributes& attributes)
    {
        RequireAttribute(attributes, "curve_id");
        RequireAttribute(attributes, "x_param_id");
        RequireOwnId(attributes);
        return true;
    }

    bool CSkinModelFactory::PreSurfaceFromCurveOverTime(const Attributes& attributes)
    {
        RequireAttribute(attributes, "curve_id");
        RequireOwnId(attributes);
        return true;
    }

    bool CSkinModelFactory::PreSurfaceValueParam(const Attributes& attributes)
    {
        RequireAttribute(attributes, "surface_id");
        RequireAttribute(attributes, "x_param_id");
        RequireAttribute(attributes, "y_param_id");
        RequireOwnId(attributes);
        return true;
    }

    // Only the OpenUrl function is examined; others return true untouched. Its arg_url is either a
    // quoted literal or an object id: 'abc' with its quotes is left alone, while a bare abc is
    // exposed as an id.
    bool CSkinModelFactory::PreFunctionInvokeAction(const Attributes& attributes)
    {
        if (!Containers::AttributeEquals(attributes, "function", "OpenUrl"))
            return true;
        const char* url = attributes.GetValue("arg_url");
        if (url == nullptr)
            return true;
        const std::size_t length = std::strlen(url);
        // The length test comes first for two reasons: for an empty string, length - 1 would wrap
        // around and index far outside it, and a lone quote would otherwise match as both the
        // opening and the closing one.
        const bool literal = length > 1 && url[0] == '\'' && url[length - 1] == '\'';
        if (!literal && m_requiredFilter != nullptr)
            m_requiredFilter->Expose(url);
        return true;
    }

    bool CSkinModelFactory::PreAction(const Attributes& attributes)
    {
        if (Containers::AttributeEquals(attributes, "type", CCustomActionTypes::s_ScriptActionType))
            AddIdList(attributes.GetValue("requires"), nullptr);
        // Every action type is passed on, script actions included, and the outcome here is the
        // handler's result. m_actionTypes is used without a null test, so it must be set before
        // actions are parsed.
        return m_actionTypes->PreParseActionElement(attributes);
    }

    bool CSkinModelFactory::PreActionTrigger(const Attributes& attributes)
    {
        RequireAttribute(attributes, "action_id");
        AddIdList(attributes.GetValue("event_id"), nullptr);
        AddIdList(attributes.GetValue("event_ids"), nullptr);
        bool ok = true;
        if (const char* condition = attributes.GetValue("condition_formula"))
        {
            std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
                Math::CFormulaParser().ParseParametrizedConstant(condition));
            // The first argument is a fixed name here, where the formula handlers above pass the
            // element's id. A failure is kept in ok so that the "requires" list below is still
            // added.
            ok = RequireFormulaObjects("ACTION_TRIGGER", formula.get());
        }
        AddIdList(attributes.GetValue("requires"), nullptr);
        return ok;
    }

    bool CSkinModelFactory::PreIdLists(const Attributes& attributes)
    {
        AddIdList(attributes.GetValue("object_ids"), nullptr);
        AddIdList(attributes.GetValue("param_ids"), nullptr);
        return true;
    }

    bool CSkinModelFactory::PreGroup(const Attributes& attributes)
    {
        AddIdList(attributes.GetValue("object_ids"), nullptr);
        RequireOwnId(attributes);
        return true;
    }

    bool CSkinModelFactory::PreCollectionStart(const Attributes& attributes)
    {
        const char* id = attributes.GetValue("id");
        // The collection's size is exposed under a derived name: a persistent collection with id
        // "rows" yields "rows.count".
        if (id != nullptr && id[0] != '\0' && m_requiredFilter != nullptr &&
            (Containers::IsAttributeTrue(attributes, "persistent") ||
             Containers::IsAttributeTrue(attributes, "exposed")))
            m_requiredFilter->Expose((std::string(id) + ".count").c_str());
        // PreCollectionEnd receives no attributes, so whatever it needs from them is stored now.
        // The same goes for the element name, which tells FOREACH apart from other collections.
        CRecording recording;
        recording.m_id = id != nullptr ? id : "";
        const char* itemName = attributes.GetValue("item_name");
        recording.m_itemName = itemName != nullptr ? itemName : "item";
        const char* sources = attributes.GetValue("collection_id");
        recording.m_sources = sources != nullptr ? sources : "";
        recording.m_forEach = m_parser != nullptr && std::strcmp(m_parser->GetCurrentElementName(), "FOREACH") == 0;
        m_recordings.push_back(recording);
        if (m_parser != nullptr)
            m_parser->BeginContentRecording(nullptr);
        return true;
    }

    bool CSkinModelFactory::PreCollectionEnd()
    {
        if (m_recordings.empty() || m_parser == nullptr)
            return true;
        // Taken as a copy because the entry is popped at once. Popping before the content runs
        // also leaves the stack right for collections inside that content, which may push and pop
        // entries of their own.
        const CRecording recording = m_recordings.back();
        m_recordings.pop_back();
        std::unique_ptr<IParsedTemplate> content(m_parser->EndContentRecording(nullptr));
        if (content == nullptr)
            return true;
        // The template item's variables: <item>_id is id[], and for FOREACH <source>_<item>_id is source[].
        std::vector<std::pair<std::string, std::string>> variables;
        const std::string itemVariable = std::string(recording.m_itemName.GetCString()) + "_id";
        variables.emplace_back(itemVariable, std::string(recording.m_id.GetCString()) + "[]");
        if (recording.m_forEach)
        {
            const char* list = recording.m_sources.GetCString();
            const char* start = list;
            // Splits the sources at semicolons, treating the terminating zero as one more
            // separator so that the last piece is not lost; empty pieces are skipped. With id
            // "rows", item "row" and sources "a;b", the variables are row_id = rows[], a_row_id =
            // a[] and b_row_id = b[].
            for (const char* p = list;; ++p)
                if (*p == ';' || *p == '\0')
                {
                    const std::string source(start, static_cast<std::size_t>(p - start));
                    if (!source.empty())
                        variables.emplace_back(source + "_" + itemVariable, source + "[]");
                    if (*p == '\0')
                        break;
                    start = p + 1;
                }
        }
        std::vector<std::pair<std::string, const char*>> saved;
        std::vector<std::string> savedValues;
        // The reserve is needed for correctness: saved keeps c_str() pointers into these strings,
        // and a reallocation while the loop adds more could leave them dangling.
        savedValues.reserve(variables.size());
        for (const auto& [name, value] : variables)
        {
            const char* previous = m_parser->GetVariable(name.c_str());
            savedValues.emplace_back(previous != nullptr ? previous : "");
            // A null pointer records that the variable had no value before, which keeps it
            // distinct from one that was set to an empty string.
            saved.emplace_back(name, previous != nullptr ? savedValues.back().c_str() : nullptr);
            m_parser->SetVariable(name.c_str(), value.c_str());
        }
        {
            // The content runs once, however many items there will be, and takes its item ids from
            // the parser variables set above, not from attributes. The block destroys the instance
            // before those variables are put back.
            const Containers::CNamedAttributes none;
            std::unique_ptr<IParsedTemplateInstance> instance(content->Instantiate(none, m_parser));
            if (instance != nullptr)
                instance->Run();
        }
        for (const auto& [name, previous] : saved)
        {
            if (previous != nullptr)
                m_parser->SetVariable(name.c_str(), previous);
            else
                m_parser->RemoveVariable(name.c_str());
        }
        return true;
    }
} // namespace Pellam::AppEngine
