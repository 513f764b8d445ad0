// The constraint reports of one small design, in text and in data form, against files
// typed in by hand.
#include "QEN/app/ClassToClassReportGenerator.h"
#include "QEN/app/ConstraintDomainReportGenerator.h"
#include "QEN/app/NetClassesReportGenerator.h"
#include "QEN/app/PrecedenceLevelReportGenerator.h"
#include "QEN/app/QenReportsDlg.h"
#include "QEN/app/tests/DesignFixture.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/ReportPrinter.h"
#include "cmn/framework/AFileDialog.h"
#include "cmn/framework/DesktopOpen.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "QEN/hostlink/Partition.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using qenapptest::DesignFixture;

Attr* MakeAttr(const char* name, const char* value, const char* formula = "", const char* comment = "")
{
    Attr* attr = Attr::AttrWithStyle(0);
    attr->SetName(name);
    attr->SetValue(value);
    attr->SetFormula(formula);
    attr->SetAuxiliaryText(comment);
    return attr;
}

// The rule of a heading: as many dashes as the text form's page width, and the empty line
// the writer leaves after a line that fills the width.
const std::string kRule = std::string(72, '-') + "\r\n\r\n";

class ReportsTest : public DesignFixture {
protected:
    ReportsTest()
    {
        basePath = platform::ToWindowsPath(temp.File("board.pcb"));
        // Every report run sets the writer's shared options anew; start from the defaults.
        RptWritr::pageLength = RptWritr::kDefaultPageLength;
        RptWritr::printHeaderText = RptWritr::printFooterText = RptWritr::printTitle = RptWritr::printDatePage = true;
    }

    // The small design of every golden file.
    void Build()
    {
        design.GetAttrMgr()->Add(MakeAttr("Clearance", "10", "4+6"));
        design.GetAttrMgr()->Add(MakeAttr("NOTE", "first \"board\""));
        Layer(kTopLayer)->GetAttrs().Add(MakeAttr("Line To Line Clearance", "8"));

        Net* clk10 = AddNet("CLK10");
        Net* clk2 = AddNet("clk2");
        Net* clk1 = AddNet("CLK1");
        NetClass* cls10 = AddClass("CLS10");
        NetClass* cls9 = AddClass("CLS9");
        for (Net* net : {clk10, clk2, clk1})
            EXPECT_TRUE(cls9->AddNet(net));
        cls10->GetAttrs().Add(MakeAttr("Clearance", "12"));
        cls9->GetAttrs().Add(MakeAttr("Clearance", "12", "2*6", "fast"));
        cls9->GetLayerRules().AddRule("TOP", MakeAttr("Line To Line Clearance", "6"));
        clk1->GetAttrMgr()->Add(MakeAttr("Net Clearance", "7"));
        clk1->GetLayerRules()->AddRule("TOP", MakeAttr("Net Via Clearance", "9"));
        NetClassMgr& classes = *design.GetNetClassMgr();
        EXPECT_TRUE(classes.AddClassToClass(cls10, cls9, nullptr, nullptr));
        classes.GetClassToClassAttrMgr("CLS10", "CLS9")->Add(MakeAttr("Pad To Pad Clearance", "5"));

        AddRoom("ROOM1")->GetAttributes()->Add(MakeAttr("Room Clearance", "20"));
        CompInstance* u1 = AddInstance("U1");
        AddInstance("R2");
        u1->GetAttributes().Add(MakeAttr("Placement Priority", "1"));
        u1->GetAttributes().Add(MakeAttr("Pad Width", "", "", "check"));
        AddPartition("P10", {"U1"});
        AddPartition("P2", {"R2"});
    }

    void AddPartition(const char* name, const std::vector<const char*>& members)
    {
        PartitionMgr& partitions = design.GetPartitionMgr();
        auto* partition = new Partition(name, static_cast<short>(partitions.GetFreeId()));
        EXPECT_TRUE(partitions.Add(partition));
        for (const char* m : members)
            partition->AddMember(m);
    }

    // Plain pages: no title, header, footer or date, no paging.
    static void TextOptions(QenReportsGenerator& report)
    {
        report.SetPageLength(0);
        report.SetPrintDate(false);
        report.NoFooter();
        report.NoHeader();
    }

    // Runs the report to a file only and answers the file's bytes.
    std::string RunToFile(QenReportsGenerator& report, bool dataForm, const char* suffix)
    {
        report.SetOutputMode(QenReportsGenerator::kFileOnly);
        report.SetBasePath(basePath.c_str());
        if (dataForm)
            report.UseDataFormat();
        else
            TextOptions(report);
        EXPECT_TRUE(report.Run());
        return testsupport::ReadFileBytes(temp.File(std::string("board") + suffix));
    }

    template <class Report>
    std::string Text(const char* suffix)
    {
        Report report;
        return RunToFile(report, false, suffix);
    }
    template <class Report>
    std::string Data(const char* suffix)
    {
        Report report;
        return RunToFile(report, true, suffix);
    }

    testsupport::TempDir temp;
    std::string basePath;
};

TEST_F(ReportsTest, ClassToClassReportInBothForms)
{
    Build();
    EXPECT_EQ(Text<ClassToClassReportGenerator>("_c2c.rpt"),
              "Class to Class: CLS10 CLS9\r\n"
              "    Pad To Pad Clearance: 5\r\n"
              "\r\n");
    EXPECT_EQ(Data<ClassToClassReportGenerator>("_c2c.rpt"),
              "Net Class,Net Class,Attribute,Formula,Value,Comment\r\n"
              "\"CLS10\",\"CLS9\",\"Pad To Pad Clearance\",,\"5\",\r\n");
}

