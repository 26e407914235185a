#include "Pellam/Math/CFormulaParser.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/Math/CBinaryFunctionComposition.h"
#include "Pellam/Math/CBinaryFunctionProxy.h"
#include "Pellam/Math/CBinaryFunctionsCombination.h"
#include "Pellam/Math/CConstant.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantComposition.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CConstantsCombination.h"
#include "Pellam/Math/CFunctionProxy.h"
#include "Pellam/Math/CFunctionsCombination.h"
#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Math/TParametrizedFunction.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// Last, and in this unit only: the generated headers define token macros such as OR, AND, STRING and EOF.
#include "Pellam/AppEngine/FormulaLexer.h"
#include "Pellam/AppEngine/FormulaParser.h"

namespace
{
    using Pellam::Math::CFormulaParser;
    namespace FunctionsLibrary = Pellam::Math::FunctionsLibrary;
    using Pellam::Math::IBinaryFunction;
    using Pellam::Math::IConstant;
    using Pellam::Math::IFunction;
    using Pellam::Math::TBinaryFunction;
    using Pellam::Math::TFunction;

    // The runtime's error display writes the whole formula with every message, and for a lexical error the rest
    // of the text as well: a hostile formula full of bad characters would write gigabytes. Each recognizer shows
    // its first few messages only; its error count is not touched.
    constexpr ANTLR3_UINT32 kMaxShownErrors = 8;

    using CErrorDisplay = void (*)(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames);

    // One instance per kind of recognizer (lexer, parser), whose runtime displays differ.
    template <int Kind> class TLimitedErrorDisplay
    {
    public:
        static void Install(pANTLR3_BASE_RECOGNIZER recognizer)
        {
            RuntimeDisplay(recognizer->displayRecognitionError);
            recognizer->displayRecognitionError = &Display;
        }

    private:
        // Kept from the first recognizer of the kind, under the one-time guard of a local static.
        static CErrorDisplay RuntimeDisplay(CErrorDisplay first = nullptr)
        {
            static const CErrorDisplay display = first;
            return display;
        }

        static void Display(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames)
        {
            // The count already includes this error.
            if (recognizer->state->errorCount <= kMaxShownErrors)
                RuntimeDisplay()(recognizer, tokenNames);
        }
    };

    using CLexerErrorDisplay = TLimitedErrorDisplay<0>;
    using CParserErrorDisplay = TLimitedErrorDisplay<1>;

    // Checked before the text reaches the recognizers, which need several hundred bytes per character.
    bool IsWithinLength(const char* formula)
    {
        for (int i = 0; formula[i] != '\0'; ++i)
        {
            if (i >= CFormulaParser::kMaxFormulaLength)
                return false;
        }
        return true;
    }

    // Every level of the parser's recursion opens a parenthesis, so the nesting of parenthesis tokens bounds it.
    // Counted on the lexer's tokens, not on the text: parentheses inside string and date literals, closed or
    // cut short, are no tokens, and counting them let a text nest far deeper than it seemed.
    bool IsWithinNesting(pANTLR3_COMMON_TOKEN_STREAM tokens)
    {
        const pANTLR3_VECTOR all = tokens->getTokens(tokens);
        if (all == nullptr)
            return false;
        int depth = 0;
        const ANTLR3_UINT32 count = all->size(all);
        for (ANTLR3_UINT32 i = 0; i < count; ++i)
        {
            auto* token = static_cast<pANTLR3_COMMON_TOKEN>(all->get(all, i));
            if (token == nullptr)
                continue;
            const ANTLR3_UINT32 type = token->getType(token);
            if (type == LPAREN)
            {
                if (++depth > CFormulaParser::kMaxNesting)
                    return false;
            }
            else if (type == RPAREN && depth > 0)
                --depth;
        }
        return true;
    }

