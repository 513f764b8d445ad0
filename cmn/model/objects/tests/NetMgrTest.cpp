/*
 * Exercises the net manager: filing nets by name and id, making names unique, keeping placed
 * objects in a hash, forwarding object changes to the object's net, and recording ECO and undo
 * events. HashingNetMgr fills the object hash, RecordingNet logs forwarded calls as text, and
 * NetMgrTest joins the manager to an active design. RenameTest adds a layer with a locator, since
 * a rename changes an object's box as well as its name. Tests that place objects empty the hash
 * before they end.
 */
#include "cmn/model/objects/NetMgr.h"

#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/model/objects/tests/NetTestObjects.h"
#include "cmn/model/objects/tests/PolyTestDesign.h"
#include "cmn/tools/UndoMgr.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using modeltest::BoxObj;
using nettest::kLine;
using nettest::kPad;
using nettest::MakeObj;
using nettest::NamedObj;

namespace {

// The application's manager enters placed objects into the object hash.
// The undo manager the net manager fronts.
const UndoMgr& UndoOf(NetMgr& nets)
{
    // The cast is unchecked. It holds because the manager was built with an UndoMgr, so pass only
    // managers made that way.
    return static_cast<const UndoMgr&>(*nets.GetUndoRecorder());
}

// The base AddObject refuses objects, so this override files them in the hash that lookups, walks
// and renames read. Both int arguments are ignored. The constructor supplies the UndoMgr that
// UndoOf relies on.
class HashingNetMgr : public NetMgr {
public:
    HashingNetMgr() : NetMgr(std::make_unique<UndoMgr>()) {}
    bool AddObject(DrawObj* obj, int, int) override { return GetObjectHash().Add(obj); }
};

// A net that records what the manager forwards to it.
class RecordingNet : public Net {
public:
    using Net::Net;
    // BeginComponentDrag arrives here. The answer is true only when both objects are given.
    bool SwapPad(DrawObj* obj, DrawObj* other, int value) override
    {
        calls.push_back("join " + std::to_string(value));
        return obj && other;
    }
    // The two numbers are logged as their sum, which shows that both arrive: a move by 1 and 2 is
    // logged as "moved 3".
    bool OnObjectMoved(DrawObj*, int a, int b) override { return Note("moved", a + b); }
    bool OnObjectMoveCommitted(DrawObj*, int a, int b) override { return Note("committed", a + b); }
    bool OnObjectMoveTracked(DrawObj*, int a, int b) override { return Note("tracked", a + b); }
    bool OnObjectRotated(DrawObj*, int a, int b) override { return Note("rotated", a + b); }
    bool OnObjectFlipped(DrawObj*, int a) override { return Note("flipped", a); }
    bool OnObjectMirrored(DrawObj*, int a) override { return Note("mirrored", a); }
    // The end of an erase is logged as "show" and its beginning as "hide", the words that the
    // display test compares.
    void EndFeedbackErase(DrawObj*, model::DrawPort*) override { calls.push_back("show"); }
    void BeginFeedbackErase(DrawObj*, model::DrawPort*) override { calls.push_back("hide"); }
    void Update(int mode, model::DrawPort*) override { calls.push_back("update " + std::to_string(mode)); }
    bool ReservedNetQuery(int) override { return queryAnswer; }

    // Answers true where the base net answers false, so a true result from a forwarder shows that
    // this net was reached.
    bool Note(const char* what, int value)
    {
        calls.push_back(std::string(what) + " " + std::to_string(value));
        return true;
    }

    std::vector<std::string> calls;
    // CheckNets reports a net that answers false here.
    bool queryAnswer = true;
};

class NetMgrTest : public ::testing::Test {
protected:
    NetMgrTest() : m_scope(&m_design)
    {
        m_design.nets = &nets;
        m_design.netLinks = &nets;
        nets.SetDesign(&m_design);
        nets.Init(NetMgr::kNetBuckets, false);
    }

    // A net with the manager's next free id.
    template <typename T = Net>
    T* AddNet(const char* name)
    {
        // Ids follow the order of adding: in a fresh fixture the first net gets 1 and the second
        // 2. Once Add succeeds the manager owns the net, and the returned pointer is only for
        // looking.
        auto* net = new T(nets.GetFreeId());
        net->SetName(name);
        EXPECT_TRUE(nets.Add(net));
        return net;
    }

    std::string NetName(Net* net)
    {
        char buffer[32];
        net->GetName(buffer, sizeof buffer, 0);
        return buffer;
    }

