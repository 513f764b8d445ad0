#pragma once

// A design for dimension tests: a text style whose stroke font makes every character
// 40 mil wide and 100 mil high, a dimension manager, and the file version being read.

#include "cmn/docs/Dimension.h"
#include "cmn/docs/DimensionDesign.h"
#include "cmn/docs/DimensionMgr.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/VaskoFont.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/VaskoText.h"
#include "cmn/model/objects/tests/EditTestContext.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace dimtest {

constexpr int kMil = Dimension::kMil;
constexpr int kCharWidth = 40 * kMil;
constexpr int kFontHeight = 100 * kMil;

class CellFont : public VaskoFont {
public:
    CellFont() : VaskoFont(kFontHeight, 0, kStrokeFont, kFamilyModern, "CELL", 0, kNormalWeight, 0) {}
    void SetFaceName(const char* face) override { StoreFaceName(face); }
    bool Define(const char*, int, int h, int sw, int, char) override
    {
        height = h;
        strokeWidth = sw;
        return true;
    }
    VaskoFont* Clone() const override { return new CellFont; }
    // The width depends on the length alone: "1200" is 4 * 40 = 160 mil wide at any height passed
    // to Define.
    bool MeasureText(const char* text, GenPoint* extent) override
    {
        extent->Set(static_cast<int>(std::strlen(text)) * kCharWidth, height);
        return true;
    }
    bool IsEqual(const VaskoFont* other) const override { return other->height == height; }
    bool DrawText(model::DrawPort*, const char*, const GenRect*, COLORREF, int, bool, bool) override { return true; }
    std::uint8_t GetRecordType() const override { return 41; }
};

class DimensionDesignStandIn : public testsupport::FakeDesign, public docs::DimensionDesign {
public:
    DimensionDesignStandIn()
    {
        textStyles = &styles;
        dimensions = &manager;
        editHandles = &handles;
        workspace = &extent;
        // Made active before the style is built, so a lookup of the active design during Init
        // already finds this one.
        testsupport::SetActiveDesign(this);
        CellFont font;
        auto style = std::make_unique<TextStyle>(0);
        EXPECT_TRUE(style->Init("Default", "d", &font, nullptr, false, false));
        EXPECT_TRUE(styles.InitWithBuiltInStyle(style.release()));
    }
    ~DimensionDesignStandIn() override
    {
        // Members are destroyed after this body, so the active design is already null when the
        // manager and the styles go.
        testsupport::SetActiveDesign(nullptr);
    }

    DimensionMgr* GetDimensionMgr() override { return &manager; }
    double GetReadVersion() override { return version; }
    TextStyle* Style() { return static_cast<TextStyle*>(styles.GetById(0)); }

    StyleMgr styles{this};
    DimensionMgr manager;
    EditHandles handles;
    GenRect extent{-100000 * kMil, -100000 * kMil, 100000 * kMil, 100000 * kMil};
    double version = 17;
};

using Display = edittest::Display;

inline GenPoint Mils(int x, int y)
{
    return GenPoint(x * kMil, y * kMil);
}

// A dimension of the type built from the points, in mils.
inline std::unique_ptr<Dimension> Build(int type, std::initializer_list<GenPoint> mils, int units = 1)
{
    auto dim = std::make_unique<Dimension>(type);
    dim->displayUnits = units;
    // Coordinates arrive as plain mil numbers and are scaled here, so passing points made by Mils
    // would scale them twice. BuildForType is left to the caller.
    std::vector<GenPoint> points;
    for (const GenPoint& p : mils)
        points.push_back(Mils(p.x, p.y));
    dim->SetPlacementPoints(points);
    return dim;
}

// Searches the groups in order and stops at the first text object; a dimension without one gives
// an empty string.
inline std::string FirstLabelText(const Dimension& dim)
{
    for (const auto& group : dim.LabelGroups())
        for (const auto& item : group)
            if (item->kind == VaskoObj::kVaskoText)
                return static_cast<const VaskoText*>(item.get())->GetTextString();
    return {};
}

}  // namespace dimtest
