#pragma once

#include "QEN/app/BypassCapsDlg.h"
#include "cmn/core/AString.h"
#include "cmn/tools/Tool.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CompInstance;

// The tool that places bypass capacitors beside a component with one click: the user
// chooses a capacitor type, a count and a side in the settings dialog, then clicks a
// placed component (the target). That many instances of the type still off the board
// are arranged in rows or columns along the target, checked to lie inside the board
// outline, and moved there as one undoable edit. Further clicks on the same target go on
// where the previous click stopped.
class BypassCapsTool : public Tool {
public:
    static constexpr int kKind = 45;
    static constexpr int kIdle = 0;
    static constexpr int kPressed = 1;
    static constexpr int kReady = 8;
    static constexpr int kPromptStart = 3502;
    static constexpr int kPromptReady = 3504;
    static constexpr int kPromptIdle = 3505;
    static constexpr int kNotOnBoardMessage = 21175;
    static constexpr int kStatusFormat = 21176;
    static constexpr int kSameSideText = 21177;
    static constexpr int kOtherSideText = 21178;
    static constexpr int kNoFitMessage = 21179;

    enum Strategy { kAbove = 0, kBelow = 1, kRight = 2, kLeft = 3, kOver = 4 };

    // What each clicked component has received so far.
    struct TargetRecord {
        std::string key;
        AString refDes;
        GenPoint position;
        // The strategy that wrote the position; -1 for a record no strategy wrote yet.
        std::int32_t strategy = -1;
    };

    // One capacitor to place in one click.
    struct CapacitorMove {
        AString refDes;
        GenPoint location;
        // 0 not flipped, -1 the host's third side, 1 flipped.
        std::int8_t flip = 0;
        std::int32_t rotation = 0;
    };

    BypassCapsTool();
    ~BypassCapsTool() override;

    bool OnLButtonDown(const GenPoint& point, bool inside) override;
    bool OnLButtonUp(const GenPoint& point, bool inside) override;
    bool OnRButtonUp(const GenPoint& point, bool inside) override;
    bool OnKeyDown(const KeyEvent& event) override;
    bool Activate() override;

    // Runs the settings dialog; true (ready to place) when the user accepted it.
    virtual bool RunSettings();
    void UpdatePrompt();
    // Copies the working settings into the design.
    void SaveSettings();
    CompInstance* FindComponentAt(const GenPoint& point);
    void CollectCandidates(std::vector<CapacitorMove>* list);
    bool PlaceAround(CompInstance& target, std::vector<CapacitorMove>* list);
    // Moves the real instances; answers how many were moved.
    int ApplyPlacement(const std::vector<CapacitorMove>& list);

    BypassCapsDlg* GetSettingsDialog() const { return settingsDialog.get(); }
    const TargetRecord* FindTarget(const char* refDes) const;
    // The flip state of an instance's two mirror bits.
    static std::int8_t FlipStateOf(const CompInstance& instance);

private:
    void PlacementClick(const GenPoint& point);
    // One strategy over the whole list, on `record`; false when a capacitor would leave
    // the board.
    bool RunStrategy(Strategy strategy, const GenRect& target, std::int8_t targetFlip, TargetRecord& record,
                     std::vector<CapacitorMove>* list);

    std::map<std::string, TargetRecord> targets;
    std::unique_ptr<BypassCapsDlg> settingsDialog;
};