    // The recognizers of one formula, and the tree of its start rule when the parser counted no error. The tree
    // lives in the parser's node factory: it dies with the recognizers, which are freed in the order parser,
    // token stream, lexer, input.
    class CFormulaRecognition
    {
    public:
        explicit CFormulaRecognition(const char* formula)
        {
            // The input reads the text in place and copies its name; neither is written.
            auto* text = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(formula));
            m_Input =
                antlr3StringStreamNew(text, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(std::strlen(formula)), text);
            if (m_Input == nullptr)
                return;
            m_Lexer = FormulaLexerNew(m_Input);
            if (m_Lexer == nullptr)
                return;
            CLexerErrorDisplay::Install(m_Lexer->pLexer->rec);
            m_Tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(m_Lexer));
            if (m_Tokens == nullptr)
                return;
            // Lexes the whole text; the parser then reads the buffered tokens.
            if (!IsWithinNesting(m_Tokens))
                return;
            m_Parser = FormulaParserNew(m_Tokens);
            if (m_Parser == nullptr)
                return;
            pANTLR3_BASE_RECOGNIZER recognizer = m_Parser->pParser->rec;
            CParserErrorDisplay::Install(recognizer);
            const FormulaParser_formula_return result = m_Parser->formula(m_Parser);
            if (recognizer->getNumberOfSyntaxErrors(recognizer) == 0)
                m_Tree = result.tree;
        }

        CFormulaRecognition(const CFormulaRecognition&) = delete;
        CFormulaRecognition& operator=(const CFormulaRecognition&) = delete;

        ~CFormulaRecognition()
        {
            if (m_Parser != nullptr)
                m_Parser->free(m_Parser);
            if (m_Tokens != nullptr)
                m_Tokens->free(m_Tokens);
            if (m_Lexer != nullptr)
                m_Lexer->free(m_Lexer);
            if (m_Input != nullptr)
                m_Input->close(m_Input);
        }

        pANTLR3_BASE_TREE GetTree() const { return m_Tree; }

    private:
        pANTLR3_INPUT_STREAM m_Input = nullptr;
        pFormulaLexer m_Lexer = nullptr;
        pANTLR3_COMMON_TOKEN_STREAM m_Tokens = nullptr;
        pFormulaParser m_Parser = nullptr;
        pANTLR3_BASE_TREE m_Tree = nullptr;
    };

    // Walked with a stack of its own: a chain of operators makes a tree as deep as the chain is long.
    bool IsWithinDepth(pANTLR3_BASE_TREE root)
    {
        std::vector<std::pair<pANTLR3_BASE_TREE, int>> pending{{root, 1}};
        while (!pending.empty())
        {
            const auto [node, depth] = pending.back();
            pending.pop_back();
            if (depth > CFormulaParser::kMaxTreeDepth)
                return false;
            const ANTLR3_UINT32 count = node->getChildCount(node);
            for (ANTLR3_UINT32 i = 0; i < count; ++i)
            {
                auto* child = static_cast<pANTLR3_BASE_TREE>(node->getChild(node, i));
                if (child != nullptr)
                    pending.emplace_back(child, depth + 1);
            }
        }
        return true;
    }

    ANTLR3_UINT32 ChildCount(pANTLR3_BASE_TREE node)
    {
        return node->getChildCount(node);
    }

    pANTLR3_BASE_TREE Child(pANTLR3_BASE_TREE node, ANTLR3_UINT32 index)
    {
        return static_cast<pANTLR3_BASE_TREE>(node->getChild(node, index));
    }

    // The node's text, or null.
    const char* Text(pANTLR3_BASE_TREE node)
    {
        const pANTLR3_STRING text = node->getText(node);
        return text != nullptr && text->chars != nullptr ? reinterpret_cast<const char*>(text->chars) : nullptr;
    }

    bool IsEmpty(const char* text)
    {
        return text == nullptr || text[0] == '\0';
    }

    // The name under a PARAM node, or null.
    const char* ParameterName(pANTLR3_BASE_TREE node)
    {
        if (ChildCount(node) != 1)
            return nullptr;
        const pANTLR3_BASE_TREE name = Child(node, 0);
        return name != nullptr ? Text(name) : nullptr;
    }

    // Every library function placed in a tree is a new clone of its shared instance, so the root owns it all.
    template <class T> std::unique_ptr<IFunction> CloneFunction()
    {
        return std::unique_ptr<IFunction>(T::GetStaticInstance().Clone());
    }

    template <class T> std::unique_ptr<IBinaryFunction> CloneBinaryFunction()
    {
        return std::unique_ptr<IBinaryFunction>(T::GetStaticInstance().Clone());
    }

    struct CNamedFunction
    {
        const char* m_Name;
        const IFunction& (*m_SharedInstance)();
    };

    const CNamedFunction kUnaryCalls[] = {
        {"exp", &TFunction<&FunctionsLibrary::Exp>::GetStaticInstance},
        {"log", &TFunction<&FunctionsLibrary::Log>::GetStaticInstance},
        {"cosh", &TFunction<&FunctionsLibrary::Cosh>::GetStaticInstance},
        {"sinh", &TFunction<&FunctionsLibrary::Sinh>::GetStaticInstance},
        {"tanh", &TFunction<&FunctionsLibrary::Tanh>::GetStaticInstance},
        {"sqrt", &TFunction<&FunctionsLibrary::SquareRoot>::GetStaticInstance},
        {"cos", &TFunction<&FunctionsLibrary::Cos>::GetStaticInstance},
        {"sin", &TFunction<&FunctionsLibrary::Sin>::GetStaticInstance},
        {"tan", &TFunction<&FunctionsLibrary::Tan>::GetStaticInstance},
        {"floor", &TFunction<&FunctionsLibrary::Floor>::GetStaticInstance},
        {"ceil", &TFunction<&FunctionsLibrary::Ceil>::GetStaticInstance},
        {"round", &TFunction<&FunctionsLibrary::Round>::GetStaticInstance},
        {"abs", &TFunction<&FunctionsLibrary::Abs>::GetStaticInstance},
    };

    // A new clone of the library function called by name, or null for a name outside the library.
    std::unique_ptr<IFunction> UnaryCallFunction(const char* name)
    {
        for (const CNamedFunction& call : kUnaryCalls)
        {
            if (std::strcmp(call.m_Name, name) == 0)
                return std::unique_ptr<IFunction>(call.m_SharedInstance().Clone());
        }
        return nullptr;
    }

    bool IsUnaryCallName(const char* name)
    {
        for (const CNamedFunction& call : kUnaryCalls)
        {
            if (std::strcmp(call.m_Name, name) == 0)
                return true;
        }
        return false;
    }

    std::unique_ptr<IBinaryFunction> BinaryCallFunction(const char* name)
    {
        if (std::strcmp(name, "min") == 0)
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Min>>();
        if (std::strcmp(name, "max") == 0)
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Max>>();
        return nullptr;
    }

    bool IsBinaryCallName(const char* name)
    {
        return std::strcmp(name, "min") == 0 || std::strcmp(name, "max") == 0;
    }

    // A new clone of the binary function of an operator token, or null for any other token.
    std::unique_ptr<IBinaryFunction> OperatorFunction(ANTLR3_UINT32 type)
    {
        switch (type)
        {
        case OR:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Or>>();
        case AND:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::And>>();
        case EQUALS:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Equality>>();
        case NOTEQUALS:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::NotEqual>>();
        case LTH:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::LowerThan>>();
        case LTEQ:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::LowerThanEqual>>();
        case GT:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::GreaterThan>>();
        case GTEQ:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::GreaterThanEqual>>();
        case PLUS:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Sum>>();
        case MINUS:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Difference>>();
        case MULT:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Product>>();
        case DIV:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Division>>();
        case MOD:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Modulo>>();
        case POW:
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Power>>();
        default:
            return nullptr;
        }
    }

    // The objects that each result interface builds from: numbers, a function over a sub-result, two
    // sub-results merged by a binary function. Every composite owns its parts.
    template <class I> struct TFormulaResults;

    template <> struct TFormulaResults<IConstant>
    {
        static std::unique_ptr<IConstant> MakeNumber(double value)
        {
            return std::make_unique<Pellam::Math::CConstant>(value);
        }

        static std::unique_ptr<IConstant> Compose(std::unique_ptr<IFunction> function, std::unique_ptr<IConstant> inner)
        {
            auto result = std::make_unique<Pellam::Math::CConstantComposition>(function.get(), inner.get(), true);
            function.release();
            inner.release();
            return result;
        }

        static std::unique_ptr<IConstant> Combine(std::unique_ptr<IConstant> first, std::unique_ptr<IConstant> second,
                                                  std::unique_ptr<IBinaryFunction> combine)
        {
            auto result =
                std::make_unique<Pellam::Math::CConstantsCombination>(first.get(), second.get(), combine.get(), true);
            first.release();
            second.release();
            combine.release();
            return result;
        }
    };

    template <> struct TFormulaResults<IFunction>
    {
        static std::unique_ptr<IFunction> MakeNumber(double value)
        {
            return std::make_unique<Pellam::Math::CConstantFunction>(value);
        }

        // inner in the first slot, function in the second: function(inner(x)).
        static std::unique_ptr<IFunction> Compose(std::unique_ptr<IFunction> function, std::unique_ptr<IFunction> inner)
        {
            auto result = std::make_unique<Pellam::Math::CFunctionsComposition>(2, true);
            result->SetFunction(0, inner.release());
            result->SetFunction(1, function.release());
            return result;
        }

        static std::unique_ptr<IFunction> Combine(std::unique_ptr<IFunction> first, std::unique_ptr<IFunction> second,
                                                  std::unique_ptr<IBinaryFunction> combine)
        {
            auto result =
                std::make_unique<Pellam::Math::CFunctionsCombination>(first.get(), second.get(), combine.get(), true);
            first.release();
            second.release();
            combine.release();
            return result;
        }
    };

    template <> struct TFormulaResults<IBinaryFunction>
    {
        static std::unique_ptr<IBinaryFunction> MakeNumber(double value)
        {
            return std::make_unique<Pellam::Math::CConstantBinaryFunction>(value);
        }

        static std::unique_ptr<IBinaryFunction> Compose(std::unique_ptr<IFunction> function,
                                                        std::unique_ptr<IBinaryFunction> inner)
        {
            auto result = std::make_unique<Pellam::Math::CBinaryFunctionComposition>(function.get(), inner.get(), true);
            function.release();
            inner.release();
            return result;
        }

        static std::unique_ptr<IBinaryFunction> Combine(std::unique_ptr<IBinaryFunction> first,
                                                        std::unique_ptr<IBinaryFunction> second,
                                                        std::unique_ptr<IBinaryFunction> combine)
        {
            auto result = std::make_unique<Pellam::Math::CBinaryFunctionsCombination>(first.get(), second.get(),
                                                                                      combine.get(), true);
            first.release();
            second.release();
            combine.release();
            return result;
        }
    };
} // namespace

