/*
 * Runs the whole template editor against a template on disk and a small design, covering new
 * files, button states, storing from the design, applying to it and error messages. Each test
 * prepares the file, queues scripts in the order in which the modal dialogs will open, runs the
 * editor, and then opens the file afresh or reads the design and the ECO log. Data goes from
 * design to template by Store and back by Apply, with overwrite questions in between. The numbers
 * of the boxes shown tell whether a command finished, stopped or failed.
 */
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/templates/tests/EditorFixture.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace templates;
using namespace templatetest;
using framework::DialogInput;
using Choice = platform::MessageBoxChoice;

namespace {

// The names are taken from the template class, so the paths below match whatever the tree shows.
// They are worked out before main starts, so SectionDisplayName has to work without a fixture.
const std::string kNetRules = TechnologyTemplate::SectionDisplayName(kNetRulesSection);
const std::string kClassRules = TechnologyTemplate::SectionDisplayName(kNetClassRulesSection);
const std::string kDefinitions = TechnologyTemplate::SectionDisplayName(kNetClassDefinitionSection);
const std::string kPairs = TechnologyTemplate::SectionDisplayName(kClassToClassSection);
const std::string kDesignRules = TechnologyTemplate::SectionDisplayName(kDesignRulesSection);
const std::string kGrids = TechnologyTemplate::SectionDisplayName(kGridSection);
const std::string kStyles = TechnologyTemplate::SectionDisplayName(kTextStyleSection);

class TechTemplateDlgTest : public EditorFixture {
protected:
    // A template at chosenPath with group G and the given sections.
    void MakeTemplate(std::initializer_list<int> sections)
    {
        // ASSERT returns from this helper alone, so a caller whose template could not be made
        // still goes on. A group with no sections is made when the list is empty.
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Create(chosenPath, true));
        ASSERT_TRUE(tmpl.OpenRoot()->AddGroup("G"));
        auto group = tmpl.OpenEntry(Path({"G"}));
        for (int kind : sections)
            ASSERT_TRUE(group->AddSection(kind));
        // The entry is released before the template that opened it is closed; the other helpers
        // keep the same order.
        group.reset();
        ASSERT_TRUE(tmpl.Close());
    }

    // The item kind follows from the section kind: net rules are section 8, so the item is of kind
    // 8 + 13 = 21. Group G and the section must already be there, as MakeTemplate leaves them.
    void AddItem(int sectionKind, const std::string& name)
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Open(chosenPath, true));
        auto section = tmpl.OpenEntry(Path({"G", TechnologyTemplate::SectionDisplayName(sectionKind)}));
        ASSERT_TRUE(section);
        ASSERT_TRUE(section->AddItem(name, sectionKind + kSectionToItem));
        section.reset();
        ASSERT_TRUE(tmpl.Close());
    }

    // Opens the file afresh, so the answer shows what was written to disk and not what an editor
    // holds in memory. The function returns a value, which rules out ASSERT, so a failed open is
    // recorded and the list stays empty.
    std::vector<std::string> Children(const std::string& path)
    {
        TechnologyTemplate tmpl;
        std::vector<std::string> names;
        EXPECT_TRUE(tmpl.Open(chosenPath, false));
        tmpl.ListChildren(path, &names);
        tmpl.Close();
        return names;
    }

    // The rules of a net-rules item as written.
    std::string ItemValues(const std::string& path)
    {
        // A missing entry, or one that is not a rules item, gives "(none)", while an item without
        // rules gives an empty string. The overwrite test relies on that difference.
        TechnologyTemplate tmpl;
        EXPECT_TRUE(tmpl.Open(chosenPath, false));
        auto entry = tmpl.OpenEntry(path);
        auto* item = dynamic_cast<TechnologyItemRules*>(entry.get());
        std::string values = "(none)";
        if (item) {
            // Opening an entry does not load its rules; they have to be read before the list is
            // used.
            item->Read();
            values = Values(*item->attributes);
        }
        entry.reset();
        tmpl.Close();
        return values;
    }
};

