#pragma once

#include "QEN/app/QenPlacementCommands.h"
#include "cmn/framework/AMainFrame.h"

#include <memory>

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

    // Placement commands.
    // The selection and placement commands by command id; false lets the command route on.
    bool OnPlacementCommand(unsigned commandId);
    bool OnFixSelection();
    bool OnUnfixSelection();
    bool OnSwapComponents();
    void RotateSelectionTo(int angle);
    void SetSelectionSide(int side);
    void SelectSingleSidedComponents();
    bool Undo() override;
    bool Redo();
    bool PlaceSelectionAction();
    void RefreshPlacementProposal(CompInstance* instance);
    const PlacementProposal* GetPlacementProposal() const { return placementProposal.get(); }
    // Replaces the named instance by a clone moved, turned and flipped as asked; false
    // (message 5142, the instance left where it was) when the clone would leave the
    // workspace, or when there is no such instance.
    bool MoveComponentInstance(const ComponentMove& request);
    // Makes the bypass-capacitor tool current unless it is already.
    void StartBypassCapsTool();
    // The nets of the selected objects lit or put out, told to the host editors.
    void HighlightSelection();
    void UnhighlightSelection();
    // Every highlight of the design put out, told to the host editors.
    void ClearAllHighlights();
    // The net-name dialog, then the path tool on the chosen net.
    void OnPathNetCommand();
    void StartPathToolOnNet(const char* netName);
    // The net-name dialog, then the components of the chosen net selected.
    void SelectComponentsByNet();

private:
    std::string title;
    // Placement commands.
    std::unique_ptr<PlacementProposal> placementProposal;
};
