/*
 * Builds PADS design objects by hand, with no reader involved, and checks what the model derives
 * from them: list order, lookups, unit scale, layer limits, rule search, decal choice and padstack
 * sizes. The helpers create an item with its parent, hand it to a list through a unique_ptr and
 * get back a raw pointer that the list's owner keeps alive. Parent links matter as much as the
 * lists, since names, default widths and the design itself are found by climbing from an item to
 * its owners. Several results depend on state set beforehand, such as the format before the layer
 * limits, the highest used layer before a stack's rotation, and the order in which rules were
 * added.
 */
#include "translator/PadsFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reads the names by index, so the result shows the list's own order and not the order of
// insertion. An empty list gives an empty vector.
std::vector<std::string> NamesOf(const TStringList_AutoDestructObjects<TPadsSignal>& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Names(i));
    return names;
}

// The name goes in twice, as the item's Name and as the key of the list, and the two have to agree
// because the tests look at both. The list owns the signal afterwards. The result is null when the
// name is already taken, so a caller that uses the pointer at once must pass a new name.
TPadsSignal* AddSignal(TPadsFileStructure& design, const std::string& name)
{
    auto signal = std::make_unique<TPadsSignal>(&design.Board);
    signal->Name = name;
    return design.Board.Signals.AddPadsItemObject(name, std::move(signal));
}

// The signal is the parent of the connection and also owns it through the list. The pins are
// stored in the order given, which lets a test put them in the reverse order of a group member or
// a scope name.
TPadsPinPairConnection* AddConnection(TPadsSignal& signal, const std::string& pin1, const std::string& pin2)
{
    auto connection = std::make_unique<TPadsPinPairConnection>(&signal);
    connection->Pin1 = pin1;
    connection->Pin2 = pin2;
    return signal.Connections.Add(std::move(connection));
}

// Rules are appended in call order, and that order is part of a test's input, because the search
// prefers a later match. The defaults make a usable rule without a layer.
TPadsRule* AddRule(TPadsFileStructure& design, uint8_t type, TPadsRuleScope forScope, TPadsRuleScope against,
                   bool usable = true, std::string layer = {})
{
    auto rule = std::make_unique<TPadsRule>(&design.Rules);
    rule->RuleType = type;
    rule->ForScope = std::move(forScope);
    rule->AgainstScope = std::move(against);
    // Without a layer name the layer scope stays as the constructor left it. Setting it to an
    // empty layer name here would blur the difference between a rule with no layer scope and one
    // that covers every layer.
    if (!layer.empty())
        rule->LayerScope = {PadsScope::Layer, layer};
    rule->Usable = usable;
    return design.Rules.AddRule(std::move(rule));
}

const TPadsRuleScope kDefault{PadsScope::Default, "DEFAULT"};

}  // namespace

// Writers number styles in list order, so the collation is pinned: bytes after folding
// ASCII letters to lower case ("-", digits and "_" before letters, unlike a locale word sort).
TEST(PadsNameList, SortsByOneOrdinalCaseInsensitiveCollation)
{
    TPadsFileStructure design;
    for (const char* name : {"b", "A_1", "a-1", "a1", "A", "_x", "B2", "a10", "a2"})
        AddSignal(design, name);
    // With letters folded to lower case, "_" (0x5F) sorts before "a" (0x61), so "_x" leads;
    // folding to upper case would put it last. "A_1" follows "a2" because "_" is greater than any
    // digit. Digits compare as bytes and not as numbers, which puts "a10" between "a1" and "a2",
    // and a name that is a prefix of another comes first.
    const std::vector<std::string> expected = {"_x", "A", "a-1", "a1", "a10", "a2", "A_1", "b", "B2"};
    EXPECT_EQ(NamesOf(design.Board.Signals), expected);
    // The lookup folds case just as the ordering does, but the item found keeps the spelling it
    // was added with.
    EXPECT_EQ(design.Board.FindSignal("a_1")->Name, "A_1");
    EXPECT_EQ(design.Board.FindSignal("nothere"), nullptr);
}