TEST_F(ReportsTest, NetClassAndPartitionReportsInBothForms)
{
    Build();
    EXPECT_EQ(Text<NetClassesReportGenerator>("_netclasses.rpt"),
              "Net Classes: CLS9\r\n"
              "    CLK1\r\n"
              "    CLK2\r\n"
              "    CLK10\r\n"
              "\r\n"
              "Net Classes: CLS10\r\n"
              "\r\n");
    EXPECT_EQ(Data<NetClassesReportGenerator>("_netclasses.rpt"),
              "Net Classes,Nets\r\n"
              "\"CLS9\",\"CLK1\"\r\n"
              "\"CLS9\",\"CLK2\"\r\n"
              "\"CLS9\",\"CLK10\"\r\n"
              "\"CLS10\",\r\n");
    EXPECT_EQ(Text<PartitionsReportGenerator>("_partitions.rpt"),
              "Partition: P2\r\n"
              "    R2\r\n"
              "\r\n"
              "Partition: P10\r\n"
              "    U1\r\n"
              "\r\n");
    EXPECT_EQ(Data<PartitionsReportGenerator>("_partitions.rpt"),
              "Partition,Component\r\n"
              "\"P2\",\"R2\"\r\n"
              "\"P10\",\"U1\"\r\n");
}

TEST_F(ReportsTest, ConstraintDomainReportInBothForms)
{
    Build();
    EXPECT_EQ(Text<ConstraintDomainReportGenerator>("_domains.rpt"),
              "Net Class Rules\r\n" + kRule +
              "        Clearance\r\n"
              "            Design\r\n"
              "                 4+6=10\r\n"
              "            Net Classes\r\n"
              "                CLS9: 2*6=12; fast\r\n"
              "                CLS10: 12\r\n"
              "\r\n"
              "        Line To Line Clearance\r\n"
              "            Layers\r\n"
              "                Top: 8\r\n"
              "            Net Classes\r\n"
              "                CLS9 TOP: 6\r\n"
              "\r\n"
              "        Pad To Pad Clearance\r\n"
              "            Class to Class\r\n"
              "                CLS10 CLS9: 5\r\n"
              "\r\n"
              "        Placement Priority\r\n"
              "            Components\r\n"
              "                U1: 1\r\n"
              "\r\n"
              "\fNet Rules\r\n" + kRule +
              "        Net Clearance\r\n"
              "            Nets\r\n"
              "                CLK1: 7\r\n"
              "\r\n"
              "        Net Via Clearance\r\n"
              "            Nets\r\n"
              "                CLK1 TOP: 9\r\n"
              "\r\n"
              "\fComponent Rules\r\n" + kRule +
              "        Placement Priority\r\n"
              "            Components\r\n"
              "                U1: 1\r\n"
              "\r\n"
              "        Room Clearance\r\n"
              "            Rooms\r\n"
              "                ROOM1: 20\r\n"
              "\r\n"
              "\fPad Rules\r\n" + kRule +
              "        Pad Width\r\n"
              "            Components\r\n"
              "                U1: ; check\r\n"
              "\r\n");
    EXPECT_EQ(Data<ConstraintDomainReportGenerator>("_domains.rpt"),
              "Section,Attribute,Domain,Object,Formula,Value,Comment\r\n"
              "\"Net Class Rules\",\"Clearance\",\"Design\",,\"4+6\",\"10\",\r\n"
              "\"Net Class Rules\",\"Clearance\",\"Net Classes\",\"CLS9\",\"2*6\",\"12\",\"fast\"\r\n"
              "\"Net Class Rules\",\"Clearance\",\"Net Classes\",\"CLS10\",,\"12\",\r\n"
              "\"Net Class Rules\",\"Line To Line Clearance\",\"Layers\",\"Top\",,\"8\",\r\n"
              "\"Net Class Rules\",\"Line To Line Clearance\",\"Net Classes\",\"CLS9 TOP\",,\"6\",\r\n"
              "\"Net Class Rules\",\"Pad To Pad Clearance\",\"Class to Class\",\"CLS10 CLS9\",,\"5\",\r\n"
              "\"Net Class Rules\",\"Placement Priority\",\"Components\",\"U1\",,\"1\",\r\n"
              "\"Net Rules\",\"Net Clearance\",\"Nets\",\"CLK1\",,\"7\",\r\n"
              "\"Net Rules\",\"Net Via Clearance\",\"Nets\",\"CLK1 TOP\",,\"9\",\r\n"
              "\"Component Rules\",\"Placement Priority\",\"Components\",\"U1\",,\"1\",\r\n"
              "\"Component Rules\",\"Room Clearance\",\"Rooms\",\"ROOM1\",,\"20\",\r\n"
              "\"Pad Rules\",\"Pad Width\",\"Components\",\"U1\",,,\"check\"\r\n");
}

TEST_F(ReportsTest, PrecedenceLevelReportInBothForms)
{
    Build();
    EXPECT_EQ(Text<PrecedenceLevelReportGenerator>("_levels.rpt"),
              "Design\r\n" + kRule +
              "    Clearance: 4+6=10\r\n"
              "    NOTE: first \"board\"\r\n"
              "\r\n"
              "\fLayers\r\n" + kRule +
              "    Top\r\n"
              "        Line To Line Clearance: 8\r\n"
              "\r\n"
              "\fNet Classes\r\n" + kRule +
              "    CLS9\r\n"
              "        Clearance: 2*6=12; fast\r\n"
              "\r\n"
              "            Layers\r\n"
              "                TOP\r\n"
              "                    Line To Line Clearance: 6\r\n"
              "\r\n"
              "    CLS10\r\n"
              "        Clearance: 12\r\n"
              "\r\n"
              "\fNets\r\n" + kRule +
              "    CLK1\r\n"
              "        Net Clearance: 7\r\n"
              "\r\n"
              "            Layers\r\n"
              "                TOP\r\n"
              "                    Net Via Clearance: 9\r\n"
              "\r\n"
              "\fClass to Class\r\n" + kRule +
              "    CLS10 CLS9\r\n"
              "        Pad To Pad Clearance: 5\r\n"
              "\r\n"
              "\fRooms\r\n" + kRule +
              "    ROOM1\r\n"
              "        Room Clearance: 20\r\n"
              "\r\n"
              "\fComponents\r\n" + kRule +
              "    U1\r\n"
              "        Pad Width: ; check\r\n"
              "        Placement Priority: 1\r\n"
              "\r\n");
    EXPECT_EQ(Data<PrecedenceLevelReportGenerator>("_levels.rpt"),
              "Domain,Object,Attribute,Formula,Value,Comment\r\n"
              "\"Design\",,\"Clearance\",\"4+6\",\"10\",\r\n"
              "\"Design\",,\"NOTE\",,\"first \"\"board\"\"\",\r\n"
              "\"Layers\",\"Top\",\"Line To Line Clearance\",,\"8\",\r\n"
              "\"Net Classes\",\"CLS9\",\"Clearance\",\"2*6\",\"12\",\"fast\"\r\n"
              "\"Net Classes Layers\",\"CLS9\",\"TOP\",\"Line To Line Clearance\",,\"6\",\r\n"
              "\"Net Classes\",\"CLS10\",\"Clearance\",,\"12\",\r\n"
              "\"Nets\",\"CLK1\",\"Net Clearance\",,\"7\",\r\n"
              "\"Nets Layers\",\"CLK1\",\"TOP\",\"Net Via Clearance\",,\"9\",\r\n"
              "\"Class to Class\",\"CLS10 CLS9\",\"Pad To Pad Clearance\",,\"5\",\r\n"
              "\"Rooms\",\"ROOM1\",\"Room Clearance\",,\"20\",\r\n"
              "\"Components\",\"U1\",\"Pad Width\",,,\"check\"\r\n"
              "\"Components\",\"U1\",\"Placement Priority\",,\"1\",\r\n");
}

