// The exports that do more than run one row of the export table: the item dispatchers,
// the copy exports and the pad and via shape and style exports.
#include "protocol/ItemRecord.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "Zub32/tests/ZubTestSupport.h"
#include "testhost/ZubTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ZubParameters;
using testsupport::ZubScriptedAnswer;
using testsupport::ZubTestHost;
using zubprotocol::ClientLayout;
using zubprotocol::ItemMember;
using namespace zubtest;

using ZubInlineExportsTest = ZubOpenDesignTest;

// An item whose member at the client's offset holds recognisable bytes.
std::vector<unsigned char> Item(std::int32_t kind)
{
    // The fill repeats after 256 bytes, since 11 is odd, so a member read from a place less than
    // 256 bytes off shows different bytes. Byte 4 holds 47 and byte 5 holds 58, for example.
    std::vector<unsigned char> item(10000);
    for (std::size_t i = 0; i < item.size(); ++i)
        item[i] = static_cast<unsigned char>(i * 11 + 3);
    // Written after the fill, because the kind takes over the first four bytes. The dispatchers
    // choose their operation by this word.
    platform::WriteLE32(item.data(), static_cast<std::uint32_t>(kind));
    return item;
}

// Versions other than 14000 and 15000 fall through to the current layout, which is how the 19000
// used in these tests gets its offsets.
ClientLayout LayoutOf(std::int32_t version)
{
    return version == 14000 ? ClientLayout::V14000 : version == 15000 ? ClientLayout::V15000 : ClientLayout::Current;
}