TEST(PadsNameList, RejectsDuplicatesIgnoringCaseAndFreesTheNewItem)
{
    TPadsFileStructure design;
    // This pointer is kept to prove that a refused duplicate neither replaces nor moves the item
    // already in the list.
    TPadsSignal* first = AddSignal(design, "GND");
    EXPECT_EQ(AddSignal(design, "gnd"), nullptr);  // freed: LeakSanitizer would report it otherwise
    EXPECT_EQ(design.Board.Signals.Count(), 1);
    EXPECT_EQ(design.Board.FindSignal("Gnd"), first);

    // Line items accept duplicates; a later duplicate goes after the earlier ones.
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_unique<TPADSLine>(&design.Board);
        line->Name = "L";
        // The three lines share one name, so the piece count serves as a serial number that shows
        // where each of them ended up.
        line->PieceCount = i;
        design.Board.Lines.AddPadsItemObject("L", std::move(line));
    }
    ASSERT_EQ(design.Board.Lines.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(design.Board.Line(i)->PieceCount, i);
    // The valid indexes are 0 to 2, so 3 and -1 are the nearest ones outside on either side. Both
    // must give null and not read past the list.
    EXPECT_EQ(design.Board.Line(3), nullptr);
    EXPECT_EQ(design.Board.Line(-1), nullptr);
}

TEST(PadsFileStructure, UnitScaleSetsTheDefaultOrigin)
{
    struct Case {
        uint8_t Units;
        double Scale;
        double Origin;
    };
    // Scale times origin is the same in each row: 10000 * 49999.5 for mils, 393700.787 * 1269.9873
    // for metric and 10000000 * 49.9995 for inches all come to about 499995000. A change to one
    // column therefore needs the matching change in the other. Unknown units behave as mils.
    const Case cases[] = {
        {PadsUnits::Mils, 10000.0, 49999.5},
        {PadsUnits::Metric, 393700.7874015748, 1269.9873},
        {PadsUnits::Inches, 10000000.0, 49.9995},
        {PadsUnits::Basic, 0.26246719160104987, 49999.5 * 38100},
        {PadsUnits::Unknown, 10000.0, 49999.5},
    };
    for (const Case& c : cases) {
        TPadsFileStructure design;
        design.SetUnitScale(c.Units);
        EXPECT_DOUBLE_EQ(design.UnitScale, c.Scale) << int(c.Units);
        // The tolerance is relative because the origins differ so much in size: it is about
        // 0.00005 for inches and about 1900 for basic units, whose origin is near 1.9 billion.
        EXPECT_NEAR(design.OriginX, c.Origin, 1e-6 * c.Origin) << int(c.Units);
        EXPECT_EQ(design.OriginY, design.OriginX);
    }
    TPadsFileStructure design;
    // The code 9 is accepted without an error and gets the same scale as mils and unknown units.
    design.SetUnitScale(9);
    EXPECT_EQ(design.UnitScale, 10000.0);
}

TEST(PadsFileStructure, LargeLayerFilesNeedFormatSixteen)
{
    struct Case {
        uint8_t FormatId;
        bool Large;
        int32_t MaxLayer;
        int32_t MaxAssociated;
    };
    // Both conditions are needed. Format 15 with the large flag stays at 30 layers, and so does
    // format 19 without it, while format 16 with the flag is the first to reach 250 layers and 64
    // associated ones.
    const Case cases[] = {{16, true, 250, 64}, {19, true, 250, 64}, {15, true, 30, 30}, {19, false, 30, 30}};
    for (const Case& c : cases) {
        TPadsFileStructure design;
        // The format and the flag have to be set before the two calls below, which work the limits
        // out from them at that moment.
        design.FormatId = c.FormatId;
        design.LargeLayerFile = c.Large;
        design.SetMaxLayerCount();
        design.SetMaxAssociatedLayer();
        EXPECT_EQ(design.MaxLayer, c.MaxLayer);
        EXPECT_EQ(design.MaxAssociatedLayer, c.MaxAssociated);
    }
}

