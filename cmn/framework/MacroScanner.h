#pragma once

#include <cstdio>

class MacroPlayer;

// The generated scanner of macro and key-binding files, one instance per play. Each
// opened file is a buffer on the scanner's own stack; at the end of a file the
// player decides whether the file below it goes on.
void* MacroScanCreate(MacroPlayer& player);
void MacroScanDestroy(void* scanner);
void MacroScanPushFile(void* scanner, std::FILE* file);
// Drops the current file's buffer and goes on with the one below it.
void MacroScanPopFile(void* scanner);
