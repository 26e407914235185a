#pragma once

#include <angelscript.h>

#include <cstddef>
#include <string>

namespace Pellam::AngelScriptEngine
{
    // A construct found in script text, where it starts (row and column from 1) and what it is.
    struct CASUnsafeConstruct
    {
        int m_Row = 0;
        int m_Column = 0;
        std::string m_Message;
    };

    // Script text comes from skins and model files, and the distribution's script library (its compiler and its
    // script builder) crashes, aborts on an assertion or reads past its buffer on some constructs instead of
    // reporting them. These are found from the tokens alone, before the library sees the text:
    //  - null, or an anonymous initialization list, where the compiler needs a value of some type: as what is
    //    assigned to, incremented or decremented, negated or complemented, indexed, a member is taken of, or an
    //    operand of an arithmetic, bitwise, logical or ordering operator (also between parentheses, and as a
    //    branch of a conditional that is used so);
    //  - metadata (a declaration preceded by [...]), which the builder's declaration scanner mishandles and which
    //    no skin uses.
    // What remains allowed of null: assigned from, compared with ==, !=, is and !is, passed, returned, listed, and
    // chosen by a conditional. True when the text holds such a construct; found tells where.
    bool FindASUnsafeConstruct(AngelScript::asIScriptEngine& engine, const char* code, std::size_t length,
                               CASUnsafeConstruct& found);
} // namespace Pellam::AngelScriptEngine