TEST(PadsFileStructure, NoteLayerRaisesUpToMaxLayer)
{
    TPadsFileStructure design;
    // The highest layer works as a high-water mark: 5 is taken, and the 3 that follows does not
    // lower it.
    design.Board.NoteLayer(5);
    EXPECT_EQ(design.Board.MaxUsedLayer, 5);
    design.Board.NoteLayer(3);
    EXPECT_EQ(design.Board.MaxUsedLayer, 5);
    // A layer above the limit is ignored and not clamped. This design allows 30 layers, so 31
    // leaves the mark at 5 while 30 raises it.
    design.Board.NoteLayer(31);
    EXPECT_EQ(design.Board.MaxUsedLayer, 5);
    design.Board.NoteLayer(30);
    EXPECT_EQ(design.Board.MaxUsedLayer, 30);
}

TEST(PadsRules, CombinationOfScopePairs)
{
    struct Case {
        uint8_t For;
        uint8_t Against;
        bool Layer;
        uint8_t Code;
    };
    // Codes without a layer are odd and a named layer adds one, so 0/0 gives 1 or 2 and 2/4 gives
    // 25 or 26. Pairs with kind 0 on one side come first, as 1 to 9. The others follow by larger
    // and then smaller kind: 3 and 2 give 11 + 2 * (3 + 1) = 19, whichever side each stands on.
    // Kind 5 has no code and gives 0, with or without a layer.
    const Case cases[] = {
        {0, 0, false, 1},  {1, 0, false, 3},  {0, 2, false, 5},  {3, 0, false, 7},  {0, 4, false, 9},
        {1, 1, false, 11}, {2, 1, false, 13}, {2, 2, false, 15}, {1, 3, false, 17}, {3, 2, false, 19},
        {3, 3, false, 21}, {4, 1, false, 23}, {2, 4, false, 25}, {4, 3, false, 27}, {4, 4, false, 29},
        {0, 0, true, 2},   {2, 4, true, 26},  {5, 0, false, 0},  {0, 5, true, 0},
    };
    for (const Case& c : cases) {
        // The rule needs no owner here, since the code is worked out from its three scopes alone.
        TPadsRule rule(nullptr);
        rule.ForScope.Kind = c.For;
        rule.AgainstScope.Kind = c.Against;
        if (c.Layer)
            rule.LayerScope = {PadsScope::Layer, "3"};
        EXPECT_EQ(PadsRuleCombination(rule), c.Code) << int(c.For) << "/" << int(c.Against);
    }
    // A layer scope for all layers has no name and adds nothing.
    TPadsRule all(nullptr);
    all.LayerScope = {PadsScope::Layer, ""};
    EXPECT_EQ(PadsRuleCombination(all), 1);
}

