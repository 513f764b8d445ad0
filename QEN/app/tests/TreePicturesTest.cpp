/*
 * Checks the pictures of the design manager's trees and tabs at two levels. The first test reads
 * the picture resources themselves: their sizes, and that each strip's images are drawn and
 * differ. The pane tests then build trees and compare what an item shows with the image cut from
 * the resource at the expected index. The table of strips serves both levels and is addressed by
 * position, so its order matters to the tests further down.
 */
#include "QEN/app/QenConstraintTreeView.h"
#include "QEN/app/tests/DesignManagerFixture.h"
#include "cmn/framework/ResourceLibrary.h"

#include <QImage>

#include <set>

namespace {

using namespace dmtest;

constexpr unsigned kWhite = 0xFFFFFF;

// A strip holds its images side by side in one picture, so image i starts at column i * imageWidth
// and the whole is imageWidth * count wide. Strip 357 is 20 * 3 = 60 wide, and its image 2 starts
// at column 40.
struct Strip {
    int id;
    int imageWidth;
    int height;
    int count;
    bool masked;  // white is clear
};

// The strips and icons the trees and tabs ask for, as the pane and the constraint tree
// use them.
constexpr Strip kStrips[] = {
    {350, 12, 12, 6, true},  // nets: net shown, class, class pair, net, net hidden, pin
    {352, 12, 12, 2, true},  // partitions: component, partition
    {355, 12, 12, 5, true},  // rooms: component, room, top, bottom, both sides
    {357, 20, 16, 3, true},  // constraint tree: object, branch closed, branch open
};
constexpr int kTabIcons[] = {348, 349, 351, 353, 356, 359};

// A missing picture is reported as a failure, and the caller gets an empty one in place of a null
// pointer. That one is static because a reference to it is returned.
const resources::PictureTemplate& Picture(resources::PictureKind kind, int id)
{
    const resources::PictureTemplate* picture = resources::FindPicture(kind, id);
    EXPECT_NE(picture, nullptr) << id;
    static const resources::PictureTemplate none;
    return picture ? *picture : none;
}

// Image `index` of the strip as a list shows it, read from the picture's own rows: the
// mask colour and clear characters transparent, every other pixel its colour.
QImage Expected(const Strip& strip, int index)
{
    const resources::PictureTemplate& picture = Picture(resources::PictureKind::Bitmap, strip.id);
    QImage image(strip.imageWidth, strip.height, QImage::Format_ARGB32);
    for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < strip.imageWidth; ++x) {
            unsigned rgb = 0;
            // Rows are strings with one character a pixel. For image 4 of a strip 12 wide, x = 3
            // reads column 4 * 12 + 3 = 51.
            const char key = picture.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(index * strip.imageWidth + x)];
            // ColourOf returns false for a clear character, and the colour is looked at only when
            // it returned true.
            const bool clear = !picture.ColourOf(key, rgb) || (strip.masked && rgb == kWhite);
            image.setPixel(x, y, clear ? qRgba(0, 0, 0, 0) : (0xFF000000u | rgb));
        }
    }
    return image;
}

// Two pixels match when both are fully transparent, whatever colour lies beneath, or when colour
// and alpha are the same. Comparing the sizes first keeps the loops inside both images, and
// converting both to one format makes the raw pixel values comparable.
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            if (qAlpha(p) != qAlpha(q) || (qAlpha(p) != 0 && p != q))
                return false;
        }
    return true;
}

TEST(TreePictures, EveryStripAndTabIconHoldsItsImagesAtTheirSize)
{
    for (const Strip& strip : kStrips) {
        const resources::PictureTemplate& picture = Picture(resources::PictureKind::Bitmap, strip.id);
        EXPECT_EQ(picture.Width(), strip.imageWidth * strip.count) << strip.id;
        EXPECT_EQ(picture.Height(), strip.height) << strip.id;
        // The expectations above do not stop the test, and the loops below index rows by the
        // expected size, so a strip of another size is left out before they could read past its
        // end.
        if (picture.Width() != strip.imageWidth * strip.count || picture.Height() != strip.height)
            continue;
        // Each image shows something, and no two images of a strip look alike: each stands
        // for its own kind or state.
        std::set<std::string> seen;
        // An image's characters are joined row by row into one string, and the set refuses a
        // string it already holds. Images are thus compared by their characters, not by the
        // colours these stand for.
        for (int i = 0; i < strip.count; ++i) {
            std::string pixels;
            bool drawn = false;
            for (int y = 0; y < strip.height; ++y) {
                for (int x = 0; x < strip.imageWidth; ++x) {
                    const char key = picture.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(i * strip.imageWidth + x)];
                    unsigned rgb = 0;
                    // A pixel counts as drawn when it is neither clear nor white, since white is
                    // the mask colour and would not be seen.
                    drawn = drawn || (picture.ColourOf(key, rgb) && rgb != kWhite);
                    pixels += key;
                }
            }
            EXPECT_TRUE(drawn) << strip.id << " image " << i;
            EXPECT_TRUE(seen.insert(pixels).second) << strip.id << " image " << i << " repeats another";
        }
    }
    for (int id : kTabIcons) {
        const resources::PictureTemplate& icon = Picture(resources::PictureKind::Icon, id);
        EXPECT_EQ(icon.Width(), 16) << id;
        EXPECT_EQ(icon.Height(), 16) << id;
    }
}

using TreePicturesPaneTest = DesignManagerFixture;

