#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/TitleTip.h"

#include <string>
#include <vector>

class Net;
class NetClass;
class NetClassMgr;
class NetMgr;
class TopicMgr;

// Creates, renames and deletes the design's net classes, moves nets between a class and
// the nets of no class, opens a class's attribute editors, highlights a class's nets and
// selects in its lists the nets of the design's selected objects. Every change goes to
// the design at once, through the net-class manager (which records it); Cancel keeps
// them, and closing always marks the design modified.
class NetClassDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 249;
    static constexpr int kNameEdit = 1068;
    static constexpr int kClassList = 1118;
    static constexpr int kAttrList = 1119;
    static constexpr int kClassNets = 1120;
    static constexpr int kFreeNets = 1121;
    static constexpr int kAddClass = 1178;
    static constexpr int kMoveIn = 1179;
    static constexpr int kDeleteClass = 1180;
    static constexpr int kEditAttrs = 1181;
    static constexpr int kHighlight = 1182;
    static constexpr int kMoveOut = 1183;
    static constexpr int kRenameClass = 1184;
    static constexpr int kSelectNets = 1185;
    static constexpr int kUnhighlight = 1186;
    static constexpr int kPickFree = 1746;
    static constexpr int kPickClass = 1747;

    // templateId 0: the dialog's own template.
    NetClassDlg(platform::WindowHandle parent, bool showSelectButton, unsigned templateId = 0);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    virtual void UpdateControls(int controlId);

    // The topic manager whose cross-probe topic hears of highlights (the application's).
    static void SetTopicManager(TopicMgr* topics);
    // The names of the nets of no class, in step with list 1121.
    const std::vector<std::string>& GetUnassignedNets() const { return unassignedNets; }

protected:
    // Selects the connections of the nets in the design through its select tool.
    virtual void SelectNetsInDesign(const std::vector<Net*>& nets);

private:
    NetClassMgr* Classes() const;
    NetMgr* Nets() const;
    NetClass* SelectedClass();
    // Reads the name field upper-cased; false (after the beep or message) when it is
    // empty or no valid class name.
    bool ReadClassName(std::string* name);
    void FillFreeNets();
    void FillClassLists();
    void AddClass();
    void RenameClass();
    void DeleteClass();
    void MoveNetsIn();
    void MoveNetsOut();
    void PickSelectedNets(int listId);
    void Highlight(bool on);
    void SelectRowText(int listId, const std::string& text);

    bool showSelectButton;
    std::vector<std::string> unassignedNets;
    TitleTipListBox classTips;
    TitleTipListBox classNetTips;
    TitleTipListBox freeNetTips;
};

// Adds, replaces and deletes the rules between pairs of net classes and opens a pair's
// attribute editors. A pair is shown as "<first> To <second>".
class EditClassToClassDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 208;
    static constexpr int kPairList = 1104;
    static constexpr int kFirstClass = 1003;
    static constexpr int kSecondClass = 1004;
    static constexpr int kAttrList = 1105;
    static constexpr int kAddPair = 1130;
    static constexpr int kReplacePair = 1172;
    static constexpr int kDeletePair = 1152;
    static constexpr int kEditAttrs = 1159;

    EditClassToClassDlg(unsigned templateId, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    virtual void UpdateControls();

    // "<first> To <second>".
    static std::string PairText(const std::string& first, const std::string& second);
    // Splits a pair's text into two class names of the manager and answers their ids;
    // names may hold blanks and be of any length. False when no split names two classes.
    static bool ParsePairText(NetClassMgr& classes, const std::string& text, short* first, short* second);

private:
    NetClassMgr* Classes() const;
    void SelectPairRow(int row);
    bool SelectedPair(short* first, short* second);
    void FillAttrs();
    void AddPair();
    void ReplacePair();
    void DeletePair();

    TitleTipListBox pairTips;
    TitleTipComboBox firstTips;
    TitleTipComboBox secondTips;
};
