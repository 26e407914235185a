// The built-in directives of the skin parser: INCLUDE, INCLUDE_ONCE, DEFINE, UNDEFINE, TEMPLATE, VARIABLE,
// LOCAL_VARIABLE and REPEAT.

#include "Pellam/AppEngine/CSkinParser.h"

#include "Pellam/Math/CFormulaParser.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/System/IMessageLog.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace Pellam::AppEngine
{
    bool CSkinParser::OnTrue()
    {
        return true;
    }

    bool CSkinParser::OnInclude(const Containers::IConstNamedAttributes& attributes)
    {
        if (const char* content = attributes.GetValue("content"))
            return ParseDocumentText(content);
        return IncludeFile(attributes, false);
    }

    bool CSkinParser::OnIncludeOnce(const Containers::IConstNamedAttributes& attributes)
    {
        return IncludeFile(attributes, true);
    }

    bool CSkinParser::IncludeFile(const Containers::IConstNamedAttributes& attributes, bool once)
    {
        if (m_bExhausted)
            return false;
        std::unique_ptr<char[]> resolvedPath(
            Containers::GetPathAttribute(attributes, "file", m_RootFilePath.GetCString()));
        const Core::CCharString path(resolvedPath != nullptr ? resolvedPath.get() : "");
        const bool ignoreMissing = Containers::AttributeEquals(attributes, "ignore_missing", "true");
        if (once)
        {
            if (m_IncludedOnce.count(path) != 0)
                return true;
            m_IncludedOnce.insert(path);
        }

        // A skin names its files itself: none may lead out of the folders the loader allows.
        Core::CCharString openPath(path);
        if (path.GetLength() > 0 && !IsPathAllowed(path.GetCString(), openPath))
        {
            const std::string text = std::string(path.GetCString()) + ": file is outside the allowed folders";
            LogText(ignoreMissing ? 1 : 0, text.c_str());
            return ignoreMissing;
        }
        if (ignoreMissing && !FileExists(openPath.GetCString()))
            return true;
        return ParseDocumentFile(path.GetCString(), openPath.GetCString());
    }

    bool CSkinParser::OnDefineStart(const Containers::IConstNamedAttributes&)
    {
        m_bInDefine = true;
        return true;
    }

    bool CSkinParser::OnDefineEnd()
    {
        m_bInDefine = false;
        return true;
    }

    bool CSkinParser::OnUndefineStart(const Containers::IConstNamedAttributes&)
    {
        m_bInUndefine = true;
        return true;
    }

    bool CSkinParser::OnUndefineEnd()
    {
        m_bInUndefine = false;
        return true;
    }

    bool CSkinParser::OnTemplateStart(const Containers::IConstNamedAttributes& attributes)
    {
        m_bRecordingTemplate = true;
        return m_TemplateParser.BeginTemplate(attributes);
    }

    bool CSkinParser::OnTemplateEnd()
    {
        m_TemplateParser.EndTemplate();
        m_bRecordingTemplate = false;
        return true;
    }

    bool CSkinParser::SetVariableFrom(const Containers::IConstNamedAttributes& attributes)
    {
        const char* id = attributes.GetValue("id");
        if (id == nullptr || id[0] == '\0')
        {
            LogText(0, "mandatory id for VARIABLE attribute empty or missing");
            return false;
        }
        if (m_Variables.GetValue(id) != nullptr && !Containers::IsAttributeTrue(attributes, "override"))
        {
            const std::string text = std::string(id) + " variable already in use. New definition will overwrite "
                                                       "previous one.";
            LogText(1, text.c_str());
        }
        // A variable can be built from itself: without a bound, a few lines double it past any memory.
        const auto fits = [this, id](const char* value) {
            if (std::strlen(value) <= static_cast<std::size_t>(m_Limits.m_MaxVariableLength))
                return true;
            const std::string text = "Line " + std::to_string(GetCurrentLine()) + ": variable '" + id +
                                     "' longer than " + std::to_string(m_Limits.m_MaxVariableLength) + " bytes";
            LogText(0, text.c_str());
            return false;
        };
        if (const char* script = attributes.GetValue("script"))
        {
            AngelScriptEngine::CASEngine* engine = GetScriptEngine();
            char* value = nullptr;
            const std::unique_ptr<char[]> owned(
                engine != nullptr && engine->EvaluateToString(script, &value, m_pLog) ? value : nullptr);
            if (owned == nullptr || !fits(owned.get()))
                return false;
            m_Variables.SetValue(id, owned.get());
            return true;
        }
        if (const char* formula = attributes.GetValue("formula"))
        {
            const std::unique_ptr<Math::IConstant> constant(Math::CFormulaParser().ParseConstant(formula));
            if (constant == nullptr)
            {
                const std::string text = std::string(id) + ":'" + formula + "' is an invalid formula.";
                LogText(0, text.c_str());
                return false;
            }
            Core::CCharString text;
            FormatNumber(constant->GetValue(), text);
            m_Variables.SetValue(id, text.GetCString());
            return true;
        }
        const char* value = attributes.GetValue("value");
        if (value != nullptr && !fits(value))
            return false;
        m_Variables.SetValue(id, value != nullptr ? value : "");
        return true;
    }

    bool CSkinParser::OnVariable(const Containers::IConstNamedAttributes& attributes)
    {
        return SetVariableFrom(attributes);
    }

    bool CSkinParser::OnLocalVariable(const Containers::IConstNamedAttributes& attributes)
    {
        const char* id = attributes.GetValue("id");
        const bool existed = id != nullptr && m_Variables.GetValue(id) != nullptr;
        const bool result = SetVariableFrom(attributes);
        if (id != nullptr && id[0] != '\0' && !existed)
            m_LocalVariables.push_back({m_ElementDepth - 1, Core::CCharString(id)});
        return result;
    }

    bool CSkinParser::OnRepeatStart(const Containers::IConstNamedAttributes& attributes)
    {
        int count = 0;
        int start = 0;
        bool result = GetIntAttributeOrFormula(attributes, "count", &count);
        if (!result)
            count = 0;
        if (!GetIntAttributeOrFormula(attributes, "start", &start))
        {
            start = 0;
            result = false;
        }
        m_RepeatCount = count;
        m_RepeatStart = start;
        const char* list = attributes.GetValue("index_list");
        m_RepeatIndexList = list != nullptr ? list : "";
        if (list != nullptr && attributes.GetValue("count") != nullptr)
            LogText(1, "REPEAT: index_list attribute overrides count attribute");
        m_bRecordingRepeat = true;
        const Containers::CNamedAttributes noDefaults;
        m_RepeatParser.AddTemplate("RepeatTemplate", noDefaults);
        const char* indexName = attributes.GetValue("index_name");
        m_RepeatIndexName = indexName != nullptr ? indexName : "index";
        return result;
    }

    bool CSkinParser::OnRepeatEnd()
    {
        m_RepeatParser.EndTemplate();
        m_bRecordingRepeat = false;
        std::unique_ptr<IParsedTemplate> body(m_RepeatParser.GetTemplates().Extract("RepeatTemplate"));
        const Core::CCharString list(m_RepeatIndexList);
        const Core::CCharString indexName(m_RepeatIndexName);
        const long long count = m_RepeatCount;
        const long long start = m_RepeatStart;
        ClearRepeat();
        if (body == nullptr || m_bExhausted)
            return true;

        std::vector<std::string> values;
        const long long limit = m_Limits.m_MaxRepeatIterations;
        bool tooMany = false;
        if (list.GetLength() > 0)
        {
            // The list's length is taken once: a search from each field to the end of the text would make a long
            // list quadratic wherever the string functions check the whole text (sanitized builds).
            const std::string_view text(list.GetCString());
            for (std::size_t field = 0;;)
            {
                const std::size_t end = text.find(';', field);
                if (static_cast<long long>(values.size()) >= limit)
                {
                    tooMany = true;
                    break;
                }
                values.emplace_back(
                    text.substr(field, end != std::string_view::npos ? end - field : std::string_view::npos));
                if (end == std::string_view::npos)
                    break;
                field = end + 1;
            }
        }
        else if (count > limit)
            tooMany = true;
        else
        {
            for (long long i = 0; i < count; ++i)
                values.push_back(std::to_string(start + i));
        }
        if (tooMany)
        {
            // Refused whole: a cut-off repeat would build a skin the author did not write.
            const std::string text = "Line " + std::to_string(GetCurrentLine()) + ": REPEAT of more than " +
                                     std::to_string(limit) + " iterations";
            LogText(0, text.c_str());
            return false;
        }
        for (const std::string& value : values)
        {
            if (m_bExhausted)
                break;
            RunRepeat(*body, indexName.GetCString(), value.c_str());
        }
        return true;
    }

    void CSkinParser::RunRepeat(IParsedTemplate& body, const char* indexName, const char* value)
    {
        Containers::CNamedAttributes parameters;
        parameters.SetValue(indexName, value);
        ++m_ElementDepth;
        std::unique_ptr<IParsedTemplateInstance> instance(body.Instantiate(parameters, this));
        m_ActiveInstances.push_back(instance.get());
        instance->Run();
        for (std::size_t i = m_ActiveInstances.size(); i-- > 0;)
        {
            if (m_ActiveInstances[i] == instance.get())
            {
                m_ActiveInstances.erase(m_ActiveInstances.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        instance.reset();
        --m_ElementDepth;
        PopLocalVariables();
    }
} // namespace Pellam::AppEngine