    // Declared before the design, so it is destroyed after it and the design never points to a
    // manager that is gone.
    HashingNetMgr nets;
    nettest::NetsDesign m_design;
    modeltest::ActiveScope m_scope;
};

TEST_F(NetMgrTest, AddingFilesTheNetAndMarksTheDesignModified)
{
    Net* gnd = AddNet("Gnd");
    EXPECT_EQ(gnd->id, 1);
    EXPECT_EQ(m_design.modifiedCount, 1);
    // Net names are found without regard to case: filed as "Gnd", the net answers to both
    // spellings.
    EXPECT_EQ(nets.FindByName("gnd"), gnd);
    EXPECT_EQ(nets.FindByName("GND"), gnd);
    EXPECT_EQ(nets.FindByName("VCC"), nullptr);

    // A name in use is refused and the net stays the caller's.
    auto duplicate = std::make_unique<Net>(nets.GetFreeId());
    // Differs from "Gnd" only in case, which is enough to clash.
    duplicate->SetName("GND");
    EXPECT_FALSE(nets.Add(duplicate.get()));
    EXPECT_EQ(nets.GetCount(), 1);

    // A SetObj that is not a net breaks the contract of Add, so it is asserted as well as refused.
    SetObj plain(5);
    plain.SetName("PLAIN");
    EXPECT_ASSERTS(1, EXPECT_FALSE(nets.Add(&plain)));
}

TEST_F(NetMgrTest, DeletingHandsTheNetToTheCaller)
{
    AddNet("A");
    Net* b = AddNet("B");
    // Delete takes the net out of the manager and passes ownership on, so the result has to be
    // held or it leaks.
    std::unique_ptr<Net> taken(nets.Delete(b));
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(nets.FindByName("B"), nullptr);
    // A still holds id 1, so the id that B gave up is the next free one. Ids are reused after a
    // deletion.
    EXPECT_EQ(nets.GetFreeId(), 2);
    // Null is the answer both for the id just emptied and for one that was never given out.
    EXPECT_EQ(nets.DeleteById(2), nullptr);
    EXPECT_EQ(nets.DeleteById(9), nullptr);
}

TEST_F(NetMgrTest, CreateNetGivesAnUnfiledNetWithIdZero)
{
    std::unique_ptr<Net> net(nets.CreateNet());
    ASSERT_NE(net, nullptr);
    // The id stays 0 and the count stays 0, so until the net is added it belongs to the caller.
    EXPECT_EQ(net->id, 0);
    EXPECT_EQ(nets.GetCount(), 0);
}

TEST_F(NetMgrTest, DefaultNetNamesSkipNamesInUse)
{
    // The counter is process-wide, so this is the only test that moves it.
    AString name;
    nets.MakeUniqueNetName(&name);
    EXPECT_EQ(std::string(name.GetString()), "NET00000");
    // Files NET00000 to NET00004, so the next search has to run on to NET00005.
    for (int i = 0; i < 5; ++i) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "NET%05d", i);
        AddNet(buffer);
    }
    nets.MakeUniqueNetName(&name);
    EXPECT_EQ(std::string(name.GetString()), "NET00005");
    // Room for five characters and the terminator. The returned length is therefore 5, that of the
    // cut text.
    char buffer[6];
    EXPECT_EQ(nets.MakeUniqueNetName(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "NET00") << "cut to the buffer";
    // Handed out, not reserved; and the counter stays where it found a free name.
    AddNet("NET00005");
    char next[16];
    nets.MakeUniqueNetName(next, sizeof next);
    EXPECT_STREQ(next, "NET00006");
}

// The pattern is upper case NET followed by exactly five digits, with nothing before or after. A
// null name is simply not a default name.
TEST(NetMgr, DefaultNetNamePattern)
{
    struct Case {
        const char* name;
        bool expected;
    };
    const Case kCases[] = {{"NET00000", true}, {"NET12345", true}, {"NET1234", false}, {"NET123456", false},
                           {"net00001", false}, {"NETA0001", false}, {"XNET0001", false}, {"", false}};
    for (const Case& c : kCases)
        EXPECT_EQ(NetMgr::IsDefaultNetName(c.name), c.expected) << c.name;
    EXPECT_FALSE(NetMgr::IsDefaultNetName(nullptr));
}

// Digits compare by value, so N2 comes before N10, where plain text order would put N10 first. The
// caller owns the returned array.
TEST_F(NetMgrTest, SortedNetArrayIsInNaturalOrder)
{
    for (const char* name : {"N10", "N2", "A", "N1", "CLK"})
        AddNet(name);
    std::unique_ptr<VaskoArray> sorted = nets.CreateSortedNetArray();
    ASSERT_NE(sorted, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < sorted->GetCount(); ++i)
        names.push_back(NetName(sorted->ItemAt<Net>(i)));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "CLK", "N1", "N2", "N10"}));
}

