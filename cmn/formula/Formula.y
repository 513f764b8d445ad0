/* The formula grammar. Every rule hands its symbols to FormulaYacc::Reduce under
   a production number; the number chooses the reduce action, so rules with the
   same action share a number. The token numbers are those FormulaLex names. */
%require "3.2"
%language "c++"
%define api.namespace {formula}
%define api.parser.class {FormulaParser}
%define api.value.type {SSYaccStackElement*}
%define parse.error simple

%code requires {
#include "cmn/formula/ParserKit.h"
class FormulaYacc;
}

%code provides {
int fxlex(SSYaccStackElement** value, void* scanner, FormulaYacc& yacc);
}

%code {
#include "cmn/formula/FormulaYacc.h"
#define yylex fxlex
#define R(n, ...) yacc.ReduceProduction(n, {__VA_ARGS__})
}

%lex-param {void* scanner} {FormulaYacc& yacc}
%parse-param {void* scanner} {FormulaYacc& yacc}

%token PLUS 2 "+" MINUS 3 "-" SLASH 4 "/" STAR 5 "*" PERCENT 6 "%" CARET 7 "^" BANG 8 "!"
%token LPAREN 9 "(" RPAREN 10 ")" LBRACKET 11 "[" RBRACKET 12 "]" LBRACE 13 "{" RBRACE 14 "}"
%token DOT 15 "." COMMA 16 "," LT 17 "<" GT 18 ">" LE 19 "<=" GE 20 ">=" EQ 21 "=" NE 22 "!="
%token QUOTEDSTART 23 NAME 24 FLOAT 25 INTEGER 26 QUOTED 117 QUOTEDEND 118
%token POSTFIX 27 NEG 28 ABS 29 ACOS 30 ASIN 31 ATAN 32 COS 33 COSH 34 EXP 35 INT 36 LN 37 LOG 38
%token MAX 39 MIN 40 SIN 41 SINH 42 SQRT 43 SUM 44 TAN 45 TANH 46 E 47 PI 48 FOR 49 WHILE 50
%token SIZE 51 IF 52 THEN 53 ELSE 54 YES 55 NO 56 TRUE 57 FALSE 58 AND 59 OR 60 NOT 61
%token DEFAULT 62 DESIGN 63 LAYER 64 NETCLASS 65 NET 66 ROOM 67 COMPONENT 68 CLASSTOCLASS 69
%token U_MIL 70 U_IN 71 U_INCH 72 U_M 73 U_CM 74 U_MM 75 U_UM 76 U_NM 77 U_PM 78 U_OHM 79 U_MHO 80
%token U_V 81 U_MV 82 U_UV 83 U_NV 84 U_PV 85 U_A 86 U_MA 87 U_UA 88 U_NA 89 U_PA 90
%token U_H 91 U_MH 92 U_UH 93 U_NH 94 U_PH 95 U_F 96 U_MF 97 U_UF 98 U_NF 99 U_PF 100
%token U_S 101 U_MS 102 U_US 103 U_NS 104 U_PS 105 U_W 106 U_MW 107 U_UW 108 U_NW 109 U_PW 110
%token U_HZ 111 U_KHZ 112 U_MHZ 113 U_GHZ 114 U_RAD 115 U_DEG 116
/* The application unit has a text but no word of its own in the unit list; a
   value in it prints as "5.0app", and that text must read back. */
%token U_APP 119

%precedence ELSE
%left OR
%left AND
%precedence NOT
%nonassoc "<" ">" "<=" ">=" "=" "!="
%left "+" "-"
%left "*" "/" "%"
%precedence UMINUS NEG
%right "^"
%precedence "!"

%start input
/* In the postfix form a qualified name of several words takes the words that
   follow it, so "postfix Net.A B +" names the net "A B"; parentheses separate. */
%expect 2

%%

input
    : formula                           { yacc.SetResult($1); }
    ;

