#pragma once

// The title-sheet block of a layer: drawn objects and fields that the layer owns and
// deletes with their contents.
class TitleSheet {
public:
    virtual ~TitleSheet() = default;

protected:
    TitleSheet() = default;
    TitleSheet(const TitleSheet&) = default;
    TitleSheet& operator=(const TitleSheet&) = default;
};