// Each case: the request the dispatcher sends equals the per-kind export's request for
// the member at that layout's place, under the same command.
TEST_F(ZubInlineExportsTest, DispatchersSendWhatTheKindsOwnExportSends)
{
    // The lambdas in the table below capture this point by reference, so it has to stay in scope
    // for as long as the cases are run.
    const ZubPoint point {3, -4};
    struct Case {
        const char* what;
        std::int32_t kind;
        ItemMember member;
        std::int32_t version;
        std::function<std::int32_t(ZubContext*, void*)> dispatch;
        std::function<std::int32_t(ZubContext*, void*)> own;
        const char* command;
    };
    // The kind goes into the item for the dispatcher to read, while member and version serve to
    // find the record for the direct call. The command is used twice: to script the host's answer
    // and to check both requests.
    const Case cases[] = {
        {"delete a 15000 pad", 3, ItemMember::Pad, 15000, [](auto* c, auto* i) { return TDeleteItem(c, i); },
         [](auto* c, auto* r) { return TDeletePad(c, r); }, "ZUB_TDeletePad"},
        {"modify a 14000 pin", 39, ItemMember::Pin, 14000, [](auto* c, auto* i) { return TModifyItem(c, i); },
         [](auto* c, auto* r) { return TModifyPin(c, r); }, "ZUB_TModifyPin"},
        {"highlight a from-to", 6, ItemMember::Line, 19000,
         [](auto* c, auto* i) { return THighlightItem(c, 12, i); },
         [](auto* c, auto* r) { return THighlightLine(c, 12, r); }, "ZUB_THighlightLine"},
        {"unhighlight a room", 69, ItemMember::Room, 14000, [](auto* c, auto* i) { return TUnHighlightItem(c, i); },
         [](auto* c, auto* r) { return TUnHighlightRoom(c, r); }, "ZUB_TUnHighlightRoom"},
        {"move a 14000 diagram", 66, ItemMember::Diagram, 14000,
         [](auto* c, auto* i) { return TMoveItem(c, -1, 2, i); },
         [](auto* c, auto* r) { return TMoveDiagram(c, -1, 2, r); }, "ZUB_TMoveDiagram"},
        {"rotate a 15000 via", 4, ItemMember::Via, 15000,
         [&](auto* c, auto* i) { return TRotateItem(c, 900, &point, i); },
         [&](auto* c, auto* r) { return TRotateVia(c, 900, &point, r); }, "ZUB_TRotateVia"},
        {"flip a current via", 4, ItemMember::Via, 19000, [&](auto* c, auto* i) { return TFlipItem(c, &point, i); },
         [&](auto* c, auto* r) { return TFlipVia(c, &point, r); }, "ZUB_TFlipVia"},
        {"flip a 15000 point", 901, ItemMember::Point, 15000,
         [&](auto* c, auto* i) { return TFlipItem(c, &point, i); },
         [&](auto* c, auto* r) { return TFlipPoint(c, &point, r); }, "ZUB_TFlipPoint"},
        {"delete an attribute", 14, ItemMember::Attribute, 14000, [](auto* c, auto* i) { return TDeleteItem(c, i); },
         [](auto* c, auto* r) { return TDeleteAttribute(c, r); }, "ZUB_TDeleteAttribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.Script(c.command, Reply(0));
        std::vector<unsigned char> item = Item(c.kind);
        // The same member can lie at different places for different client versions, so the offset
        // has to be worked out from the version that the calls below run under.
        const int offset = zubprotocol::ItemMemberOffset(c.member, LayoutOf(c.version));
        // Copied before the dispatcher runs, so nothing it writes into the item can reach the
        // record used for the direct call. The copy runs to the end of the item, which spares the
        // test from knowing each record's length.
        std::vector<unsigned char> member(item.begin() + offset, item.end());
        c.dispatch(Client(c.version), item.data());
        // This copy must be taken before the direct call, after which the last recorded request is
        // the direct one.
        const auto dispatched = m_host.Requests().back();
        c.own(Client(c.version), member.data());
        const auto own = m_host.Requests().back();
        EXPECT_EQ(dispatched.command, c.command);
        EXPECT_EQ(own.command, c.command);
        EXPECT_EQ(dispatched.parameters, own.parameters);
    }

    // Polygons and pours have requests of their own that no export sends.
    const std::pair<std::int32_t, const char*> polys[] = {{8, "ZUB_TDeletePoly"},
                                                          {21, "ZUB_TDeletePoly"},
                                                          {29, "ZUB_TDeletePoly"},
                                                          {11, "ZUB_TDeletePour"}};
    // With no export to compare against, the request is checked by its shape: one parameter, whose
    // id and size depend on the kind. For a 19000 client a pour goes as parameter 46 with 60
    // bytes, and the three polygon kinds go as parameter 42 with 40 bytes.
    for (const auto& [kind, command] : polys) {
        m_host.Script(command, Reply(0));
        std::vector<unsigned char> item = Item(kind);
        TDeleteItem(Client(19000), item.data());
        const auto request = m_host.Requests().back();
        EXPECT_EQ(request.command, command);
        ASSERT_EQ(request.parameters.size(), 1u);
        EXPECT_EQ(request.parameters[0].first, kind == 11 ? 46 : 42);
        EXPECT_EQ(request.parameters[0].second.size(), kind == 11 ? 60u : 40u);
    }
    // The size of a pour record follows the client's version: 56 bytes for this 15000 client,
    // against 60 for the 19000 client above. A 14000 client's pour is refused, which the test of
    // unhandled kinds checks.
    std::vector<unsigned char> pour = Item(11);
    m_host.Script("ZUB_TModifyPour", Reply(0));
    TModifyItem(Client(15000), pour.data());
    EXPECT_EQ(m_host.Requests().back().command, "ZUB_TModifyPour");
    EXPECT_EQ(m_host.Requests().back().parameters[0].second.size(), 56u);
}

// The kinds each dispatcher handles, typed from the dispatcher table, with the export of
// each operation for them (null: not handled).
using RecordCall = std::int32_t (*)(ZubContext*, void*);
using HighlightCall = std::int32_t (*)(ZubContext*, std::uint32_t, void*);
using MoveCall = std::int32_t (*)(ZubContext*, std::int32_t, std::int32_t, void*);
using RotateCall = std::int32_t (*)(ZubContext*, std::int32_t, const ZubPoint*, void*);
using FlipCall = std::int32_t (*)(ZubContext*, const ZubPoint*, void*);

// Rows are filled by position, so the order of the function members must match the order in
// ALL_SEVEN. The compiler can't catch a swap of remove, modify and unhighlight, which have the
// same type.
struct KindExports {
    // Kinds that share a member and a set of exports stand in one row: 5, 6 and 20 all use the
    // Line exports, for example.
    std::vector<std::int32_t> kinds;
    ItemMember member;
    RecordCall remove;
    RecordCall modify;
    HighlightCall highlight;
    RecordCall unhighlight;
    MoveCall move;
    RotateCall rotate;
    FlipCall flip;
};

// Pastes the kind's name onto each operation, so ALL_SEVEN(Pad) gives TDeletePad, TModifyPad and
// so on to TFlipPad. It fits only kinds that have an export for each of the seven operations; the
// other rows spell out their functions and nulls.
#define ALL_SEVEN(Kind) \
    TDelete##Kind, TModify##Kind, THighlight##Kind, TUnHighlight##Kind, TMove##Kind, TRotate##Kind, TFlip##Kind

// A null entry is an expectation too: the test below then requires the dispatcher to refuse that
// operation for the row's kinds. Polygon and pour kinds have no row, as there is no export to
// compare them with.
const KindExports kKindExports[] = {
    {{3}, ItemMember::Pad, ALL_SEVEN(Pad)},
    {{4}, ItemMember::Via, ALL_SEVEN(Via)},
    {{5, 6, 20}, ItemMember::Line, ALL_SEVEN(Line)},
    {{7}, ItemMember::Arc, ALL_SEVEN(Arc)},
    {{9}, ItemMember::Component, ALL_SEVEN(Component)},
    {{13}, ItemMember::Text, ALL_SEVEN(Text)},
    {{14}, ItemMember::Attribute, ALL_SEVEN(Attribute)},
    {{15}, ItemMember::Field, ALL_SEVEN(Field)},
    {{16, 17, 18, 40, 75, 901}, ItemMember::Point, TDeletePoint, TModifyPoint, THighlightPoint, TUnHighlightPoint,
     TMovePoint, nullptr, TFlipPoint},
    {{35}, ItemMember::Symbol, ALL_SEVEN(Symbol)},
    {{36}, ItemMember::Net, TDeleteNet, TModifyNet, THighlightNet, TUnHighlightNet, nullptr, nullptr, nullptr},
    {{39}, ItemMember::Pin, ALL_SEVEN(Pin)},
    {{44}, ItemMember::Wire, ALL_SEVEN(Wire)},
    {{45}, ItemMember::Bus, ALL_SEVEN(Bus)},
    {{50}, ItemMember::Port, ALL_SEVEN(Port)},
    {{54}, ItemMember::NetClass, TDeleteNetClass, TModifyNetClass, nullptr, nullptr, nullptr, nullptr, nullptr},
    {{58}, ItemMember::Table, TDeleteTable, nullptr, THighlightTable, TUnHighlightTable, TMoveTable, TRotateTable,
     TFlipTable},
    {{59}, ItemMember::MetaFile, TDeleteMetaFile, nullptr, THighlightMetaFile, TUnHighlightMetaFile, TMoveMetaFile,
     nullptr, nullptr},
    {{66}, ItemMember::Diagram, TDeleteDiagram, nullptr, THighlightDiagram, TUnHighlightDiagram, TMoveDiagram,
     nullptr, nullptr},
    {{67}, ItemMember::Detail, TDeleteDetail, nullptr, THighlightDetail, TUnHighlightDetail, TMoveDetail, nullptr,
     nullptr},
    {{68}, ItemMember::ClassToClass, TDeleteClassToClass, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {{69}, ItemMember::Room, nullptr, TModifyRoom, THighlightRoom, TUnHighlightRoom, nullptr, nullptr, nullptr},
};

#undef ALL_SEVEN

// Runs the whole table: 29 kinds, three client versions and seven operations make 609
// combinations. No answer is scripted, so what counts is that both routes give matching statuses
// and requests, not which status the host returns.
TEST_F(ZubInlineExportsTest, EveryKindOperationAndVersionDispatchesToTheKindsExport)
{
    const ZubPoint point {7, -8};
    for (const KindExports& row : kKindExports) {
        for (const std::int32_t kind : row.kinds) {
            for (const std::int32_t version : {14000, 15000, 19000}) {
                // The numbers follow the order of the function members in KindExports: 0 is
                // remove, 1 modify, 2 highlight, 3 unhighlight, 4 move, 5 rotate and 6 flip.
                for (int operation = 0; operation < 7; ++operation) {
                    SCOPED_TRACE("kind " + std::to_string(kind) + ", client " + std::to_string(version) +
                                 ", operation " + std::to_string(operation));
                    // Built afresh for each operation, so bytes changed by one call can't carry
                    // over into the next comparison.
                    std::vector<unsigned char> item = Item(kind);
                    const int offset = zubprotocol::ItemMemberOffset(row.member, LayoutOf(version));
                    std::vector<unsigned char> member(item.begin() + offset, item.end());
                    // Client sets the version on the fixture's one context and returns that same
                    // context, so both calls below run under this version.
                    ZubContext* context = Client(version);
                    std::int32_t dispatched = 0;
                    std::int32_t own = 0;
                    bool handled = true;
                    // In each case the dispatcher goes first and the kind's export second, and the
                    // request comparison after the switch relies on that order. The dispatcher is
                    // called for null entries as well, since its refusal is then what gets
                    // checked.
                    switch (operation) {
                    case 0:
                        dispatched = TDeleteItem(context, item.data());
                        handled = row.remove != nullptr;
                        own = handled ? row.remove(context, member.data()) : 0;
                        break;
                    case 1:
                        dispatched = TModifyItem(context, item.data());
                        handled = row.modify != nullptr;
                        own = handled ? row.modify(context, member.data()) : 0;
                        break;
                    case 2:
                        dispatched = THighlightItem(context, 0xFF00, item.data());
                        handled = row.highlight != nullptr;
                        own = handled ? row.highlight(context, 0xFF00, member.data()) : 0;
                        break;
                    case 3:
                        dispatched = TUnHighlightItem(context, item.data());
                        handled = row.unhighlight != nullptr;
                        own = handled ? row.unhighlight(context, member.data()) : 0;
                        break;
                    case 4:
                        dispatched = TMoveItem(context, -3, 4, item.data());
                        handled = row.move != nullptr;
                        own = handled ? row.move(context, -3, 4, member.data()) : 0;
                        break;
                    case 5:
                        dispatched = TRotateItem(context, -900, &point, item.data());
                        handled = row.rotate != nullptr;
                        own = handled ? row.rotate(context, -900, &point, member.data()) : 0;
                        break;
                    default:
                        dispatched = TFlipItem(context, &point, item.data());
                        handled = row.flip != nullptr;
                        own = handled ? row.flip(context, &point, member.data()) : 0;
                        break;
                    }
                    if (!handled) {
                        // Unhighlighting is the exception among refusals: a kind without that
                        // operation gets success. For net classes, kind 54, highlight gives
                        // ZubInvalidItemType while unhighlight gives ZubStatusOk.
                        EXPECT_EQ(dispatched, operation == 3 ? ZubStatusOk : ZubInvalidItemType);
                        // The direct call was not made here, so the last two requests would not be
                        // a pair to compare.
                        continue;
                    }
                    // The same answer, but the host's refusal of the operation, which the
                    // dispatcher gives as an invalid item type.
                    EXPECT_EQ(dispatched, own == ZubIllegalOperation ? ZubInvalidItemType : own);
                    const auto requests = m_host.Requests();
                    // Stops the test before the index below is worked out: the size is unsigned,
                    // so subtracting 2 from a smaller one would wrap round to a huge index.
                    ASSERT_GE(requests.size(), 2u);
                    // The list also holds the requests of earlier rounds, so the pair is counted
                    // from the end: the dispatcher's is the last but one and the export's is the
                    // last.
                    const auto& byDispatcher = requests[requests.size() - 2];
                    const auto& byExport = requests.back();
                    EXPECT_EQ(byDispatcher.command, byExport.command);
                    EXPECT_EQ(byDispatcher.parameters, byExport.parameters);
                }
            }
        }
    }
}

// A refusal must be decided in the library itself: the status comes back, the item keeps its bytes
// and the host sees no request.
TEST_F(ZubInlineExportsTest, DispatchersRefuseKindsTheyDoNotHandleWithoutARequest)
{
    const ZubPoint point {0, 0};
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t version;
        std::function<std::int32_t(ZubContext*, void*)> dispatch;
        std::int32_t status;
    };
    // Refusal can depend on the version as well as the kind: modifying a pour is refused for 14000
    // here but sent for 15000 in the first test. It can also depend on the operation: a layer,
    // kind 33, is refused for highlight yet answered with success for unhighlight.
    const Case cases[] = {
        {"delete poly kind 51", 51, 19000, [](auto* c, auto* i) { return TDeleteItem(c, i); }, ZubInvalidItemType},
        {"delete a diagram still 74", 74, 19000, [](auto* c, auto* i) { return TDeleteItem(c, i); },
         ZubInvalidItemType},
        {"modify a 14000 pour", 11, 14000, [](auto* c, auto* i) { return TModifyItem(c, i); }, ZubInvalidItemType},
        {"rotate a point", 16, 19000, [&](auto* c, auto* i) { return TRotateItem(c, 90, &point, i); },
         ZubInvalidItemType},
        {"rotate a kind-75 point", 75, 19000, [&](auto* c, auto* i) { return TRotateItem(c, 90, &point, i); },
         ZubInvalidItemType},
        {"highlight a layer", 33, 19000, [](auto* c, auto* i) { return THighlightItem(c, 1, i); },
         ZubInvalidItemType},
        {"unhighlight a layer", 33, 19000, [](auto* c, auto* i) { return TUnHighlightItem(c, i); }, ZubStatusOk},
        {"move a net", 36, 19000, [](auto* c, auto* i) { return TMoveItem(c, 1, 1, i); }, ZubInvalidItemType},
        {"modify a table", 58, 19000, [](auto* c, auto* i) { return TModifyItem(c, i); }, ZubInvalidItemType},
        {"delete a room", 69, 19000, [](auto* c, auto* i) { return TDeleteItem(c, i); }, ZubInvalidItemType},
        {"flip a metafile", 59, 19000, [&](auto* c, auto* i) { return TFlipItem(c, &point, i); },
         ZubInvalidItemType},
    };
    // Comparing with a count taken here, rather than with zero, keeps the check independent of
    // what the fixture did when it opened the design.
    const std::size_t sent = RequestCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> item = Item(c.kind);
        const std::vector<unsigned char> before = item;
        EXPECT_EQ(c.dispatch(Client(c.version), item.data()), c.status);
        EXPECT_EQ(item, before);
    }
    EXPECT_EQ(RequestCount(), sent);
    // Without an item there is no kind to read, so the answer is ZubBadInput and not
    // ZubInvalidItemType.
    EXPECT_EQ(TDeleteItem(Client(19000), nullptr), ZubBadInput);
}