TEST(PadsRules, FindRuleTakesTheLastUsableRuleWithoutLayerScope)
{
    TPadsFileStructure design;
    auto netClass = std::make_unique<TPadsNetClass>(&design.Rules);
    netClass->Name = "POWER";
    // Membership is by signal name. VCC does not exist as a signal yet, and the class accepts the
    // name all the same.
    netClass->Members = {"VCC", "GND"};
    TPadsNetClass* power = design.Rules.NetClasses.AddPadsItemObject("POWER", std::move(netClass));

    // Only a rule with a layer scope: none found.
    AddRule(design, PadsRuleType::Clearance, kDefault, kDefault, true, "2");
    EXPECT_EQ(power->FindRule(PadsRuleType::Clearance), nullptr);

    // The order of the next five rules is the point of the test. The default rule comes first, the
    // class rule overrides it by coming later, and each of the three after that fails in one
    // respect, so the class rule stays the last one that counts.
    TPadsRule* byDefault = AddRule(design, PadsRuleType::Clearance, kDefault, kDefault);
    TPadsRule* byClass = AddRule(design, PadsRuleType::Clearance, {PadsScope::NetClass, "POWER"}, kDefault);
    AddRule(design, PadsRuleType::Clearance, {PadsScope::NetClass, "OTHER"}, kDefault);
    // This rule has the same scopes as the expected one and comes later, so the usable flag alone
    // keeps it from being found.
    AddRule(design, PadsRuleType::Clearance, {PadsScope::NetClass, "POWER"}, kDefault, false);
    // The class matches here too, but the other side names net X and not the default, which rules
    // the rule out although it was added last.
    AddRule(design, PadsRuleType::Clearance, {PadsScope::NetClass, "POWER"}, {PadsScope::Net, "X"});
    EXPECT_EQ(power->FindRule(PadsRuleType::Clearance), byClass);
    EXPECT_EQ(power->FindRule(PadsRuleType::Route), nullptr);

    // The signals are added after the rules, so the match has to be made when the search runs. VCC
    // reaches the class rule through the members of POWER, while SIG belongs to no class and falls
    // back to the default rule.
    TPadsSignal* vcc = AddSignal(design, "VCC");
    TPadsSignal* sig = AddSignal(design, "SIG");
    EXPECT_EQ(vcc->FindRule(PadsRuleType::Clearance), byClass);
    EXPECT_EQ(sig->FindRule(PadsRuleType::Clearance), byDefault);

    // A plain base item never finds a rule.
    TPADSItem base(&design);
    EXPECT_EQ(base.FindRule(PadsRuleType::Clearance), nullptr);
}