TEST(NetMgr, NumericSuffixes)
{
    // Neither Init nor a design is needed: the suffix arithmetic looks at no filed names.
    NetMgr nets;
    struct Case {
        const char* name;
        int step;
        const char* expected;  // null: refused, name unchanged
    };
    // Leading zeros keep the width going up or down, as in B099 to B100 and R01 to R00, while
    // X10000 without them shrinks to X9999. A name without digits gets the step as its suffix. A
    // suffix cannot fall below zero, and 99999 is refused the sixth digit, although a number that
    // already has six digits can be stepped.
    const Case kCases[] = {
        {"ABC", 1, "ABC1"},      {"", 1, "1"},           {"A9", 1, "A10"},        {"A09", 1, "A10"},
        {"B099", 1, "B100"},     {"R10", -1, "R9"},      {"R01", -1, "R00"},      {"U1", 5, "U6"},
        {"NET00009", 1, "NET00010"}, {"NET99999", 1, nullptr}, {"NET123456", 1, "NET123457"},
        {"X10000", -1, "X9999"}, {"R0", -1, nullptr},
    };
    for (const Case& c : kCases) {
        char buffer[32];
        std::strcpy(buffer, c.name);
        // A refusal must leave the buffer untouched, so for a null expectation the text is
        // compared with the input.
        EXPECT_EQ(nets.IncrementNameSuffix(buffer, sizeof buffer, c.step), c.expected != nullptr) << c.name;
        EXPECT_STREQ(buffer, c.expected ? c.expected : c.name) << c.name;
    }
    // The result never runs past the buffer.
    char tight[4] = "AB9";
    // AB10 needs five bytes with its terminator and the buffer has four, so the step is reported
    // and refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(nets.IncrementNameSuffix(tight, sizeof tight, 1)));
    EXPECT_STREQ(tight, "AB9");
    // ABC1 would need five bytes as well. This is the case of a name without digits, and the text
    // stays whole here too.
    char full[4] = "ABC";
    EXPECT_FALSE(nets.IncrementNameSuffix(full, sizeof full, 1));
    EXPECT_STREQ(full, "ABC");
}

TEST_F(NetMgrTest, NamesAreMadeUniqueAgainstPlacedObjects)
{
    NamedObj r1("R1", 100);
    NamedObj r2("R2", 200);
    NamedObj c("C", 300);
    // AddObjects files the objects through the virtual AddObject. The override makes it succeed,
    // while the base manager refuses such a list.
    ASSERT_TRUE(nets.AddObjects({&r1, &r2, &c}, 0));
    EXPECT_EQ(nets.GetObjectCount(), 3);

    struct Case {
        const char* name;
        bool check;
        bool force;
        const char* expected;
    };
    // Without check, R1 is kept although it is taken, but C still gets a number. With check, R1
    // steps past the taken R1 and R2 to R3, and R, which has no number yet, ends at R3 too. With
    // force, Q7 moves on to Q8 although Q7 is free. U4:A, with a letter after its colon, stays as
    // it is.
    const Case kCases[] = {
        {"R1", false, false, "R1"}, {"R1", true, false, "R3"}, {"R", true, false, "R3"},
        {"C", false, false, "C1"},  {"Q7", false, true, "Q8"}, {"U4:A", false, false, "U4:A"},
        {"U:1", true, false, "U:2"},
    };
    for (const Case& k : kCases) {
        char buffer[16];
        EXPECT_TRUE(nets.MakeNameUniqueCopy(k.name, buffer, sizeof buffer, 1, k.check, k.force)) << k.name;
        EXPECT_STREQ(buffer, k.expected) << k.name;
    }
    AString text("R2");
    EXPECT_TRUE(nets.MakeNameUniqueString(&text, 1, true, false));
    EXPECT_EQ(std::string(text.GetString()), "R3");
    // The forced step would need a sixth digit, so the call fails and the string keeps its text.
    AString refused("N99999");
    EXPECT_FALSE(nets.MakeNameUniqueString(&refused, 1, false, true));
    EXPECT_EQ(std::string(refused.GetString()), "N99999");
    // The three objects live on the stack and must leave the hash before they are destroyed.
    nets.DeleteAll(false);
}

TEST_F(NetMgrTest, ObjectHashWalksAndLookups)
{
    // Lookup and walk on an empty hash both answer null.
    EXPECT_EQ(nets.FindPlacedObject("U1"), nullptr);
    EXPECT_EQ(nets.GetFirstObject(), nullptr);
    std::vector<std::unique_ptr<NamedObj>> objects;
    for (const char* name : {"U1", "U2", "AB", "u1"}) {
        objects.push_back(std::make_unique<NamedObj>(name, 10));
        nets.AddObject(objects.back().get(), 1, 1);
    }
    EXPECT_EQ(nets.FindPlacedObject("U1"), objects[0].get());
    EXPECT_EQ(nets.FindPlacedObject("u1"), objects[3].get()) << "placed names compare exactly";
    EXPECT_EQ(nets.FindPlacedObject("U3"), nullptr);

    std::vector<DrawObj*> walked;
    // This walk keeps its position in the manager, while the iterator below carries its own. Both
    // must give the same objects in the same order.
    for (DrawObj* obj = nets.GetFirstObject(); obj; obj = nets.GetNextObject())
        walked.push_back(obj);
    std::vector<DrawObj*> iterated;
    std::unique_ptr<NetMgr::ObjectIterator> it = nets.CreateObjectIterator();
    for (DrawObj* obj = it->Next(); obj; obj = it->Next())
        iterated.push_back(obj);
    EXPECT_EQ(walked.size(), 4u);
    EXPECT_EQ(iterated, walked);

    // Emptying takes the objects out without deleting them (the sanitizer would see
    // a double delete otherwise).
    EXPECT_TRUE(nets.DeleteAll(false));
    EXPECT_EQ(nets.GetObjectCount(), 0);
    EXPECT_EQ(nets.FindPlacedObject("U1"), nullptr);
}

