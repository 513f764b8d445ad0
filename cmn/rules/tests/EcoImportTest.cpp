/*
 * Exercises the reading of ECO and Was/Is text, the import of such files into a design and the
 * round trip through the exporter. The reader tests push bytes through a temporary file and look
 * at the records that come back. The import tests share a fixture whose ECO manager notes the
 * host-level operations it is asked for, while net class and attribute records change a design
 * made for the test. Most of them write a file, import it with scripted message boxes, then check
 * the box texts, the design and the bytes left on disk. The last tests record changes in one
 * design, export them and import them into another, and check which texts the writer refuses.
 */
#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/EcoRecordReader.h"
#include "cmn/rules/tests/DesignMembers.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::MessageBoxChoice;
using Strings = std::vector<std::string>;

// Reads every record of the bytes as the importer does.
struct ReadRecord {
    // The reader's line counter after this record, so for a record of several lines it is the last
    // line and not the first.
    int line;
    bool comment;
    // Set when the file ends before an open quote is closed; the text of that argument is then
    // missing from the tokens.
    bool eofInQuote;
    Strings tokens;
};

// Feeds the bytes to the reader through a temporary stream and collects records until the reader
// answers false. One record object and one line counter serve all the calls, so tokens or flags
// left over from an earlier record would show up in a later one. When raw is given, the raw text
// of each record is appended to it, comments included.
std::vector<ReadRecord> ReadAll(const std::string& bytes, std::string* raw = nullptr)
{
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // A stream that was written must be repositioned before it is read, and the reader has to
    // start at the first byte.
    std::rewind(file);
    std::vector<ReadRecord> records;
    rules::EcoRecordText record;
    int lineNo = 0;
    while (rules::ReadEcoRecord(file, &record, &lineNo)) {
        records.push_back({lineNo, record.isComment, record.eofInQuote, record.tokens});
        // Joined without a separator, so that the result can be compared byte for byte with the
        // input.
        if (raw)
            *raw += record.raw;
    }
    std::fclose(file);
    return records;
}

TEST(EcoRecordReaderTest, RecordsAreSplitIntoKeywordAndQuotedArguments)
{
    struct Case {
        const char* bytes;
        Strings tokens;
        bool comment;
        int line;
    };
    // Letter case is kept here; the import does the upper-casing. Empty quotes give an empty
    // token, while a bare keyword gives no second token at all. A line of blanks counts as a
    // comment, just as one whose first character after blanks is a semicolon does.
    const Case cases[] = {
        {"ADD_NET \"N1\"\r\n", {"ADD_NET", "N1"}, false, 1},
        {"  add_net \"N1\"  \n", {"add_net", "N1"}, false, 1},
        {"ADD_NET\n", {"ADD_NET"}, false, 1},
        {"ADD_NET_CLASS \"\"\n", {"ADD_NET_CLASS", ""}, false, 1},
        // Text outside the quotes is not an argument; a quote left open ends nothing
        // here because the line is the file's last.
        {"RENAME_NET junk \"A B\" more \"C\" tail\n", {"RENAME_NET", "A B", "C"}, false, 1},
        {"; comment \"x\"\n", {}, true, 1},
        {"   \t\r\n", {}, true, 1},
        {"  ;ADD_NET \"N1\"\n", {}, true, 1},
        // The keyword ends at the first blank, not at a tab.
        {"ADD_NET\t\"N1\"\n", {"ADD_NET\t\"N1\""}, false, 1},
        {"ADD_NET \"N1\"", {"ADD_NET", "N1"}, false, 1},
    };
    for (const Case& c : cases) {
        const std::vector<ReadRecord> records = ReadAll(c.bytes);
        // Has to stop the test on failure, because the checks below index the first record.
        ASSERT_EQ(records.size(), 1U) << c.bytes;
        EXPECT_EQ(records[0].tokens, c.tokens) << c.bytes;
        EXPECT_EQ(records[0].comment, c.comment) << c.bytes;
        EXPECT_EQ(records[0].line, c.line) << c.bytes;
        EXPECT_FALSE(records[0].eofInQuote) << c.bytes;
    }
}

// An argument whose line ends inside its quotes goes on with the following lines,
// taken as they stand and joined by CR LF; the record's line is its last.
TEST(EcoRecordReaderTest, ArgumentsSpanLinesAndTheRecordEndsOnItsLastLine)
{
    std::string raw;
    const std::string bytes = "; head\r\nADD_DESIGN_ATTR \"NOTE\" \"first  \r\n  second\r\nthird\" \"x\"\r\nADD_NET \"N\"\r\n";
    const std::vector<ReadRecord> records = ReadAll(bytes, &raw);
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[1].tokens, (Strings{"ADD_DESIGN_ATTR", "NOTE", "first\r\n  second\r\nthird", "x"}));
    EXPECT_EQ(records[1].line, 4);
    EXPECT_EQ(records[2].line, 5);
    // The raw text keeps what the tokens lose, such as the blanks after "first"; joined over all
    // records it gives the whole input again.
    EXPECT_EQ(raw, bytes);

    const std::vector<ReadRecord> open = ReadAll("ADD_NET \"A\" \"never\nclosed\n");
    ASSERT_EQ(open.size(), 1U);
    EXPECT_TRUE(open[0].eofInQuote);
    EXPECT_EQ(open[0].tokens, (Strings{"ADD_NET", "A"}));
    EXPECT_EQ(open[0].line, 2);
}

TEST(EcoRecordReaderTest, LongRecordsReadWhole)
{
    // The second record guards against a long line being read in pieces: a tail taken for a record
    // of its own would change the count and the tokens that follow.
    const std::string value(6000, 'v');
    const std::vector<ReadRecord> records = ReadAll("ADD_NET \"" + value + "\"\nADD_NET \"B\"\n");
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0].tokens, (Strings{"ADD_NET", value}));
    EXPECT_EQ(records[1].tokens, (Strings{"ADD_NET", "B"}));
}