// No file exists at the chosen path yet, so the editor starts with the root alone. New is clicked
// three times, on the root, the group and a section, and each click opens the dialog that the next
// queued script answers: a group name, the section kinds, an item name.
TEST_F(TechTemplateDlgTest, ANewFileStartsEmptyAndTakesGroupsSectionsAndItems)
{
    testsupport::ScriptedMessageBox boxes;
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
              EXPECT_EQ(chooserRuns, 1);
              EXPECT_EQ(lastRequest.defaultExtension, "dtp");
              EXPECT_TRUE(lastRequest.mayCreate);
              EXPECT_EQ(editor.templatePath, chosenPath);
              EXPECT_EQ(editor.Tree().GetCount(), 1);
              EXPECT_EQ(editor.Tree().GetItemText(editor.Tree().GetRootItem()), "rules.dtp");
              EXPECT_EQ(editor.IsButtonChecked(TechTemplateDlg::kReadOnly), 0);
              input.Click(TechTemplateDlg::kNew);
              // Each New needs the entry made by the one before as its selection. The colon in the
              // group name has to survive the path lookups.
              Select(editor, Path({"G:1"}));
              input.Click(TechTemplateDlg::kNew);
              Select(editor, Path({"G:1", kNetRules}));
              input.Click(TechTemplateDlg::kNew);
              // The five are the root, the group, its two sections and the one item.
              EXPECT_EQ(editor.Tree().GetCount(), 5);
          }))
        .Then([](DialogInput& input) {
            input.Type(EnterNameDlg::kNameEdit, "G:1");
            input.Click(1);
        })
        .Then([](DialogInput& input) {
            input.Click(NewSectionDlg::CheckBoxOf(kNetRulesSection));
            input.Click(NewSectionDlg::CheckBoxOf(kGridSection));
            input.Click(1);
        })
        .Then([](DialogInput& input) {
            // The blanks around the name are removed and the letters raised, so the item is stored
            // as "GND".
            input.Type(EnterNameDlg::kNameEdit, " gnd ");
            input.Click(1);
        });
    TechTemplateDlg editor(nullptr);
    EXPECT_EQ(editor.RunModal(), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The order is not that of the kinds: grids are kind 14 and net rules kind 8, yet grids come
    // first.
    EXPECT_EQ(Children(Path({"G:1"})), (std::vector<std::string>{kGrids, kNetRules}));
    EXPECT_EQ(Children(Path({"G:1", kNetRules})), std::vector<std::string>{"GND"});
}

// Choosing a file that is no template must leave the loaded one in place, with its path and its
// tree. The two answers serve the two boxes that the refusal brings up.
TEST_F(TechTemplateDlgTest, AFileOfAnotherProgramIsRefusedAndTheTemplateKept)
{
    MakeTemplate({kNetRulesSection});
    const std::string foreign = dir.File("other.dtp");
    {
        // A compound file with nothing stored in it: the container can be opened, but it holds
        // nothing that makes it a template.
        CompoundFile file;
        ASSERT_TRUE(file.Create(foreign, platform::kStgmReadWrite | platform::kStgmShareExclusive));
        ASSERT_TRUE(file.Close());
    }
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok).Answer(Choice::Yes);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
        // The editor is already running on rules.dtp; the chooser reads this member at the click,
        // so just the second choice gets the other file.
        chosenPath = foreign;
        input.Click(TechTemplateDlg::kChooseFile);
        EXPECT_EQ(editor.templatePath, dir.File("rules.dtp"));
        // The root, group G and its net rules section are still shown.
        EXPECT_EQ(editor.Tree().GetCount(), 3);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    EXPECT_EQ(BoxIds(boxes), (std::vector<int>{5920, 5916}));
}