// The builders serve one formula each, as local objects of the entry operations; nothing is deleted through a
// base, so no destructor is virtual. Every result is new and owned by the caller, or null.
template <class I> class TLocalFormulaBuilder
{
public:
    using CResult = std::unique_ptr<I>;

    CResult Build(const char* formula);
    CResult BuildNode(pANTLR3_BASE_TREE node);
    // op merges the node's two operands, first operand first.
    CResult BuildCombination(pANTLR3_BASE_TREE node, std::unique_ptr<IBinaryFunction> op);

    // A bare name: here only "pi".
    virtual CResult BuildParameter(pANTLR3_BASE_TREE node);
    // function over the node's single operand.
    virtual CResult BuildComposition(pANTLR3_BASE_TREE node, std::unique_ptr<IFunction> function);
    virtual CResult BuildUnaryCall(pANTLR3_BASE_TREE node);
    virtual CResult BuildBinaryCall(pANTLR3_BASE_TREE node);
    // No function of three arguments exists: if(c, a, b) fails like any unknown call.
    virtual CResult BuildTernaryCall(pANTLR3_BASE_TREE node);

protected:
    using CResults = TFormulaResults<I>;

    TLocalFormulaBuilder() = default;
    TLocalFormulaBuilder(const TLocalFormulaBuilder&) = default;
    TLocalFormulaBuilder& operator=(const TLocalFormulaBuilder&) = default;
    ~TLocalFormulaBuilder() = default;
};

