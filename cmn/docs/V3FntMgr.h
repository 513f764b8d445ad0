#pragma once

#include "cmn/docs/FontData.h"

#include <memory>

// The program's table of loaded stroke fonts: at most 20 faces, each entered under
// the first 8 characters of its name and kept until the program ends. Names compare
// without regard to case.
class V3FntMgr {
public:
    static constexpr int kMaxFonts = 20;
    static constexpr int kNameLength = 8;

    V3FntMgr() = default;
    V3FntMgr(const V3FntMgr&) = delete;
    V3FntMgr& operator=(const V3FntMgr&) = delete;

    // Makes the face available; true when it is loaded already. False when its file
    // cannot be loaded or the table is full.
    bool Load(const char* face);
    // Null for a face that is not loaded.
    FontData* GetFontData(const char* face) const;
    // The entry of a face, matched on its first 8 characters; -1 when not loaded.
    int Find(const char* face) const;
    int GetCount() const { return count; }

private:
    struct Entry {
        char name[kNameLength + 1] = {};
        std::unique_ptr<FontData> data;
    };

    Entry entries[kMaxFonts];
    int count = 0;
};