// The host's answer is the same for both routes, so the difference in status comes from the
// dispatcher. The last check shows that the translation is limited: ZubItemNotFound passes through
// the dispatcher unchanged.
TEST_F(ZubInlineExportsTest, HostsIllegalOperationBecomesInvalidItemTypeOnlyWhenDispatched)
{
    m_host.Script("ZUB_TDeleteArc", Reply(ZubIllegalOperation));
    std::vector<unsigned char> item = Item(7);
    EXPECT_EQ(TDeleteItem(Client(19000), item.data()), ZubInvalidItemType);
    // Adding 4 steps over the kind word, so the export gets the bytes behind it as its record, as
    // a client calling it directly would pass them.
    EXPECT_EQ(TDeleteArc(Client(19000), item.data() + 4), ZubIllegalOperation);
    m_host.Script("ZUB_TDeleteArc", Reply(ZubItemNotFound));
    EXPECT_EQ(TDeleteItem(Client(19000), item.data()), ZubItemNotFound);
}

TEST_F(ZubInlineExportsTest, DispatchedRecordIsCopiedBackIntoTheMember)
{
    // Each of the 48 bytes is the same letter, so a copy that is short, long or shifted shows up
    // in the three range checks below.
    const std::string hostVia(48, 'v');
    m_host.Script("ZUB_TModifyVia", Reply(0, {{60, hostVia}}));
    std::vector<unsigned char> item = Item(4);
    const std::vector<unsigned char> before = item;
    ASSERT_EQ(TModifyItem(Client(14000), item.data()), ZubStatusOk);
    const int offset = zubprotocol::ItemMemberOffset(ItemMember::Via, ClientLayout::V14000);
    EXPECT_EQ(std::string(item.begin() + offset, item.begin() + offset + 48), hostVia);
    // Together with the line below, this covers the item outside the 48 bytes: the kind word and
    // whatever precedes the member, then everything from offset + 48 to the end. A copy using
    // another version's place or a longer record would fail here.
    EXPECT_TRUE(std::equal(item.begin(), item.begin() + offset, before.begin()));
    EXPECT_TRUE(std::equal(item.begin() + offset + 48, item.end(), before.begin() + offset + 48));
}