template <class I> typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::Build(const char* formula)
{
    if (formula == nullptr || !IsWithinLength(formula))
        return nullptr;
    try
    {
        const CFormulaRecognition recognition(formula);
        const pANTLR3_BASE_TREE tree = recognition.GetTree();
        if (tree == nullptr || !IsWithinDepth(tree))
            return nullptr;
        return BuildNode(tree);
    }
    catch (...)
    {
        // Whatever was built is released by its owners on the way out.
        return nullptr;
    }
}

template <class I> typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::BuildNode(pANTLR3_BASE_TREE node)
{
    switch (node->getType(node))
    {
    case PARAM:
        return BuildParameter(node);
    case NEGATE:
        return BuildComposition(node, CloneFunction<TFunction<&FunctionsLibrary::Negate>>());
    case NOT:
        return BuildComposition(node, CloneFunction<TFunction<&FunctionsLibrary::Not>>());
    case INTEGER:
    case FLOAT: {
        double value = 0.0;
        if (!Pellam::Core::CCharString(Text(node)).ToDouble(&value))
            return nullptr;
        return CResults::MakeNumber(value);
    }
    case BOOLEAN: {
        const char* text = Text(node);
        if (text == nullptr)
            return nullptr;
        if (std::strcmp(text, "true") == 0)
            return CResults::MakeNumber(1.0);
        if (std::strcmp(text, "false") == 0)
            return CResults::MakeNumber(0.0);
        return nullptr;
    }
    case IDENT:
        switch (ChildCount(node))
        {
        case 1:
            return BuildUnaryCall(node);
        case 2:
            return BuildBinaryCall(node);
        case 3:
            return BuildTernaryCall(node);
        default:
            return nullptr;
        }
    default:
        // The binary operators; strings, dates and anything else give nothing.
        if (std::unique_ptr<IBinaryFunction> op = OperatorFunction(node->getType(node)))
            return BuildCombination(node, std::move(op));
        return nullptr;
    }
}