// Excluded attributes (the primary ones, the partition attribute) are never rows: a pair
// with only such rules keeps its heading, a class with only such attributes but with layer
// rules is still listed with its layers, and a partition lists a member named twice twice.
TEST_F(ReportsTest, ExcludedAttributesLeaveTheirOwnersHeadingsOnly)
{
    NetClass* a = AddClass("A");
    NetClass* b = AddClass("B");
    a->GetAttrs().Add(MakeAttr("Value", "10k"));
    a->GetLayerRules().AddRule("TOP", MakeAttr("Partition", "P1"));
    NetClassMgr& classes = *design.GetNetClassMgr();
    EXPECT_TRUE(classes.AddClassToClass(a, b, nullptr, nullptr));
    classes.GetClassToClassAttrMgr("A", "B")->Add(MakeAttr("RefDes", "U9"));
    AddInstance("R1");
    auto* partition = new Partition("P1", static_cast<short>(design.GetPartitionMgr().GetFreeId()));
    EXPECT_TRUE(design.GetPartitionMgr().Add(partition));
    partition->SetMembers({"R1", "R1"});

    EXPECT_EQ(Text<ClassToClassReportGenerator>("_c2c.rpt"), "Class to Class: A B\r\n\r\n");
    EXPECT_EQ(Data<ClassToClassReportGenerator>("_c2c.rpt"), "Net Class,Net Class,Attribute,Formula,Value,Comment\r\n");
    EXPECT_EQ(Text<PrecedenceLevelReportGenerator>("_levels.rpt"),
              "Net Classes\r\n" + kRule +
              "    A\r\n"
              "            Layers\r\n"
              "                TOP\r\n");
    EXPECT_EQ(Text<PartitionsReportGenerator>("_partitions.rpt"), "Partition: P1\r\n    R1\r\n    R1\r\n\r\n");
}

// The text form knows a design constraint by one text and the data form by another; they
// must be the same.
TEST_F(ReportsTest, BothFormsKnowTheDesignByTheSameText)
{
    EXPECT_EQ(QenReportsGenerator::Text(ConstraintDomainReportGenerator::kDesignTextId),
              QenReportsGenerator::Text(21088));
}

TEST_F(ReportsTest, AnEmptyDesignGivesEachReportsNoRowsTextOrItsHeaderLine)
{
    struct Case {
        std::unique_ptr<QenReportsGenerator> (*make)();
        const char* suffix;
        const char* text;
        const char* data;
    };
    const Case cases[] = {
        {[] { return std::unique_ptr<QenReportsGenerator>(new ClassToClassReportGenerator); }, "_c2c.rpt",
         "    The design has no class to class rules.\r\n", "Net Class,Net Class,Attribute,Formula,Value,Comment\r\n"},
        {[] { return std::unique_ptr<QenReportsGenerator>(new NetClassesReportGenerator); }, "_netclasses.rpt",
         "    The design has no net classes.\r\n", "Net Classes,Nets\r\n"},
        {[] { return std::unique_ptr<QenReportsGenerator>(new PartitionsReportGenerator); }, "_partitions.rpt",
         "    The design has no partitions.\r\n", "Partition,Component\r\n"},
        {[] { return std::unique_ptr<QenReportsGenerator>(new PrecedenceLevelReportGenerator); }, "_levels.rpt",
         "    The design has no constraints.\r\n", "Domain,Object,Attribute,Formula,Value,Comment\r\n"},
        {[] { return std::unique_ptr<QenReportsGenerator>(new ConstraintDomainReportGenerator); }, "_domains.rpt",
         "    The design has no constraints of the registered kinds.\r\n",
         "Section,Attribute,Domain,Object,Formula,Value,Comment\r\n"},
    };
    for (const Case& c : cases) {
        // A user attribute is a constraint, but of no registered kind.
        if (std::string(c.suffix) == "_domains.rpt")
            design.GetAttrMgr()->Add(MakeAttr("MYATTR", "1"));
        EXPECT_EQ(RunToFile(*c.make(), false, c.suffix), c.text) << c.suffix;
        EXPECT_EQ(RunToFile(*c.make(), true, c.suffix), c.data) << c.suffix;
    }
}

