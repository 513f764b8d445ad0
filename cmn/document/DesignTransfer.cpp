// What the design document itself brings to the select tool's imports and pastes: a
// placed picture read from a metafile, and a pasted table laid out again.

#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/DrawTable.h"
#include "cmn/document/Design.h"
#include "gen/GenAssert.h"

#include <memory>

DrawObj* Design::ReadPictureFile(const char* path)
{
    auto picture = std::make_unique<DrawMetaFile>();
    if (!picture->LoadFromFile(path))
        return nullptr;
    return picture.release();
}

void Design::RefreshPastedTable(DrawObj* table)
{
    auto* drawTable = dynamic_cast<DrawTable*>(table);
    if (GEN_CHECK(drawTable != nullptr))
        drawTable->Rebuild();
}