TEST(EcoRecordReaderTest, PinReferencesSplitAtTheComponentsFirstHyphen)
{
    struct Case {
        const char* reference;
        bool split;
        const char* component;
        const char* pin;
    };
    // Leading hyphens belong to the component, and the next hyphen divides: "-U1-3" gives "-U1"
    // and "3", while "U1-3-4" gives "U1" and "3-4". The pin ends at a blank. Without a pin the
    // split fails, as for "U1-" or "---".
    const Case cases[] = {
        {"U1-3", true, "U1", "3"},          {"-U1-3", true, "-U1", "3"},   {"U1-3-4", true, "U1", "3-4"},
        {"U1-3 junk", true, "U1", "3"},     {"U1", false, "U1", ""},       {"U1-", false, "U1", ""},
        {"---", false, "---", ""},          {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string component;
        std::string pin;
        EXPECT_EQ(rules::SplitPinReference(c.reference, &component, &pin), c.split) << c.reference;
        // Both outputs are checked for failed splits too: the component still receives its text,
        // and the pin is empty.
        EXPECT_EQ(component, c.component) << c.reference;
        EXPECT_EQ(pin, c.pin) << c.reference;
    }
    // What the writer lets through is what reads back the same.
    EXPECT_TRUE(rules::IsPinReferenceComponent("-U1"));
    // Joined to pin 3 this name would be "U-1-3", which splits into "U" and "1-3".
    EXPECT_FALSE(rules::IsPinReferenceComponent("U-1"));
    EXPECT_FALSE(rules::IsPinReferenceComponent("--"));
    // The reader ends a pin at the blank, so "1 2" would come back as "1".
    EXPECT_FALSE(rules::IsPinReferencePin("1 2"));
    EXPECT_FALSE(rules::IsPinReferencePin(""));
}

TEST(WasIsReaderTest, LinesGiveTheirFirstTwoWords)
{
    std::FILE* file = std::tmpfile();
    const std::string longName(300, 'N');
    // Tabs and control characters separate words just as blanks do. The hex escape ends at the U
    // because that is no hex digit; a name starting with A to F in that place would be swallowed
    // by the escape.
    const std::string bytes = "; header\n\nU1 U7\n  U2\t\x01U8 extra words\r\nsingle\n" + longName + " U9\n";
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    struct Line {
        int line;
        bool comment;
        std::string oldName;
        std::string newName;
    };
    std::vector<Line> lines;
    // Reused for each line, so the empty new name expected for "single" also shows that "U8" from
    // the line before was cleared.
    rules::WasIsLine line;
    int lineNo = 0;
    while (rules::ReadWasIsLine(file, &line, &lineNo))
        lines.push_back({lineNo, line.isComment, line.oldName, line.newName});
    std::fclose(file);
    // The header and the empty line are reported as comments and counted, which makes six lines
    // with the long one last.
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_TRUE(lines[0].comment);
    EXPECT_TRUE(lines[1].comment);
    EXPECT_EQ(lines[2].oldName + "|" + lines[2].newName, "U1|U7");
    EXPECT_EQ(lines[3].oldName + "|" + lines[3].newName, "U2|U8");
    // A single word is no error for the reader; the empty new name leaves it to the import to
    // complain.
    EXPECT_EQ(lines[4].oldName + "|" + lines[4].newName, "single|");
    // A line longer than any field is still one line: no bogus rename from its tail.
    EXPECT_EQ(lines[5].oldName + "|" + lines[5].newName, longName + "|U9");
    EXPECT_EQ(lines[5].line, 6);
}

// ---- the import into a design

// An ECO manager that can apply host-level records when the test says so and notes
// what it was asked.
class ImportEcoMgr : public ecotest::TestEcoMgr {
public:
    // Like the other overrides, this hands its arguments to Note and returns the answer the test
    // chose. The arguments must not be null, because each becomes a std::string.
    bool ApplyWasIs(const char* a, const char* b) override { return Note("WasIs", {a, b}); }
    bool ApplyNetAdd(const char* net) override { return Note("NetAdd", {net}); }
    bool ApplyNetNodeAdd(const char* net, const char* comp, const char* pin) override
    {
        return Note("NetNodeAdd", {net, comp, pin});
    }
    // Flattens the node list behind the two net names. Its items are C strings in turn component
    // and pin, so nodes U1-1 and -R-2 are noted as "U1,1,-R,2".
    bool ApplyNetSplit(const char* net, const char* newNet, VaskoSList* nodes) override
    {
        Strings args{net, newNet};
        void* item = nullptr;
        for (bool more = nodes->MoveFirst(&item); more; more = nodes->MoveNext(&item))
            args.push_back(static_cast<const char*>(item));
        return Note("NetSplit", args);
    }
    bool ApplyCompAdd(const char* a, const char* b, const char* c) override { return Note("CompAdd", {a, b, c}); }
    bool ApplyVariantRename(const char* a, const char* b) override { return Note("VariantRename", {a, b}); }
    bool ApplyVariantComponentExclude(const char* a, const char* b) override
    {
        return Note("VariantExclude", {a, b});
    }
    bool ApplyVariantComponentAttrModify(const char* a, const char* b, const char* c, const char* d) override
    {
        return Note("VariantAttr", {a, b, c, d});
    }

    // Writes the call down as text, for example "NetAdd(N1)", before it answers, so a refused
    // operation appears in the list as well as an accepted one.
    bool Note(const std::string& what, const Strings& args)
    {
        std::string text = what + "(";
        for (std::size_t i = 0; i < args.size(); ++i)
            text += (i ? "," : "") + args[i];
        applied.push_back(text + ")");
        return accept;
    }

    // Refusing is the default, so a test that wants host-level records to succeed must set this
    // first. The tests also use the refusal to stop an import at a chosen record.
    bool accept = false;
    // Grows over all imports of a test; tests that compare it after each of several runs clear it
    // in between.
    Strings applied;
};

class ImportDesign : public ecotest::EcoDesign {
public:
    // Points the base design at the managers held by this class. The class manager and the styles
    // are set up first, and the pointers stay valid because the managers live as long as the
    // design.
    ImportDesign()
    {
        classMgr.InitDefault(false);
        styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN"));
        textStyles = &styles;
        classes = &classMgr;
        classMgr.SetDesign(this);
        attrs = &designAttrs;
    }
    // The body runs before the members are destroyed, so their teardown already finds the design
    // without an ECO manager.
    ~ImportDesign() override { ecoMgr = nullptr; }

    StyleMgr styles{this};
    NetClassMgr classMgr;
    AttrMgr designAttrs;
};

class EcoImportTest : public ::testing::Test {
protected:
    // The keyword table has to be ready before a file is imported, and the attribute registry
    // before type names are looked up. The design is connected to the manager last.
    void SetUp() override
    {
        AttrReg::Initialize();
        ASSERT_TRUE(eco.InitKeywords());
        design.ecoMgr = &eco;
    }
    // Runs while the design and the manager still exist, as fixture members are destroyed after
    // it. The design therefore lets go of the manager here.
    void TearDown() override
    {
        design.ecoMgr = nullptr;
        AttrReg::Shutdown();
    }

    // Puts the bytes into the fixture's own folder and returns the path. Calls with the same name
    // replace the file, which lets table tests write a fresh one for each row.
    std::string Write(const std::string& bytes, const char* name = "change.eco")
    {
        const std::string path = dir.File(name);
        EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
        return path;
    }
    // Imports the file answering every box with OK; the texts of the boxes shown.
    Strings Import(const std::string& path, bool* result)
    {
        // Four answers are queued, enough for the boxes these tests expect; a test sees through
        // the returned texts how many were really shown.
        testsupport::ScriptedMessageBox boxes;
        for (int i = 0; i < 4; ++i)
            boxes.Answer(MessageBoxChoice::Ok);
        *result = eco.ImportEcoFile(path.c_str());
        Strings texts;
        for (const auto& box : boxes.Boxes())
            texts.push_back(box.request.text);
        // Uses up the answers the import did not need. With one box shown, three remain and three
        // empty requests are presented. The texts were copied before, so these requests do not
        // appear in the result.
        for (std::size_t i = texts.size(); i < 4; ++i)
            (void)boxes.Present({});
        return texts;
    }
    NetClass* AddClass(const char* name) { return ecotest::AddNamedClass(design.classMgr, name); }
    Net* AddNet(const char* name) { return ecotest::AddNamedNet(design.netMgr, name); }
    std::string ClassAttr(const char* netClass, const char* name)
    {
        NetClass* found = design.classMgr.FindByName(netClass);
        Attr* attr = found ? found->GetAttrs().FindByName(name) : nullptr;
        if (!attr)
            return "<none>";
        AString value;
        attr->GetValueString(&value);
        return value.GetString();
    }

    testsupport::TempDir dir;
    ImportEcoMgr eco;
    ImportDesign design;
};

TEST_F(EcoImportTest, FileOfCommentsImportsAndStaysAsItWas)
{
    const std::string bytes = "; TIRVO QEN 1.0 QEN 1.0 [x]--Tue Mar  5 09:07:03 2024\r\n\r\n; --------\r\n";
    const std::string path = Write(bytes);
    // Starts as the opposite of the expected outcome, so the check proves that the import set it.
    bool result = false;
    EXPECT_EQ(Import(path, &result), Strings{});
    EXPECT_TRUE(result);
    EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
}

// The applied records become comments; the failing one and everything after it stay
// as they were, so a second import stops at the same record.
TEST_F(EcoImportTest, ImportStopsAtTheFirstFailureAndCommentsOutWhatItApplied)
{
    const std::string path = Write("; block\r\nadd_net_class \"pwr\"\r\nDELETE_NET_CLASS \"GND\"\r\nADD_NET_CLASS \"SIG\"\r\n");
    bool result = true;
    EXPECT_EQ(Import(path, &result), Strings{"There is no net class GND to delete (line 3)."});
    EXPECT_FALSE(result);
    // The record says "pwr" and the class is found as "PWR": the import upper-cases class names,
    // while the rewritten line keeps the spelling of the file.
    EXPECT_NE(design.classMgr.FindByName("PWR"), nullptr);
    EXPECT_EQ(design.classMgr.FindByName("SIG"), nullptr);
    const std::string rewritten =
        "; block\r\n;add_net_class \"pwr\"\r\nDELETE_NET_CLASS \"GND\"\r\nADD_NET_CLASS \"SIG\"\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(path), rewritten);
    // Each record ran in a step of its own, and no step survives the import.
    EXPECT_EQ(design.undoClearedCount, 2);

    EXPECT_EQ(Import(path, &result), Strings{"There is no net class GND to delete (line 3)."});
    EXPECT_EQ(testsupport::ReadFileBytes(path), rewritten);
    // Nothing is left beside the file.
    std::vector<platform::DirectoryEntry> entries;
    // The import replaces the source with a new file, so the listing would show any working file
    // that was left behind.
    ASSERT_TRUE(platform::ListDirectory(dir.Path().c_str(), entries));
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].name, "change.eco");
}

