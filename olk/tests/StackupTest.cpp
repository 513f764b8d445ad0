/*
 * Checks the fixed-column text lines that carry the layer stack-up, from building and parsing one
 * line to the impedances worked out from a whole list. Lines come from a fake exchange client
 * through ReadStackupLines or are written out by hand. BuildStackupLayers turns them into plane
 * distances and LayerIndex maps a layer id to its row; SegmentImpedance takes both, so they have
 * to be built from the same lines. The unit travels as a suffix on the distance, which lets one
 * stack-up be read in mils or in mm.
 */
#include "olk/Stackup.h"

#include "olk/tests/FakeExchangeClient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace olk;
using olktest::FakeExchangeClient;
using olktest::RecordingUi;

TEST(StackupTest, LinesKeepTheirColumns)
{
    // The name takes ten columns, the id two, the plane mark three and the distance the rest. In
    // the next case GroundPlane1 therefore loses its last two characters, and the id 12 touches
    // both neighbours.
    EXPECT_EQ(MakeStackupLine("Top", 1, false, "12.6mils"), "Top       1    12.6mils");
    EXPECT_EQ(MakeStackupLine("GroundPlane1", 12, true, "0.32mm"), "GroundPlan12G/P0.32mm");
    // An id of three digits keeps its first two.
    const std::string line = MakeStackupLine("Inner", 123, false, "5.0mils");
    EXPECT_EQ(line, "Inner     12   5.0mils");
    EXPECT_EQ(StackupLineId(line), 12);
    EXPECT_EQ(StackupLineName(line), "Inner     ");
    EXPECT_FALSE(StackupLineIsPlane(line));
    EXPECT_EQ(StackupLineDistance(line), "5.0mils");
    EXPECT_TRUE(StackupLineIsPlane("GND       3 G/P10.0mils"));
    EXPECT_EQ(StackupDisplayLine("GND       3 G/P10.0mils"), "GND            \t3 \tG/P\t10.0mils");
    // A short line reads as empty columns.
    EXPECT_EQ(StackupLineId("Top"), 0);
    EXPECT_EQ(StackupLineDistance("Top"), "");
}

FakeExchangeClient LayeredDesign()
{
    FakeExchangeClient client;
    // Bottom comes first and Board sits among the others, so the expected order cannot come from
    // copying the client's list as it stands.
    client.layers = {{2, "Bottom", kLayerSignal}, {1, "Top", kLayerSignal}, {3, "Board", kLayerOutsideStackup},
                     {4, "GND", kLayerPlane}};
    return client;
}

TEST(StackupTest, ReadingTheLayersPutsBottomLastAndSkipsNonStackupLayers)
{
    FakeExchangeClient client = LayeredDesign();
    RecordingUi ui;
    // The first flag asks for real thicknesses, the second picks mils over mm. Without thicknesses
    // a placeholder word fills the column, while Bottom, with no layer under it, gets a bare 0.
    EXPECT_EQ(ReadStackupLines(client, ui, false, true),
              (std::vector<std::string> {"Top       1    DEFAULT_THICKNESS", "GND       4 G/PDEFAULT_THICKNESS",
                                         "Bottom    2    0"}));
    EXPECT_EQ(ReadStackupLines(client, ui, true, true),
              (std::vector<std::string> {"Top       1    12.6mils", "GND       4 G/P12.6mils", "Bottom    2    0.0mils"}));
    EXPECT_EQ(ReadStackupLines(client, ui, true, false),
              (std::vector<std::string> {"Top       1    0.32mm", "GND       4 G/P0.32mm", "Bottom    2    0.00mm"}));
    EXPECT_TRUE(ui.messages.empty());
    // Taken over the three reads above: as many connections closed as opened.
    EXPECT_EQ(client.opens, client.closes);

    FakeExchangeClient onlyBottom;
    onlyBottom.layers = {{2, "Bottom", kLayerSignal}, {3, "Board", kLayerOutsideStackup}};
    // With Board skipped only Bottom is left, and that gives an empty list, not a stack-up of one
    // line.
    EXPECT_TRUE(ReadStackupLines(onlyBottom, ui, false, true).empty());
}

