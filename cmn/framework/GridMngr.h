#pragma once

#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/GridLinks.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"
#include "platform/Window.h"

#include <cstdint>
#include <vector>

class FileObj;

// One grid: a repeating pattern of steps along each axis. The grid "100 50" has
// positions at 0, 100, 150, 250, 300 ...; its period is the sum of its steps.
struct GridDefinition {
    std::vector<std::int32_t> steps;

    int Period() const;
    bool operator==(const GridDefinition& other) const { return steps == other.steps; }
};

// A design's grids: the list of grid definitions (owned), which grid is in use, the
// origin of the alternate grid and the display switches; their text form, their
// design-file record, and putting points on the grid.
//
// The primary grid applies in absolute coordinates; the alternate grid applies
// relative to the origin, mirrored on its negative side.
class GridMngr : public VaskoArray, public model::GridLinks {
public:
    static constexpr int kRecordType = 62;
    static constexpr int kGridRecordType = 1;
    static constexpr int kMaxSteps = 32;
    // A grid text holds at most 128 characters; buffers for one need 129.
    static constexpr int kMaxGridText = 128;
    static constexpr int kGridTextBufferSize = kMaxGridText + 1;
    static constexpr int kDefaultGridStep = 254000;
    // Design files before this version hold no third grid.
    static constexpr double kThirdGridVersion = 18.0;
    static constexpr double kCurrentFileVersion = 18.0;
    // Directions of MoveOneStep for each axis.
    enum Direction { kNone = 0, kMinus = 1, kPlus = 2 };

    GridMngr();
    ~GridMngr() override;
    GridMngr(const GridMngr&) = delete;
    GridMngr& operator=(const GridMngr&) = delete;

    // Only on a manager without grids: the single grid of 100 mil, all three indices 0.
    bool CreateDefaultGrids(bool multiStepGrids);

    // Takes `definition` unless an equal grid is listed: then `*position` names that
    // grid, `*existed` is set and the definition stays with the caller.
    bool InsertGrid(GridDefinition* definition, int* position, bool* existed = nullptr);
    bool DeleteGrid(int index);
    // The first grid whose display text equals `text` exactly; -1 when none.
    int FindGridByText(const char* text);
    // The next grid of exactly one step after `from`, wrapping; -1 when none.
    int FindSingleStepGrid(int from);
    int GetGridCount() const { return GetCount(); }
    // Null for an index that designates no grid.
    const GridDefinition* GetGrid(int index) const;

    void SetCurrentGrid(int index);
    void SetAlternateGrid(int index);
    void SetThirdGrid(int index);
    void SetOrigin(const GenPoint& point);
    void UsePrimaryGrid(bool on);
    void SetDots(bool on);
    void SetVisible(bool on);
    void SetPickOrigin(bool on);

    int GetCurrentGrid() const { return primaryIndex; }
    int GetAlternateGrid() const { return alternateIndex; }
    int GetThirdGrid() const { return thirdIndex; }
    bool IsPrimaryInUse() const { return primaryInUse; }
    bool IsDots() const { return dots; }
    bool IsVisible() const { return visible; }
    bool IsPickOrigin() const { return pickOrigin; }
    bool IsChanged() const { return changed; }
    void ClearChanged() { changed = false; }
    bool IsInitialised() const { return initialised; }
    bool IsMultiStep() const { return multiStep; }
    int GetGridStyle() const { return gridStyle; }

    // The steps of the grid in use, at most kMaxSteps; answers their number.
    int GetActiveGridSteps(int values[kMaxSteps]);

    // Whether `text` is a valid grid; with `showMessage` a fault is shown to the user.
    bool CheckGridText(const char* text, bool showMessage);
    // Hands a new definition out through `*out` (null on entry) at once, also when a
    // piece does not parse; the caller deletes it. Unit 5 is the configured unit.
    bool ParseGridText(const char* text, GridDefinition** out, int unit);
    // In application units with suffixes for the design file, else in the display unit.
    bool FormatGridText(const GridDefinition* definition, char* buffer, int size, bool inAppUnits);
    bool FormatCurrentGrid(char* buffer, int size);
    bool FormatAlternateGrid(char* buffer, int size);
    // Walk the grid list in order, in display form.
    bool FirstGridText(char* buffer, int size);
    bool NextGridText(char* buffer, int size);

    // The target's list becomes a copy of this list, and its settings a copy of these.
    bool CopyTo(GridMngr* target);
    // Adds this manager's grids the target lacks at the front of its list, then copies
    // the settings.
    void MergeGridsInto(GridMngr* target);

    // Record 62, one record 1 per grid, the empty record.
    bool WriteRecord(FileObj* file);
    // `fileVersion` is the version of the design file's header.
    bool ReadRecord(FileObj* file, double fileVersion = kCurrentFileVersion);

    // Snapping and stepping; index -1 is the grid in use.
    void SnapToGrid(GenPoint* point, int index) override;
    GenPoint* SnapAlong(GenPoint* point, int xMode, int yMode, int index) override;
    void MoveOneStep(GenPoint* point, int xDirection, int yDirection, int index);
    // MoveOneStep, undone when the point would leave the workspace.
    void StepPoint(GenPoint* point, int xDirection, int yDirection, int index) override;
    bool IsOnGrid(const GenPoint* point) override;
    int GridPeriod(int index) override;
    GenPoint GetOrigin() override { return origin; }

    // Display and the interactive switches (through framework::GetGridDisplaySite()).
    // At most kMaxDrawnPositions per axis; positions closer than 11 device units thin
    // out to every tenth, in the coarse colour, or to nothing.
    static constexpr int kMaxDrawnPositions = 260;
    static constexpr int kOriginPickPrompt = 3070;
    static constexpr int kOriginPickCursorStyle = 9;
    static constexpr int kOriginKeyword = 7040;
    void DrawGrids(const GenRect* area, int index);
    void RedrawIfChanged();
    void TogglePrimaryGrid();
    void NextGrid();
    void PreviousGrid();
    void BeginOriginPick();
    bool OriginPickPress(const GenPoint& point);
    bool OriginPickRelease();
    bool IsPickingOrigin() const { return originPickActive; }

    // The grid options dialog on this manager, editable or only showing; true on OK.
    bool EditGrids(platform::WindowHandle parent);
    bool ShowGridsReadOnly(platform::WindowHandle parent);
    bool IsOriginOff() override { return primaryInUse; }

private:
    GridDefinition* GridAt(int index) const;
    // The grid designated by `index` (-1: the grid in use); reported when there is none.
    const GridDefinition* ResolveGrid(int index);
    void DeleteAllGrids();
    void CopySettingsTo(GridMngr* target) const;
    bool IsIndex(int index) const { return index >= 0 && index < GetCount(); }
    bool FormatGridAt(int index, char* buffer, int size);
    void EndOriginPick();
    // Moves `count` grid positions along one axis (0 x, 1 y) toward plus.
    void MovePositions(GenPoint* point, int axis, int count, int index);

    std::int32_t primaryIndex = 0;
    std::int32_t alternateIndex = 0;
    std::int32_t thirdIndex = 0;
    std::int32_t gridStyle = 2;
    GenPoint origin;
    bool primaryInUse = true;
    bool dots = true;
    bool visible = true;
    bool pickOrigin = false;
    bool changed = false;
    bool initialised = false;
    bool multiStep = true;
    bool originPickActive = false;
    std::int32_t savedCursorStyle = 0;
    bool savedCursorEnabled = false;
};
