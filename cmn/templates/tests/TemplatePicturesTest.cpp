/*
 * Checks the small pictures of the template editor's tree in two stages. A table with one bitmap
 * id per entry kind is first looked up in the picture resources, and each id must exist at 20 by
 * 20 pixels. Then a template file with a group, two sections and an item is built and closed, the
 * editor dialog is run on it, and four tree icons are compared pixel by pixel with the bitmaps
 * expected for them.
 */
#include "cmn/framework/Pictures.h"
#include "cmn/templates/tests/EditorFixture.h"

#include <QImage>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace templates;
using namespace templatetest;
using framework::DialogInput;

namespace {

// The picture of each entry kind 0 to 27, in kind order.
constexpr int kKindBitmaps[] = {289, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 298, 304, 298,
                                368, 301, 302, 303, 304, 305, 306, 307, 308, 309, 307, 304, 307, 368};
// Ties the table to the bound of 28 in the loop below, so a kind added to the table alone stops
// the build.
static_assert(sizeof kKindBitmaps / sizeof kKindBitmaps[0] == 28);

TEST(TemplatePictures, EveryEntryKindHasItsPictureAtTwentyPixels)
{
    for (int kind = 0; kind < 28; ++kind) {
        const resources::PictureTemplate* picture =
            resources::FindPicture(resources::PictureKind::Bitmap, kKindBitmaps[kind]);
        // An assertion rather than an expectation, because the next two checks read through the
        // pointer.
        ASSERT_NE(picture, nullptr) << "kind " << kind;
        EXPECT_EQ(picture->Width(), 20) << kKindBitmaps[kind];
        EXPECT_EQ(picture->Height(), 20) << kKindBitmaps[kind];
    }
}

QImage Argb(const QImage& image)
{
    // QImage equality also compares the pixel format, so both sides of a comparison are brought to
    // one format first.
    return image.convertToFormat(QImage::Format_ARGB32);
}

using TemplatePicturesEditorTest = EditorFixture;

TEST_F(TemplatePicturesEditorTest, EachTreeItemShowsThePictureOfItsKind)
{
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Create(chosenPath, true));
        ASSERT_TRUE(tmpl.OpenRoot()->AddGroup("G"));
        auto group = tmpl.OpenEntry(Path({"G"}));
        ASSERT_TRUE(group->AddSection(kGridSection));
        ASSERT_TRUE(group->AddSection(kNetRulesSection));
        group.reset();
        auto section = tmpl.OpenEntry(Path({"G", TechnologyTemplate::SectionDisplayName(kNetRulesSection)}));
        // An item's kind is the kind of its section plus kSectionToItem.
        ASSERT_TRUE(section->AddItem("GND", kNetRulesSection + kSectionToItem));
        section.reset();
        ASSERT_TRUE(tmpl.Close());
    }
    struct Case {
        std::string path;
        int bitmap;
    };
    // Kinds can share a picture: 307 stands at kinds 21, 24 and 26 of the table above. A match
    // therefore shows the right bitmap, not the exact kind.
    const Case cases[] = {
        {Path({"G"}), 291},
        {Path({"G", TechnologyTemplate::SectionDisplayName(kGridSection)}), 368},
        {Path({"G", TechnologyTemplate::SectionDisplayName(kNetRulesSection)}), 298},
        {Path({"G", TechnologyTemplate::SectionDisplayName(kNetRulesSection), "GND"}), 307},
    };
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput&, TechTemplateDlg& editor) {
        auto* tree = qobject_cast<QTreeWidget*>(editor.GetControl(TechTemplateDlg::kTree));
        // A failed assertion leaves only this lambda, not the test around it.
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->iconSize(), QSize(20, 20));
        for (const Case& c : cases) {
            auto* item = static_cast<QTreeWidgetItem*>(editor.FindTreeItemByPath(c.path));
            ASSERT_NE(item, nullptr) << c.bitmap;
            const QImage shown = Argb(item->icon(0).pixmap(20, 20).toImage());
            EXPECT_EQ(shown, Argb(framework::LoadPicture(resources::PictureKind::Bitmap, c.bitmap))) << c.bitmap;
        }
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
}

}  // namespace