TEST_F(EcoImportTest, MalformedRecordsAreNamedByLineAndNothingIsApplied)
{
    struct Case {
        const char* record;
        const char* message;
    };
    // The extra attribute texts come as a set: formula, type name and auxiliary text must all be
    // present, so one or two of them are refused, and so is a seventh argument. The type name must
    // also be known.
    const Case cases[] = {
        {"ADD_NET\r\n", "Line 2: the net name is missing."},
        {"ADD_NET_CLASS \"\"\r\n", "Line 2: a required argument is missing or empty."},
        {"ADD_NET_CLASS \"A\" \"B\"\r\n", "Line 2: the record has an argument too many."},
        {"NO_SUCH \"A\"\r\n", "Line 2: the record has no keyword this program knows."},
        {"WAS_IS \"U1\"\r\n", "Line 2: a Was/Is record needs the old and the new name."},
        {"ADD_NET_CLASS_ATTR \"PWR\" \"W\" \"1\" \"f\"\r\n", "Line 2: a required argument is missing or empty."},
        {"ADD_NET_CLASS_ATTR \"PWR\" \"W\" \"1\" \"f\" \"Integer\"\r\n",
         "Line 2: a required argument is missing or empty."},
        {"ADD_NET_CLASS_ATTR \"PWR\" \"W\" \"1\" \"f\" \"NoSuchType\" \"s\"\r\n",
         "Line 2: the type name of the attribute is not one this program knows."},
        {"ADD_NET_CLASS_ATTR \"PWR\" \"W\" \"1\" \"f\" \"Integer\" \"s\" \"x\"\r\n",
         "Line 2: the record has an argument too many."},
        {"ADD_NODE \"N1\" \"U1\"\r\n", "Line 2: a required argument is missing or empty."},
        // A record the file ends inside is not applied with what is left of it.
        {"ADD_NET_CLASS \"PWR\" \"cut\r\n", "Line 2: a required argument is missing or empty."},
    };
    for (const Case& c : cases) {
        const std::string bytes = std::string("; head\r\n") + c.record;
        const std::string path = Write(bytes);
        bool result = true;
        EXPECT_EQ(Import(path, &result), Strings{c.message}) << c.record;
        EXPECT_FALSE(result) << c.record;
        EXPECT_EQ(testsupport::ReadFileBytes(path), bytes) << c.record;
        // The same design serves every row, so a class created by one malformed record would also
        // spoil the rows after it.
        EXPECT_EQ(design.classMgr.GetCount(), 0) << c.record;
        EXPECT_EQ(eco.applied, Strings{}) << c.record;
    }
}