// A line holds the layer id in two columns. An id it holds whole reads back as itself and
// indexes its own line; one it would cut is refused with the whole stack-up, so that no
// layer is ever looked up under another layer's id.
TEST(StackupTest, LayerIdsALineCannotHoldAreRefused)
{
    struct Case {
        std::int32_t id;
        bool held;
    };
    // 99 is the largest id two columns hold and 100 the first they cannot. Cut to two digits, 123
    // would read back as 12, the id of a different layer.
    const Case kCases[] = {{1, true}, {99, true}, {100, false}, {123, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        FakeExchangeClient client;
        client.layers = {{c.id, "Inner", kLayerSignal}, {4, "GND", kLayerPlane}, {2, "Bottom", kLayerSignal}};
        RecordingUi ui;
        const std::vector<std::string> lines = ReadStackupLines(client, ui, true, true);
        EXPECT_EQ(client.opens, client.closes);
        const LayerIndex index(lines);
        // This runs for the refused ids too, where the index is built from no lines and still has
        // to answer -1.
        for (std::int32_t other = 0; other < LayerIndex::kSize; ++other) {
            if (other != c.id && other != 4 && other != 2) {
                EXPECT_EQ(index.Position(other), -1) << "layer " << other << " takes another layer's line";
            }
        }
        if (c.held) {
            // Leaves the test here when the count is wrong, before lines[0] is read from a list
            // that may be empty.
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(StackupLineId(lines[0]), c.id);
            EXPECT_EQ(index.Position(c.id), 0);
            EXPECT_EQ(BuildStackupLayers(lines, true)[0].layerId, c.id);
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: The layer \"Inner\" has the id " +
                                                            std::to_string(c.id) +
                                                            ", and a stack-up line holds layer ids of at most two "
                                                            "characters: the layer stack-up cannot be read."});
        }
    }
}

TEST(StackupTest, AFailedConnectionGivesNoLines)
{
    FakeExchangeClient client = LayeredDesign();
    client.openStatus = 32001;
    RecordingUi ui;
    EXPECT_TRUE(ReadStackupLines(client, ui, true, true).empty());
    EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: Connection Error"});
}

TEST(StackupTest, LinesWrittenInOtherUnitsAreConvertedWhenTheDialogOpens)
{
    std::vector<std::string> lines {"Top       1    12.6mils", "Bottom    2    0.0mils"};
    // 12.6 mils * 0.0254 is 0.32004, written as 0.32; back again, 0.32 / 0.0254 is 12.598, written
    // as 12.6. The round trip holds for this value but not for every one: 12.7 mils also becomes
    // 0.32mm and would return as 12.6mils.
    ConvertStackupUnits(lines, false);
    EXPECT_EQ(lines, (std::vector<std::string> {"Top       1    0.32mm", "Bottom    2    0.00mm"}));
    ConvertStackupUnits(lines, false);  // already in mm
    EXPECT_EQ(lines[0], "Top       1    0.32mm");
    ConvertStackupUnits(lines, true);
    EXPECT_EQ(lines, (std::vector<std::string> {"Top       1    12.6mils", "Bottom    2    0.0mils"}));
}

TEST(StackupTest, LayerIndexHoldsPositionsAndRefusesUnknownIds)
{
    const LayerIndex index({"Top       1    10mils", "GND       4 G/P10mils", "Bottom    2    0"});
    EXPECT_EQ(index.Position(1), 0);
    EXPECT_EQ(index.Position(4), 1);
    EXPECT_EQ(index.Position(2), 2);
    // Id 3 lies between known ids but has no line; 100, 101 and -7 lie outside what two columns of
    // digits can hold.
    EXPECT_EQ(index.Position(3), -1);
    EXPECT_EQ(index.Position(100), -1);
    EXPECT_EQ(index.Position(101), -1);
    EXPECT_EQ(index.Position(-7), -1);
}

// Top / GND / Inner / PWR / Bottom, every distance 10 mils.
const std::vector<std::string> kStack {"Top       1    10.0mils", "GND       4 G/P10.0mils", "Inner     5    10.0mils",
                                       "PWR       6 G/P10.0mils", "Bottom    2    0.0mils"};

TEST(StackupTest, PlaneDistances)
{
    // A line's distance reaches down to the next layer. The way up to a plane is therefore counted
    // from the plane's own line, the way down from the layer's line.
    const std::vector<StackupLayer> layers = BuildStackupLayers(kStack, true);
    ASSERT_EQ(layers.size(), 5u);
    // Top: a plane below only, at Top's own distance.
    EXPECT_EQ(layers[0].microstrip, 1);
    EXPECT_DOUBLE_EQ(layers[0].height, 10.0);
    // Inner: the plane above counts its own distance, the plane below Inner's.
    EXPECT_EQ(layers[2].stripline, 1);
    EXPECT_DOUBLE_EQ(layers[2].distanceAbove, 10.0);
    EXPECT_DOUBLE_EQ(layers[2].distanceBelow, 10.0);
    // Bottom: the plane above, PWR's distance plus nothing of Bottom's own.
    EXPECT_EQ(layers[4].microstrip, 1);
    EXPECT_DOUBLE_EQ(layers[4].height, 10.0);
    // Planes have none.
    EXPECT_EQ(layers[1].microstrip + layers[1].stripline, 0);
}

