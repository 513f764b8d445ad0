#pragma once

#include "QEN/app/QenFrameMessages.h"
#include "cmn/framework/AMainFrame.h"

#include <memory>
#include <string>
#include <unordered_set>

class CompInstance;
class Design;
class GridMngr;
class NetClass;
class StatusLine;

// QEN's main window: the framework's main frame made with the program's window class
// and captioned with the program's title.
class QenMainFrame : public AMainFrame {
public:
    static constexpr char kAutosaveLetter = 112;
    static constexpr int kTitleId = 14335;

    QenMainFrame();
    ~QenMainFrame() override;

    // Makes the frame's window with the registered window class of `windowClass`; false
    // when the class is not registered or the window cannot be made. The caption is the
    // program's title.
    bool LoadFrame(const char* windowClass);
    const std::string& GetTitle() const { return title; }

    // Message protocol, option, grid and window commands.
    // The component names a collection gathers, each once, in the order first met.
    class NameCollector {
    public:
        void Add(const CString& name);
        qen::NameList names;

    private:
        std::unordered_set<std::string> seen;
    };

    // Command ids of the option, grid and window commands.
    static constexpr int kCloseDesign = 32770;
    static constexpr int kWriteToHost = 32771;
    static constexpr int kWriteToHostToo = 33126;
    static constexpr int kGridOptions = 32817;
    static constexpr int kPreferences = 32819;
    static constexpr int kNoActionA = 32820;
    static constexpr int kNoActionB = 32870;
    static constexpr int kFocusCommandField = 32838;
    static constexpr int kToggleGrid = 32839;
    static constexpr int kNextGrid = 32840;
    static constexpr int kPreviousGrid = 32841;
    static constexpr int kToggleTopBottom = 32842;
    static constexpr int kZoomWindowKey = 32861;
    static constexpr int kZoomWindowMode = 32795;
    static constexpr int kFileClose = 57602;
    static constexpr int kSelectToolCommand = 32785;

    void SetConstraintEditor(qen::ConstraintEditorWindow* editor) { constraintEditor = editor; }
    void SetConstraintModelLinks(qen::ConstraintModelLinks* links) { constraintModel = links; }
    void SetToolLinks(qen::FrameToolLinks* links) { toolLinks = links; }
    // The status line whose command field command 32838 focuses.
    void SetCommandFieldOwner(StatusLine* line) { commandFieldOwner = line; }

    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(int commandId) override;
    // The protocol's messages: true (with the answer) when `message` is one of them.
    bool OnProtocolMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The option, grid and window commands; false routes the command on.
    bool OnFrameCommand(int commandId);

    // Posts QM_DRAG_COMPONENTS with the list, which the frame deletes once it handled
    // the message, or when it goes with the message still queued.
    bool PostDragComponents(std::unique_ptr<qen::NameList> names);

    // Appends the reference designators of the components on the net's pads.
    void CollectNetComponents(const char* netName, NameCollector& out);
    // Appends the names of the class's nets.
    void CollectNetClassNets(const char* className, qen::NameList& out);
    // Appends the components of every room, or the members of every partition, in
    // order and with repeats.
    void CollectRoomComponents(const qen::NameList& rooms, qen::NameList& out);
    void CollectPartitionMembers(const qen::NameList& partitions, qen::NameList& out);
    void HighlightComponent(const char* refDes);
    void UnhighlightComponent(const char* refDes);
    void HighlightComponentNets(const char* refDes);
    void UnhighlightComponentNets(const char* refDes);
    void HighlightNet(const char* netName);
    void UnhighlightNet(const char* netName);
    void HighlightNetClass(const char* className);
    void UnhighlightNetClass(const char* className);
    // The two classes in two colours: the second in the palette colour after the
    // highlight colour, which is restored afterwards.
    void HighlightClassToClass(const char* classA, const char* classB);
    void UnhighlightClassToClass(const char* classA, const char* classB);
    // The board area repainted and the views told that the selection changed.
    void NotifySelectionChanged();

    // Whether the active grid's steps differ from the saved ones.
    static bool StepsChanged(GridMngr& grids, const int* savedSteps, int savedCount);

private:
    LRESULT ForwardToEditor(unsigned message, WPARAM wParam, LPARAM lParam);
    void ForwardChanges(const ConstraintList& changes);
    LRESULT OnConstraintMessage(unsigned message, WPARAM wParam, const ConstraintList* list);
    LRESULT OnCreateNetClass(LPARAM lParam);
    LRESULT OnDeleteNetClasses(WPARAM wParam, const qen::NameList* names);
    LRESULT OnRenameNetClass(WPARAM wParam, const qen::NameList* names);
    LRESULT OnCreateClassToClass(WPARAM wParam, const qen::NameList* names);
    LRESULT OnDeleteClassToClass(WPARAM wParam, const qen::NameList* names);
    // The constraints of a class, and of every pair it is in, under the class name given.
    void CollectClassConstraints(NetClass& netClass, const char* className, ConstraintList& out);
    LRESULT OnSelectComponents(const qen::NameList* names);
    LRESULT OnSelectAndArrange(WPARAM mode, const qen::NameList* names);
    // Steps 1 to 3 of the select-and-arrange family: a fresh selection of the names.
    void SelectOnly(const qen::NameList* names);
    LRESULT OnDragComponents(std::unique_ptr<qen::NameList> names);
    LRESULT OnJumpToComponent(const CString* name);
    LRESULT OnJumpToPin(const CString* name);
    LRESULT OnPathNet(const CString* name);
    LRESULT OnConnections(unsigned message, const qen::NameList* names);
    LRESULT OnRooms(unsigned message, WPARAM wParam, const qen::NameList* names);
    LRESULT OnGotoPosition(GenPoint* point);
    LRESULT OnToggleGrid();
    LRESULT OnSetGridText(char** text);
    LRESULT OnSelectGrid(int index);
    LRESULT OnToggleTopBottomLayer();
    // Runs `each` for every name, then updates all views.
    template <class Each>
    LRESULT ForEachName(const qen::NameList* names, Each each);
    bool MakeSelectToolCurrent();
    bool CloseDesign();
    bool EditGridOptions();
    bool StepGrid(bool next);

    qen::ConstraintEditorWindow* constraintEditor = nullptr;
    qen::ConstraintModelLinks* constraintModel = nullptr;
    qen::FrameToolLinks* toolLinks = nullptr;
    StatusLine* commandFieldOwner = nullptr;

    std::string title;
};