// The host-level records reach the application's operations with their arguments
// cut, split and upper-cased as the records say; a refusal is named with its line.
TEST_F(EcoImportTest, HostRecordsReachTheApplicationsOperations)
{
    eco.accept = true;
    // Pin text ends at the blank, so "u1-a 1" becomes U1 and A; "-r-2" becomes -R and 2. The third
    // argument of ADD_COMP keeps its case. The net name of 40 characters is cut to 31.
    const std::string path = Write("WAS_IS \"u1\" \"u7\"\r\nADD_NODE \"n1\" \"u1-a 1\"\r\n"
                                   "SPLIT_NET \"n1\" \"n2\" \"u1-1\" \"-r-2\" \r\nADD_COMP \"u3\" \"dip\" \"Keep\"\r\n"
                                   "ADD_NET \"" + std::string(40, 'x') + "\"\r\n");
    bool result = false;
    EXPECT_EQ(Import(path, &result), Strings{});
    EXPECT_TRUE(result);
    EXPECT_EQ(eco.applied, (Strings{"WasIs(U1,U7)", "NetNodeAdd(N1,U1,A)", "NetSplit(N1,N2,U1,1,-R,2)",
                                    "CompAdd(U3,DIP,Keep)", "NetAdd(" + std::string(31, 'X') + ")"}));

    // As in QEN, whose operations refuse every host-level record.
    eco.accept = false;
    eco.applied.clear();
    const std::string refused = Write("ADD_NET \"n1\"\r\n");
    EXPECT_EQ(Import(refused, &result), Strings{"The net N1 cannot be added (line 1)."});
    EXPECT_FALSE(result);
    // The refused record is not turned into a comment, so it is there for another import.
    EXPECT_EQ(testsupport::ReadFileBytes(refused), "ADD_NET \"n1\"\r\n");
}

// Variant records keep the case of their texts and name each missing argument.
TEST_F(EcoImportTest, VariantRecordsReachTheVariantOperations)
{
    // A null message stands for a successful import without a box, and a null applied text for an
    // operation that was not called.
    struct Case {
        const char* record;
        bool accept;
        const char* message;
        const char* applied;
    };
    // Records with a missing or surplus argument fail before the operation is reached. A refusal
    // differs from them: the operation was called and noted, and the message then carries the
    // names and the line.
    const Case cases[] = {
        {"RENAME_VARIANT \"Lite\" \"Basic\"", true, nullptr, "VariantRename(Lite,Basic)"},
        {"RENAME_VARIANT \"Lite\"", true, "Line 1: the record names no variant.", nullptr},
        {"VARIANT_EXCLUDE_COMP \"Lite\" \"r5\"", true, nullptr, "VariantExclude(Lite,r5)"},
        {"VARIANT_EXCLUDE_COMP \"Lite\"", true, "Line 1: the record names no component of the variant.", nullptr},
        {"VARIANT_EXCLUDE_COMP \"Lite\" \"R5\"", false,
         "The component R5 cannot be excluded from the variant Lite (line 1).", "VariantExclude(Lite,R5)"},
        {"VARIANT_COMP_ATTR \"Lite\" \"R5\" \"Value\"", true,
         "Line 1: the record gives no value for the attribute.", nullptr},
        {"VARIANT_COMP_ATTR \"Lite\" \"R5\" \"Value\" \"10k\" \"x\"", true,
         "Line 1: the record has an argument too many.", nullptr},
        {"VARIANT_COMP_ATTR \"Lite\" \"R5\" \"Value\" \"10k\"", true, nullptr, "VariantAttr(Lite,R5,Value,10k)"},
    };
    for (const Case& c : cases) {
        // Both values are left over from the row before, because all rows share the fixture's
        // manager.
        eco.accept = c.accept;
        eco.applied.clear();
        bool result = false;
        EXPECT_EQ(Import(Write(std::string(c.record) + "\r\n"), &result),
                  c.message ? Strings{c.message} : Strings{}) << c.record;
        EXPECT_EQ(result, c.message == nullptr) << c.record;
        EXPECT_EQ(eco.applied, c.applied ? Strings{c.applied} : Strings{}) << c.record;
    }
}

