/* The key-binding file. Its tokens come from the macro language's scanner; each
   entry binds the moment it is reduced. An entry's semicolon is optional, so a
   syntax error skips to the next semicolon however many entries that passes. */
%require "3.2"
%define api.pure full
%define api.prefix {keyfile}
%define api.token.prefix {KF_}
%define parse.error simple

%code requires {
#include <string>
class MacroPlayer;
class KeybdMgr;
}

%code provides {
int keyfilelex(KEYFILESTYPE* value, MacroPlayer& player);
}

%code {
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/MacroPlayer.h"

#define YYINITDEPTH 150
#define YYMAXDEPTH 150

static void keyfileerror(MacroPlayer& player, KeybdMgr&, const char* message)
{
    player.ParserError(message);
}
}

%lex-param {MacroPlayer& player}
%parse-param {MacroPlayer& player} {KeybdMgr& manager}

%union {
    std::string* text;
    int kind;
}

%token MENU SHORTCUT MACRO KEY
%token <text> STRING OTHER
%type <kind> kind

%destructor { delete $$; } <text>

%%

file:
    %empty
  | file entry
  | file entry ';'
  | file error ';'
  ;

entry:
    kind STRING STRING
        { manager.ReadEntry($1, *$2, *$3, player); delete $2; delete $3; }
  | kind STRING ',' STRING
        { manager.ReadEntry($1, *$2, *$4, player); delete $2; delete $4; }
  ;

kind:
    MENU       { $$ = kKeyMenuCommand; }
  | SHORTCUT   { $$ = kKeyShortcutCommand; }
  | MACRO      { $$ = kKeyMacro; }
  | KEY        { $$ = kKeyMacro; }
  ;
