/*
 * Checks how numbered picture resources end up as tree item pictures and tab icons. The pictures
 * are written as text, one letter to a pixel, and registered with the resource library; a tree
 * then cuts the bitmap into images of equal width, clearing the pixels of a mask colour. Pictures
 * are read back from the tree and turned into the same letters, so that expected and actual can be
 * compared as strings. Two further tests look at the painted window and at the tabs.
 */
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/TabWindow.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QImage>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Must match the numbers in the resource text below.
constexpr int kStrip = 9411;
constexpr int kIcon = 9412;

// A strip of three 3 x 2 images on white: red, green, blue blocks; the middle one with a
// clear pixel and a grey one.
void LoadPictures()
{
    testsupport::EnsureQtApplication();
    // A static's initialiser runs once in the process, so the resources are added once although
    // several tests call this.
    static const bool loaded = [] {
        // COLOR ties a letter to a colour, and a dot stands for a clear pixel. The bitmap is 9
        // wide: columns 0-2, 3-5 and 6-8 make the three images.
        resources::AddResourceFile("treeimages.dlg",
                                   "BITMAP 9411\n"
                                   "  COLOR \"w\" FFFFFF\n"
                                   "  COLOR \"r\" C00000\n"
                                   "  COLOR \"g\" 00A000\n"
                                   "  COLOR \"b\" 0000C0\n"
                                   "  COLOR \"l\" C0C0C0\n"
                                   "  ROW \"rrwg.gbbb\"\n"
                                   "  ROW \"wrrglgbbw\"\n"
                                   "END\n"
                                   "ICON 9412\n"
                                   "  COLOR \"k\" 000000\n"
                                   "  ROW \"k.\"\n"
                                   "  ROW \".k\"\n"
                                   "END\n");
        return true;
    }();
    (void)loaded;
}

// The pixels as text: '.' clear, else the first letter of the colour's name.
std::string Pixels(const QImage& image)
{
    std::string text;
    // One fixed format makes the pixel values comparable with qRgb, which has full alpha; a partly
    // clear pixel therefore reads as '?'.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) == 0)
                text += '.';
            else if (p == qRgb(0xC0, 0, 0))
                text += 'r';
            else if (p == qRgb(0, 0xA0, 0))
                text += 'g';
            else if (p == qRgb(0, 0, 0xC0))
                text += 'b';
            else if (p == qRgb(0xC0, 0xC0, 0xC0))
                text += 'l';
            else if (p == qRgb(0xFF, 0xFF, 0xFF))
                text += 'w';
            else
                text += '?';
        }
        // Ends every row, so the text shows the image's width and height too.
        text += '|';
    }
    return text;
}

TEST(TreeImageList, TheStripIsCutIntoImagesWithItsMaskColourClear)
{
    LoadPictures();
    QenTreeCtrl tree(1);
    EXPECT_FALSE(tree.HasImageList());
    QenTreeCtrl::Item item = tree.AppendItem("A", tree.GetRootItem());
    // Without a list an item shows nothing, whatever its index.
    EXPECT_TRUE(tree.GetItemPicture(item, false).isNull());

    ASSERT_TRUE(tree.SetImageList(kStrip, 3, 0xFFFFFF));
    EXPECT_EQ(tree.GetImageCount(), 3);
    struct Case {
        int image;
        const char* pixels;
    };
    // Image 0 is "rrw" over "wrr", and with white masked it reads "rr." over ".rr". The dot in
    // image 1 was clear from the start. With three images, 3 and -1 are out of range and give no
    // picture.
    const Case cases[] = {{0, "rr.|.rr|"}, {1, "g.g|glg|"}, {2, "bbb|bb.|"}, {3, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        tree.SetItemImage(item, c.image);
        const QImage picture = tree.GetItemPicture(item, false);
        if (!c.pixels)
            EXPECT_TRUE(picture.isNull()) << c.image;
        else
            EXPECT_EQ(Pixels(picture), c.pixels) << c.image;
    }

    // Selected, an item shows its selected image when it has one.
    tree.SetItemImage(item, 0);
    // No selected image is set yet, so the plain one is used.
    EXPECT_EQ(Pixels(tree.GetItemPicture(item, true)), "rr.|.rr|");
    tree.SetItemSelectedImage(item, 2);
    EXPECT_EQ(Pixels(tree.GetItemPicture(item, true)), "bbb|bb.|");
    EXPECT_EQ(Pixels(tree.GetItemPicture(item, false)), "rr.|.rr|");

    // Another mask colour keeps white; a width that leaves a part image drops the part.
    ASSERT_TRUE(tree.SetImageList(kStrip, 4, 0xC0C0C0));
    // 9 / 4 gives two whole images, and column 8 is dropped. Image 1 is columns 4-7, ".gbb" over
    // "lgbb", and the grey mask clears the 'l'.
    EXPECT_EQ(tree.GetImageCount(), 2);
    tree.SetItemImage(item, 1);
    EXPECT_EQ(Pixels(tree.GetItemPicture(item, false)), ".gbb|.gbb|");

    // A bitmap the library lacks leaves the tree without pictures.
    EXPECT_FALSE(tree.SetImageList(9499, 3, 0xFFFFFF));
    // The failed call also took away the list that was there before.
    EXPECT_FALSE(tree.HasImageList());
    // At width 10 the strip of 9 holds no whole image, so there is no list to make.
    EXPECT_FALSE(tree.SetImageList(kStrip, 10, 0xFFFFFF));
    tree.SetImageList(kStrip, 3, 0xFFFFFF);
    tree.RemoveImageList();
    EXPECT_TRUE(tree.GetItemPicture(item, false).isNull());
}

TEST(TreeImageList, TheWindowPaintsTheItemsPicture)
{
    LoadPictures();
    QenTreeCtrl tree(1);
    ASSERT_TRUE(tree.SetImageList(kStrip, 3, 0xFFFFFF));
    QenTreeCtrl::Item item = tree.AppendItem("A", tree.GetRootItem());
    tree.SetItemImage(item, 2);
    // The tree hands out a plain widget; the cast gives access to its icon size and viewport.
    auto* window = qobject_cast<QTreeWidget*>(tree.GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->iconSize(), QSize(3, 2));
    window->resize(200, 100);
    window->show();
    const QImage shot = window->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int blue = 0;
    // Each comparison adds 1 for a match, so this counts the pixels in exactly the strip's blue.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            blue += shot.pixel(x, y) == qRgb(0, 0, 0xC0);
    // Image 2, "bbb" over "bb.", has five blue pixels; more are accepted, as when the picture is
    // drawn larger.
    EXPECT_GE(blue, 5);
}

TEST(TreeImageList, TabsShowTheirIcons)
{
    LoadPictures();
    framework::TabWindow tabs(1);
    // The tab window takes the controls over.
    EXPECT_EQ(tabs.AddTab(new QWidget, "With", kIcon), 0);
    // The resource text has no icon 9498: the tab is still added, as number 1, but without an
    // icon.
    EXPECT_EQ(tabs.AddTab(new QWidget, "Without", 9498), 1);
    EXPECT_TRUE(tabs.HasTabIcon(0));
    EXPECT_FALSE(tabs.HasTabIcon(1));
    // There is no tab 2, and the answer is false rather than a failure.
    EXPECT_FALSE(tabs.HasTabIcon(2));
    tabs.Destroy();
}

}  // namespace
