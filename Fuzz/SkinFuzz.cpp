// Skins and model files through the skin preprocessor (variables, includes, definitions, templates, repeats, local
// variables, build-time scripts) and the model factory (every model element, its scripts built and run): the
// preprocessed text alone, a model read from memory with and without its pre-parse, and a model file in a folder
// of its own, whose includes and script files stay inside it. Whatever the text, the parse ends with a result and
// messages, within its bounds of time and memory.

#include "FuzzSupport.h"

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngineFactory.h"
#include "Pellam/System/CMemMessageLog.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace AE = Pellam::AppEngine;

    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    // The preprocessor reads text up to its first NUL, as skins held in memory end.
    const std::string text(input.text.c_str());

    Pellam::CoreUtilities::CMemMessageLog log;
    // Lower bounds keep the search fast; the bounds at work are the same.
    AE::CSkinParser::CLimits limits;
    limits.m_MaxElements = 20000;
    limits.m_MaxDocuments = 200;
    limits.m_MaxVariableLength = 64 << 10;
    limits.m_MaxSubstitutedText = 1 << 20;
    limits.m_Scripts.m_BuildSeconds = 0.02;
    limits.m_Scripts.m_CallSeconds = 0.02;
    limits.m_Scripts.m_MaxMemory = 4 << 20;
    Pellam::AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance().SetLimits(limits.m_Scripts);

    if (input.options % 4 == 0)
    {
        AE::CSkinParserToXmlString parser(&log);
        parser.SetLimits(limits);
        parser.SetRootElementName((input.options & 4) != 0 ? "SKIN" : "");
        parser.ParseString(text.c_str());
        return 0;
    }

    static FuzzSupport::CScratchFile scratch("model.model");
    AE::CSkinModel model(nullptr, nullptr, nullptr, &log);
    {
        AE::CSkinParser parser(&log);
        parser.SetLimits(limits);
        AE::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        factory.SetScriptEngineFactory(&Pellam::AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance());
        switch (input.options % 4)
        {
        case 1:
            factory.ParseModelString(text.c_str(), false);
            break;
        case 2:
            factory.ParseModelString(text.c_str(), true);
            break;
        default:
            factory.ParseModelFile(scratch.Write(text.data(), text.size()).c_str(), (input.options & 4) != 0);
            break;
        }
    }
    model.DisconnectAll();
    model.Clear();
    return 0;
}
