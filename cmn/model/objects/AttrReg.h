#pragma once

#include "platform/CString.h"

#include <cstdint>

class VaskoCollection;
class VaskoSList;

// The process-wide catalogue of the attribute names the program knows. Every known
// name is a string id; the registry records for each the object kind it belongs to
// and its value type, and holds the tables of value-type names.
//
// Empty at program start; filled once by Initialize and emptied by Shutdown. The name
// lookups switch AString's process-wide case switch off and back to what it was, so no
// other comparison may run while one is under way.
class AttrReg {
public:
    // The id answered for a name that is not registered (a user-defined name).
    static constexpr int kUserDefinedNameId = 14525;
    // Value-type code of a name without a type.
    static constexpr int kNoType = 53;
    // Kinds 0-12; kind 12 has no name and stays out of the kind lists.
    static constexpr int kKindCount = 13;
    static constexpr int kNamedKindCount = 12;
    static constexpr int kValueClassCount = 18;

    // One value type: its code, value class, type-name id and suffix id (0: none).
    struct ValueType {
        std::int32_t code;
        std::int32_t valueClass;
        std::int32_t nameId;
        std::int32_t suffixId;
    };
    // A code or kind with a string id.
    struct CodeId {
        std::int32_t code;
        std::int32_t stringId;
    };

    // The value types in the order the type lists show them: both the type-name and
    // the type-suffix table.
    static const ValueType kValueTypes[53];
    // Value class c -> string id 25004 + c.
    static const CodeId kValueClassNames[kValueClassCount];
    // The object kinds a constraint can belong to, listed by position.
    static const CodeId kConstraintKinds[11];

    static void Initialize();
    static void Register(int nameId, int kind, int valueTypeCode);
    static bool Shutdown();

    // Both empty the list first and fill it with heap copies of the texts.
    static int FillObjectKindNames(VaskoSList* list);
    // Kind 0 lists the names of kinds 0-11; any other kind its own names. Sorted,
    // without duplicates.
    static int FillAttrNames(int kind, VaskoSList* list);
    // Adds the name ids of kinds 0-11 themselves as the collection's items.
    static int AddObjectKindIds(VaskoCollection* collection);

    // Name lookups, ignoring case.
    static int GetNameId(const char* name);
    static int GetObjectKind(const char* name);
    static int GetValueTypeCode(const char* name);
    static int GetValueClass(const char* name);
    static bool IsAttrOfKind(int kind, const char* name);

    // The first kind 0-11 whose name equals `name` ignoring case; 12 when none does.
    static int FindObjectKindByName(const char* name);
    // The text of the constraint-kind table's entry at `position` (0-10).
    static CString GetObjectKindEntryName(int position);

    static int ClassifyTypeCode(int code);
    static CString* GetTypeName(CString* out, int code);
    static int FindTypeCodeByName(const char* name);
    static CString* GetTypeNameAlt(CString* out, int valueClass);
    static int GetTypeNameId(int code);
    static int GetValueClassNameId(int valueClass);
    static int FindValueClassByName(const char* name);
};