TEST_F(EcoImportTest, NetClassOperationsAnswerWhyTheyRefuse)
{
    NetClass* pwr = AddClass("PWR");
    AddClass("SIG");
    Net* vcc = AddNet("VCC");
    AddNet("GND");
    struct Case {
        int (*apply)(EcoMgr&);
        int answer;
    };
    // The rows form one sequence and depend on their order. CLK is added early and later renamed
    // to CLOCK; PWR cannot be deleted while it holds VCC, nor SIG while it is paired with PWR. The
    // last rows undo this and end with a delete of PWR that succeeds. Names match whatever their
    // case, and a pair is found with its classes in either order. A class name of 31 characters is
    // refused. Taking an unknown net out of a known class answers 0, as a success does.
    const Case cases[] = {
        {[](EcoMgr& m) { return m.ApplyNetClassAdd("PWR"); }, 55220},
        {[](EcoMgr& m) { return m.ApplyNetClassAdd("CLK"); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassAdd("A234567890123456789012345678901"); }, EcoMgr::kNameRefused},
        {[](EcoMgr& m) { return m.ApplyNetClassNetAdd("NONE", "VCC"); }, 55232},
        {[](EcoMgr& m) { return m.ApplyNetClassNetAdd("PWR", "NONE"); }, 55233},
        {[](EcoMgr& m) { return m.ApplyNetClassNetAdd("PWR", "VCC"); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassNetAdd("SIG", "VCC"); }, 55234},
        {[](EcoMgr& m) { return m.ApplyNetClassDelete("PWR"); }, 55221},
        {[](EcoMgr& m) { return m.ApplyNetClassDelete("NONE"); }, 55222},
        {[](EcoMgr& m) { return m.ApplyNetClassNetDelete("NONE", "VCC"); }, 55235},
        {[](EcoMgr& m) { return m.ApplyNetClassNetDelete("SIG", "VCC"); }, 55237},
        {[](EcoMgr& m) { return m.ApplyNetClassNetDelete("SIG", "NONE"); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassRename("NONE", "X"); }, 55225},
        {[](EcoMgr& m) { return m.ApplyNetClassRename("CLK", "sig"); }, 55224},
        {[](EcoMgr& m) { return m.ApplyNetClassRename("CLK", "clock"); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrAdd("NONE", "W", "1", nullptr, nullptr, nullptr); }, 55226},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrAdd("PWR", "W", "1", nullptr, nullptr, nullptr); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrAdd("PWR", "w", "2", nullptr, nullptr, nullptr); }, 55227},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrModify("NONE", "W", "1", nullptr, nullptr, nullptr); }, 55228},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrModify("PWR", "X", "1", nullptr, nullptr, nullptr); }, 55229},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrModify("PWR", "W", "5", nullptr, nullptr, nullptr); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrDelete("NONE", "W"); }, 55230},
        {[](EcoMgr& m) { return m.ApplyNetClassAttrDelete("PWR", "X"); }, 55231},
        {[](EcoMgr& m) { return m.ApplyClassToClassAdd("NONE", "SIG"); }, 55239},
        {[](EcoMgr& m) { return m.ApplyClassToClassAdd("PWR", "NONE"); }, 55240},
        {[](EcoMgr& m) { return m.ApplyClassToClassAdd("SIG", "PWR"); }, 0},
        {[](EcoMgr& m) { return m.ApplyClassToClassAdd("PWR", "SIG"); }, 55238},
        {[](EcoMgr& m) { return m.ApplyNetClassDelete("SIG"); }, 55223},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrAdd("PWR", "CLOCK", "G", "1", nullptr, nullptr, nullptr); },
         55244},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrAdd("PWR", "SIG", "G", "1", nullptr, nullptr, nullptr); }, 0},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrAdd("SIG", "PWR", "G", "1", nullptr, nullptr, nullptr); },
         55245},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrModify("NONE", "SIG", "G", "1", nullptr, nullptr, nullptr); },
         55246},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrModify("PWR", "SIG", "H", "1", nullptr, nullptr, nullptr); },
         55247},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrDelete("PWR", "CLOCK", "G"); }, 55248},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrDelete("PWR", "SIG", "H"); }, 55249},
        {[](EcoMgr& m) { return m.ApplyClassToClassAttrDelete("PWR", "SIG", "G"); }, 0},
        {[](EcoMgr& m) { return m.ApplyClassToClassDelete("NONE", "SIG"); }, 55242},
        {[](EcoMgr& m) { return m.ApplyClassToClassDelete("PWR", "NONE"); }, 55243},
        {[](EcoMgr& m) { return m.ApplyClassToClassDelete("PWR", "CLOCK"); }, 55241},
        {[](EcoMgr& m) { return m.ApplyClassToClassDelete("SIG", "PWR"); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassNetDelete("PWR", "VCC"); }, 0},
        {[](EcoMgr& m) { return m.ApplyNetClassDelete("PWR"); }, 0},
    };
    int row = 0;
    for (const Case& c : cases) {
        // The row number, counted from 0, is the only label for a failure, since a lambda cannot
        // be printed.
        EXPECT_EQ(c.apply(eco), c.answer) << "row " << row;
        ++row;
    }
    // VCC was taken out of PWR before the class was deleted, so the net refers to no class any
    // more.
    EXPECT_EQ(vcc->GetNetClassId(), 0);
    EXPECT_EQ(design.classMgr.FindByName("PWR"), nullptr);
    EXPECT_NE(design.classMgr.FindByName("CLOCK"), nullptr);
    EXPECT_EQ(design.classMgr.GetClassToClassCount(), 0);
    (void)pwr;
}