// Walks one entry of each interesting kind, first with the template writable and then locked, and
// compares the enabled state of eight buttons and the answer of UpdateControls with a table.
TEST_F(TechTemplateDlgTest, ButtonsFollowTheSelectedKind)
{
    MakeTemplate({kClassToClassSection, kNetClassDefinitionSection, kDesignRulesSection, kSection12, kGridSection,
                  kLayerClearanceSection});
    AddItem(kClassToClassSection, "A B");
    AddItem(kLayerClearanceSection, "TOP");
    struct Row {
        std::string path;
        // One digit for each button, in the order of the ids array below. For group G, "11011101"
        // means that edit and statistics are disabled and the other six enabled.
        const char* buttons;  // apply delete edit rename store new statistics merge
        // What UpdateControls returns for the entry. It does not follow from the buttons: the
        // grids section allows delete and new, yet its answer is false.
        bool answer;
    };
    const Row rows[] = {
        {Path({}), "00000100", true},
        {Path({"G"}), "11011101", true},
        {Path({"G", kPairs}), "11001101", true},
        {Path({"G", kDefinitions}), "11001100", true},
        {Path({"G", kDesignRules}), "11001001", true},
        {Path({"G", TechnologyTemplate::SectionDisplayName(kSection12)}), "01000000", false},
        {Path({"G", kGrids}), "01000100", false},
        {Path({"G", TechnologyTemplate::SectionDisplayName(kLayerClearanceSection)}), "01000000", false},
        {Path({"G", kPairs, "A B"}), "11111011", true},
        {Path({"G", TechnologyTemplate::SectionDisplayName(kLayerClearanceSection), "TOP"}), "01000010", false},
    };
    const int ids[] = {TechTemplateDlg::kApply,  TechTemplateDlg::kDelete, TechTemplateDlg::kEdit,
                       TechTemplateDlg::kRename, TechTemplateDlg::kStore,  TechTemplateDlg::kNew,
                       TechTemplateDlg::kStatistics, TechTemplateDlg::kMerge};
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
        // The writable pass comes first; the box is clicked once, at the start of the second pass,
        // and stays checked for the rest of it.
        for (bool locked : {false, true}) {
            if (locked)
                input.Click(TechTemplateDlg::kReadOnly);
            for (const Row& row : rows) {
                // The item is selected by program, and UpdateControls is then called directly
                // because its return value is checked too.
                editor.Tree().SelectItem(editor.FindTreeItemByPath(row.path));
                EXPECT_EQ(editor.UpdateControls(), row.answer) << row.buttons;
                std::string state;
                for (int id : ids)
                    state += editor.IsItemEnabled(id) ? '1' : '0';
                std::string expected = row.buttons;
                if (locked) {
                    // Delete, rename, store and new wait for a writable template.
                    for (int i : {1, 3, 4})
                        expected[static_cast<std::size_t>(i)] = '0';
                    // The grids section keeps New while locked, so its "01000100" becomes
                    // "00000100", whereas a class pairs section goes from "11001101" to
                    // "10000001".
                    if (row.path != Path({"G", kGrids}))
                        expected[5] = '0';
                }
                EXPECT_EQ(state, expected) << "locked " << locked << " row " << row.buttons;
            }
        }
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
}