TEST_F(ReportsTest, TheTitleEndsWithTheFileNameAtTheRightMarginAndPagesBreak)
{
    Build();
    ClassToClassReportGenerator report;
    report.SetOutputMode(QenReportsGenerator::kFileOnly);
    report.SetBasePath(basePath.c_str());
    report.SetPageLength(0);
    report.SetPrintDate(false);
    report.NoFooter();
    report.SetHeaderText("ACME");
    ASSERT_TRUE(report.Run());
    const std::string heading = "QEN Class to Class Report";
    const std::string title = heading + std::string(72 - heading.size() - 9, ' ') + "board.pcb";
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("board_c2c.rpt")),
              title + "\r\n"
              "\r\n" + std::string(33, ' ') + "ACME\r\n"
              "\r\n" + std::string(70, '=') + "\r\n"
              "\r\n"
              "Class to Class: CLS10 CLS9\r\n"
              "    Pad To Pad Clearance: 5\r\n"
              "\r\n");
}

TEST_F(ReportsTest, AFixedPageLengthStartsEachLevelOnANewPageWithItsHeader)
{
    Build();
    PrecedenceLevelReportGenerator report;
    report.SetOutputMode(QenReportsGenerator::kFileOnly);
    report.SetBasePath(basePath.c_str());
    report.SetPageLength(30);
    report.SetPrintDate(false);
    report.NoFooter();
    report.SetHeaderText("ACME");
    ASSERT_TRUE(report.Run());
    const std::string file = testsupport::ReadFileBytes(temp.File("board_levels.rpt"));
    // Seven levels: seven pages, each opened by the title.
    std::size_t pages = 0;
    std::size_t titles = 0;
    for (std::size_t at = 0; (at = file.find('\f', at)) != std::string::npos; ++at)
        ++pages;
    for (std::size_t at = 0; (at = file.find("QEN Precedence Level Report", at)) != std::string::npos; ++at)
        ++titles;
    EXPECT_EQ(pages, 6u);
    EXPECT_EQ(titles, 7u);
    EXPECT_NE(file.find("\fQEN Precedence Level Report"), std::string::npos);
}

TEST_F(ReportsTest, TheFileIsTheBasePathWithoutItsExtensionAndTheSuffix)
{
    ClassToClassReportGenerator report;
    report.SetOutputMode(QenReportsGenerator::kFileOnly);
    report.SetBasePath(platform::ToWindowsPath(temp.File("jobs.v2.pcb")).c_str());
    report.UseDataFormat();
    EXPECT_TRUE(report.Run());
    EXPECT_TRUE(std::filesystem::exists(temp.File("jobs.v2_c2c.rpt")));
}

