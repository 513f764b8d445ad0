#include "cmn/docs/V3FntMgr.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <new>

namespace {

// A face as the table keeps it: its first 8 characters.
struct ShortName {
    explicit ShortName(const char* face) { GenStrCopy(text, face, sizeof text); }
    char text[V3FntMgr::kNameLength + 1];
};

}  // namespace

int V3FntMgr::Find(const char* face) const
{
    if (!face)
        return -1;
    // Faces longer than 8 characters are kept under their first 8, so they are asked
    // for by those too.
    const ShortName name(face);
    for (int i = 0; i < count; ++i) {
        if (GenStrCompareNoCase(entries[i].name, name.text) == 0)
            return i;
    }
    return -1;
}

FontData* V3FntMgr::GetFontData(const char* face) const
{
    const int index = Find(face);
    return index < 0 ? nullptr : entries[index].data.get();
}

bool V3FntMgr::Load(const char* face)
{
    if (!GEN_CHECK(face && *face))
        return false;
    if (Find(face) >= 0)
        return true;
    if (count == kMaxFonts)
        return false;
    std::unique_ptr<FontData> data(new (std::nothrow) FontData);
    if (!data || !data->Load(face))
        return false;
    Entry& entry = entries[count++];
    GenStrCopy(entry.name, ShortName(face).text, sizeof entry.name);
    entry.data = std::move(data);
    return true;
}