// The three copy exports share one signature and one order of parameters: first name, first
// library, second name, second library. The libraries go under 66 and 67 in each command, while
// the ids of the names differ.
TEST_F(ZubInlineExportsTest, CopyExportsSendTheNamesInCapitals)
{
    using Copy = std::int32_t (*)(ZubContext*, char*, const char*, char*, const char*);
    struct Case {
        Copy copy;
        const char* command;
        int ids[4];
    };
    const Case cases[] = {
        {TCopyComponent, "ZUB_TCopyComponent", {62, 66, 64, 67}},
        {TCopySymbol, "ZUB_TCopySymbol", {69, 66, 71, 67}},
        {TCopyPattern, "ZUB_TCopyPattern", {68, 66, 70, 67}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Both names are arrays and not string literals, because the export writes the capitals
        // into the caller's own buffer.
        char name[] = "res-10k";
        char secondName[] = "Res_10K b";
        // A zeroed context has connection id 0, which the exports treat as not connected.
        ZubContext closed {};
        EXPECT_EQ(c.copy(&closed, name, "lib/a", secondName, "lib/b"), ZubNoConnection);
        EXPECT_STREQ(name, "res-10k") << "nothing is changed without a connection";
        // The scripted answer is a failure on purpose: it shows that the names are put in capitals
        // in the caller's buffers even when the host then turns the copy down.
        m_host.Script(c.command, Reply(ZubComponentNotFound));
        EXPECT_EQ(c.copy(Client(19000), name, "lib/a", secondName, "lib/b"), ZubComponentNotFound);
        EXPECT_STREQ(name, "RES-10K");
        EXPECT_STREQ(secondName, "RES_10K B");
        const auto request = m_host.Requests().back();
        EXPECT_EQ(request.command, c.command);
        // The explicit lengths take in the closing NUL: RES-10K is 7 characters and travels as 8
        // bytes, lib/a as 6 and RES_10K B as 10. The library names keep their small letters.
        EXPECT_EQ(request.parameters, (ZubParameters {{c.ids[0], std::string("RES-10K", 8)},
                                                      {c.ids[1], std::string("lib/a", 6)},
                                                      {c.ids[2], std::string("RES_10K B", 10)},
                                                      {c.ids[3], std::string("lib/b", 6)}}));
        EXPECT_EQ(c.copy(Client(19000), nullptr, "a", secondName, "b"), ZubBadInput);
    }
}

// Pads and vias share the same host commands, so the request has to say which is meant: 24 marks a
// pad and 25 a via. Where that mark goes differs by command, and each block below checks one such
// place.
TEST_F(ZubInlineExportsTest, ShapeAndStyleExportsMarkThePadOrViaKind)
{
    for (const char* command : {"ZUB_TAddPadViaShape", "ZUB_TAddPadViaRegularPolyShape",
                                "ZUB_TAddPadViaIrregularPolyShape", "ZUB_TDeletePadViaShape",
                                "ZUB_TModifyPadViaStyle", "ZUB_TCreatePadViaStyle"})
        m_host.Script(command, Reply(0));
    // A filler other than zero makes visible which bytes the export changes: just the four at
    // offset 8, where the via mark 25 goes. The other 40 must arrive as given.
    std::vector<unsigned char> shape(44, 0xAA);
    ASSERT_EQ(TAddViaShape(Client(14000), 9, shape.data()), ZubStatusOk);
    std::string sent(44, static_cast<char>(0xAA));
    sent.replace(8, 4, Word(25));
    EXPECT_EQ(m_host.Requests().back().parameters, (ZubParameters {{54, Word(9)}, {35, sent}}))
        << "the current shape layout for a 14000 client too";

    std::vector<unsigned char> polygon(28, 0);
    ASSERT_EQ(TAddPadRegularPolyShape(Client(19000), 9, polygon.data()), ZubStatusOk);
    // The mark sits at offset 8 here too: 8 zero bytes, the word 24 and 16 more zero bytes make up
    // the 28 of the record.
    EXPECT_EQ(m_host.Requests().back().parameters[1], std::make_pair(79, std::string(8, '\0') + Word(24) +
                                                                             std::string(16, '\0')));

    const ZubPoint points[3] = {{1, 2}, {3, 4}, {-5, -6}};
    ASSERT_EQ(TAddViaIrregularPolyShape(Client(19000), 9, 100, 200, 300, 3, points), ZubStatusOk);
    // The export builds this record from its arguments, with the mark and the point count placed
    // between 200 and 300. The 24 under id 81 is not the pad mark, as this call is for a via: it
    // equals the size of the three points, 3 times 8 bytes. The negative coordinates travel in
    // two's complement, so -5 becomes 0xFFFFFFFB.
    EXPECT_EQ(m_host.Requests().back().parameters,
              (ZubParameters {{54, Word(9)},
                              {80, Word(100) + Word(200) + Word(25) + Word(3) + Word(300)},
                              {81, Word(24)},
                              {82, Word(1) + Word(2) + Word(3) + Word(4) + Word(0xFFFFFFFB) + Word(0xFFFFFFFA)}}));

    ASSERT_EQ(TDeletePadShape(Client(19000), 9, 2), ZubStatusOk);
    // Deleting a shape involves no record that could hold the mark, so it travels as a parameter
    // of its own, 77.
    EXPECT_EQ(m_host.Requests().back().parameters, (ZubParameters {{54, Word(9)}, {21, Word(2)}, {77, Word(24)}}));

    // In a style the mark lies at offset 4, not at 8 as in a shape: 4 bytes, the mark and 128 more
    // bytes make 136.
    std::vector<unsigned char> style(136, 0);
    ASSERT_EQ(TModifyViaStyle(Client(19000), style.data()), ZubStatusOk);
    EXPECT_EQ(m_host.Requests().back().command, "ZUB_TModifyPadViaStyle");
    EXPECT_EQ(m_host.Requests().back().parameters, (ZubParameters {{36, std::string(4, '\0') + Word(25) +
                                                                           std::string(128, '\0')}}));

    // An empty style name travels as its NUL; the host's style comes back.
    m_host.Script("ZUB_TCreatePadViaStyle", Reply(0, {{36, std::string(136, 's')}}));
    ASSERT_EQ(TCreatePadStyle(Client(19000), 4, "", style.data()), ZubStatusOk);
    EXPECT_EQ(m_host.Requests().back().parameters[1], std::make_pair(78, std::string(1, '\0')));
    // The host's record replaces the whole buffer, including the mark at offset 4 and what the
    // call before had left there.
    EXPECT_EQ(style, std::vector<unsigned char>(136, 's'));
}

// The order of checks is visible because the context is closed: bad arguments give ZubBadInput,
// and ZubNoConnection appears once the arguments are good. In between, the mark is written into
// the caller's record.
TEST_F(ZubInlineExportsTest, ShapeAndStyleChecksComeBeforeTheConnection)
{
    ZubContext closed {};
    const ZubPoint point {0, 0};
    std::vector<unsigned char> record(136, 0);
    const std::size_t sent = RequestCount();
    EXPECT_EQ(TAddViaShape(&closed, 1, nullptr), ZubBadInput);
    EXPECT_EQ(TAddPadRegularPolyShape(&closed, 1, nullptr), ZubBadInput);
    // The point count and the point list are checked separately: here the count is 0 with a valid
    // pointer, and in the next call the count is 1 with a null pointer.
    EXPECT_EQ(TAddPadIrregularPolyShape(&closed, 1, 0, 0, 0, 0, &point), ZubBadInput);
    EXPECT_EQ(TAddPadIrregularPolyShape(&closed, 1, 0, 0, 0, 1, nullptr), ZubBadInput);
    EXPECT_EQ(TModifyPadStyle(&closed, nullptr), ZubBadInput);
    EXPECT_EQ(TCreateViaStyle(&closed, 1, nullptr, record.data()), ZubBadInput);
    EXPECT_EQ(TCreateViaStyle(&closed, 1, "s", nullptr), ZubBadInput);
    EXPECT_EQ(record, std::vector<unsigned char>(136, 0)) << "nothing written when a check fails";

    // The kind is in the caller's record although the call then fails.
    EXPECT_EQ(TAddViaShape(&closed, 1, record.data()), ZubNoConnection);
    // The same buffer serves as shape and then as style, so the offset read changes from 8 to 4.
    // At offset 4 the pad call leaves 24 and the via call after it replaces that with 25, which
    // proves that each call writes its own mark.
    EXPECT_EQ(platform::ReadLE32(record.data() + 8), 25u);
    EXPECT_EQ(TCreatePadStyle(&closed, 1, "s", record.data()), ZubNoConnection);
    EXPECT_EQ(platform::ReadLE32(record.data() + 4), 24u);
    EXPECT_EQ(TModifyViaStyle(&closed, record.data()), ZubNoConnection);
    EXPECT_EQ(platform::ReadLE32(record.data() + 4), 25u);
    EXPECT_EQ(TDeletePadShape(&closed, 1, 1), ZubNoConnection);
    EXPECT_EQ(TDeletePadStyle(&closed, 1), ZubNoConnection);
    EXPECT_EQ(RequestCount(), sent);

    // A point list that no request could hold is not carried.
    EXPECT_EQ(TAddPadIrregularPolyShape(Client(19000), 1, 0, 0, 0, 0x20000000, &point), ZubFatalZUBError);
    EXPECT_EQ(RequestCount(), sent);
}

}  // namespace
