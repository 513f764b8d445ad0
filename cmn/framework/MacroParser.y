/* The macro language. Each statement runs the moment its rule is reduced; the
   rules that end in a semicolon reduce without reading the next token, so a Call
   switches the input before anything after it is read. Lists are left-recursive,
   so the parser stack stays shallow however long a macro is. */
%require "3.2"
%define api.pure full
%define api.prefix {macro}
%define api.value.type {std::string*}
%define parse.error simple

%code requires {
#include <string>
class MacroPlayer;
}

%code provides {
int macrolex(MACROSTYPE* value, void* scanner, MacroPlayer& player);
}

%code {
#include "cmn/framework/MacroPlayer.h"

/* The stacks never grow past this depth; a deeper parse is reported as an
   overflow and ends the play. */
#define YYINITDEPTH 150
#define YYMAXDEPTH 150

static void macroerror(void*, MacroPlayer& player, const char* message)
{
    player.ParserError(message);
}
}

%lex-param {void* scanner} {MacroPlayer& player}
%parse-param {void* scanner} {MacroPlayer& player}

%token BATCHOFF BATCHON BEEP CALL CANCEL END KEY MACRO MENU MESSAGE OK PRINT SHORTCUT
%token IDENTIFIER DOTTED_NAME INTEGER WORD STRING
/* A token longer than the scanner allows; no rule takes it, so its statement is
   dropped as a syntax error. */
%token TOO_LONG

%destructor { delete $$; } IDENTIFIER DOTTED_NAME INTEGER WORD STRING value

%%

file:
    %empty
  | file macro
  | file error ';'
  ;

macro:
    /* The name goes to the player here; its slot is emptied so error recovery over
       an unfinished macro does not delete it a second time. */
    MACRO IDENTIFIER { player.BeginMacro($2); $2 = nullptr; } statements END
  ;

statements:
    %empty
  | statements statement
  ;

statement:
    command ';'            { player.RunCommand(); }
  | MESSAGE value ';'      { player.ShowMessage($2); }
  | PRINT value ';'        { player.ShowPrompt($2); }
  | OK ';'
  | CANCEL ';'
  | BEEP ';'
  | BATCHOFF ';'           { player.EndBatch(); }
  | BATCHON value ';'      { player.BeginBatch($2); }
  | CALL IDENTIFIER ';'    { player.CallFile($2); }
  | error ';'              { player.DropArguments(); }
  ;

/* The command only runs once its semicolon is read: a default reduction may
   reduce it before a bad token after it is seen. */
command:
    IDENTIFIER             { player.SetCommand($1); }
  | IDENTIFIER arguments   { player.SetCommand($1); }
  ;

arguments:
    argument
  | arguments argument
  | arguments ',' argument
  ;

argument:
    value                         { player.AddArgument(nullptr, $1); }
  | IDENTIFIER '=' value          { player.AddArgument($1, $3); }
  | DOTTED_NAME '=' value         { player.AddArgument($1, $3); }
  ;

value:
    STRING
  | IDENTIFIER
  | INTEGER
  | WORD
  ;