// Modify without the long form resets the further texts; the long form sets them.
TEST_F(EcoImportTest, AttributeRecordsSetTheFurtherTexts)
{
    AddClass("PWR");
    // The first record sets all texts of a class attribute. The other three work on one design
    // attribute: a short add, a change in the long form, and a short add that must clear what the
    // change set.
    const std::string path =
        Write("ADD_NET_CLASS_ATTR \"pwr\" \"w\" \"1\" \"=2*x\" \"Integer\" \"aux\"\r\n"
              "ADD_DESIGN_ATTR \"TITLE\" \"Board\"\r\nMODIFY_DESIGN_ATTR \"title\" \"Board 2\" \"f\" \"Integer\" \"s\"\r\n"
              "ADD_DESIGN_ATTR \"title\" \"Board 3\"\r\n");
    bool result = false;
    EXPECT_EQ(Import(path, &result), Strings{});
    EXPECT_TRUE(result);
    Attr* classAttr = design.classMgr.FindByName("PWR")->GetAttrs().FindByName("W");
    ASSERT_NE(classAttr, nullptr);
    EXPECT_EQ(std::string(classAttr->GetFormula().GetString()), "=2*x");
    EXPECT_EQ(classAttr->valueType, AttrReg::FindTypeCodeByName("Integer"));
    EXPECT_EQ(std::string(classAttr->GetAuxiliaryText().GetString()), "aux");

    // A second add of a design attribute changes it, in the short form.
    ASSERT_EQ(design.designAttrs.GetCount(), 1);
    Attr* title = design.designAttrs.FindByName("TITLE");
    AString value;
    title->GetValueString(&value);
    EXPECT_EQ(std::string(value.GetString()), "Board 3");
    // The formula "f" and the type Integer came from the modify record; their absence shows that
    // the short form resets them.
    EXPECT_EQ(std::string(title->GetFormula().GetString()), "");
    EXPECT_EQ(title->valueType, AttrReg::kNoType);
    EXPECT_EQ(title->GetVisibility(), 0);
}

TEST_F(EcoImportTest, ValueOnTwoLinesIsAppliedWithALineBreak)
{
    AddClass("PWR");
    const std::string path = Write("ADD_NET_CLASS_ATTR \"PWR\" \"NOTE\" \"one\r\ntwo\"\r\nADD_NET \"N\"\r\n");
    bool result = true;
    EXPECT_EQ(Import(path, &result), Strings{"The net N cannot be added (line 3)."});
    EXPECT_EQ(ClassAttr("PWR", "NOTE"), "one\r\ntwo");
    // Every line of the applied record is a comment, so that a second import does not
    // read its second line as a record of its own.
    EXPECT_EQ(testsupport::ReadFileBytes(path),
              ";ADD_NET_CLASS_ATTR \"PWR\" \"NOTE\" \"one\r\n;two\"\r\nADD_NET \"N\"\r\n");
    EXPECT_EQ(Import(path, &result), Strings{"The net N cannot be added (line 3)."});
}

// When the folder takes no new file the source is left exactly as it was, and nothing
// is applied.
TEST_F(EcoImportTest, SourceStaysWhenItCannotBeReplaced)
{
    // A file that does not exist is answered with false.
    EXPECT_FALSE(eco.ImportEcoFile(dir.File("missing.eco").c_str()));
    const std::string bytes = "ADD_NET_CLASS \"PWR\"\r\n";
    const std::string path = Write(bytes);
    // The folder refuses the new file, as a read-only one does for anybody but the superuser.
    const platform::ScopedWriteFault readOnlyFolder({"", EACCES, -1});
    bool result = true;
    // The failure is reported by the result alone, without a box. The record itself is valid, so
    // the empty class list below shows that nothing is applied unless the new file can be made.
    EXPECT_EQ(Import(path, &result), Strings{});
    EXPECT_FALSE(result);
    EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
    EXPECT_EQ(design.classMgr.GetCount(), 0);
}

TEST_F(EcoImportTest, WasIsImportRenamesAndGoesOnAfterAShortLine)
{
    eco.accept = true;
    const std::string bytes = "; header\nu1 u7\nsingle\nr2\tr9 more\n";
    const std::string path = Write(bytes, "board.was");
    // Stays in place for both imports of this test, so its list of boxes grows and the second
    // import is checked through the last entry.
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_TRUE(eco.ImportWasFile(path.c_str()));
    ASSERT_EQ(boxes.Boxes().size(), 1U);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Line 3: a Was/Is record needs the old and the new name.");
    EXPECT_EQ(eco.applied, (Strings{"WasIs(U1,U7)", "WasIs(R2,R9)"}));
    EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);

    // A refused rename ends the import.
    eco.accept = false;
    eco.applied.clear();
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_FALSE(eco.ImportWasFile(path.c_str()));
    EXPECT_EQ(boxes.Boxes().back().request.text, "The component U1 cannot be renamed to U7 (line 2).");
    // R2 is missing from the list: a line without a new name is passed over, but a refused rename
    // stops the import.
    EXPECT_EQ(eco.applied, Strings{"WasIs(U1,U7)"});
}

