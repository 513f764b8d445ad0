/*
 * Records small pictures through a MetaPort and checks what comes out: the description and natural
 * size as DrawMetaFile reads them back, the device resolution, nested drawing scopes, the saved
 * placeable file and the hand-over to a clipboard. Record does the shared work and needs a live
 * Scene, whose port supplies the mapping. A port built with true leaves its result in
 * enhancedMetafile, one built with false in windowsMetafile, and the result is there once the
 * outermost EndDraw has run.
 */
#include "cmn/docs/MetaPort.h"

#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/tests/MetafileTestSupport.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using metafiletest::Scene;

const std::string kMaker = "Tirvo Technologies, Inc.";

// Records a line across the area with the scene's mapping copied in.
void Record(Scene& scene, MetaPort& port, const GenRect& area)
{
    // Extent and mapping are in place before BeginDraw opens the recording. A failed ASSERT leaves
    // only this helper, so the calling test carries on and has to check the result itself.
    port.extent = area;
    scene.port.CopyMappingTo(&port);
    ASSERT_TRUE(port.BeginDraw());
    ASSERT_TRUE(port.SetPictureRect(area));
    port.SelectPen(0, 0, 0x0000FF);
    port.MoveTo(GenPoint(area.x1, area.y1));
    port.LineTo(GenPoint(area.x2, area.y2));
    port.EndDraw();
}

TEST(MetaPortTest, ARecordedAreaReturnsAtItsSize)
{
    Scene scene;
    MetaPort port(true);
    const GenRect area(0, 0, 5080000, 2540000);
    Record(scene, port, area);
    ASSERT_TRUE(port.enhancedMetafile);
    // Height comes before width, so an area 5080000 wide and 2540000 high gives "2540000 5080000".
    // The nulls are added as single characters because a literal would be cut at its first null
    // when turned into a string.
    EXPECT_EQ(port.enhancedMetafile->Description(), kMaker + '\0' + "2540000 5080000" + '\0' + '\0');
    DrawMetaFile picture;
    picture.SetPicture(port.enhancedMetafile);
    // The box starts without size, so the area compared below has to come from ComputeNaturalSize,
    // which keeps the corner at the origin.
    picture.SetBox(0, 0, 0, 0);
    ASSERT_TRUE(picture.ComputeNaturalSize());
    EXPECT_EQ(picture.box, area);
    EXPECT_TRUE(picture.CheckSupportedRecords());
}

TEST(MetaPortTest, RecordsAtThirtyTimesTheViewWithinFifteenBits)
{
    struct Case {
        const char* what;
        GenRect area;  // 100 world units per device pixel in the scene
        int width;
        int height;
    };
    // A span of 199900 is 1999 pixel steps, hence 2000 pixels; times 30 that is 60000, above the
    // fifteen-bit limit of 32767, and one halving gives 30000. The height is halved along with it,
    // from 30000 to 15000, although it would have fitted alone.
    const Case cases[] = {
        {"2000 x 1000 pixels: 60000 halved once", GenRect(0, 0, 199900, 99900), 30000, 15000},
        {"1000 x 500 pixels: no halving", GenRect(0, 0, 99900, 49900), 30000, 15000},
    };
    for (const Case& c : cases) {
        Scene scene;
        MetaPort port(true);
        Record(scene, port, c.area);
        EXPECT_EQ(port.deviceWidth, c.width) << c.what;
        EXPECT_EQ(port.deviceHeight, c.height) << c.what;
    }
}

TEST(MetaPortTest, NestedScopesMakeOneRecordingAndAnUnopenedEndIsReported)
{
    Scene scene;
    MetaPort port(true);
    port.extent = GenRect(0, 0, 100000, 50000);
    scene.port.CopyMappingTo(&port);
    EXPECT_ASSERTS(1, port.EndDraw());
    ASSERT_TRUE(port.BeginDraw());
    ASSERT_TRUE(port.BeginDraw());
    ASSERT_TRUE(port.SetPictureRect(port.extent));
    port.EndDraw();
    // The inner EndDraw only leaves the nested scope; the picture appears with the one that
    // matches the first BeginDraw.
    EXPECT_FALSE(port.enhancedMetafile);
    port.EndDraw();
    EXPECT_TRUE(port.enhancedMetafile);
}

TEST(MetaPortTest, WindowsRecordingSavesAPlaceableFileThatLoadsBack)
{
    Scene scene;
    MetaPort port(false);
    Record(scene, port, GenRect(0, 0, 99900, 49900));
    ASSERT_TRUE(port.windowsMetafile);
    testsupport::TempDir dir;
    const std::string path = dir.File("area.wmf");
    ASSERT_TRUE(port.SaveToFile(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 22u);
    const std::vector<unsigned char> key = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6), key);
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 1000) << "units per inch";
    // The checksum is the XOR of the ten 16-bit words before it, bytes 0 to 19, and is stored low
    // byte first in bytes 20 and 21.
    unsigned checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= static_cast<unsigned>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    EXPECT_EQ(bytes[20] | bytes[21] << 8, static_cast<int>(checksum));

    DrawMetaFile picture;
    EXPECT_TRUE(picture.LoadFromFile(path.c_str()));
    // The box at 1000 units per inch, carried as a frame in hundredths of a millimetre
    // (1000 application units each).
    const int width = port.pictureRect.right - port.pictureRect.left;
    const int height = port.pictureRect.bottom - port.pictureRect.top;
    // Rounding comes before the factor of 1000 because the frame holds whole hundredths: 333 units
    // are 845.82, carried as 846, which makes a side of 846000 and not 845820.
    const auto hundredths = [](int units) { return static_cast<int>(std::lround(units * 2540.0 / 1000)); };
    EXPECT_EQ(picture.box, GenRect(0, 0, hundredths(width) * 1000, hundredths(height) * 1000));
}

// Keeps the handles it is given and does not free them, so the test that hands a recording over
// deletes the handle afterwards.
class Store : public MetafileClipboard {
public:
    bool SetEnhMetafile(std::uint32_t handle) override
    {
        enhanced = handle;
        return true;
    }
    bool SetMetafilePicture(std::uint32_t handle, int x, int y) override
    {
        windows = handle;
        xExt = x;
        yExt = y;
        return true;
    }
    std::uint32_t enhanced = 0;
    std::uint32_t windows = 0;
    int xExt = 0;
    int yExt = 0;
};

TEST(MetaPortTest, TheClipboardStoreTakesTheRecording)
{
    Scene scene;
    Store store;
    MetaPort enhanced(true);
    Record(scene, enhanced, GenRect(0, 0, 99900, 49900));
    // CopyToClipboard empties the port's own member, so the recording is held here for the
    // comparison with what the handle refers to.
    const auto recorded = enhanced.enhancedMetafile;
    EXPECT_TRUE(enhanced.CopyToClipboard(&store));
    EXPECT_FALSE(enhanced.enhancedMetafile);
    EXPECT_EQ(platform::EnhMetafileOf(store.enhanced), recorded);
    platform::DeleteEnhMetafile(store.enhanced);

    MetaPort windows(false);
    Record(scene, windows, GenRect(0, 0, 99900, 49900));
    const auto windowsRecorded = windows.windowsMetafile;
    EXPECT_TRUE(windows.CopyToClipboard(&store));
    EXPECT_EQ(platform::WinMetafileOf(store.windows), windowsRecorded);
    // The extents are the recording's device size: 1000 x 500 pixels times 30.
    EXPECT_EQ(store.xExt, 30000);
    EXPECT_EQ(store.yExt, 15000);
    platform::DeleteWinMetafile(store.windows);
}

}  // namespace
