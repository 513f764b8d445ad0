#pragma once

#include "cmn/core/ConfigMgr.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/TTFont.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/TextStyleDesign.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/FakeDesign.h"
#include "platform/StringTable.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An active design for the text-style dialogs: stroke faces "QUALITY" and "LETTERS", the
// configuration in mils, TrueType fonts made as the program makes them, and a style
// manager holding the built-in "Default text style" (id 0), "(DefAuLT)", "PLAIN" (LETTERS,
// 100 mil high, 10 mil strokes) and "TT" (TrueType allowed and used). One layer holds
// the objects a test puts there.
namespace docstest {

// A drawable object that uses one style and accepts the styles its rule accepts.
class StyledObj : public modeltest::BoxObj {
public:
    explicit StyledObj(const StyleObj* used, std::int32_t kindCode = kVaskoText) : BoxObj(GenRect(0, 0, 1, 1), kindCode)
    {
        style = used;
    }
    bool UsesStyle(const StyleObj* s) const override { return s == style; }
    void ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle) override
    {
        if (style == oldStyle)
            style = newStyle;
    }
    bool CheckStyle(const StyleObj* s) override { return !accepts || accepts(s); }
    DrawObj* Invalidate(bool) override { return this; }

    const StyleObj* style;
    std::function<bool(const StyleObj*)> accepts;
};

// The active design, in the text styles' role too.
class StyleDesign : public testsupport::FakeDesign, public docs::TextStyleDesign {
public:
    StyleMgr* GetStyleMgr() override { return styles; }
    DrawObj* GetDefaultTextObject() override { return nullptr; }
    DrawObj* GetTitleSheet() override { return nullptr; }
    int GetLayerCount() override { return 1; }
    DrawObj* GetLayerTitleSheet(int) override { return nullptr; }
    std::vector<DrawObj*> GetLayerObjects(int) override
    {
        std::vector<DrawObj*> objects;
        for (const auto& obj : layer)
            objects.push_back(obj.get());
        return objects;
    }
    bool RemoveFromIndex(DrawObj*) override { return true; }
    bool AddToIndex(DrawObj*) override { return true; }
    bool RebuildLayerIndex(int) override { return true; }
    void ClearSelection() override {}
    void RegenerateDocumentObjects() override {}
    void RedrawAllViews() override {}

    StyleMgr* styles = nullptr;
    std::vector<std::unique_ptr<StyledObj>> layer;
};

// The box shows message `id` (its text up to the first argument).
inline ::testing::AssertionResult IsMessage(const std::string& shown, int id)
{
    const std::string* text = platform::FindString(id);
    if (!text)
        return ::testing::AssertionFailure() << "no text " << id;
    const std::string fixed = text->substr(0, text->find('%'));
    if (shown.rfind(fixed, 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << shown << "\" is not message " << id;
}

class TextStyleDialogFixture : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        fonts.UseFontFolder();
        fonts.Write("LETTERS", testsupport::SingleByteFontFile('A', 1, 8, -2,
                                                              {{'A', 6, testsupport::Words({testsupport::MoveTo(0, 0),
                                                                                            testsupport::GlyphEnd()})}}));
        docs::GetFontServices().makeTrueTypeFont = TTFont::Make;
        design.textStyles = &styles;
        design.hasPort = true;
        styleDesign.styles = &styles;
        SetConfigMgr(&config);

        Vasko3Font letters;
        ASSERT_TRUE(letters.Define("LETTERS", VaskoFont::kFamilyModern, 254000, 25400, 400, 0));
        auto* builtIn = new TextStyle(0);
        ASSERT_TRUE(builtIn->Init("Default text style", "", nullptr, nullptr, false, false));
        ASSERT_TRUE(styles.InitWithBuiltInStyle(builtIn));
        Add("(DefAuLT)", nullptr, false, false);
        Add("PLAIN", &letters, false, false);
        Add("TT", &letters, true, true);
        design.modifiedCount = 0;
    }

    void TearDown() override
    {
        SetConfigMgr(nullptr);
        docs::GetFontServices().makeTrueTypeFont = nullptr;
        styleDesign.layer.clear();
    }

    TextStyle* Add(const char* name, const VaskoFont* stroke, bool allow, bool use)
    {
        auto* style = new TextStyle(0);
        EXPECT_TRUE(style->Init(name, "", stroke, nullptr, allow, use)) << name;
        StyleObj* added = style;
        EXPECT_TRUE(styles.AddStyleUnique(&added)) << name;
        return Style(name);
    }

    TextStyle* Style(const char* name)
    {
        return static_cast<TextStyle*>(styles.FindByName(name));
    }

    // Puts an object that uses the style on the layer.
    StyledObj* Use(const StyleObj* style)
    {
        styleDesign.layer.push_back(std::make_unique<StyledObj>(style));
        return styleDesign.layer.back().get();
    }

    testsupport::StrokeFontFolder fonts;
    StyleDesign design;
    modeltest::ActiveScope scope{&design};
    StyleMgr styles{&design};
    StyleDesign& styleDesign = design;
    ConfigMgr config;
};

}  // namespace docstest
