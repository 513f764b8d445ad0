#pragma once

#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/StyleObj.h"
#include "cmn/model/objects/TextFont.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <string>

// A text style with a fixed-cell font and a layer manager with a current layer, for
// tests of texts and attributes that measure themselves in the active design.
namespace testsupport {

// Characters 100 wide, lines 800 high.
class CellFont : public model::TextFont {
public:
    int GetHeight() const override { return 800; }
    int GetStrokeWidth() const override { return 40; }
    int GetLineGap() const override { return gap; }
    void SetLineGap(int value) override { gap = value; }
    bool MeasureText(const char* text, GenPoint* extent) override
    {
        extent->Set(static_cast<int>(std::string(text).size()) * 100, 800);
        return true;
    }
    bool DrawText(model::DrawPort*, const char*, const GenRect*, COLORREF, int, bool, bool) override { return true; }

    int gap = 0;
};

// A style whose stroke font is a `Font` of its own.
template <class Font>
class TextStyleWith : public StyleObj, public model::TextFontStyle {
public:
    explicit TextStyleWith(const char* name) : StyleObj(0) { SetName(name); }
    bool IsEquivalent(const StyleObj*) const override { return false; }
    bool IsInUse() const override { return false; }
    bool IsUsableByAll() const override { return true; }
    void ReplaceUses(StyleObj*) override {}
    model::TextFont* GetStrokeFont() const override { return &font; }
    model::TextFont* GetTrueTypeFont() const override { return nullptr; }
    bool IsTrueTypeUsed() const override { return false; }

    mutable Font font;
};

using TestTextStyle = TextStyleWith<CellFont>;

class CurrentLayerMgr : public LayerMgr {
public:
    explicit CurrentLayerMgr(int current) : LayerMgr(GenRect(-1000000, -1000000, 1000000, 1000000))
    {
        currentLayerId = current;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

}  // namespace testsupport
