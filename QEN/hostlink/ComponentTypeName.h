#pragma once

// The name of a pin's electrical type (0 .. 10) from the string table: types 1 .. 10 have
// a text each, every other type shares the text of an unknown type. The buffer gets at
// most size - 1 characters; false (reported) when the text is missing.
bool GetComponentTypeName(int type, char* buffer, int size);