// Without a template (the choice of a file was cancelled) the editor offers no command but
// the choice of a file.
TEST_F(TechTemplateDlgTest, WithoutATemplateOnlyTheFileCanBeChosen)
{
    // With an empty path the chooser reports a cancelled choice.
    chosenPath.clear();
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([](DialogInput&, TechTemplateDlg& editor) {
        for (int id : {TechTemplateDlg::kApply, TechTemplateDlg::kDelete, TechTemplateDlg::kEdit,
                       TechTemplateDlg::kRename, TechTemplateDlg::kStore, TechTemplateDlg::kNew,
                       TechTemplateDlg::kStatistics, TechTemplateDlg::kMerge, TechTemplateDlg::kReplace})
            EXPECT_FALSE(editor.IsItemEnabled(id)) << id;
        EXPECT_TRUE(editor.IsItemEnabled(TechTemplateDlg::kChooseFile));
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
}

// Stores a design into an empty group, removes most of the rules from the design and applies the
// group again. The second half proves that the stored items carry enough to restore net rules,
// class membership, class rules, pair rules and design rules.
TEST_F(TechTemplateDlgTest, StoringAGroupAndApplyingItRoundTripsRulesAndGrids)
{
    MakeTemplate({});
    NetClass* power = AddClass("PWR");
    AddClass("SIG");
    power->GetAttrs().Add(netclasstest::MakeAttr("WIDTH", "20"));
    power->GetLayerRules().AddRule("TOP", netclasstest::MakeAttr("CLEARANCE", "8"));
    Net* gnd = AddNet("GND");
    // This net has no rules and must not appear among the stored net rules.
    AddNet("VCC");
    gnd->GetAttrMgr()->Add(netclasstest::MakeAttr("WIDTH", "10"));
    ASSERT_TRUE(power->AddNet(gnd));
    designRules.Add(netclasstest::MakeAttr("DRC", "ON"));
    ASSERT_TRUE(design.classMgr.AddClassToClass(power, design.classMgr.FindByName("SIG"), nullptr, nullptr));
    // The pair's rule is left in the design later on, so applying meets an existing value there.
    ASSERT_TRUE(design.classMgr.GetClassToClassAttrMgr("PWR", "SIG")->Add(netclasstest::MakeAttr("GAP", "5")));

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
              // Storing a group opens the section dialog, which the second script answers with six
              // kinds. The items are in the tree as soon as the command returns.
              Select(editor, Path({"G"}));
              input.Click(TechTemplateDlg::kStore);
              EXPECT_TRUE(editor.FindTreeItemByPath(Path({"G", kNetRules, "GND"})));
          }))
        .Then([](DialogInput& input) {
            for (int kind : {kClassToClassSection, kNetClassDefinitionSection, kNetClassRulesSection, kNetRulesSection,
                             kDesignRulesSection, kGridSection})
                input.Click(NewSectionDlg::CheckBoxOf(kind));
            input.Click(1);
        });
    {
        TechTemplateDlg editor(nullptr);
        editor.RunModal();
        // Storing reads the design and writes the template, so the design does not count as
        // changed.
        EXPECT_FALSE(editor.designChanged);
    }
    EXPECT_EQ(BoxIds(boxes), std::vector<int>{5922});
    // Nets without rules are left out.
    EXPECT_EQ(Children(Path({"G", kNetRules})), std::vector<std::string>{"GND"});
    // A pair's item is named after both classes with a blank between them.
    EXPECT_EQ(Children(Path({"G", kPairs})), std::vector<std::string>{"PWR SIG"});
    EXPECT_EQ(ItemValues(Path({"G", kClassRules, "PWR"})), "WIDTH=20");
    EXPECT_EQ(ItemValues(Path({"G", kPairs, "PWR SIG"})), "GAP=5");
    EXPECT_EQ(Children(Path({"G", kGrids})), std::vector<std::string>{"Grids"});

    // The design loses its rules and its class; applying the group brings them back.
    power->GetAttrs().RemoveAll(true);
    gnd->GetAttrMgr()->RemoveAll(true);
    // The template knows nothing of EXTRA. Applying without Replace has to keep it, which is why
    // it comes before WIDTH in the list checked below.
    gnd->GetAttrMgr()->Add(netclasstest::MakeAttr("EXTRA", "1"));
    designRules.RemoveAll(true);
    // The net has to leave the class here, or the check of its class id after applying would prove
    // nothing.
    power->RemoveNet(gnd);
    gnd->SetNetClassId(0);
    (void)eco.Take();

    testsupport::ScriptedMessageBox applyBoxes;
    applyBoxes.Answer(Choice::Ok);
    framework::ScriptedModalDriver applyDriver;
    // One overwrite script is enough: after Yes to all, the command asks no further question.
    applyDriver
        .Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
            Select(editor, Path({"G"}));
            input.Click(TechTemplateDlg::kApply);
            EXPECT_TRUE(editor.designChanged);
        }))
        .Then(Overwrite(TechnologyItemOverwriteBox::kYesToAllButton));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    EXPECT_EQ(BoxIds(applyBoxes), std::vector<int>{5919});
    EXPECT_EQ(Values(*gnd->GetAttrMgr()), "EXTRA=1 WIDTH=10");
    EXPECT_EQ(Values(power->GetAttrs()), "WIDTH=20");
    EXPECT_EQ(Values(designRules), "DRC=ON");
    EXPECT_EQ(gnd->GetNetClassId(), power->id);
    // Net rules first, then the class's members, the class's rules, the pairs, the design.
    const std::vector<std::string> records = eco.Take();
    // GAP was still in the design, so it is deleted and added again, while the rules removed above
    // are simply added. The membership leaves no line here, because RecordingEco logs attribute
    // records alone.
    EXPECT_EQ(records, (std::vector<std::string>{"net GND add WIDTH=10", "class PWR add WIDTH=20",
                                                 "pair PWR/SIG delete GAP", "pair PWR/SIG add GAP=5",
                                                 "design add DRC=ON"}));
}