formula
    : expr                              { $$ = R(1, $1); }
    | list                              { $$ = R(2, $1); }
    | POSTFIX rpn                       { $$ = R(31, $1, $2); }
    | %empty                            { $$ = yacc.EmptyFormula(); }
    | error                             { $$ = R(4); }
    ;

list
    : expr "," expr                     { $$ = R(73, $1, $2, $3); }
    | list "," expr                     { $$ = R(74, $1, $2, $3); }
    ;

expr
    : "(" expr ")"                      { $$ = R(5, $1, $2, $3); }
    | "-" expr %prec UMINUS             { $$ = R(6, $1, $2); }
    | NEG expr %prec UMINUS             { $$ = R(76, $1, $2); }
    | expr "+" expr                     { $$ = R(7, $1, $2, $3); }
    | expr "-" expr                     { $$ = R(8, $1, $2, $3); }
    | expr "*" expr                     { $$ = R(9, $1, $2, $3); }
    | expr "/" expr                     { $$ = R(10, $1, $2, $3); }
    | expr "%" expr                     { $$ = R(11, $1, $2, $3); }
    | expr "^" expr                     { $$ = R(12, $1, $2, $3); }
    | expr "!"                          { $$ = R(13, $1, $2); }
    | "{" vlist "}"                     { $$ = R(14, $1, $2, $3); }
    | IF expr THEN expr ELSE expr       { $$ = R(19, $1, $2, $3, $4, $5, $6); }
    | expr AND expr                     { $$ = R(25, $1, $2, $3); }
    | expr OR expr                      { $$ = R(26, $1, $2, $3); }
    | NOT expr                          { $$ = R(27, $1, $2); }
    | expr "<" expr                     { $$ = R(32, $1, $2, $3); }
    | expr ">" expr                     { $$ = R(33, $1, $2, $3); }
    | expr "<=" expr                    { $$ = R(34, $1, $2, $3); }
    | expr ">=" expr                    { $$ = R(35, $1, $2, $3); }
    | expr "=" expr                     { $$ = R(36, $1, $2, $3); }
    | expr "!=" expr                    { $$ = R(38, $1, $2, $3); }
    | ABS "(" expr ")"                  { $$ = R(40, $1, $2, $3, $4); }
    | ACOS "(" expr ")"                 { $$ = R(41, $1, $2, $3, $4); }
    | ASIN "(" expr ")"                 { $$ = R(42, $1, $2, $3, $4); }
    | ATAN "(" expr ")"                 { $$ = R(43, $1, $2, $3, $4); }
    | COS "(" expr ")"                  { $$ = R(44, $1, $2, $3, $4); }
    | COSH "(" expr ")"                 { $$ = R(45, $1, $2, $3, $4); }
    | EXP "(" expr ")"                  { $$ = R(46, $1, $2, $3, $4); }
    | INT "(" expr ")"                  { $$ = R(47, $1, $2, $3, $4); }
    | LN "(" expr ")"                   { $$ = R(48, $1, $2, $3, $4); }
    | LOG "(" expr ")"                  { $$ = R(49, $1, $2, $3, $4); }
    | MAX "(" vlist ")"                 { $$ = R(50, $1, $2, $3, $4); }
    | MIN "(" vlist ")"                 { $$ = R(51, $1, $2, $3, $4); }
    | SIN "(" expr ")"                  { $$ = R(52, $1, $2, $3, $4); }
    | SINH "(" expr ")"                 { $$ = R(53, $1, $2, $3, $4); }
    | SQRT "(" expr ")"                 { $$ = R(54, $1, $2, $3, $4); }
    | SUM "(" vlist ")"                 { $$ = R(55, $1, $2, $3, $4); }
    | TAN "(" expr ")"                  { $$ = R(56, $1, $2, $3, $4); }
    | TANH "(" expr ")"                 { $$ = R(57, $1, $2, $3, $4); }
    | SIZE "(" qualified ")"            { $$ = R(18, $1, $2, $3, $4); }
    | primary                           { $$ = R(15, $1); }
    ;

vlist
    : expr                              { $$ = R(58, $1); }
    | vlist "," expr                    { $$ = R(59, $1, $2, $3); }
    ;

