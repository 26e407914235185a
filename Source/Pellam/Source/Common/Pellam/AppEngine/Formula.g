// The formula language of skins: arithmetic, comparisons and logic over numbers, names and calls. The parser
// builds an abstract syntax tree that the formula builders turn into function objects; it gives no meaning to
// names or operators.
grammar Formula;

options
{
    language = C;
    output = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
}

tokens
{
    PARAM;  // root of a bare name
    NEGATE; // root of a unary minus
}

// Every binary level is left-associative: the operator becomes the root over the tree built so far and the next
// operand, so a-b-c is (a-b)-c and 2^3^2 is (2^3)^2.

formula
    : logicalExpression EOF!
    ;

logicalExpression
    : andExpression (OR^ andExpression)*
    ;

andExpression
    : equalityExpression (AND^ equalityExpression)*
    ;

equalityExpression
    : relationalExpression ((EQUALS | NOTEQUALS)^ relationalExpression)*
    ;

relationalExpression
    : additiveExpression ((LTH | LTEQ | GT | GTEQ)^ additiveExpression)*
    ;

additiveExpression
    : multiplicativeExpression ((PLUS | MINUS)^ multiplicativeExpression)*
    ;

multiplicativeExpression
    : powerExpression ((MULT | DIV | MOD)^ powerExpression)*
    ;

powerExpression
    : unaryExpression (POW^ unaryExpression)*
    ;

// The operand of a unary operator is a primary: -2^2 is (-2)^2, and --2 is not a formula.
unaryExpression
    : primaryExpression
    | NOT^ primaryExpression
    | MINUS primaryExpression -> ^(NEGATE primaryExpression)
    ;

primaryExpression
    : LPAREN! logicalExpression RPAREN!
    | value
    ;

value
    : INTEGER
    | FLOAT
    | DATETIME
    | BOOLEAN
    | STRING
    | function
    | parameter
    ;

parameter
    : IDENT -> ^(PARAM IDENT)
    ;

// A call is its name's node over the arguments; f() is the name's node alone.
function
    : IDENT LPAREN (logicalExpression (',' logicalExpression)*)? RPAREN -> ^(IDENT logicalExpression*)
    ;

// The token's text is the raw span: quotes and escapes are kept, nothing is decoded.
STRING
    : '\'' (EscapeSequence | ('\u0020'..'\u0026' | '\u0028'..'\u005B' | '\u005D'..'\uFFFF'))* '\''
    ;

// Keywords are case-sensitive, and a keyword followed by a character that continues a name is a name (order,
// nothing, true1, and_).
OR
    : '||' | 'or'
    ;

AND
    : '&&' | 'and'
    ;

EQUALS
    : '==' | '='
    ;

NOTEQUALS
    : '!=' | '<>'
    ;

LTH
    : '<'
    ;

LTEQ
    : '<='
    ;

GT
    : '>'
    ;

GTEQ
    : '>='
    ;

PLUS
    : '+'
    ;

MINUS
    : '-'
    ;

MULT
    : '*'
    ;

DIV
    : '/'
    ;

MOD
    : '%'
    ;

POW
    : '^'
    ;

// Named, so that the parser's caller can measure the nesting of a text in tokens before parsing it.
LPAREN
    : '('
    ;

RPAREN
    : ')'
    ;

NOT
    : '!' | 'not'
    ;

// No exponent form: 1e3 is the number 1 followed by the name e3.
INTEGER
    : ('0'..'9')+
    ;

// A digit must follow the point: .5 is a number, 5. is not.
FLOAT
    : ('0'..'9')* '.' ('0'..'9')+
    ;

DATETIME
    : '#' (~'#')* '#'
    ;

BOOLEAN
    : 'true' | 'false'
    ;

// x.y, band[2] and $gain are single names.
IDENT
    : ('$' | 'A'..'Z' | '_' | 'a'..'z') ('$' | '.' | '0'..'9' | 'A'..'Z' | '[' | ']' | '_' | 'a'..'z')*
    ;

fragment EscapeSequence
    : '\\' ('\'' | '\\' | 'n' | 'r' | 't' | UnicodeEscape)
    ;

fragment UnicodeEscape
    : 'u' HexDigit HexDigit HexDigit HexDigit
    ;

fragment HexDigit
    : '0'..'9' | 'A'..'F' | 'a'..'f'
    ;

WS
    : (' ' | '\t' | '\n' | '\u000C' | '\r') { $channel = HIDDEN; }
    ;