// Applies the same item twice, first merging and then replacing. In both passes the deletions are
// recorded ahead of the additions, so a record list played back in order does not delete a value
// just added.
TEST_F(TechTemplateDlgTest, ReplacingRecordsEveryDeletionBeforeTheAdditions)
{
    MakeTemplate({kNetRulesSection});
    AddItem(kNetRulesSection, "GND");
    {
        // The rules are put into the item directly and written, without a design to store from.
        // The block ends before the editor runs, so the file is closed by then.
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Open(chosenPath, true));
        auto entry = tmpl.OpenEntry(Path({"G", kNetRules, "GND"}));
        auto* item = dynamic_cast<TechnologyItemRules*>(entry.get());
        ASSERT_TRUE(item);
        item->attributes->Add(netclasstest::MakeAttr("WIDTH", "10"));
        item->attributes->Add(netclasstest::MakeAttr("GAP", "4"));
        ASSERT_TRUE(item->Write());
        entry.reset();
        ASSERT_TRUE(tmpl.Close());
    }
    Net* gnd = AddNet("GND");
    for (bool replace : {false, true}) {
        // Each pass starts from the same net: WIDTH clashes with the template, and KEEP is unknown
        // to it.
        gnd->GetAttrMgr()->RemoveAll(true);
        gnd->GetAttrMgr()->Add(netclasstest::MakeAttr("WIDTH", "7"));
        gnd->GetAttrMgr()->Add(netclasstest::MakeAttr("KEEP", "1"));
        (void)eco.Take();
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(Choice::Ok);
        framework::ScriptedModalDriver driver;
        driver
            .Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
                Select(editor, Path({"G", kNetRules, "GND"}));
                if (replace)
                    input.Click(TechTemplateDlg::kReplace);
                input.Click(TechTemplateDlg::kApply);
            }))
            .Then(Overwrite(TechnologyItemOverwriteBox::kYesButton));
        TechTemplateDlg editor(nullptr);
        editor.RunModal();
        if (replace) {
            // Replacing drops KEEP as well, so the net ends with exactly the template's rules in
            // the template's order.
            EXPECT_EQ(Values(*gnd->GetAttrMgr()), "WIDTH=10 GAP=4");
            EXPECT_EQ(eco.Take(), (std::vector<std::string>{"net GND delete WIDTH", "net GND delete KEEP",
                                                            "net GND add WIDTH=10", "net GND add GAP=4"}));
        } else {
            // Merging deletes only the clashing WIDTH. Its new value is added at the end, so KEEP
            // moves to the front.
            EXPECT_EQ(Values(*gnd->GetAttrMgr()), "KEEP=1 WIDTH=10 GAP=4");
            EXPECT_EQ(eco.Take(), (std::vector<std::string>{"net GND delete WIDTH", "net GND add WIDTH=10",
                                                            "net GND add GAP=4"}));
        }
    }
}