primary
    : number                            { $$ = R(16, $1); }
    | qualified                         { $$ = R(78, $1); }
    | qualified "[" expr "]"            { $$ = R(17, $1, $2, $3, $4); }
    | named                             { $$ = R(24, $1); }
    | ident                             { $$ = R(61, $1); }
    | string                            { $$ = R(72, $1); }
    | TRUE                              { $$ = R(20, $1); }
    | FALSE                             { $$ = R(21, $1); }
    | YES                               { $$ = R(22, $1); }
    | NO                                { $$ = R(23, $1); }
    | E                                 { $$ = R(112, $1); }
    | PI                                { $$ = R(113, $1); }
    | unit                              { $$ = R(102, $1); }
    ;

rpn
    : rpn_operand                       { $$ = R(75, $1); }
    | rpn rpn "+"                       { $$ = R(79, $1, $2, $3); }
    | rpn rpn "-"                       { $$ = R(80, $1, $2, $3); }
    | rpn rpn "*"                       { $$ = R(81, $1, $2, $3); }
    | rpn rpn "/"                       { $$ = R(82, $1, $2, $3); }
    | rpn rpn "%"                       { $$ = R(83, $1, $2, $3); }
    | rpn rpn "^"                       { $$ = R(84, $1, $2, $3); }
    | rpn "!"                           { $$ = R(85, $1, $2); }
    | rpn NEG                           { $$ = R(86, $1, $2); }
    | rpn ABS                           { $$ = R(87, $1, $2); }
    | rpn ACOS                          { $$ = R(88, $1, $2); }
    | rpn ASIN                          { $$ = R(89, $1, $2); }
    | rpn ATAN                          { $$ = R(90, $1, $2); }
    | rpn COS                           { $$ = R(91, $1, $2); }
    | rpn COSH                          { $$ = R(92, $1, $2); }
    | rpn EXP                           { $$ = R(93, $1, $2); }
    | rpn INT                           { $$ = R(94, $1, $2); }
    | rpn LN                            { $$ = R(95, $1, $2); }
    | rpn LOG                           { $$ = R(96, $1, $2); }
    | rpn SIN                           { $$ = R(97, $1, $2); }
    | rpn SINH                          { $$ = R(98, $1, $2); }
    | rpn SQRT                          { $$ = R(99, $1, $2); }
    | rpn TAN                           { $$ = R(100, $1, $2); }
    | rpn TANH                          { $$ = R(101, $1, $2); }
    ;

rpn_operand
    : number                            { $$ = R(77, $1); }
    | qualified                         { $$ = R(78, $1); }
    | named                             { $$ = R(77, $1); }
    | ident                             { $$ = R(61, $1); }
    | E                                 { $$ = R(112, $1); }
    | PI                                { $$ = R(113, $1); }
    | "(" expr ")"                      { $$ = R(5, $1, $2, $3); }
    ;

number
    : INTEGER                           { $$ = R(104, $1); }
    | FLOAT                             { $$ = R(105, $1); }
    | INTEGER unit                      { $$ = R(106, $1, $2); }
    | FLOAT unit                        { $$ = R(107, $1, $2); }
    ;

ident
    : NAME                              { $$ = R(108, $1); }
    ;

string
    : QUOTEDSTART QUOTED QUOTEDEND      { $$ = R(111, $1, $2, $3); }
    ;

scope
    : DEFAULT                           { $$ = R(62, $1); }
    | DESIGN                            { $$ = R(62, $1); }
    | LAYER                             { $$ = R(66, $1); }
    | NET                               { $$ = R(67, $1); }
    | NETCLASS                          { $$ = R(68, $1); }
    | ROOM                              { $$ = R(69, $1); }
    | COMPONENT                         { $$ = R(70, $1); }
    | CLASSTOCLASS                      { $$ = R(71, $1); }
    ;