TEST_F(NetMgrTest, DeleteAllDeletesTheNets)
{
    NetMgr fresh;
    fresh.Init(NetMgr::kNetBuckets, false);
    auto* net = new Net(1);
    net->SetName("A");
    ASSERT_TRUE(fresh.Add(net));
    // Unlike placed objects, filed nets are owned and deleted here, so net must not be used
    // afterwards.
    EXPECT_ASSERTS(0, EXPECT_TRUE(fresh.DeleteAll(false)));
    EXPECT_EQ(fresh.GetCount(), 0);
    // No net is left, yet the table does not shrink to nothing: one slot remains.
    EXPECT_EQ(fresh.GetSlotCount(), 1);
}

TEST_F(NetMgrTest, ForwardersReachTheObjectsNet)
{
    auto* net = AddNet<RecordingNet>("A");
    BoxObj obj(GenRect(0, 0, 1, 1), kLine);
    BoxObj other(GenRect(0, 0, 1, 1), kLine);
    obj.netId = net->id;
    // Arrives at the net as SwapPad with the value 0, hence "join 0" as the first logged call.
    EXPECT_TRUE(nets.BeginComponentDrag(&obj, &other, nullptr));
    EXPECT_TRUE(nets.ObjectMoved(&obj, 1, 2));
    EXPECT_TRUE(nets.ObjectMoveCommitted(&obj, 2, 2));
    EXPECT_TRUE(nets.ObjectMoveTracked(&obj, 3, 2));
    EXPECT_TRUE(nets.ObjectRotated(&obj, 4, 2));
    EXPECT_TRUE(nets.ObjectFlipped(&obj, 7));
    EXPECT_TRUE(nets.ObjectMirrored(&obj, 8));
    EXPECT_EQ(net->calls, (std::vector<std::string>{"join 0", "moved 3", "committed 4", "tracked 5", "rotated 6",
                                                   "flipped 7", "mirrored 8"}));

    // The base net knows nothing of moves.
    Net* plain = AddNet("B");
    obj.netId = plain->id;
    // The net is found but declines, so the answer is false with no assertion expected, unlike the
    // cases below.
    EXPECT_FALSE(nets.ObjectMoved(&obj, 0, 0));

    // An id without a net and the id 0 are both reported as well as refused, because these
    // forwarders need an object that is on a net.
    obj.netId = 9;
    EXPECT_ASSERTS(1, EXPECT_FALSE(nets.ObjectRotated(&obj, 0, 0)));
    obj.netId = 0;
    EXPECT_ASSERTS(1, EXPECT_FALSE(nets.ObjectFlipped(&obj, 0)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(nets.BeginComponentDrag(&obj, nullptr, nullptr)));
}

TEST_F(NetMgrTest, ConnectionDisplayGoesToTheRightNet)
{
    auto* first = AddNet<RecordingNet>("A");
    auto* second = AddNet<RecordingNet>("B");
    BoxObj component(GenRect(0, 0, 1, 1), VaskoObj::kCompInstance);
    BoxObj line(GenRect(0, 0, 1, 1), kLine);
    // The component has been given no net id, and the call goes to the first net alone. A line
    // goes to the net of its own id.
    nets.BeginFeedbackEraseAll(&component, nullptr);
    line.netId = second->id;
    nets.EndFeedbackEraseAll(&line, nullptr);
    // A line on no net is passed over: the second net logs one "show", not two.
    line.netId = 0;
    nets.EndFeedbackEraseAll(&line, nullptr);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"hide"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"show"}));

    line.netId = 77;
    EXPECT_ASSERTS(1, nets.BeginFeedbackEraseAll(&line, nullptr));
    // Net 1 exists, but a component that carries a net id at all is reported.
    component.netId = 1;
    EXPECT_ASSERTS(1, nets.EndFeedbackEraseAll(&component, nullptr));
}

TEST_F(NetMgrTest, UpdatesAndChecksVisitEveryNet)
{
    auto* a = AddNet<RecordingNet>("A");
    auto* b = AddNet<RecordingNet>("B");
    // Reaches the nets as an update with mode 1, while UpdateNets hands on the mode it was given.
    nets.NetsChangedC(nullptr);
    nets.UpdateNets(4, nullptr);
    EXPECT_EQ(a->calls, (std::vector<std::string>{"update 1", "update 4"}));
    EXPECT_EQ(b->calls, a->calls);

    // A plain net passes the check, so the check stays quiet in a healthy design.
    AddNet("C");
    EXPECT_ASSERTS(0, nets.CheckNets());
    // One of three nets now fails, so exactly one report is expected.
    a->queryAnswer = false;
    EXPECT_ASSERTS(1, nets.CheckNets());
}