TEST(StackupTest, ImpedanceOfMicrostripAndStripline)
{
    const std::vector<StackupLayer> layers = BuildStackupLayers(kStack, true);
    const LayerIndex index(kStack);
    const ImpedanceParameters parameters {2540.0, 1.5, 4.7};
    // 8 mils wide.
    const TraceSegment top(0, 0, 1000, 0, 1, "A", 8 * 2540);
    const TraceSegment inner(0, 0, 1000, 0, 5, "A", 8 * 2540);
    // Microstrip, in mils: 87 / sqrt(4.7 + 1.41) * ln(5.98 * 10 / (0.8 * 8 + 1.5)) is 35.20 *
    // 2.024, or 71.24.
    EXPECT_NEAR(SegmentImpedance(top, layers, index, parameters), 71.24, 0.005);
    // Stripline, with 10 + 10 mils between the planes: 60 / sqrt(4.7) * ln(4 * 20 / (0.67 * pi *
    // (0.8 * 8 + 1.5))) is 27.68 * 1.571, or 43.48.
    EXPECT_NEAR(SegmentImpedance(inner, layers, index, parameters), 43.48, 0.005);

    struct Undefined {
        std::int32_t layerId;
        const char* why;
    };
    const Undefined kUndefined[] = {{4, "a plane"}, {3, "no stack-up line"}, {150, "an id above 100"}};
    for (const Undefined& u : kUndefined) {
        const TraceSegment s(0, 0, 1000, 0, u.layerId, "A", 8 * 2540);
        // -1.0 marks a segment without an impedance. It is a set value, not a computed one, so it
        // is compared exactly.
        EXPECT_EQ(SegmentImpedance(s, layers, index, parameters), -1.0) << u.why;
    }
    // A width or a distance that leaves the formulas has no impedance either.
    const TraceSegment zeroWidth(0, 0, 1000, 0, 5, "A", 0);
    EXPECT_EQ(SegmentImpedance(zeroWidth, layers, index, parameters), -1.0);
    const std::vector<std::string> touching {"Top       1    0.0mils", "GND       4 G/P10.0mils"};
    // Top's own distance is 0 here, which puts the plane at height 0 and would leave the
    // microstrip formula with the logarithm of 0.
    EXPECT_EQ(SegmentImpedance(top, BuildStackupLayers(touching, true), LayerIndex(touching), parameters), -1.0);
    // A stack-up without planes.
    const std::vector<std::string> bare {"Top       1    10.0mils", "Bottom    2    0.0mils"};
    EXPECT_EQ(SegmentImpedance(top, BuildStackupLayers(bare, true), LayerIndex(bare), parameters), -1.0);
}

TEST(StackupTest, StackupInOtherUnitsThanTheWidthsGivesTheSameImpedance)
{
    // The stack-up was confirmed in mils; the analysis now runs in mm.
    const std::vector<StackupLayer> layers = BuildStackupLayers(kStack, false);
    EXPECT_NEAR(layers[0].height, 0.254, 1e-9);
    // 100000 units make a mm as 2540 make a mil, so the width is 0.2032 mm. Width, thickness and
    // height all scale by 0.0254 and only their ratio counts, so the result stays 71.24.
    const ImpedanceParameters parameters {100000.0, 1.5 * 0.0254, 4.7};
    const TraceSegment top(0, 0, 1000, 0, 1, "A", 8 * 2540);
    EXPECT_NEAR(SegmentImpedance(top, layers, LayerIndex(kStack), parameters), 71.24, 0.005);
}

TEST(StackupTest, LayerNamesByIdWhateverTheIds)
{
    FakeExchangeClient client = LayeredDesign();
    // An id this large rules out a table with a slot for each id, and shows that the two-column
    // limit of stack-up lines does not apply to names.
    client.layers.push_back({2000000000, "Far", kLayerSignal});
    RecordingUi ui;
    const LayerNames names = ReadLayerNames(client, ui);
    EXPECT_EQ(LayerNameOf(names, 4), "GND");
    EXPECT_EQ(LayerNameOf(names, 2000000000), "Far");
    EXPECT_EQ(LayerNameOf(names, 9), "");
}

}  // namespace