template <class I>
typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::BuildCombination(pANTLR3_BASE_TREE node,
                                                                                    std::unique_ptr<IBinaryFunction> op)
{
    if (ChildCount(node) != 2)
        return nullptr;
    CResult first = BuildNode(Child(node, 0));
    if (first == nullptr)
        return nullptr;
    CResult second = BuildNode(Child(node, 1));
    if (second == nullptr)
        return nullptr;
    return CResults::Combine(std::move(first), std::move(second), std::move(op));
}

template <class I>
typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::BuildParameter(pANTLR3_BASE_TREE node)
{
    const char* name = ParameterName(node);
    if (name != nullptr && std::strcmp(name, "pi") == 0)
        return CResults::MakeNumber(3.141592653589793);
    return nullptr;
}

template <class I>
typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::BuildComposition(pANTLR3_BASE_TREE node,
                                                                                    std::unique_ptr<IFunction> function)
{
    if (ChildCount(node) != 1)
        return nullptr;
    CResult inner = BuildNode(Child(node, 0));
    if (inner == nullptr)
        return nullptr;
    return CResults::Compose(std::move(function), std::move(inner));
}

template <class I>
typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::BuildUnaryCall(pANTLR3_BASE_TREE node)
{
    const char* name = Text(node);
    if (ChildCount(node) != 1 || name == nullptr)
        return nullptr;
    std::unique_ptr<IFunction> function = UnaryCallFunction(name);
    if (function == nullptr)
        return nullptr;
    return BuildComposition(node, std::move(function));
}

template <class I>
typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::BuildBinaryCall(pANTLR3_BASE_TREE node)
{
    const char* name = Text(node);
    if (ChildCount(node) != 2 || name == nullptr)
        return nullptr;
    std::unique_ptr<IBinaryFunction> function = BinaryCallFunction(name);
    if (function == nullptr)
        return nullptr;
    return BuildCombination(node, std::move(function));
}

