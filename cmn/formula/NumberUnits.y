/* The number-with-units grammar: one number, optionally followed by one unit word.
   Production numbers are those of the reduce actions in NumberUnitsYacc. */
%require "3.2"
%language "c++"
%define api.namespace {numberunits}
%define api.parser.class {NumberUnitsParser}
%define api.value.type {SSYaccStackElement*}
%define parse.error simple

%code requires {
#include "cmn/formula/ParserKit.h"
class NumberUnitsYacc;
}

%code provides {
int nulex(SSYaccStackElement** value, void* scanner, NumberUnitsYacc& yacc);
}

%code {
#include "cmn/formula/NumberUnitsYacc.h"
#define yylex nulex
#define R(n, ...) yacc.ReduceProduction(n, {__VA_ARGS__})
}

%lex-param {void* scanner} {NumberUnitsYacc& yacc}
%parse-param {void* scanner} {NumberUnitsYacc& yacc}

%token Float 2 Integer 3
%token MIL 4 IN 5 INCH 6 M 7 CM 8 MM 9 UM 10 NM 11 PM 12 OHM 13 MHO 14
%token V 15 MV 16 UV 17 NV 18 PV 19 A 20 MA 21 UA 22 NA 23 PA 24
%token H 25 MH 26 UH 27 NH 28 PH 29 F 30 MF 31 UF 32 NF 33 PF 34
%token S 35 MS 36 US 37 NS 38 PS 39 W 40 MW 41 UW 42 NW 43 PW 44
%token HZ 45 KHZ 46 MHZ 47 GHZ 48 RAD 49 DEG 50

%start number

%%

number
    : Integer       { $$ = R(1, $1); }
    | Integer unit  { $$ = R(2, $1, $2); }
    | Float         { $$ = R(3, $1); }
    | Float unit    { $$ = R(4, $1, $2); }
    ;

unit
    : MIL { $$ = R(5); }   | IN { $$ = R(6); }   | INCH { $$ = R(7); } | M { $$ = R(8); }
    | CM { $$ = R(9); }    | MM { $$ = R(10); }  | UM { $$ = R(11); }  | NM { $$ = R(12); }
    | PM { $$ = R(13); }   | OHM { $$ = R(14); } | MHO { $$ = R(15); } | V { $$ = R(16); }
    | MV { $$ = R(17); }   | UV { $$ = R(18); }  | NV { $$ = R(19); }  | PV { $$ = R(20); }
    | A { $$ = R(21); }    | MA { $$ = R(22); }  | UA { $$ = R(23); }  | NA { $$ = R(24); }
    | PA { $$ = R(25); }   | H { $$ = R(26); }   | MH { $$ = R(27); }  | UH { $$ = R(28); }
    | NH { $$ = R(29); }   | PH { $$ = R(30); }  | F { $$ = R(31); }   | MF { $$ = R(32); }
    | UF { $$ = R(33); }   | NF { $$ = R(34); }  | PF { $$ = R(35); }  | S { $$ = R(36); }
    | MS { $$ = R(37); }   | US { $$ = R(38); }  | NS { $$ = R(39); }  | PS { $$ = R(40); }
    | W { $$ = R(41); }    | MW { $$ = R(42); }  | UW { $$ = R(43); }  | NW { $$ = R(44); }
    | PW { $$ = R(45); }   | HZ { $$ = R(46); }  | KHZ { $$ = R(47); } | MHZ { $$ = R(48); }
    | GHZ { $$ = R(49); }  | RAD { $$ = R(50); } | DEG { $$ = R(51); }
    ;

%%

void numberunits::NumberUnitsParser::error(const std::string& message)
{
    throw SSException(message);
}
