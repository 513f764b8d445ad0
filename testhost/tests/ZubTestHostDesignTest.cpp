// The test host in-process, serving a design over the channel: injected failures as
// the client sees them, the journal, and scripts over the design.
#include "Zub32/Zub32.h"
#include "protocol/ComponentRecords.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubStatus.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using testsupport::HostDesign;
using testsupport::ZubScriptedAnswer;
using testsupport::ZubTestHost;

HostDesign ThreeNets()
{
    HostDesign design;
    design.AddNet({0, "A", 10, 0, {}, {}, {}});
    design.AddNet({0, "B", 20, 0, {}, {}, {}});
    design.AddNet({0, "C", 30, 0, {}, {}, {}});
    return design;
}

class ZubTestHostDesignTest : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(60);
        host.ServeDesign(ThreeNets());
        ASSERT_TRUE(host.Start());
        ASSERT_EQ(TOpenDesign(0, 18000, "", &context), ZubStatusOk);
    }
    void TearDown() override
    {
        if (context.connectionId != 0)
            TCloseDesign(&context, "");
        host.Stop();
        alarm(0);
    }

    ZubTestHost host;
    ZubContext context {};
};

// Each injected failure reaches the client as the status the exchange gives it, on the
// call it was injected for only. A status, refusal or empty reply stands in for the
// design's answer, so the walk has not moved; a reply without its status or with a
// short record is the design's answer spoiled, so the walk has taken its step.
TEST_F(ZubTestHostDesignTest, InjectedFailuresReachTheClient)
{
    struct Case {
        const char* name;
        ZubScriptedAnswer answer;
        std::int32_t status;
        std::int32_t nextNet;
    };
    const Case kCases[] = {
        {"host status", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kReply, ZubNoMoreNets), ZubNoMoreNets, 2},
        {"not carried", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kRefuse), ZubFatalZUBError, 2},
        {"empty reply", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kEmptyReply), ZubInternalParameterError, 2},
        {"no status", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kNoStatus), ZubFatalZUBError, 3},
        // A record of another length is no answer: not copied, and the caller is told.
        {"short record", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kShortRecord), ZubInternalParameterError, 3},
    };
    int nextCalls = 0;
    for (const Case& c : kCases) {
        NetRecord net;
        ASSERT_EQ(TGetFirstNet(&context, &net), 0) << c.name;
        host.Inject("ZUB_TGetNextNet", nextCalls, c.answer);
        NetRecord untouched;
        untouched.id = -5;
        EXPECT_EQ(TGetNextNet(&context, &untouched), c.status) << c.name;
        EXPECT_EQ(untouched.id, -5) << c.name;
        ASSERT_EQ(TGetNextNet(&context, &net), 0) << c.name;
        EXPECT_EQ(net.id, c.nextNet) << c.name;
        nextCalls += 2;
    }
}

// The host's 32102 ends the connection on the client's side.
TEST_F(ZubTestHostDesignTest, TerminationByInjection)
{
    host.Inject("ZUB_TGetFirstNet", 0, ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kReply, ZubServerTerminated));
    NetRecord net;
    EXPECT_EQ(TGetFirstNet(&context, &net), ZubServerTerminated);
    EXPECT_EQ(context.connectionId, 0u);
    EXPECT_EQ(TGetFirstNet(&context, &net), ZubNoConnection);
}

// The journal records every request with its parameters, changes among them, and
// records nothing while it is off; a script answers over the design.
TEST_F(ZubTestHostDesignTest, JournalAndScriptOverTheDesign)
{
    AttributeRecord attribute;
    attribute.serialNumber = -1;
    std::strcpy(attribute.name, "Width");
    ASSERT_EQ(TAddNetAttribute(&context, 2, &attribute), 0);
    auto requests = host.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.back().command, "ZUB_TAddNetAttribute");
    ASSERT_EQ(requests.back().parameters.size(), 2u);
    EXPECT_EQ(requests.back().parameters[0], std::make_pair(31, std::string("\x02\0\0\0", 4)));
    EXPECT_EQ(requests.back().parameters[1].first, 2);
    EXPECT_EQ(requests.back().parameters[1].second.size(), 1212u);
    std::string dump = host.DumpDesign();
    EXPECT_NE(dump.find("net 2 \"B\" length 20\n  attribute 1 \"Width\""), std::string::npos) << dump;

    host.SetJournal(false);
    NetRecord net;
    ASSERT_EQ(TGetFirstNet(&context, &net), 0);
    EXPECT_EQ(host.Requests().size(), requests.size());
    host.SetJournal(true);

    testsupport::ZubScriptedAnswer scripted;
    scripted.status = ZubNetNotFound;
    host.Script("ZUB_TGetFirstNet", scripted);
    EXPECT_EQ(TGetFirstNet(&context, &net), ZubNetNotFound);
    host.InspectDesign([](HostDesign& design) { design.nets.erase(1); });
    EXPECT_EQ(TGetNetByName(&context, "A", &net), ZubNetNotFound);
}