// Nets A to D each carry a rule W with their own name as value, and the template already has an
// item for each. Storing the section therefore raises an overwrite question per item until an
// answer settles the rest.
TEST_F(TechTemplateDlgTest, OverwriteAnswersRunThroughOneCommand)
{
    MakeTemplate({kNetRulesSection});
    for (const char* name : {"A", "B", "C", "D"}) {
        AddItem(kNetRulesSection, name);
        AddNet(name)->GetAttrMgr()->Add(netclasstest::MakeAttr("W", name));
    }
    struct Case {
        // No for A, Yes for B and Yes to all for C leave D without a question, so three answers
        // serve four items.
        std::vector<int> buttons;  // overwrite box answers in turn
        std::string written;       // which items got the design's value
        int finalBox;
    };
    const Case cases[] = {
        // No, Yes, Yes to all: the last is written without a question.
        {{TechnologyItemOverwriteBox::kNoButton, TechnologyItemOverwriteBox::kYesButton,
          TechnologyItemOverwriteBox::kYesToAllButton},
         "-BCD",
         5922},
        // Closing the box stops: nothing further, the stop box.
        {{TechnologyItemOverwriteBox::kYesButton, 2}, "A---", 5921},
    };
    for (const Case& c : cases) {
        // The first case leaves rules in the items, so each case begins by emptying them: the
        // entry is opened and written without being read, which stores it without rules.
        for (const char* name : {"A", "B", "C", "D"}) {
            TechnologyTemplate tmpl;
            ASSERT_TRUE(tmpl.Open(chosenPath, true));
            auto entry = tmpl.OpenEntry(Path({"G", kNetRules, name}));
            ASSERT_TRUE(entry);
            ASSERT_TRUE(dynamic_cast<TechnologyTemplateItem*>(entry.get())->Write());
            entry.reset();
            ASSERT_TRUE(tmpl.Close());
        }
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(Choice::Ok);
        framework::ScriptedModalDriver driver;
        driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
            Select(editor, Path({"G", kNetRules}));
            input.Click(TechTemplateDlg::kStore);
        }));
        // The answers are queued behind the editor's script, one for each overwrite box in the
        // order in which the boxes open.
        for (int button : c.buttons)
            driver.Then(Overwrite(button));
        TechTemplateDlg editor(nullptr);
        editor.RunModal();
        EXPECT_EQ(BoxIds(boxes), std::vector<int>{c.finalBox});
        std::string written;
        // An item that was not overwritten has no rules and gives '-', while one holding "W=B"
        // gives 'B'. In the first case that makes "-BCD".
        for (const char* name : {"A", "B", "C", "D"})
            written += ItemValues(Path({"G", kNetRules, name})).empty() ? '-' : name[0];
        EXPECT_EQ(written, c.written);
    }
}

// The definition names four nets. VCC joins, GND already belongs to another class, and MISSING is
// not in the design. Yes to the first warning goes on with the next net; No to the second ends the
// command before V5 is tried, but VCC stays in the class.
TEST_F(TechTemplateDlgTest, ANetThatCannotJoinWarnsAndNoKeepsWhatWasAdded)
{
    MakeTemplate({kNetClassDefinitionSection});
    AddItem(kNetClassDefinitionSection, "PWR");
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Open(chosenPath, true));
        auto entry = tmpl.OpenEntry(Path({"G", kDefinitions, "PWR"}));
        auto* item = dynamic_cast<TechnologyItemNetClassDefinition*>(entry.get());
        // The order of the names matters, since it decides which net each answer applies to and
        // which one is left out.
        ASSERT_TRUE(item && item->WriteNetNames({"VCC", "GND", "MISSING", "V5"}));
        entry.reset();
        ASSERT_TRUE(tmpl.Close());
    }
    NetClass* other = AddClass("OTHER");
    Net* vcc = AddNet("VCC");
    Net* gnd = AddNet("GND");
    AddNet("V5");
    ASSERT_TRUE(other->AddNet(gnd));
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Yes).Answer(Choice::No).Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
        Select(editor, Path({"G", kDefinitions, "PWR"}));
        input.Click(TechTemplateDlg::kApply);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    EXPECT_EQ(BoxIds(boxes), (std::vector<int>{5901, 5901, 5919}));
    EXPECT_NE(boxes.Boxes()[0].request.text.find("GND"), std::string::npos);
    // The design had no class PWR before; applying the definition made it.
    NetClass* power = design.classMgr.FindByName("PWR");
    ASSERT_TRUE(power);
    EXPECT_EQ(vcc->GetNetClassId(), power->id);
    // VCC is the one member: GND stayed where it was, and V5, which could have joined, was not
    // reached.
    EXPECT_EQ(power->GetNetCount(), 1);
    // The command was cut short, but a class and a member were added, so the design still counts
    // as changed.
    EXPECT_TRUE(editor.designChanged);
}