TEST(PadsRules, ScopeMatchingByClass)
{
    TPadsFileStructure design;
    auto netClass = std::make_unique<TPadsNetClass>(&design.Rules);
    netClass->Name = "POWER";
    netClass->Members = {"VCC"};
    TPadsNetClass* power = design.Rules.NetClasses.AddPadsItemObject("POWER", std::move(netClass));
    auto groupItem = std::make_unique<TPadsPinPairGroup>(&design.Rules);
    groupItem->Name = "G1";
    groupItem->Members = {"U1.1,R1.2", "U9.9,U9.8"};
    TPadsPinPairGroup* group = design.Rules.Groups.AddPadsItemObject("G1", std::move(groupItem));
    TPadsSignal* vcc = AddSignal(design, "VCC");
    // The pins stand in the reverse order of the group member "U1.1,R1.2", so the group and
    // connection cases below pass only if the order of the pins is ignored.
    TPadsPinPairConnection* connection = AddConnection(*vcc, "R1.2", "U1.1");

    struct Case {
        const TPADSItem* Item;
        TPadsRuleScope Scope;
        bool Matches;
    };
    // Scope names compare by exact case, unlike the name lists, so "power" and "vcc" do not match.
    // A scope reaches from the wider item to the narrower one: the connection matches its net, the
    // class of that net and its group, but the net does not match the group that holds one of its
    // connections.
    const Case cases[] = {
        {power, kDefault, true},
        {power, {PadsScope::NetClass, "POWER"}, true},
        {power, {PadsScope::NetClass, "power"}, false},
        {power, {PadsScope::Net, "VCC"}, false},
        {vcc, {PadsScope::NetClass, "POWER"}, true},
        {vcc, {PadsScope::Net, "VCC"}, true},
        {vcc, {PadsScope::Net, "vcc"}, false},
        {vcc, {PadsScope::Group, "G1"}, false},
        {group, kDefault, true},
        {group, {PadsScope::Group, "G1"}, true},
        // The member U1.1,R1.2 is joined by a VCC connection; U9.9,U9.8 has none.
        {group, {PadsScope::Net, "VCC"}, true},
        {group, {PadsScope::Net, "GND"}, false},
        {group, {PadsScope::NetClass, "POWER"}, true},
        {connection, kDefault, true},
        {connection, {PadsScope::NetClass, "POWER"}, true},
        {connection, {PadsScope::Net, "VCC"}, true},
        {connection, {PadsScope::Group, "G1"}, true},
        {connection, {PadsScope::Connection, "U1.1-R1.2"}, true},
        {connection, {PadsScope::Connection, "U1.1-R1.3"}, false},
        {connection, {PadsScope::Layer, "1"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Item->MatchesRuleScope(c.Scope), c.Matches) << int(c.Scope.Kind) << " " << c.Scope.Name;
}

TEST(PadsCam, UniqueDocumentNames)
{
    TPadsFileStructure design;
    TPADSCamDocumentList& documents = design.CamSection.Documents;
    EXPECT_EQ(documents.Add("Top")->Name, "Top");
    EXPECT_EQ(documents.Add("Top1")->Name, "Top1");
    // The first free number is taken, starting at 1. "Top1" is already in use, so this document
    // becomes "Top2".
    EXPECT_EQ(documents.Add("Top")->Name, "Top2");
    // Names clash regardless of case, so "top", "top1" and "top2" all count as taken. The new name
    // keeps the spelling asked for and becomes "top3".
    EXPECT_EQ(documents.Add("top")->Name, "top3");
    EXPECT_EQ(documents.Count(), 4);
}

TEST(PadsBoard, PartDecalByAtSignOrDecalIndex)
{
    TPadsFileStructure design;
    TPADSPCBBoard& board = design.Board;
    for (const char* name : {"A", "B", "C", "R0805"}) {
        auto decal = std::make_unique<TPADSFootPrint>(&board);
        decal->Name = name;
        board.Decals.AddPadsItemObject(name, std::move(decal));
    }
    auto type = std::make_unique<TPADSPartType>(&board);
    type->Name = "RES";
    // The decal index counts from zero in this colon-separated list. R0805 is on the board but not
    // in the list, so it can be reached only by naming it after the at sign.
    type->DecalNames = "A:B:C";
    board.PartTypes.AddPadsItemObject("RES", std::move(type));

    struct Case {
        const char* Ref;
        int32_t Index;
        const char* Decal;  // null: none
    };
    // A decal named after "@" wins over the index and needs no known part type, as "NOTYPE@C"
    // shows. If that decal is missing the result is null, with no fall back to the index:
    // "RES@NONE" has index 0, which would otherwise give A.
    const Case cases[] = {
        {"RES@R0805", 2, "R0805"}, {"NOTYPE@C", 0, "C"}, {"RES", 0, "A"},  {"RES", 1, "B"},
        {"RES", 2, "C"},           {"RES", 3, nullptr},  {"RES", -1, nullptr}, {"NOTYPE", 0, nullptr},
        {"RES@NONE", 0, nullptr},
    };
    for (const Case& c : cases) {
        TPadsPart part(&board);
        part.PartTypeRef = c.Ref;
        part.DecalIndex = c.Index;
        const TPADSFootPrint* decal = board.GetPartDecal(part);
        if (c.Decal) {
            EXPECT_TRUE(decal && decal->Name == c.Decal) << c.Ref << " " << c.Index;
        } else {
            EXPECT_EQ(decal, nullptr) << c.Ref << " " << c.Index;
        }
    }
    // The part type is looked up by what stands before the at sign, without regard to case.
    EXPECT_EQ(board.FindPartType("res@R0805")->Name, "RES");
}

TEST(PadsDrawing, LayersOfPiecesAndCorners)
{
    // 13 and 14 are the formats on either side of the change: from 14 on, a keepout piece on all
    // layers reports the keepout layer, while a closed piece keeps the layer it was given.
    for (uint8_t format : {13, 14}) {
        TPadsFileStructure design;
        design.FormatId = format;
        TPADSLine line(&design.Board);
        line.LineKind = PadsLineKind::Lines;
        auto* piece = static_cast<TPadsLinePolygon*>(line.Pieces.Add(std::make_unique<TPadsLinePolygon>(&line)));
        piece->PieceKind = PadsPiece::KptCls;
        piece->Layer = PadsLayer::All;
        EXPECT_EQ(piece->GetLayer(), format >= 14 ? PadsLayer::AllKeepout : PadsLayer::All);
        piece->PieceKind = PadsPiece::Closed;
        EXPECT_EQ(piece->GetLayer(), PadsLayer::All);
    }

    TPadsFileStructure design;
    design.LineWidth = 7;
    TPADSLine board(&design.Board);
    board.LineKind = PadsLineKind::Board;
    auto* piece = board.Pieces.Add(std::make_unique<TPadsLinePolygon>(&board));
    piece->Layer = 3;
    TPadsLinePrimitive* corner = piece->Primitives.Add(std::make_unique<TPadsLinePrimitive>(piece));
    // The kind of the owning line decides: a corner of a board outline reports the keepout layer
    // although its piece says 3. The corner of a decal further down has a piece on the same layer
    // and does report 3.
    EXPECT_EQ(corner->GetLayer(), PadsLayer::AllKeepout);
    EXPECT_EQ(corner->GetComplexPolygon(), &board);
    // The piece has no width of its own yet, so the corner falls back to the line width of the
    // design. Once the piece gets the width 2, that one wins.
    EXPECT_EQ(corner->LineWidth(), 7);
    piece->Width = 2;
    EXPECT_EQ(corner->LineWidth(), 2);

    TPADSFootPrint decal(&design.Board);
    auto* decalPiece = decal.Pieces.Add(std::make_unique<TPadsLinePolygon>(&decal));
    decalPiece->Layer = 3;
    TPadsLinePrimitive* decalCorner = decalPiece->Primitives.Add(std::make_unique<TPadsLinePrimitive>(decalPiece));
    EXPECT_EQ(decalCorner->GetLayer(), 3);
}

TEST(PadsPadStack, SizeAndFindPad)
{
    TPadsFileStructure design;
    TPADSFootPrint decal(&design.Board);
    TPadStack* stack = decal.PadStacks.Add(std::make_unique<TPadStack>(&decal));
    stack->PinNumber = 4;
    // Takes the base type so that it can fill vias as well as decal stacks. The stack owns the
    // pad, and the returned pointer lives as long as the stack does.
    auto addPad = [](TPadStack& s, int32_t layer, double drill) {
        TPad* pad = s.Pads.Add(std::make_unique<TPad>(&s));
        pad->Layer = layer;
        pad->Drill = drill;
        return pad;
    };
    addPad(*stack, PadsPadLayer::Bottom, 30);
    // A stack takes its size from the drill of a top pad, so one with just a bottom pad has the
    // size 0.
    EXPECT_EQ(stack->GetSize(), 0);
    TPad* top = addPad(*stack, PadsPadLayer::Top, 35);
    // A second pad on the top layer changes nothing: both the size and the lookup use the first
    // one, with the drill 35.
    addPad(*stack, PadsPadLayer::Top, 40);
    EXPECT_EQ(stack->GetSize(), 35);
    EXPECT_EQ(stack->FindPad(PadsPadLayer::Top), top);
    EXPECT_EQ(stack->FindPad(7), nullptr);
    EXPECT_EQ(decal.FindPadStack(4), stack);
    EXPECT_EQ(decal.FindPadStack(0), nullptr);

    TPadsVia via(&design.Board);
    EXPECT_EQ(via.DrillStartLayer(), PadsLayer::Bottom);
    EXPECT_EQ(via.DrillEndLayer(), PadsLayer::Top);
    // Zero in both fields gives a span from top to bottom, the reverse of the ends a freshly built
    // via reports.
    via.FirstDrillLayer = 0;
    via.SecondDrillLayer = 0;
    EXPECT_EQ(via.DrillEndLayer(), PadsLayer::Bottom);
    EXPECT_EQ(via.DrillStartLayer(), PadsLayer::Top);
    EXPECT_EQ(via.GetSize(), 0);
    // The drill of 0 is not counted as the smallest, or the size would be 0 and not 12. The via's
    // own drill of 15 later replaces the pad drills even though it is larger than that smallest
    // one.
    addPad(via, PadsPadLayer::Top, 0);
    addPad(via, PadsPadLayer::Inner, 20);
    addPad(via, PadsPadLayer::Bottom, 12);
    EXPECT_EQ(via.GetSize(), 12);  // no drill of its own: the smallest pad drill
    via.ViaDrill = 15;
    EXPECT_EQ(via.GetSize(), 15);
}

TEST(PadsPadStack, StackRotation)
{
    TPadsFileStructure design;
    // Pads above this layer are left out of the rotation, so it has to be set before the stacks
    // are judged. With 4, the pad on layer 9 in the last case does not count.
    design.Board.MaxUsedLayer = 4;
    TPADSFootPrint decal(&design.Board);
    auto makeStack = [&decal](std::vector<std::tuple<int32_t, uint8_t, double>> pads) {
        auto stack = std::make_unique<TPadStack>(&decal);
        for (auto [layer, shape, rotation] : pads) {
            // The pad keeps a plain pointer to its stack. Returning the unique_ptr moves the
            // ownership but not the stack, so that pointer stays good.
            TPad* pad = stack->Pads.Add(std::make_unique<TPad>(stack.get()));
            pad->Layer = layer;
            pad->Shape = shape;
            pad->Rotation = rotation;
            // Each pad gets the same size and length, so the cases differ only by layer, shape and
            // rotation.
            pad->Size = 10;
            pad->Length = 10;
        }
        return stack;
    };
    // Only the top carries a sized pad: its rotation.
    EXPECT_EQ(makeStack({{-1, 0, 5}, {-2, 4, 90}})->StackRotation(), 90);
    // Top and bottom both: the first pad's rotation, a later top rotation wins.
    EXPECT_EQ(makeStack({{0, 4, 30}, {-2, 4, 45}})->StackRotation(), 45);
    // A current 0 takes the remembered rotation of another layer.
    EXPECT_EQ(makeStack({{-2, 0, 0}, {0, 0, 0}, {-1, 4, 60}})->StackRotation(), 60);
    // A pad above MaxUsedLayer is not taken into account.
    EXPECT_EQ(makeStack({{-2, 0, 0}, {0, 0, 0}, {9, 4, 60}})->StackRotation(), 0);
}

TEST(PadsText, LabelListRemoveKeepsTheLabel)
{
    TPadsFileStructure design;
    TPadsPart part(&design.Board);
    TPadsLabel* first = part.Labels.AddLabel();
    TPadsLabel* second = part.Labels.AddLabel();
    EXPECT_EQ(first->Visibility, PadsVisibility::None);
    // Remove hands the ownership back, and the label lives on in this variable. That is why the
    // pointer can still be used below, where a second removal finds nothing in the list and
    // returns null.
    std::unique_ptr<TPadsLabel> taken = part.Labels.Remove(first);
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(part.Labels.Count(), 1);
    EXPECT_EQ(part.Labels.Label(0), second);
    EXPECT_EQ(GetFileStructure(second), &design);
    EXPECT_EQ(part.Labels.Remove(first), nullptr);
}

TEST(PadsRoute, NamesComeFromTheSignal)
{
    TPadsFileStructure design;
    TPadsSignal* signal = AddSignal(design, "CLK");
    TPadsPinPairConnection* connection = AddConnection(*signal, "U1.1", "U2.1");
    // The connection was given pins but no name, so the name has to come from the signal that owns
    // it.
    EXPECT_EQ(connection->GetName(), "CLK");
    EXPECT_EQ(GetFileStructure(connection), &design);
    EXPECT_EQ(GetFileStructure(nullptr), nullptr);
}
