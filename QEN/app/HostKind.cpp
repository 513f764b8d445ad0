/*
 * Keeps the host kind in one function-local string; a null or unknown kind is refused, and setting
 * a kind can invalidate pointers GetHostKind returned.
 */
#include "QEN/app/HostKind.h"

#include "gen/GenAssert.h"

#include <cstring>
#include <string>

namespace {

std::string& Kind()
{
    static std::string kind = "PCB";
    return kind;
}

}  // namespace

void SetHostKind(const char* kind)
{
    if (!GEN_CHECK(kind != nullptr && (std::strcmp(kind, "PCB") == 0 || std::strcmp(kind, "SCH") == 0)))
        return;
    Kind() = kind;
}

const char* GetHostKind()
{
    return Kind().c_str();
}

bool IsSchematicHost()
{
    return Kind() == "SCH";
}