TEST_F(TreePicturesPaneTest, EachItemShowsThePictureOfItsKindAndState)
{
    // U1 is given a partition and R1 none, so that the partitions tree has an item under P1's name
    // and one under Unassigned.
    CompInstance* u1 = AddInstance({"U1", "", true, "P1"});
    AddInstance({"R1", "", true, nullptr});
    QenNet* gnd = AddNet("GND");
    QenNet* clk = AddNet("CLK");
    AddNet("VCC");
    AddPin(gnd, u1, 1);
    AddPartition("P1", {"U1"});
    AddClass("PWR", {gnd});
    Show();
    // The nets' display states show once a show or hide command re-images the nets.
    gnd->ShowConnections(1);
    clk->SetConnectionsHiddenFlag(1);
    view->ShowNetImage(view->GetNetsTree());

    for (int tab = 0; tab < 6; ++tab)
        EXPECT_TRUE(view->GetTabWindow().HasTabIcon(tab)) << tab;

    // The path holds the captions from the top of the tree down to the item, and the image is
    // counted from 0 in the strip. CLK expects 4, the fifth image, which is columns 48 to 59 of
    // the nets strip.
    struct Case {
        QenTreeCtrl* tree;
        std::vector<std::string> path;
        const Strip* strip;
        int image;
    };
    // These names rest on the order of kStrips; a strip added in front of them would shift all
    // three, and the constraint tree's index in the next test.
    const Strip& nets = kStrips[0];
    const Strip& partitions = kStrips[1];
    const Strip& rooms = kStrips[2];
    const Case cases[] = {
        {&view->GetNetsTree(), {"Nets"}, &nets, 0},
        {&view->GetNetsTree(), {"Nets", "GND"}, &nets, 0},  // connections shown
        {&view->GetNetsTree(), {"Nets", "CLK"}, &nets, 4},  // connections hidden
        {&view->GetNetsTree(), {"Nets", "VCC"}, &nets, 3},
        {&view->GetNetsTree(), {"Nets", "GND", "U1-1"}, &nets, 5},
        {&view->GetNetClassesTree(), {"PWR"}, &nets, 1},
        {&view->GetClassToClassTree(), {"Net Classes"}, &nets, 1},
        {&view->GetPartitionsTree(), {"Unassigned", "R1"}, &partitions, 0},
        {&view->GetPartitionsTree(), {"P1"}, &partitions, 1},
        {&view->GetRoomsTree(), {"All Components", "U1"}, &rooms, 0},
        {&view->GetRoomsTree(), {"Top Side"}, &rooms, 2},
        {&view->GetRoomsTree(), {"Bottom Side"}, &rooms, 3},
        {&view->GetRoomsTree(), {"Both Sides"}, &rooms, 4},
    };
    for (const Case& c : cases) {
        // A path that is not found ends the test here, before the null item is asked for its
        // picture.
        QenTreeCtrl::Item item = c.tree->FindItemByPath(c.path);
        ASSERT_NE(item, nullptr) << c.path.back();
        EXPECT_EQ(c.tree->GetImageCount(), c.strip->count) << c.path.back();
        EXPECT_TRUE(SamePixels(c.tree->GetItemPicture(item, false), Expected(*c.strip, c.image))) << c.path.back();
    }

    // The lists go with the design, and come back with the next one.
    view->Clear();
    EXPECT_FALSE(view->GetNetsTree().HasImageList());
    EXPECT_FALSE(view->GetRoomsTree().HasImageList());
    view->SetDesign(design.get());
    EXPECT_EQ(view->GetPartitionsTree().GetImageCount(), partitions.count);
}

// A domain's picture follows whether it is expanded, while the sub-list's follows whether it is
// selected. The second argument of GetItemPicture is that selected state, so one item can be asked
// for both pictures without being selected.
TEST_F(TreePicturesPaneTest, BranchesOfTheConstraintTreeShowThemselvesClosedAndOpen)
{
    QENConstraintTreeView view;
    QenTreeCtrl& tree = view.GetTreeCtrl();
    const Strip& strip = kStrips[3];
    ASSERT_TRUE(tree.HasImageList());
    EXPECT_EQ(tree.GetImageCount(), strip.count);
    QenTreeCtrl::Item design = view.AddDomainItem("Design");
    view.AddDomainItem("Rooms");
    ASSERT_TRUE(view.FillDomain("Rooms", {"R2", "R1"}));
    ASSERT_TRUE(view.FillSubList("Rooms", {"R9"}));
    QenTreeCtrl::Item rooms = view.FindDomainItem("Rooms");
    QenTreeCtrl::Item object = tree.FindItemByPath({"Rooms", "R1"});
    QenTreeCtrl::Item subList = view.FindBranchItem("Rooms", "");
    ASSERT_NE(subList, nullptr);

    EXPECT_TRUE(SamePixels(tree.GetItemPicture(design, false), Expected(strip, 1)));
    EXPECT_TRUE(SamePixels(tree.GetItemPicture(object, false), Expected(strip, 0)));
    // The sub-list shows itself open while selected.
    EXPECT_TRUE(SamePixels(tree.GetItemPicture(subList, false), Expected(strip, 1)));
    EXPECT_TRUE(SamePixels(tree.GetItemPicture(subList, true), Expected(strip, 2)));
    view.ExpandDomain("Rooms", true);
    EXPECT_TRUE(SamePixels(tree.GetItemPicture(rooms, false), Expected(strip, 2)));
    view.ExpandDomain("Rooms", false);
    // Asked for as selected, yet collapsed: the domain still shows the closed picture, where the
    // sub-list showed the open one.
    EXPECT_TRUE(SamePixels(tree.GetItemPicture(rooms, true), Expected(strip, 1)));
}

}  // namespace