template <class I>
typename TLocalFormulaBuilder<I>::CResult TLocalFormulaBuilder<I>::BuildTernaryCall(pANTLR3_BASE_TREE)
{
    return nullptr;
}

// Has no variable: every name but "pi" fails.
class CConstantFormulaBuilder : public TLocalFormulaBuilder<Pellam::Math::IConstant>
{};

class CFunctionFormulaBuilder : public TLocalFormulaBuilder<Pellam::Math::IFunction>
{
public:
    explicit CFunctionFormulaBuilder(const char* variable = "x") : m_Variable(variable) {}

    // "pi" first, so a variable named "pi" is never reached.
    CResult BuildParameter(pANTLR3_BASE_TREE node) override
    {
        if (CResult result = TLocalFormulaBuilder::BuildParameter(node))
            return result;
        const char* name = ParameterName(node);
        if (name != nullptr && m_Variable == name)
            return CloneFunction<TFunction<&FunctionsLibrary::Identity>>();
        return nullptr;
    }

private:
    Pellam::Core::CCharString m_Variable;
};

class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<Pellam::Math::IBinaryFunction>
{
public:
    explicit CBinaryFunctionFormulaBuilder(const char* xVariable = "x", const char* yVariable = "y")
        : m_XVariable(xVariable), m_YVariable(yVariable)
    {}

    // "pi", then x, then y.
    CResult BuildParameter(pANTLR3_BASE_TREE node) override
    {
        if (CResult result = TLocalFormulaBuilder::BuildParameter(node))
            return result;
        const char* name = ParameterName(node);
        if (name == nullptr)
            return nullptr;
        if (m_XVariable == name)
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::X>>();
        if (m_YVariable == name)
            return CloneBinaryFunction<TBinaryFunction<&FunctionsLibrary::Y>>();
        return nullptr;
    }

private:
    Pellam::Core::CCharString m_XVariable;
    Pellam::Core::CCharString m_YVariable;
};

template <class I> struct TLocalFormulaBuilderOf;

template <> struct TLocalFormulaBuilderOf<Pellam::Math::IConstant>
{
    using Type = CConstantFormulaBuilder;
};

template <> struct TLocalFormulaBuilderOf<Pellam::Math::IFunction>
{
    using Type = CFunctionFormulaBuilder;
};

template <> struct TLocalFormulaBuilderOf<Pellam::Math::IBinaryFunction>
{
    using Type = CBinaryFunctionFormulaBuilder;
};

// Turns what its base cannot build into parameters of the parametrized function: bare names into numeric
// parameters, calls of unknown names into proxies. The objects belong to the tree; the function only lists them.
template <class I> class TParametrizedFunctionFormulaBuilder : public TLocalFormulaBuilderOf<I>::Type
{
    using CBase = typename TLocalFormulaBuilderOf<I>::Type;

public:
    using typename CBase::CResult;

    template <class... Names>
    explicit TParametrizedFunctionFormulaBuilder(Names... names) : CBase(names...), m_Function(nullptr)
    {}

    void SetParametrizedFunction(Pellam::Math::TParametrizedFunction<I>* function) { m_Function = function; }

    // Every occurrence of a name gets its own object, all listed under the name.
    CResult BuildParameter(pANTLR3_BASE_TREE node) override
    {
        if (CResult result = CBase::BuildParameter(node))
            return result;
        const char* name = ParameterName(node);
        if (IsEmpty(name) || m_Function == nullptr)
            return nullptr;
        using CNumericParameter = typename Pellam::Math::TParametrizedFunction<I>::CNumericParameter;
        auto parameter = std::make_unique<CNumericParameter>(0.0);
        m_Function->AddConstant(name, parameter.get());
        return parameter;
    }

    // Stands for the identity until the owner sets the function.
    CResult BuildUnaryCall(pANTLR3_BASE_TREE node) override
    {
        if (CResult result = CBase::BuildUnaryCall(node))
            return result;
        const char* name = Text(node);
        // A library name failed on its argument, which would fail again under a proxy; building it twice at
        // every level would make nested calls cost exponential time.
        if (IsEmpty(name) || IsUnaryCallName(name) || ChildCount(node) != 1 || m_Function == nullptr)
            return nullptr;
        auto proxy = std::make_unique<Pellam::Math::CFunctionProxy>(nullptr, false);
        m_Function->AddFunction(name, proxy.get());
        return this->BuildComposition(node, std::move(proxy));
    }

    // Stands for the average until the owner sets the function.
    CResult BuildBinaryCall(pANTLR3_BASE_TREE node) override
    {
        if (CResult result = CBase::BuildBinaryCall(node))
            return result;
        const char* name = Text(node);
        if (IsEmpty(name) || IsBinaryCallName(name) || ChildCount(node) != 2 || m_Function == nullptr)
            return nullptr;
        auto proxy = std::make_unique<Pellam::Math::CBinaryFunctionProxy>(nullptr, false);
        m_Function->AddBinaryFunction(name, proxy.get());
        return this->BuildCombination(node, std::move(proxy));
    }

private:
    Pellam::Math::TParametrizedFunction<I>* m_Function;
};