TEST_F(EcoImportTest, CommandChoosesTheImportByExtensionWithRecordingOff)
{
    ecotest::ScriptedDialogs dialogs;
    eco.EnableChangeEvents(true);
    // Recording is on before the import, so the test can tell whether the command suspends it and
    // turns it on again afterwards.
    eco.SetRecording(true, false);
    const std::string eco1 = Write("ADD_NET_CLASS \"PWR\"\r\n", "board.eco");
    dialogs.importPath = eco1;
    {
        // The inner block ends this set of scripted boxes before the second command gets its own.
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        EXPECT_TRUE(eco.ImportCommand());
        ASSERT_EQ(boxes.Boxes().size(), 1U);
        EXPECT_EQ(boxes.Boxes()[0].request.text, "The changes of the file were imported.");
    }
    EXPECT_NE(design.classMgr.FindByName("PWR"), nullptr);
    EXPECT_TRUE(eco.IsRecording());
    // The applied change was not recorded as a new one.
    EXPECT_FALSE(eco.HasEvents());
    EXPECT_EQ(design.drawCount, design.endDrawCount + (design.hasPort ? 0 : 1));

    // The next dialog opens on the file the last one chose.
    dialogs.importPath = dir.File("notes.txt");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    // The command answers true although nothing was imported; a dialog that is not confirmed gives
    // false, as checked below.
    EXPECT_TRUE(eco.ImportCommand());
    EXPECT_EQ(dialogs.shownPath, eco1);
    ASSERT_EQ(boxes.Boxes().size(), 1U);
    EXPECT_EQ(boxes.Boxes()[0].request.text, dir.File("notes.txt") + " is neither an ECO file (.ECO) nor a Was/Is file (.WAS).");

    dialogs.confirmImport = false;
    EXPECT_FALSE(eco.ImportCommand());
}

}  // namespace

