/*
 * Turns a type number into display text by loading the string whose id is computed from it.
 */
#include "QEN/hostlink/ComponentTypeName.h"

#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "gen/GenAssert.h"

namespace {

constexpr int kUnknownTypeText = 2860;
constexpr int kLastType = 10;

}  // namespace

bool GetComponentTypeName(int type, char* buffer, int size)
{
    if (!GEN_CHECK(buffer != nullptr && size > 0))
        return false;
    buffer[0] = '\0';
    // Type 4 loads string 2864; types 0, 11 and -1 load 2860.
    const int id = type >= 1 && type <= kLastType ? kUnknownTypeText + type : kUnknownTypeText;
    return GEN_CHECK(LoadResourceString(id, buffer, size));
}