// An attribute marked unended goes with each text as long as its field filling it without
// a NUL, its length the field's size; a shorter text keeps its NUL. Unmarked, a text is cut
// to leave room for the NUL.
TEST_F(ZubTestHostDesignTest, AnUnendedAttributeFillsItsFieldsWithoutTheirEnds)
{
    const std::string value(256, 'V');
    host.InspectDesign([&](HostDesign& design) {
        design.AddAttribute(design.FindNet(2)->attributes, {0, "Tail", value, "2*x", "", 0, true});
        design.AddAttribute(design.FindNet(3)->attributes, {0, "Tail", value, "2*x", "", 0, false});
    });
    AttributeRecord record;
    ASSERT_EQ(TGetFirstNetAttribute(&context, 2, &record), 0);
    EXPECT_EQ(std::string(record.value, sizeof record.value), value);
    EXPECT_EQ(record.valueLength, 256);
    EXPECT_STREQ(record.name, "Tail");
    EXPECT_STREQ(record.formula, "2*x");
    EXPECT_EQ(record.formulaLength, 3);
    EXPECT_EQ(record.auxiliaryLength, 0);
    ASSERT_EQ(TGetFirstNetAttribute(&context, 3, &record), 0);
    EXPECT_EQ(std::string(record.value), value.substr(0, 255));
    EXPECT_EQ(record.valueLength, 255);
}

// An attribute may go with the length words and the bytes after its texts' NULs a test
// gives it; the dump shows them, and a client's change of the attribute keeps neither.
TEST_F(ZubTestHostDesignTest, AnAttributeGoesWithTheLengthWordsAndBytesATestGivesIt)
{
    testsupport::HostAttribute given {0, "Tail", "10mil", "2*x", "", 0};
    given.lengthWords[1] = 3;
    given.lengthWords[2] = 0;
    given.bytesAfter[1] = "old";
    host.InspectDesign([&](HostDesign& design) { design.AddAttribute(design.FindNet(2)->attributes, given); });
    AttributeRecord record;
    ASSERT_EQ(TGetFirstNetAttribute(&context, 2, &record), 0);
    EXPECT_EQ(std::string(record.value, 10), std::string("10mil\0old\0", 10));
    EXPECT_EQ(record.valueLength, 3);
    EXPECT_STREQ(record.formula, "2*x");
    EXPECT_EQ(record.formulaLength, 0);
    EXPECT_EQ(record.nameLength, 4);
    EXPECT_NE(host.DumpDesign().find("\"Tail\" = \"10mil\" formula \"2*x\" unit 0 value length 3 value after \"old\" "
                                     "formula length 0\n"),
              std::string::npos)
        << host.DumpDesign();
    ASSERT_EQ(TModifyNetAttribute(&context, 2, &record), 0);
    EXPECT_NE(host.DumpDesign().find("\"Tail\" = \"10mil\" formula \"2*x\" unit 0\n"), std::string::npos)
        << host.DumpDesign();
}

// A client of every version reads one component by its reference designator, in letters
// of any case, as a record of 932 bytes; an unknown designator answers 32215 and leaves
// the record as it was.
TEST(ZubTestHostComponentTest, EveryClientVersionReadsAComponentByItsDesignator)
{
    alarm(60);
    HostDesign design;
    testsupport::HostComponent u2;
    u2.refDes = "U2";
    u2.typeName = "LM358";
    u2.x = 3048000;
    u2.y = 2286000;
    u2.rotation = 900;
    u2.flipped = 1;
    design.AddComponent(u2);
    ZubTestHost host;
    host.ServeDesign(design);
    ASSERT_TRUE(host.Start());
    for (const std::int32_t version : {14000, 15000, 18000}) {
        SCOPED_TRACE(version);
        ZubContext context {};
        ASSERT_EQ(TOpenDesign(0, version, "", &context), ZubStatusOk);
        for (const char* key : {"U2", "u2"}) {
            ComponentRecord record;
            ASSERT_EQ(TGetCompByRefDes(&context, key, &record), 0) << key;
            EXPECT_STREQ(record.refDes, "U2");
            EXPECT_STREQ(record.componentType, "LM358");
            EXPECT_EQ(record.x, 3048000);
            EXPECT_EQ(record.y, 2286000);
            EXPECT_EQ(record.rotation, 900);
            EXPECT_EQ(record.flipped, 1);
            EXPECT_EQ(host.Requests().back().parameters.back().second.size(), 932u);
        }
        ComponentRecord untouched;
        untouched.x = -5;
        EXPECT_EQ(TGetCompByRefDes(&context, "U3", &untouched), ZubComponentNotFound);
        EXPECT_EQ(untouched.x, -5);
        EXPECT_EQ(TCloseDesign(&context, ""), 0);
    }
    host.Stop();
    alarm(0);
}

// A host without a design answers what it does not serve with 32121.
TEST(ZubTestHostWithoutDesignTest, UnservedCommandsAreIllegal)
{
    alarm(60);
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context {};
    ASSERT_EQ(TOpenDesign(0, 18000, "", &context), ZubStatusOk);
    NetRecord net;
    EXPECT_EQ(TGetFirstNet(&context, &net), ZubIllegalOperation);
    EXPECT_EQ(TCloseDesign(&context, ""), 0);
    host.Stop();
    alarm(0);
}

}  // namespace