namespace {

// What a design holds of net classes, pairs and design attributes, in a sorted text
// form two designs can be compared by.
std::map<std::string, std::string> StateOf(ImportDesign& design)
{
    // Only the keys are sorted. Nets and attributes keep the order in which the design lists them,
    // so a different order makes two states unequal.
    std::map<std::string, std::string> state;
    // Gives name=value, formula, type code and auxiliary text with bars between them, so a
    // difference in any one of them shows in the comparison.
    const auto attrText = [](const Attr& attr) {
        AString name;
        AString value;
        attr.GetNameString(&name);
        attr.GetValueString(&value);
        return std::string(name.GetString()) + "=" + value.GetString() + "|" + attr.GetFormula().GetString() + "|" +
               std::to_string(attr.valueType) + "|" + attr.GetAuxiliaryText().GetString();
    };
    // The manager itself holds the position of this walk, so the body must not start another walk
    // over the same manager.
    for (auto* item = static_cast<NetClass*>(design.classMgr.GetFirst()); item;
         item = static_cast<NetClass*>(design.classMgr.GetNext())) {
        char name[64] = "";
        item->GetName(name, sizeof name, 0);
        std::string members;
        std::vector<Net*> nets;
        item->GetNetVector(&nets);
        for (Net* net : nets) {
            char netName[64] = "";
            net->GetName(netName, sizeof netName, 0);
            members += std::string(netName) + " ";
        }
        // A class without nets still gets an entry, with empty text. The attribute entry below
        // exists only for a class that has attributes.
        state[std::string("class ") + name] = members;
        for (const Attr* attr : item->GetAttrs().Items())
            state[std::string("class ") + name + " attr"] += attrText(*attr) + ";";
    }
    for (int i = 0; i < design.classMgr.GetClassToClassCount(); ++i) {
        ClassToClassRule& pair = design.classMgr.GetClassToClassAt(i);
        // Built from names and not from ids, so two designs may number their classes differently
        // and still compare equal.
        const std::string key = std::string("pair ") + design.classMgr.GetNameStringById(pair.firstId).GetString() +
                                "/" + design.classMgr.GetNameStringById(pair.secondId).GetString();
        // Creates the entry even for a pair without attributes, so the pair itself takes part in
        // the comparison.
        state[key] = "";
        for (const Attr* attr : pair.attributes->Items())
            state[key] += attrText(*attr) + ";";
    }
    for (const Attr* attr : design.designAttrs.Items())
        state["design attr"] += attrText(*attr) + ";";
    return state;
}

// Changes recorded in one design, exported to an ECO file and imported into a fresh
// design leave that design with the same net classes, pairs and attributes; the file
// then holds only comments, and a second import changes nothing.
TEST_F(EcoImportTest, ExportedChangesImportIntoAFreshDesign)
{
    // The nets are made before recording starts, so they are not among the recorded changes; the
    // fresh design gets its own nets of the same names further down.
    AddNet("VCC");
    AddNet("GND");
    AddNet("CLK1");
    eco.EnableChangeEvents(true);
    eco.SetRecording(true, false);

    NetClass* pwr = AddClass("PWR");
    NetClass* sig = AddClass("SIG");
    NetClass* old = AddClass("OLD");
    ASSERT_TRUE(pwr->AddNet(design.netMgr.FindByName("VCC")));
    ASSERT_TRUE(pwr->AddNet(design.netMgr.FindByName("GND")));
    ASSERT_TRUE(old->AddNet(design.netMgr.FindByName("CLK1")));
    // The class is created and given its net under the old name, so the import must apply the
    // records in order to end with CLK holding CLK1.
    ASSERT_TRUE(design.classMgr.RenameNetClass(old, "CLK"));

    Attr* width = Attr::AttrWithStyle(0);
    ASSERT_TRUE(width->SetName("WIDTH") && width->SetValue("12"));
    pwr->GetAttrs().Add(width);
    // The attribute is put into the class first and then recorded by a call of its own.
    ASSERT_TRUE(eco.RecordNetClassAttrAdd("PWR", width, false));
    // A plain attribute with a formula takes the long form with an empty type name.
    Attr* formula = Attr::AttrWithStyle(0);
    ASSERT_TRUE(formula->SetName("DELAY") && formula->SetValue("3"));
    formula->SetFormula("x+1");
    formula->SetValueType(AttrReg::kNoType);
    sig->GetAttrs().Add(formula);
    ASSERT_TRUE(eco.RecordNetClassAttrAdd("SIG", formula, false));
    // The longest texts an attribute holds, a value on two lines and a typed one.
    Attr* note = Attr::AttrWithStyle(0);
    // 1990 letters, the line break and "end" make 1995 characters. With the formula and the
    // auxiliary text of 2000 each, the record carries 5995 characters of attribute text.
    ASSERT_TRUE(note->SetName("NOTE") && note->SetValue((std::string(1990, 'v') + "\r\nend").c_str()));
    note->SetFormula(std::string(2000, 'f').c_str());
    note->SetValueType(AttrReg::FindTypeCodeByName("Integer"));
    note->SetAuxiliaryText(std::string(2000, 'a').c_str());
    design.designAttrs.Add(note);
    ASSERT_TRUE(eco.RecordDesignAttrAdd(note, false));

    Attr* gap = Attr::AttrWithStyle(0);
    ASSERT_TRUE(gap->SetName("GAP") && gap->SetValue("8"));
    VaskoSList gapList;
    gapList.Add(gap);
    ASSERT_TRUE(design.classMgr.AddClassToClass(sig, pwr, &gapList, nullptr));
    // The list is emptied and the attribute deleted once the pair exists. The state is read after
    // that, so the pair must hold an attribute of its own.
    gapList.Truncate(nullptr);
    delete gap;
    ASSERT_TRUE(eco.HasEvents());
    // Pending observer events are delivered before the state is taken and the file is written.
    design.observers.FlushEvents();
    const std::map<std::string, std::string> recorded = StateOf(design);

    const std::string path = dir.File("board.eco");
    {
        ecotest::ScriptedDialogs dialogs;
        dialogs.savePath = path;
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        ASSERT_TRUE(eco.ExportEcoFile());
    }
    // A successful export leaves no recorded changes waiting.
    EXPECT_FALSE(eco.HasEvents());
    // The design attribute's record is longer than 5000 characters and still one line.
    const std::string written = testsupport::ReadFileBytes(path);
    EXPECT_NE(written.find("ADD_DESIGN_ATTR \"NOTE\" \"" + std::string(1990, 'v') + "\r\nend\" \""), std::string::npos);

    std::map<std::string, std::string> imported;
    {
        // Declared before the design that points to it, so the design is destroyed first.
        // Host-level records stay refused here, which is why the file must not contain any.
        ImportEcoMgr freshEco;
        ASSERT_TRUE(freshEco.InitKeywords());
        ImportDesign fresh;
        fresh.ecoMgr = &freshEco;
        Net* nets[] = {fresh.netMgr.CreateNet(), fresh.netMgr.CreateNet(), fresh.netMgr.CreateNet()};
        const char* names[] = {"VCC", "GND", "CLK1"};
        // Gives the nets ids 1 to 3 and their names before they are added, to match the nets the
        // recorded classes refer to by name.
        for (int i = 0; i < 3; ++i) {
            nets[i]->id = static_cast<short>(i + 1);
            ASSERT_TRUE(nets[i]->SetName(names[i]));
            ASSERT_TRUE(fresh.netMgr.Add(nets[i]));
        }
        EXPECT_TRUE(freshEco.ImportEcoFile(path.c_str()));
        // Copied into the outer map because the fresh design is gone at the end of this block.
        imported = StateOf(fresh);

        // Every record is a comment now: a second import applies nothing.
        const std::string rewritten = testsupport::ReadFileBytes(path);
        EXPECT_TRUE(freshEco.ImportEcoFile(path.c_str()));
        EXPECT_EQ(StateOf(fresh), imported);
        EXPECT_EQ(testsupport::ReadFileBytes(path), rewritten);
        fresh.ecoMgr = nullptr;
    }
    // Makes the fixture's design the active one again once the fresh design has been destroyed.
    testsupport::SetActiveDesign(&design);
    EXPECT_EQ(imported, recorded);
    // Three classes, attribute entries for PWR and SIG, one pair and the design attributes make
    // seven. The count keeps the comparison above from passing on two designs that are both nearly
    // empty.
    EXPECT_EQ(recorded.size(), 7U);
}

// What the reader could not read back the same is refused when it is written.
TEST_F(EcoImportTest, WriterRefusesTextsTheReaderWouldReadOtherwise)
{
    struct Case {
        const char* what;
        std::function<bool(EcoMgr&)> record;
    };
    // Each text would come back changed: the quote would end the name after N, "U-1" with pin 3
    // would split into U and 1-3, and pin "A 2" would be cut to A.
    const Case cases[] = {
        {"quote in a name", [](EcoMgr& m) { return m.RecordNetAdd("N\"1", false); }},
        {"hyphen in a component", [](EcoMgr& m) { return m.RecordNetNodeAdd("N1", "U-1", "3", false); }},
        {"blank in a pin", [](EcoMgr& m) { return m.RecordPinSwap("U1", "1", "U2", "A 2", false); }},
    };
    eco.EnableChangeEvents(true);
    eco.SetRecording(true, false);
    for (const Case& c : cases) {
        // Recording accepts these texts; the refusal comes when the file is written.
        ASSERT_TRUE(c.record(eco)) << c.what;
        const std::string path = dir.File("refused.eco");
        EXPECT_FALSE(eco.WriteEcoFile(path.c_str(), "")) << c.what;
        // The refused change is still recorded after the failed write and would make the next row
        // fail for the wrong reason.
        eco.DeleteAllEvents();
        design.observers.FlushEvents();
    }
    // A component name that starts with hyphens reads back whole.
    ASSERT_TRUE(eco.RecordNetNodeAdd("N1", "-U1", "3", false));
    EXPECT_TRUE(eco.WriteEcoFile(dir.File("fine.eco").c_str(), ""));
}

}  // namespace
