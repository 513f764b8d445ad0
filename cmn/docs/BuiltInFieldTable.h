#pragma once

#include "platform/CString.h"

#include <span>

// The built-in fields: their ids, display names and whether the program computes their
// value. A built-in field's display name is the string-table text whose id equals its
// field id; user-defined fields (id 8019) are known by a name of their own.
//
// The name lookup starts empty and is filled by Initialize, which must run before the
// first field or field manager is created or read; while it is empty every name gives
// the user-defined id and no name is a computed field's.
class BuiltInFieldTable {
public:
    static constexpr int kNoField = 0;
    static constexpr int kUserField = 8019;
    static constexpr int kFirstNoteField = 8020;
    static constexpr int kSecondNoteField = 8021;

    // Fills the name lookup from the string table; later calls change nothing.
    static void Initialize();
    // Empties the name lookup again (tests start from a clean table with it).
    static void Reset();

    // The id of the built-in field whose display name equals `name`, ignoring ASCII
    // case; kUserField for any other name.
    static int GetFieldId(const char* name);
    // Whether `name` is the display name of a computed field; false for every name
    // that is no built-in field's.
    static bool IsComputedField(const char* name);
    static bool IsBuiltInName(const char* name) { return GetFieldId(name) != kUserField; }
    static bool IsBuiltInId(int id);

    // The display name of a built-in field id: the string-table text of the id.
    static CString GetDisplayName(int id);
    // Every built-in field id, in ascending order.
    static std::span<const int> GetIds();

    // What a field shows when it has no value: "{", its name, for the note fields a
    // blank and the note number, and "}". `name` is the display name (the stored
    // name of a user-defined field).
    static CString FormatPlaceholder(int id, const char* name, int noteNumber);
};