// Storing pairs meets two obstacles in turn: a pair whose name is too long for an item, which the
// user skips, and an existing item, whose overwrite box the user closes. After that, neither A C
// nor B C may be created.
TEST_F(TechTemplateDlgTest, ClassPairsStopBeingStoredOnceTheUserSaysStop)
{
    MakeTemplate({kClassToClassSection});
    NetClass* a = AddClass("A");
    NetClass* b = AddClass("B");
    NetClass* c = AddClass("C");
    // The names have 16 and 15 characters, which with the blank between them makes 16 + 1 + 15 =
    // 32, above the limit of 30.
    NetClass* longName = AddClass(std::string(16, 'L').c_str());
    NetClass* other = AddClass(std::string(15, 'M').c_str());
    // This pair is added first, and its error is the first box expected below.
    ASSERT_TRUE(design.classMgr.AddClassToClass(longName, other, nullptr, nullptr));
    ASSERT_TRUE(design.classMgr.AddClassToClass(a, b, nullptr, nullptr));
    ASSERT_TRUE(design.classMgr.AddClassToClass(a, c, nullptr, nullptr));
    ASSERT_TRUE(design.classMgr.AddClassToClass(b, c, nullptr, nullptr));
    // The existing item is what makes storing the pair A and B ask before it writes.
    AddItem(kClassToClassSection, "A B");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Yes).Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver
        .Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
            Select(editor, Path({"G", kPairs}));
            input.Click(TechTemplateDlg::kStore);
        }))
        .Then(Overwrite(2));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    // The 32-character pair gives error 5934 with 30; after the stop no pair item is made.
    EXPECT_EQ(BoxIds(boxes), (std::vector<int>{5934, 5921}));
    EXPECT_NE(boxes.Boxes()[0].request.text.find("30"), std::string::npos);
    // The item made by the test itself is the only one left: the long pair was skipped, and the
    // stop came before the other two.
    EXPECT_EQ(Children(Path({"G", kPairs})), std::vector<std::string>{"A B"});
}

// A file name may contain percent signs. They must reach the box unchanged and not be taken as
// format directives, which would read arguments that were not passed.
TEST_F(TechTemplateDlgTest, FailuresNamingFilesAreShownAsTheyAre)
{
    MakeTemplate({kNetRulesSection});
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Yes);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput&, TechTemplateDlg& editor) {
        // Plants a result in the template, so that there is something to report without making a
        // real file operation fail.
        editor.GetTemplate()->KeepResult(static_cast<platform::HResult>(0x80030002));
        // The Yes queued above answers the box, and the report then returns true; the error is
        // counted all the same.
        EXPECT_TRUE(editor.ReportTemplateError("%s%n%d"));
        EXPECT_EQ(editor.errorCount, 1);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    ASSERT_EQ(BoxIds(boxes), std::vector<int>{5915});
    // The name is expected in quotation marks, character for character.
    EXPECT_NE(boxes.Boxes()[0].request.text.find("\"%s%n%d\""), std::string::npos);
}

// With a file that cannot be written, the editor checks its read-only box by itself, disables it
// so the user cannot unlock the template, and adds a note to the file name.
TEST_F(TechTemplateDlgTest, AReadOnlyFileLocksTheBoxAndSaysSo)
{
    MakeTemplate({kNetRulesSection});
    // The read-only attribute is the owner's write permission, which the superuser sees too.
    ASSERT_EQ(chmod(chosenPath.c_str(), 0444), 0);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput&, TechTemplateDlg& editor) {
        EXPECT_EQ(editor.IsButtonChecked(TechTemplateDlg::kReadOnly), 1);
        EXPECT_FALSE(editor.IsItemEnabled(TechTemplateDlg::kReadOnly));
        EXPECT_NE(editor.GetItemTextString(TechTemplateDlg::kFileName).find(*platform::FindString(19031)),
                  std::string::npos);
        // Opening the file sets the static flag, which would still hold for a later dialog; the
        // fixture's constructor clears it before the next test.
        EXPECT_TRUE(TechTemplateDlg::readOnly);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
}

}  // namespace