// A name too long to open is refused with a message, never shortened into another file.
TEST_F(ReportsTest, ATooLongPathIsRefusedWithAMessage)
{
    const std::string longName = std::string(QenReportsGenerator::kMaxPathLength, 'a');
    const std::string base = platform::ToWindowsPath(temp.File(longName + ".pcb"));
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    ClassToClassReportGenerator report;
    report.SetOutputMode(QenReportsGenerator::kFileOnly);
    report.SetBasePath(base.c_str());
    report.UseDataFormat();
    EXPECT_FALSE(report.Run());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("too long"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

// A record longer than the data form's width stays one line; quotes in fields are doubled.
TEST_F(ReportsTest, DataRecordsAreNeverWrapped)
{
    const std::string longValue(500, 'x');
    design.GetAttrMgr()->Add(MakeAttr("Clearance", longValue.c_str(), "", "say \"hi\", twice"));
    EXPECT_EQ(Data<PrecedenceLevelReportGenerator>("_levels.rpt"),
              "Domain,Object,Attribute,Formula,Value,Comment\r\n"
              "\"Design\",,\"Clearance\",,\"" + longValue + "\",\"say \"\"hi\"\", twice\"\r\n");
}

// Text form: a line longer than the page width goes on, indented alike, on the next line.
TEST_F(ReportsTest, LongTextLinesWrapAtThePageWidth)
{
    design.GetAttrMgr()->Add(MakeAttr("Clearance", std::string(70, '7').c_str()));
    const std::string file = Text<PrecedenceLevelReportGenerator>("_levels.rpt");
    const std::string row = "Clearance: " + std::string(70, '7');
    EXPECT_EQ(file, "Design\r\n" + kRule + "    " + row.substr(0, 68) + "\r\n    " + row.substr(68) + "\r\n\r\n");
}

class RecordingPrinter : public ReportPrinter {
public:
    static inline std::string printed;
    bool Open() override { return open = true; }
    bool PrintText(const char* text) override
    {
        printed += text;
        return true;
    }
    bool PutChar(char c) override
    {
        printed += c;
        return true;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool open = false;
};

TEST_F(ReportsTest, PrintingSendsTheReportToThePrinterAndAnswersFalse)
{
    Build();
    RecordingPrinter::printed.clear();
    ReportPrinter::maker = [] { return std::unique_ptr<ReportPrinter>(new RecordingPrinter); };
    ClassToClassReportGenerator report;
    report.SetBasePath(basePath.c_str());
    report.SetOutputMode(QenReportsGenerator::kPrinter);
    TextOptions(report);
    EXPECT_FALSE(report.Run());
    ReportPrinter::maker = nullptr;
    EXPECT_EQ(RecordingPrinter::printed, "Class to Class: CLS10 CLS9\n    Pad To Pad Clearance: 5\n\n");
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

TEST_F(ReportsTest, RowsSortNaturallyIgnoringCaseAndDomainGroupsByCharacterOrder)
{
    QenReportsGenerator::RowList rows = {"R10", "r2", "R1"};
    QenReportsGenerator::SortRows(rows);
    EXPECT_EQ(rows, (QenReportsGenerator::RowList {"R1", "r2", "R10"}));

    ConstraintDomainReportGenerator::KindList list;
    for (const char* name : {"W9", "w10", "W9", "A1"}) {
        Constraint c;
        c.Attribute().SetName(14525, name);
        c.SetObjectName(std::string(name) + "#" + std::to_string(list.size()));
        ConstraintDomainReportGenerator::InsertByAttrName(list, c);
    }
    std::vector<std::string> order;
    for (const Constraint& c : list)
        order.push_back(c.GetObjectName());
    EXPECT_EQ(order, (std::vector<std::string> {"A1#3", "w10#1", "W9#0", "W9#2"}));
}

TEST_F(ReportsTest, AttributeRowsInBothForms)
{
    struct Case {
        const char* formula;
        const char* value;
        const char* comment;
        const char* text;
        const char* data;
    };
    const Case cases[] = {
        {"2*W1", "10", "", "W: 2*W1=10\n", "\"W\",\"2*W1\",\"10\",\n"},
        {"", "10", "", "W: 10\n", "\"W\",,\"10\",\n"},
        {"2*W1", "", "", "W: 2*W1\n", "\"W\",\"2*W1\",,\n"},
        {"", "", "note", "W: ; note\n", "\"W\",,,\"note\"\n"},
    };
    ClassToClassReportGenerator report;
    for (const Case& c : cases) {
        std::unique_ptr<Attr> attr(MakeAttr("W", c.value, c.formula, c.comment));
        EXPECT_EQ(std::string(QenReportsGenerator::FormatTextRow(*attr).GetString()), c.text);
        EXPECT_EQ(std::string(report.FormatCsvRow(*attr).GetString()), c.data);
    }
}

// --- the reports dialog ---

class ReportsDlgTest : public ReportsTest {
protected:
    using Input = framework::DialogInput;

    ReportsDlgTest()
    {
        EXPECT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
        SetIniFile(&ini);
        config.InitTables();
        SetConfigMgr(&config);
    }
    ~ReportsDlgTest() override
    {
        SetConfigMgr(nullptr);
        SetIniFile(nullptr);
        ReportPrinter::maker = nullptr;
    }

    // Runs the dialog with the script; answers its result.
    int Run(framework::ScriptedModalDriver::Script script)
    {
        framework::ScriptedModalDriver driver;
        driver.Then(std::move(script));
        QenReportsDlg dialog(nullptr);
        return dialog.RunModal();
    }

    std::string Stored(const char* key)
    {
        char value[128] = {};
        ini.GetString(key, value, sizeof value, "(none)");
        return value;
    }

    IniFile ini;
    ConfigMgr config;
};

TEST_F(ReportsDlgTest, ControlsFollowTheFormAndTheirCheckBoxes)
{
    Run([](Input& in) {
        ADialog& d = in.Dialog();
        const int pageControls[] = {QenReportsDlg::kHeaderOn, QenReportsDlg::kFooterOn, QenReportsDlg::kPageLengthOn,
                                    QenReportsDlg::kDateOn};
        EXPECT_EQ(d.IsButtonChecked(QenReportsDlg::kTextForm), 1);
        EXPECT_EQ(d.IsButtonChecked(QenReportsDlg::kFileAndViewer), 1);
        EXPECT_FALSE(d.IsItemEnabled(QenReportsDlg::kGenerate)) << "no report is chosen";
        for (int id : pageControls)
            EXPECT_TRUE(d.IsItemEnabled(id)) << id;
        EXPECT_FALSE(d.IsItemEnabled(QenReportsDlg::kHeaderText));

        in.Click(QenReportsDlg::kPartitions);
        EXPECT_TRUE(d.IsItemEnabled(QenReportsDlg::kGenerate));
        in.Click(QenReportsDlg::kPartitions);
        EXPECT_FALSE(d.IsItemEnabled(QenReportsDlg::kGenerate));
        in.Click(QenReportsDlg::kConstraintDomains);
        EXPECT_TRUE(d.IsItemEnabled(QenReportsDlg::kGenerate));

        in.Click(QenReportsDlg::kHeaderOn);
        EXPECT_TRUE(d.IsItemEnabled(QenReportsDlg::kHeaderText));
        in.Click(QenReportsDlg::kDataForm);
        EXPECT_EQ(d.IsButtonChecked(QenReportsDlg::kTextForm), 0);
        for (int id : pageControls)
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        for (int id : {QenReportsDlg::kHeaderText, QenReportsDlg::kFooterText, QenReportsDlg::kPageLength})
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        EXPECT_TRUE(d.IsItemEnabled(QenReportsDlg::kGenerate));

        // Back to text: the check boxes again, each edit only when its box is on.
        in.Click(QenReportsDlg::kTextForm);
        for (int id : pageControls)
            EXPECT_TRUE(d.IsItemEnabled(id)) << id;
        EXPECT_TRUE(d.IsItemEnabled(QenReportsDlg::kHeaderText));
        EXPECT_FALSE(d.IsItemEnabled(QenReportsDlg::kFooterText));
        EXPECT_FALSE(d.IsItemEnabled(QenReportsDlg::kPageLength));
        in.PressEscape();
    });
}

// The proposed base name is one the reports can be written to: the design's folder where
// it exists here, else the current folder (a design of another machine, or never saved),
// named by its path on this system.
TEST_F(ReportsDlgTest, TheProposedBaseNameLiesInAFolderOfThisSystem)
{
    std::string current;
    ASSERT_TRUE(platform::GetCurrentDirectory(current));
    struct Case {
        std::string designPath;
        std::string shown;
    };
    const Case cases[] = {
        {platform::ToWindowsPath(temp.File("board.pcb")), temp.File("board")},
        {"C:\\no-such-folder-tirvo\\boards\\small.pcb", current + "/small"},
        {"", current + "/Untitled"},
    };
    for (const Case& c : cases) {
        design.SetPathName(c.designPath.c_str());
        Run([&](Input& in) {
            EXPECT_EQ(in.Dialog().GetItemTextString(QenReportsDlg::kBasePath), c.shown) << c.designPath;
            in.PressEscape();
        });
    }
    // What is proposed is where Generate writes.
    design.SetPathName("C:\\no-such-folder-tirvo\\boards\\small.pcb");
    const std::string kept = current;
    ASSERT_TRUE(platform::ChangeDirectory(temp.Path().c_str()));
    Run([&](Input& in) {
        in.Click(QenReportsDlg::kPartitions);
        in.Click(QenReportsDlg::kFileOnly);
        in.Click(QenReportsDlg::kGenerate);
        in.PressEscape();
    });
    EXPECT_TRUE(std::filesystem::exists(temp.File("small_partitions.rpt")));

    // Started from the root folder (as the desktop starts programs), the home folder is
    // proposed for a design whose folder is not here.
    testsupport::TempDir home;
    testsupport::EnvOverride homeVariable("HOME", home.Path());
    ASSERT_TRUE(platform::ChangeDirectory("/"));
    Run([&](Input& in) {
        EXPECT_EQ(in.Dialog().GetItemTextString(QenReportsDlg::kBasePath), home.File("small"));
        in.PressEscape();
    });
    ASSERT_TRUE(platform::ChangeDirectory(kept.c_str()));
}

TEST_F(ReportsDlgTest, AStoredPageLengthOutsideItsRangeShowsAsSixtyTwo)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{"0", "62"}, {"150", "62"}, {"-3", "62"}, {"100", "100"}, {"1", "1"}, {"", "62"}};
    for (const Case& c : cases) {
        ini.WriteString("ReportPageLength", c.stored);
        Run([&](Input& in) {
            EXPECT_EQ(in.Dialog().GetItemTextString(QenReportsDlg::kPageLength), c.shown) << c.stored;
            in.PressEscape();
        });
    }
}

// The settings file may hold any number: a form or mode the dialog does not offer shows the
// default (text, file and viewer).
TEST_F(ReportsDlgTest, AStoredFormOrModeOutsideItsRangeShowsTheDefault)
{
    struct Case {
        const char* form;
        const char* mode;
        int formShown;
        int modeShown;
    };
    const Case cases[] = {
        {"0", "2", QenReportsDlg::kDataForm, QenReportsDlg::kPrinter},
        {"5", "7", QenReportsDlg::kTextForm, QenReportsDlg::kFileAndViewer},
        {"-1", "-1", QenReportsDlg::kTextForm, QenReportsDlg::kFileAndViewer},
        {"0", "3", QenReportsDlg::kDataForm, QenReportsDlg::kFileAndViewer},
    };
    for (const Case& c : cases) {
        ini.WriteString("ReportOutputForm", c.form);
        ini.WriteString("ReportOutputMode", c.mode);
        Run([&](Input& in) {
            EXPECT_EQ(in.Dialog().IsButtonChecked(c.formShown), 1) << c.form;
            EXPECT_EQ(in.Dialog().IsButtonChecked(c.modeShown), 1) << c.mode;
            in.PressEscape();
        });
    }
}

TEST_F(ReportsDlgTest, OkKeepsTheSettingsInTheIniFileButNeverClearsAStoredText)
{
    ini.WriteString("ReportFooterText", "Old footer");
    EXPECT_EQ(Run([](Input& in) {
                  in.Click(QenReportsDlg::kClassToClass);
                  in.Click(QenReportsDlg::kFooterOn);
                  in.Click(QenReportsDlg::kPageLengthOn);
                  // A text is kept even while its box is off.
                  in.Click(QenReportsDlg::kHeaderOn);
                  in.Type(QenReportsDlg::kHeaderText, "ACME");
                  in.Click(QenReportsDlg::kHeaderOn);
                  in.Type(QenReportsDlg::kFooterText, "");
                  in.Type(QenReportsDlg::kPageLength, "50");
                  in.Click(QenReportsDlg::kFileOnly);
                  in.Click(QenReportsDlg::kDataForm);
                  in.Type(QenReportsDlg::kViewer, "myviewer -r");
                  in.PressEnter();
              }),
              win::IDOK);
    const std::pair<const char*, const char*> expected[] = {
        {"ReportHeaderText", "ACME"},      {"ReportFooterText", "Old footer"}, {"ReportPageLength", "50"},
        {"ReportOutputForm", "0"},         {"ReportOutputMode", "1"},          {"ReportClassToClass", "1"},
        {"ReportNetClasses", "0"},         {"ReportPartitions", "0"},          {"ReportPrecedenceLevels", "0"},
        {"ReportConstraintDomains", "0"},  {"ReportPrintHeader", "0"},         {"ReportPrintFooter", "1"},
        {"ReportFixedPageLength", "1"},    {"ReportPrintDate", "0"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Stored(key), value) << key;
    char viewer[128] = {};
    config.GetString(QenReportsDlg::kViewerOption, viewer, sizeof viewer);
    EXPECT_STREQ(viewer, "myviewer -r");

    // The next opening shows them again.
    Run([](Input& in) {
        ADialog& d = in.Dialog();
        EXPECT_EQ(d.IsButtonChecked(QenReportsDlg::kDataForm), 1);
        EXPECT_EQ(d.IsButtonChecked(QenReportsDlg::kFileOnly), 1);
        EXPECT_EQ(d.IsButtonChecked(QenReportsDlg::kClassToClass), 1);
        EXPECT_EQ(d.IsButtonChecked(QenReportsDlg::kFooterOn), 1);
        EXPECT_EQ(d.GetItemTextString(QenReportsDlg::kHeaderText), "ACME");
        EXPECT_EQ(d.GetItemTextString(QenReportsDlg::kFooterText), "Old footer");
        EXPECT_EQ(d.GetItemTextString(QenReportsDlg::kPageLength), "50");
        EXPECT_EQ(d.GetItemTextString(QenReportsDlg::kViewer), "myviewer -r");
        EXPECT_FALSE(d.IsItemEnabled(QenReportsDlg::kFooterOn)) << "data form";
        in.PressEscape();
    });
}

TEST_F(ReportsDlgTest, APageLengthOutOfRangeStopsOkAndGenerate)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    EXPECT_EQ(Run([](Input& in) {
                  in.Click(QenReportsDlg::kClassToClass);
                  in.Click(QenReportsDlg::kPageLengthOn);
                  in.Type(QenReportsDlg::kPageLength, "101");
                  in.Click(QenReportsDlg::kGenerate);
                  in.PressEnter();
                  EXPECT_EQ(in.Dialog().GetMode(), ADialog::kModal) << "still open";
                  in.PressEscape();
              }),
              win::IDCANCEL);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(Stored("ReportPageLength"), "(none)");
    EXPECT_FALSE(std::filesystem::exists("Untitled_c2c.rpt"));
}

class TitlePrinter : public ReportPrinter {
public:
    static inline std::vector<std::string> jobs;
    bool Open() override
    {
        jobs.emplace_back();
        return open = true;
    }
    bool PrintText(const char* text) override
    {
        jobs.back() += text;
        return true;
    }
    bool PutChar(char c) override
    {
        jobs.back() += c;
        return true;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool open = false;
};

TEST_F(ReportsDlgTest, GenerateWritesTheChosenReportsInTheirOrderAndStaysOpen)
{
    Build();
    TitlePrinter::jobs.clear();
    ReportPrinter::maker = [] { return std::unique_ptr<ReportPrinter>(new TitlePrinter); };
    EXPECT_EQ(Run([](Input& in) {
                  for (int id : {QenReportsDlg::kConstraintDomains, QenReportsDlg::kPrecedenceLevels,
                                 QenReportsDlg::kPartitions, QenReportsDlg::kNetClasses, QenReportsDlg::kClassToClass,
                                 QenReportsDlg::kHeaderOn, QenReportsDlg::kPrinter})
                      in.Click(id);
                  in.Type(QenReportsDlg::kHeaderText, "ACME");
                  in.Click(QenReportsDlg::kGenerate);
                  EXPECT_EQ(in.Dialog().GetMode(), ADialog::kModal);
                  in.PressEnter();
              }),
              win::IDOK);
    const char* const titles[] = {"QEN Class to Class Report", "QEN Net Class Report", "QEN Partition Report",
                                  "QEN Precedence Level Report", "QEN Constraint Domain Report"};
    ASSERT_EQ(TitlePrinter::jobs.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(TitlePrinter::jobs[i].rfind(titles[i], 0), 0u) << TitlePrinter::jobs[i].substr(0, 80);
        EXPECT_NE(TitlePrinter::jobs[i].find("ACME"), std::string::npos);
        EXPECT_NE(TitlePrinter::jobs[i].find("Untitled"), std::string::npos) << "the name of a design never saved";
    }
}

// A base name typed into the dialog is where the reports go; one in a folder that does not
// exist is said once, with the system's reason, and nothing is written.
TEST_F(ReportsDlgTest, ATypedBaseNameIsWhereTheReportsGo)
{
    Build();
    Run([&](Input& in) {
        in.Type(QenReportsDlg::kBasePath, temp.File("typed").c_str());
        in.Click(QenReportsDlg::kClassToClass);
        in.Click(QenReportsDlg::kPartitions);
        in.Click(QenReportsDlg::kFileOnly);
        in.Click(QenReportsDlg::kGenerate);
        in.PressEscape();
    });
    EXPECT_TRUE(std::filesystem::exists(temp.File("typed_c2c.rpt")));
    EXPECT_TRUE(std::filesystem::exists(temp.File("typed_partitions.rpt")));

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Run([&](Input& in) {
        in.Type(QenReportsDlg::kBasePath, temp.File("missing/typed").c_str());
        in.Click(QenReportsDlg::kClassToClass);
        in.Click(QenReportsDlg::kPartitions);
        in.Click(QenReportsDlg::kFileOnly);
        in.Click(QenReportsDlg::kGenerate);
        in.PressEscape();
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "The report file " + temp.File("missing/typed_c2c.rpt") +
                                                 " cannot be created: No such file or directory");
}

// A viewer that cannot be started is said once, however many reports are generated; every
// report is still written. Without a viewer, a desktop that cannot open the file is said.
TEST_F(ReportsDlgTest, AViewerThatCannotBeShownIsSaidOnceAndEveryReportIsWritten)
{
    struct Opener : framework::DesktopOpener {
        Opener() { previous = framework::SetDesktopOpener(this); }
        ~Opener() override { framework::SetDesktopOpener(previous); }
        bool Open(const std::string&) override
        {
            ++opens;
            return false;
        }
        int opens = 0;
        framework::DesktopOpener* previous;
    } opener;
    Build();
    for (const char* viewer : {"no-such-viewer-program", ""}) {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        Run([&](Input& in) {
            in.Type(QenReportsDlg::kBasePath, temp.File(*viewer ? "viewed" : "desktop").c_str());
            in.Type(QenReportsDlg::kViewer, viewer);
            in.Click(QenReportsDlg::kClassToClass);
            in.Click(QenReportsDlg::kPartitions);
            in.Click(QenReportsDlg::kNetClasses);
            in.Click(QenReportsDlg::kGenerate);
            in.PressEscape();
        });
        ASSERT_EQ(boxes.Boxes().size(), 1u) << viewer;
        const std::string first = temp.File(*viewer ? "viewed_c2c.rpt" : "desktop_c2c.rpt");
        EXPECT_NE(boxes.Boxes()[0].request.text.find(*viewer ? viewer : first.c_str()), std::string::npos)
            << boxes.Boxes()[0].request.text;
        for (const char* suffix : {"_c2c.rpt", "_netclasses.rpt", "_partitions.rpt"})
            EXPECT_TRUE(std::filesystem::exists(temp.File(std::string(*viewer ? "viewed" : "desktop") + suffix)))
                << suffix;
    }
    EXPECT_EQ(opener.opens, 1);
}

// Viewers that start but end with an error (xdg-open without a handler, for example): each
// is reaped, and one message after the run names every report that was not shown; so does
// the desktop's opener when no viewer is set.
TEST_F(ReportsDlgTest, ViewersThatEndWithAnErrorAreReapedAndSaidInOneMessageNamingEach)
{
    Build();
    // The desktop's opener of this test: one that finds no handler.
    testsupport::TempDir bin;
    ASSERT_TRUE(testsupport::WriteFileBytes(bin.File("xdg-open"), "#!/bin/sh\nexit 3\n"));
    std::filesystem::permissions(bin.File("xdg-open"), std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    testsupport::EnvOverride searched("PATH", bin.Path() + ":" + (path ? path : ""));
    struct Case {
        const char* viewer;
        const char* base;
        std::size_t reports;  // the first of class-to-class, partitions and net classes
        const char* said;
    };
    const Case cases[] = {
        {"sh -c \"exit 4\" viewer", "failing", 3, "did not show these files:"},
        {"", "desktop", 3, "the desktop cannot open them:"},
        {"", "alone", 1, " is written, but the desktop cannot open it."},
    };
    const int kReportButtons[] = {QenReportsDlg::kClassToClass, QenReportsDlg::kPartitions, QenReportsDlg::kNetClasses};
    const char* const kSuffixes[] = {"_c2c.rpt", "_partitions.rpt", "_netclasses.rpt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        Run([&](Input& in) {
            in.Type(QenReportsDlg::kBasePath, temp.File(c.base).c_str());
            in.Type(QenReportsDlg::kViewer, c.viewer);
            for (std::size_t i = 0; i < c.reports; ++i)
                in.Click(kReportButtons[i]);
            in.Click(QenReportsDlg::kGenerate);
            in.PressEscape();
        });
        for (int i = 0; i < 3000 && platform::RunningPrograms() > 0; ++i) {  // up to 30 s on a loaded machine
            QCoreApplication::processEvents();
            usleep(10000);
        }
        EXPECT_EQ(platform::RunningPrograms(), 0u);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const std::string& text = boxes.Boxes()[0].request.text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        for (std::size_t i = 0; i < c.reports; ++i)
            EXPECT_NE(text.find(temp.File(std::string(c.base) + kSuffixes[i])), std::string::npos) << text;
        if (c.reports == 1) {
            EXPECT_EQ(text, "The report " + temp.File(std::string(c.base) + kSuffixes[0]) + c.said);
        }
        if (*c.viewer != '\0') {
            EXPECT_NE(text.find("(status 4)"), std::string::npos) << text;
        }
    }
}

// The browse button chooses the base path; the class-to-class and partitions reports are
// written beside it as files, and the dialog stays open.
TEST_F(ReportsDlgTest, BrowseChoosesWhereTheReportFilesGo)
{
    Build();
    const std::string chosen = platform::ToWindowsPath(temp.File("jobs.txt"));
    struct Chooser : framework::FileChooser {
        explicit Chooser(std::string path) : path(std::move(path)) { previous = framework::SetFileChooser(this); }
        ~Chooser() override { framework::SetFileChooser(previous); }
        bool Choose(AFileDialog& dialog, framework::FileDialogSession& session) override
        {
            seenTitle = dialog.GetTitle();
            seenFilter = dialog.GetFilter();
            session.TypeName(path);
            return true;
        }
        std::string path;
        std::string seenTitle;
        std::string seenFilter;
        framework::FileChooser* previous;
    } chooser(chosen);
    Run([&](Input& in) {
        in.Click(QenReportsDlg::kBrowse);
        EXPECT_EQ(in.Dialog().GetItemTextString(QenReportsDlg::kBasePath), chosen);
        in.Click(QenReportsDlg::kClassToClass);
        in.Click(QenReportsDlg::kPartitions);
        in.Click(QenReportsDlg::kFileOnly);
        in.Click(QenReportsDlg::kGenerate);
        EXPECT_EQ(in.Dialog().GetMode(), ADialog::kModal);
        in.PressEscape();
    });
    EXPECT_EQ(chooser.seenTitle, "Report Base Name");
    EXPECT_EQ(chooser.seenFilter, "Report Files (*.*)|*.*||");
    EXPECT_TRUE(std::filesystem::exists(temp.File("jobs_c2c.rpt")));
    EXPECT_TRUE(std::filesystem::exists(temp.File("jobs_partitions.rpt")));
    EXPECT_FALSE(std::filesystem::exists(temp.File("jobs_netclasses.rpt")));
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("jobs_partitions.rpt")).rfind("Partition: P2\r\n", 0), 0u);
}

// The viewer gets the report file as one argument of its own, whatever the name holds.
TEST_F(ReportsDlgTest, TheViewerIsStartedWithTheReportFileAsOneArgument)
{
    const std::string script = temp.File("viewer.py");
    testsupport::WriteFileBytes(script, "import sys\nopen(sys.argv[1], 'w').write('|'.join(sys.argv[2:]))\n");
    config.SetString(QenReportsDlg::kViewerOption, ("python3 \"" + script + "\" \"" + temp.File("args.txt") + "\"").c_str());
    ClassToClassReportGenerator report;
    report.SetOutputMode(QenReportsGenerator::kFileAndViewer);
    report.SetBasePath(platform::ToWindowsPath(temp.File("my \"board\"; rm x.pcb")).c_str());
    report.UseDataFormat();
    EXPECT_TRUE(report.Run());
    std::string args;
    for (int i = 0; i < 1500 && args.empty(); ++i) {  // up to 30 s on a loaded machine
        usleep(20000);
        args = testsupport::ReadFileBytes(temp.File("args.txt"));
    }
    EXPECT_EQ(args, temp.File("my \"board\"; rm x_c2c.rpt"));
}

TEST_F(ReportsDlgTest, WithoutAViewerTheDesktopOpensTheReport)
{
    struct Opener : framework::DesktopOpener {
        Opener() { previous = framework::SetDesktopOpener(this); }
        ~Opener() override { framework::SetDesktopOpener(previous); }
        bool Open(const std::string& target) override
        {
            targets.push_back(target);
            return true;
        }
        std::vector<std::string> targets;
        framework::DesktopOpener* previous;
    } opener;
    config.SetString(QenReportsDlg::kViewerOption, "");
    PartitionsReportGenerator report;
    report.SetOutputMode(QenReportsGenerator::kFileAndViewer);
    report.SetBasePath(basePath.c_str());
    report.UseDataFormat();
    EXPECT_TRUE(report.Run());
    ASSERT_EQ(opener.targets.size(), 1u);
    EXPECT_EQ(platform::ToPosixPath(opener.targets[0]), temp.File("board_partitions.rpt"));
}

}  // namespace