TEST_F(NetMgrTest, DrawableObjectsReachTheirNetThroughTheManager)
{
    Net* net = AddNet("A");
    BoxObj line(GenRect(0, 0, 1, 1), kLine);
    line.netId = net->id;
    EXPECT_TRUE(nets.AddConnection(&line));
    EXPECT_EQ(net->GetFirstMember(), &line);
    EXPECT_TRUE(nets.HasNet(net->id));
    // Zero and an id far above those filed are both answered with false.
    EXPECT_FALSE(nets.HasNet(0));
    EXPECT_FALSE(nets.HasNet(70000));
    char name[8];
    EXPECT_EQ(nets.GetNetName(net->id, name, sizeof name), 1);
    EXPECT_STREQ(name, "A");
    // For an unknown id the buffer is still written, as an empty text with length 0, so a caller
    // can read it without checking the result.
    EXPECT_EQ(nets.GetNetName(5, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    // A plain Net answers 255 as its ripup setting and has no connectivity graph.
    EXPECT_EQ(nets.GetRipupSetting(net->id), 255);
    EXPECT_EQ(nets.GetConnectivityGraph(net->id), nullptr);
    // Takes the line off the net, leaving it empty, before the local line is destroyed.
    EXPECT_TRUE(nets.RemoveConnection(&line, 0));
    EXPECT_TRUE(net->IsEmpty());
}

// These are the answers a derived manager inherits. Adding, removing, reinserting and withdrawing
// an object are refused, while the two component hooks answer true.
TEST_F(NetMgrTest, BaseHooksKeepTheirDefaults)
{
    BoxObj obj(GenRect(0, 0, 1, 1), kPad);
    NetMgr base;
    EXPECT_FALSE(base.AddObject(&obj, 1, 1));
    EXPECT_FALSE(base.AddObjects({&obj}, 0));
    // An empty list succeeds because it holds no object that could be refused.
    EXPECT_TRUE(base.AddObjects({}, 0));
    EXPECT_FALSE(base.RemoveObject(&obj, 0, 0, 0, 1));
    EXPECT_FALSE(base.ReinsertObject(&obj));
    EXPECT_FALSE(base.WithdrawObject(&obj, 0, 0, 0));
    EXPECT_TRUE(base.AddComponent(&obj, 0, 0, 0, 0));
    EXPECT_TRUE(base.DeleteComponent(&obj, 0));
    char text[201];
    EXPECT_FALSE(base.GetObjectText(&obj, text, sizeof text));
    EXPECT_FALSE(base.ObjectCommand(&obj));
    EXPECT_FALSE(base.QueryState());
    Net a(1);
    Net b(2);
    EXPECT_ASSERTS(1, base.CopyNetInto(&a, &b));
}

// Placed components on layer 0 of a workspace 0..100000, named objects growing 10
// units per character from their origin.
class RenameTest : public NetMgrTest {
protected:
    RenameTest()
    {
        m_design.layers = &m_layers;
        // Tests insert their objects in the locator of this layer. RenameObject reports an error
        // when the design has no layers.
        m_locator = m_layers.AddLayer(0, 0)->locator.get();
    }

    // A rename needs the object in both places: the hash finds the holder of a name, and the
    // locator holds the box that changes with the name. Enter it in both before calling
    // RenameObject.
    NamedObj* Place(const char* name, int origin)
    {
        auto* obj = new NamedObj(name, origin);
        EXPECT_TRUE(m_locator->Insert(obj));
        EXPECT_TRUE(nets.AddObject(obj, 1, 1));
        return obj;
    }

    std::string NameOf(DrawObj* obj)
    {
        char buffer[64];
        obj->GetName(buffer, sizeof buffer, 0);
        return buffer;
    }

    // Runs before m_layers and the manager are destroyed, so the hash refers to no placed object
    // by then.
    void TearDown() override { nets.DeleteAll(false); }

    nettest::TestLayerMgr m_layers;
    Locator* m_locator = nullptr;
};

TEST_F(RenameTest, TheHolderOfTheNameMovesAside)
{
    NamedObj* u1 = Place("U1", 1000);
    NamedObj* u2 = Place("U2", 2000);
    // The holder goes first, from U2 to U2_1, and then U1 takes the freed name. The old name U1
    // leaves the hash.
    ASSERT_TRUE(nets.RenameObject(u1, "U2", 0));
    EXPECT_EQ(NameOf(u1), "U2");
    EXPECT_EQ(NameOf(u2), "U2_1");
    EXPECT_EQ(nets.FindPlacedObject("U2"), u1);
    EXPECT_EQ(nets.FindPlacedObject("U2_1"), u2);
    EXPECT_EQ(nets.FindPlacedObject("U1"), nullptr);
    // Four characters reach 50 units past the origin, a figure that the workspace test further
    // down relies on.
    EXPECT_EQ(u2->box.x2, 2000 + 50) << "the box follows the new name";

    NamedObj* u3 = Place("U3", 3000);
    ASSERT_TRUE(nets.RenameObject(u3, "U2", 0));
    EXPECT_EQ(NameOf(u1), "U2_2") << "U2_1 is taken";
    EXPECT_EQ(NameOf(u3), "U2");
    EXPECT_EQ(nets.GetObjectCount(), 3);
}

// What follows the last underscore is replaced, not extended. "A" is no number, so R_A starts at
// R_1, while C_7 counts on to C_8.
TEST_F(RenameTest, TheSuffixAfterTheLastUnderscoreIsReplaced)
{
    NamedObj* holder = Place("R_A", 1000);
    NamedObj* mover = Place("X", 2000);
    ASSERT_TRUE(nets.RenameObject(mover, "R_A", 0));
    EXPECT_EQ(NameOf(holder), "R_1");
    NamedObj* numbered = Place("C_7", 3000);
    NamedObj* other = Place("Y", 4000);
    ASSERT_TRUE(nets.RenameObject(other, "C_7", 0));
    EXPECT_EQ(NameOf(numbered), "C_8");
}

// A design that is not the active one renames its objects in its own layer: the active
// design has no layers at all.
TEST_F(RenameTest, ADesignThatIsNotActiveRenamesInItsOwnLayer)
{
    NamedObj* u1 = Place("U1", 1000);
    NamedObj* u2 = Place("U2", 2000);
    nettest::NetsDesign other;
    // Had RenameObject asked the active design for its layers, it would find none here. The result
    // is kept in a variable so that the fixture's design is active again before a failed ASSERT
    // can leave the test.
    testsupport::SetActiveDesign(&other);
    const bool renamed = nets.RenameObject(u1, "U2", 0);
    testsupport::SetActiveDesign(&m_design);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(NameOf(u1), "U2");
    EXPECT_EQ(NameOf(u2), "U2_1");
    // The locator must still hold the same object after its name and box have changed.
    EXPECT_TRUE(m_locator->AnyObject([u1](const DrawObj& held) { return &held == u1; }));
    EXPECT_EQ(u2->box.x2, 2000 + 50);
}

TEST_F(RenameTest, RenamingToItsOwnNameChangesNothing)
{
    NamedObj* u1 = Place("U1", 1000);
    // Read after placing, so that only the rename itself is measured.
    const int modified = m_design.modifiedCount;
    EXPECT_TRUE(nets.RenameObject(u1, "U1", 0));
    EXPECT_EQ(NameOf(u1), "U1");
    EXPECT_EQ(m_design.modifiedCount, modified);
}

TEST_F(RenameTest, ANameThatLeavesTheWorkspaceIsRefused)
{
    // U1_1 would reach 99960 + 50 = 100010, past the limit of 100000. The shorter U1 still fits at
    // this origin.
    NamedObj* u1 = Place("U1", 99960);
    NamedObj* u2 = Place("U2", 1000);
    // The holder of U1 would need "U1_1", whose box leaves the workspace.
    EXPECT_FALSE(nets.RenameObject(u2, "U1", 0));
    // A refused rename leaves nothing half done: neither the holder nor the object to be renamed
    // has changed its name.
    EXPECT_EQ(NameOf(u1), "U1");
    EXPECT_EQ(NameOf(u2), "U2");
    // So would the object itself under a longer name.
    EXPECT_FALSE(nets.RenameObject(u1, "U1LONG", 0));
    EXPECT_EQ(NameOf(u1), "U1");
    EXPECT_EQ(nets.FindPlacedObject("U1"), u1);
    EXPECT_EQ(nets.FindPlacedObject("U2"), u2);
}

TEST_F(RenameTest, NoFreeShortCandidateIsRefused)
{
    // With an underscore and one digit the name has 29 characters, and with two digits it has 30,
    // which is one too many.
    const std::string long_name(27, 'L');
    NamedObj* holder = Place(long_name.c_str(), 10);
    // Holds the candidate ending in 9, and the loop below takes 1 to 8, so no candidate with one
    // digit is free.
    NamedObj* taken = Place((long_name + "_9").c_str(), 20);
    (void)taken;
    NamedObj* mover = Place("M", 30);
    // Candidates are NAME_1 ... NAME_9 (29 characters), then NAME_10: too long.
    for (int i = 1; i < 9; ++i)
        Place((long_name + "_" + std::to_string(i)).c_str(), 40 + i);
    EXPECT_FALSE(nets.RenameObject(mover, long_name.c_str(), 0));
    EXPECT_EQ(NameOf(holder), long_name);
    EXPECT_EQ(NameOf(mover), "M");
}

TEST_F(RenameTest, MissingLayerOrRunningSearchIsReported)
{
    NamedObj* u1 = Place("U1", 1000);
    // A rename would change the locator while a search is running on it, so it is refused until
    // EndSearch.
    m_locator->BeginSearch();
    EXPECT_ASSERTS(1, EXPECT_FALSE(nets.RenameObject(u1, "U5", 0)));
    m_locator->EndSearch();
    m_design.layers = nullptr;
    EXPECT_ASSERTS(1, EXPECT_FALSE(nets.RenameObject(u1, "U5", 0)));
    EXPECT_EQ(NameOf(u1), "U1");
}

}  // namespace

namespace {

TEST_F(NetMgrTest, NetAdditionsAndDeletionsReachTheEcoManager)
{
    // Recording has to start before the nets are added, or their additions would not be among the
    // events. The ECO lines give the names in upper case, "a" as A.
    m_design.RecordEco();
    Net* a = AddNet("a");
    Net* b = AddNet("b");
    std::unique_ptr<Net> gone(nets.Delete(a));
    EXPECT_EQ(nettest::EcoLines(m_design.eco), (std::vector<std::string>{"net+ A", "net+ B", "net- A"}));
    (void)b;
}

TEST_F(NetMgrTest, RenamesReachTheEcoAndRoomManagers)
{
    m_design.RecordEco();
    RoomMgr rooms;
    m_design.rooms = &rooms;
    // A local room that lists both components by name. It is taken out of the room manager at the
    // end, before it is destroyed.
    polytest::TestRoom room(true);
    room.SetName("R1");
    room.AddComponent("U1");
    room.AddComponent("U2");
    rooms.AddRoom(&room);
    nettest::TestLayerMgr layers;
    m_design.layers = &layers;
    Locator* locator = layers.AddLayer(0, 0)->locator.get();
    auto place = [&](const char* name, int origin) {
        auto* obj = new NamedObj(name, origin);
        EXPECT_TRUE(locator->Insert(obj));
        nets.AddObject(obj, 1, 1);
        return obj;
    };
    NamedObj* u1 = place("U1", 1000);
    place("U2", 2000);
    // Drops whatever the set-up recorded, so that only events of the renames are compared.
    m_design.eco.DeleteAllEvents();
    ASSERT_TRUE(nets.RenameObject(u1, "U2", 0));
    // The object already has this name, so the second call succeeds but adds no third ECO line.
    ASSERT_TRUE(nets.RenameObject(u1, "U2", 0));
    // The holder's event comes before the mover's, because U2 has to be free before U1 can become
    // U2.
    EXPECT_EQ(nettest::EcoLines(m_design.eco), (std::vector<std::string>{"was U2 is U2_1", "was U1 is U2"}));
    std::vector<std::string> components;
    for (const AString& name : *room.GetComponentList())
        components.emplace_back(name.GetString());
    // The room follows both renames: its U2 is now U2_1 and its U1 is now U2.
    EXPECT_EQ(components, (std::vector<std::string>{"U2_1", "U2"}));
    rooms.RemoveRoom(&room);
    // Empties the hash while the local layers and the objects placed in them still exist.
    nets.DeleteAll(false);
}

TEST_F(NetMgrTest, UndoForwardersRecordOnlyInsideAStep)
{
    BoxObj obj(GenRect(0, 0, 1, 1), kLine);
    Net net(3);
    EXPECT_FALSE(nets.IsRecordingUndo());
    // Outside a step the first five calls answer true and the later ones false, but none of them
    // opens a step, so the step count stays 0.
    EXPECT_TRUE(nets.RecordUndoObject(0, &obj));
    EXPECT_TRUE(nets.RecordUndoNet(0, &net));
    EXPECT_TRUE(nets.RecordUndoNode(0, &obj, 1));
    EXPECT_TRUE(nets.RecordUndoComp(0, &obj));
    EXPECT_TRUE(nets.RecordUndoEco(0, nullptr));
    EXPECT_FALSE(nets.RecordUndoObjectConnectedToObj(&obj, &obj));
    EXPECT_FALSE(nets.RecordUndoPadViaLocation(&obj));
    EXPECT_FALSE(nets.RecordUndoLineOneEndPoint(nullptr, 0));
    EXPECT_FALSE(nets.RecordUndoLineOtherEndPoint(nullptr, 0));
    EXPECT_FALSE(nets.RecordUndoReplaceConnectedNetObjects({}, {}, {}, {}, 0));
    EXPECT_EQ(UndoOf(nets).GetStepCount(), 0);

    // Only the difference is checked, so the test does not depend on where the serial starts.
    const std::int32_t serial = nets.GetUndoStepSerial();
    ASSERT_TRUE(nets.BeginUndoStep());
    EXPECT_EQ(nets.GetUndoStepSerial(), serial + 1);
    EXPECT_TRUE(nets.IsRecordingUndo());
    // The same call was refused above. Inside a step it is accepted and becomes the single event
    // of that step.
    EXPECT_TRUE(nets.RecordUndoObjectConnectedToObj(&obj, &obj));
    EXPECT_TRUE(nets.EndUndoStep(false));
    EXPECT_FALSE(nets.IsRecordingUndo());
    ASSERT_EQ(UndoOf(nets).GetStepCount(), 1);
    EXPECT_EQ(UndoOf(nets).GetStep(0)->events.size(), 1u);
}

TEST(NetMgr, DestroyingTheManagerClosesAnOpenStep)
{
    nettest::NetsDesign design;
    modeltest::ActiveScope scope(&design);
    auto nets = std::make_unique<NetMgr>(std::make_unique<UndoMgr>());
    design.nets = nets.get();
    nets->Init(NetMgr::kNetBuckets, false);
    BoxObj obj(GenRect(0, 0, 1, 1), kLine);
    ASSERT_TRUE(nets->BeginUndoStep());
    nets->RecordUndoObjectConnectedToObj(&obj, &obj);
    // Reset here, while obj is still alive. Left to the end of the scope, obj would be destroyed
    // before the manager, because it is declared later. The open step must be closed without an
    // assertion.
    EXPECT_ASSERTS(0, nets.reset());
}

// Attribute editors that change the list they are given as a user would.
class EditingDialogs : public model::AttrDialogs {
public:
    // A cancelled dialog answers 0 and leaves the attribute alone, while a confirmed one sets it
    // to 9 and answers 1.
    int RunAttrPropertyDlg(Attr* attribute, int, int, int, platform::WindowHandle, int) override
    {
        ++runs;
        if (confirm)
            attribute->SetValue("9");
        return confirm ? 1 : 0;
    }
    // Makes one change of each kind: NEW is added, OLD removed and KEPT set to 2. The list must
    // therefore already hold OLD and KEPT. Remove hands the attribute back, which is why it is
    // deleted here.
    int RunAttrPropertySheet(AttrMgr* list, const char*, int a, int, int, int, platform::WindowHandle, int) override
    {
        ++runs;
        scope = a;
        if (!confirm)
            return 0;
        list->Add(nettest::MakeAttr("NEW", "1"));
        delete list->Remove(list->FindByName("OLD"));
        list->FindByName("KEPT")->SetValue("2");
        return 1;
    }
    int runs = 0;
    int scope = 0;
    bool confirm = true;
};

// Counts refreshes, so the test can tell one per confirmed edit from one per changed attribute.
class CountingRules : public RulesMgr {
public:
    void Recalculate() override { ++recalculated; }
    int recalculated = 0;
};

TEST_F(NetMgrTest, AttributeEditsAreRecordedUnderTheNetsName)
{
    // The registry is set up before the first attribute is made and shut down as the last step.
    AttrReg::Initialize();
    EditingDialogs dialogs;
    model::AttrDialogs::Install(&dialogs);
    CountingRules rules;
    m_design.rulesMgr = &rules;
    m_design.RecordEco();
    Net* net = AddNet("clk");
    net->GetAttrMgr()->Add(nettest::MakeAttr("OLD", "x"));
    net->GetAttrMgr()->Add(nettest::MakeAttr("KEPT", "1"));
    // Drops the event for adding the net, leaving only the attribute edits to compare.
    m_design.eco.DeleteAllEvents();

    // Cancelling must leave no ECO event and cause no refresh of the rules.
    dialogs.confirm = false;
    EXPECT_FALSE(net->EditAttrsInSheet(nullptr, "Net"));
    EXPECT_TRUE(nettest::EcoLines(m_design.eco).empty());
    EXPECT_EQ(rules.recalculated, 0);

    dialogs.confirm = true;
    EXPECT_TRUE(net->EditAttrsInSheet(nullptr, "Net"));
    EXPECT_EQ(dialogs.scope, 3);
    // Three attributes changed, but the confirmed sheet refreshes the rules once.
    EXPECT_EQ(rules.recalculated, 1);
    // Lines come in the order added, deleted, changed, under the net's name in upper case although
    // it was set as "clk".
    EXPECT_EQ(nettest::EcoLines(m_design.eco),
              (std::vector<std::string>{"attr+ CLK NEW=1", "attr- CLK OLD", "attr* CLK KEPT=2"}));

    m_design.eco.DeleteAllEvents();
    // Edits the attribute that the sheet added above, so the two edits must stay in this order.
    EXPECT_TRUE(net->EditAttrDialog(nullptr, "NEW"));
    EXPECT_EQ(nettest::EcoLines(m_design.eco), (std::vector<std::string>{"attr* CLK NEW=9"}));
    m_design.eco.DeleteAllEvents();
    // The dialogs are local, so they are uninstalled before they go out of scope.
    model::AttrDialogs::Install(nullptr);
    AttrReg::Shutdown();
}

}  // namespace