qualified
    : scope "." word                    { $$ = R(63, $1, $2, $3); }
    | scope "." word word               { $$ = R(64, $1, $2, $3, $4); }
    | scope "." word word word          { $$ = R(65, $1, $2, $3, $4, $5); }
    ;

named
    : qualified "." word                { $$ = R(60, $1, $2, $3); }
    ;

word
    : NAME                              { $$ = R(108, $1); }
    | unit_word                         { $$ = R(109, $1); }
    | string                            { $$ = R(110, $1); }
    ;

unit
    : "[" unit_quotient "]"             { $$ = R(114, $1, $2, $3); }
    | unit_word                         { $$ = R(115, $1); }
    ;

unit_quotient
    : unit_product                      { $$ = R(118, $1); }
    | unit_numerator "/" unit_denominator { $$ = R(116, $1, $2, $3); }
    ;

unit_numerator
    : %empty                            { $$ = R(117); }
    | unit_product                      { $$ = R(118, $1); }
    ;

unit_product
    : unit_product "*" unit_power       { $$ = R(119, $1, $2, $3); }
    | unit_power                        { $$ = R(120, $1); }
    ;

unit_denominator
    : unit_denominator "*" unit_power   { $$ = R(121, $1, $2, $3); }
    | unit_power                        { $$ = R(120, $1); }
    ;

unit_power
    : unit_word                         { $$ = R(103, $1); }
    | unit_word "^" INTEGER             { $$ = R(122, $1, $2, $3); }
    | unit_word "^" "-" INTEGER         { $$ = R(123, $1, $2, $3, $4); }
    ;

unit_word
    : U_MIL { $$ = R(124, $1); }   | U_IN { $$ = R(125, $1); }   | U_INCH { $$ = R(126, $1); }
    | U_M { $$ = R(127, $1); }     | U_CM { $$ = R(128, $1); }   | U_MM { $$ = R(129, $1); }
    | U_UM { $$ = R(130, $1); }    | U_NM { $$ = R(131, $1); }   | U_PM { $$ = R(132, $1); }
    | U_OHM { $$ = R(133, $1); }   | U_MHO { $$ = R(134, $1); }  | U_V { $$ = R(135, $1); }
    | U_MV { $$ = R(136, $1); }    | U_UV { $$ = R(137, $1); }   | U_NV { $$ = R(138, $1); }
    | U_PV { $$ = R(139, $1); }    | U_A { $$ = R(140, $1); }    | U_MA { $$ = R(141, $1); }
    | U_UA { $$ = R(142, $1); }    | U_NA { $$ = R(143, $1); }   | U_PA { $$ = R(144, $1); }
    | U_H { $$ = R(145, $1); }     | U_MH { $$ = R(146, $1); }   | U_UH { $$ = R(147, $1); }
    | U_NH { $$ = R(148, $1); }    | U_PH { $$ = R(149, $1); }   | U_F { $$ = R(150, $1); }
    | U_MF { $$ = R(151, $1); }    | U_UF { $$ = R(152, $1); }   | U_NF { $$ = R(153, $1); }
    | U_PF { $$ = R(154, $1); }    | U_S { $$ = R(155, $1); }    | U_MS { $$ = R(156, $1); }
    | U_US { $$ = R(157, $1); }    | U_NS { $$ = R(158, $1); }   | U_PS { $$ = R(159, $1); }
    | U_W { $$ = R(160, $1); }     | U_MW { $$ = R(161, $1); }   | U_UW { $$ = R(162, $1); }
    | U_NW { $$ = R(163, $1); }    | U_PW { $$ = R(164, $1); }   | U_HZ { $$ = R(165, $1); }
    | U_KHZ { $$ = R(166, $1); }   | U_MHZ { $$ = R(167, $1); }  | U_GHZ { $$ = R(168, $1); }
    | U_RAD { $$ = R(169, $1); }   | U_DEG { $$ = R(170, $1); }   | U_APP { $$ = R(171, $1); }
    ;

%%

void formula::FormulaParser::error(const std::string&)
{
    // The error rule takes the formula over; its value carries the message.
}