class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Pellam::Math::IFunction>
{
public:
    explicit CParametrizedFunctionFormulaBuilder(const char* variable) : TParametrizedFunctionFormulaBuilder(variable)
    {}
};

class CParametrizedBinaryFunctionFormulaBuilder
    : public TParametrizedFunctionFormulaBuilder<Pellam::Math::IBinaryFunction>
{
public:
    CParametrizedBinaryFunctionFormulaBuilder(const char* xVariable, const char* yVariable)
        : TParametrizedFunctionFormulaBuilder(xVariable, yVariable)
    {}
};

namespace
{
    // On failure the parametrized function goes, with whatever the builder listed in it.
    template <class I, class Builder>
    Pellam::Math::TIParametrizedFunction<I>* BuildParametrized(Builder& builder, const char* formula)
    {
        auto function = std::make_unique<Pellam::Math::TParametrizedFunction<I>>();
        builder.SetParametrizedFunction(function.get());
        std::unique_ptr<I> root = builder.Build(formula);
        if (root == nullptr)
            return nullptr;
        function->SetRootFunction(root.release());
        return function.release();
    }
} // namespace

namespace Pellam::Math
{
    IConstant* CFormulaParser::ParseConstant(const char* formula) const
    {
        CConstantFormulaBuilder builder;
        return builder.Build(formula).release();
    }

    IFunction* CFormulaParser::ParseFunction(const char* formula, const char* variable) const
    {
        CFunctionFormulaBuilder builder(variable);
        return builder.Build(formula).release();
    }

    IBinaryFunction* CFormulaParser::ParseBinaryFunction(const char* formula, const char* xVariable,
                                                         const char* yVariable) const
    {
        CBinaryFunctionFormulaBuilder builder(xVariable, yVariable);
        return builder.Build(formula).release();
    }

    TIParametrizedFunction<IConstant>* CFormulaParser::ParseParametrizedConstant(const char* formula) const
    {
        TParametrizedFunctionFormulaBuilder<IConstant> builder;
        return BuildParametrized<IConstant>(builder, formula);
    }

    TIParametrizedFunction<IFunction>* CFormulaParser::ParseParametrizedFunction(const char* formula,
                                                                                 const char* variable) const
    {
        CParametrizedFunctionFormulaBuilder builder(variable);
        return BuildParametrized<IFunction>(builder, formula);
    }

    TIParametrizedFunction<IBinaryFunction>*
    CFormulaParser::ParseParametrizedBinaryFunction(const char* formula, const char* xVariable,
                                                    const char* yVariable) const
    {
        CParametrizedBinaryFunctionFormulaBuilder builder(xVariable, yVariable);
        return BuildParametrized<IBinaryFunction>(builder, formula);
    }
} // namespace Pellam::Math
