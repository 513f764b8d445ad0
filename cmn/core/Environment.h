#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StrokeFonts;
class VaskoCollection;
class VaskoObj;

// Which objects a selection may take: a mode per object kind (0 never, 1 only when the
// object matches the kind's default object, 2 always), the way block selection asks
// the spatial index (0..2), and a selectable flag per layer id. The selection mask
// dialog copies the block in and out whole, so its layout is fixed.
struct SelectionMask {
    static constexpr int kKindCount = 77;
    static constexpr int kLayerCount = 1000;

    std::int32_t modes[kKindCount];
    std::int32_t blockMode;
    std::uint8_t layerSelectable[kLayerCount];
};
static_assert(sizeof(SelectionMask) == 1312);

// The program-wide editing environment: the current grid and the grids the user steps
// through, the selection mask, one default object per object kind, the start
// directory, the recent files, the stroke-font services, a few remembered paths and
// options, and the program's titles. One instance lives from start-up (after the INI
// file is open) to shutdown; its settings live in the INI file's current section.
class Environment {
public:
    static constexpr int kKindCount = SelectionMask::kKindCount;
    static constexpr int kLayerCount = SelectionMask::kLayerCount;
    static constexpr int kMaxRecentFiles = 4;
    // 10 mil in application units.
    static constexpr std::int32_t kDefaultGrid = 25400;
    // 1000 mm in application units.
    static constexpr std::int32_t kMaxGrid = 100000000;

    // Takes the current directory as the start directory.
    Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    // Deletes the default and second objects and the stroke-font services.
    virtual ~Environment();

    virtual void Hook() {}
    // Reads the grids, template path, options and recent files from the INI file.
    virtual void LoadSettings();
    virtual void SaveSettings();
    virtual bool ReservedFalseHook() { return false; }

    // Directories.
    int GetStartDirectory(char* buffer, int size) const;
    int GetStartDirectoryString(CString* out) const;
    bool RestoreStartDirectory() const;
    bool SetOtherDirectory(const char* path);
    bool GetOtherDirectory(char* buffer, unsigned size) const;
    // Makes the stroke-font services with the installed maker (StrokeFonts.h) and loads
    // them from the start directory; false when the fonts the program needs are missing.
    // The environment keeps them either way; a second call is reported and refused.
    bool LoadStrokeFonts();
    StrokeFonts* GetStrokeFonts() const { return strokeFonts.get(); }

    // Grids.
    std::int32_t GetCurrentGrid() const { return currentGrid; }
    void SetCurrentGrid(int grid);
    void NextGrid();
    void PrevGrid();
    // Replaces the list with the int32 cells of grids; the current grid becomes -1.
    bool SetGridList(VaskoCollection* grids);
    // Appends the list to out and sorts out ascending.
    void GetGridList(std::vector<std::int32_t>& out) const;

    // Selection modes and default objects by kind (0..76). A default object is a drawable
    // object (DrawObj) of its kind, held through the design-object root.
    int GetSelectionMode(int kind) const;
    void SetSelectionMode(int kind, int mode);
    int GetSecondSelectionMode(int kind) const;
    void SetSecondSelectionMode(int kind, int mode);
    VaskoObj* GetDefaultObject(int kind) const;
    // The object becomes its kind's default object and is owned; a different previous
    // one is deleted.
    bool SetDefaultObject(VaskoObj* object);
    void DeleteDefaultObject(int kind);
    // Clears the slot; the caller has taken the object.
    void ReleaseDefaultObject(int kind);
    VaskoObj* GetSecondObject(int kind) const;
    bool SetSecondObject(VaskoObj* object);
    void DeleteSecondObject(int kind);
    void ReleaseSecondObject(int kind);

    // Remembered texts. The CString getters answer the length, 0 (out untouched) when
    // the text is empty.
    int GetLastTemplatePath(CString* out) const;
    void SetLastTemplatePath(const CString& path);
    int GetText(char* buffer, int size) const;
    // A null text clears it.
    bool SetText(const char* text);
    int GetString1(CString* out) const;
    void SetString1(const CString& text);
    int GetString2(CString* out) const;
    void SetString2(const CString& text);
    void SetTitle(const CString& text) { title = text; }
    void SetSecondTitle(const CString& text) { secondTitle = text; }
    CString GetTitle() const { return title; }
    CString GetSecondTitle() const { return secondTitle; }
    // The "TitleDirectory" setting, by default the program's directory, with or
    // without its trailing backslash; false (out empty) when it is too long.
    bool GetTitleDirectory(CString* out, bool withBackslash) const;

    // Recent files, the most recent first.
    int GetRecentFileCount() const { return static_cast<int>(recentFiles.size()); }
    int GetRecentFile(int index, char* buffer, int size) const;
    // Moves an entry equal to path (ignoring case) to the front, or puts path in front
    // and drops the oldest of four.
    bool AddRecentFile(const char* path);
    void RemoveRecentFile(int index);

    // Set by the selection mask dialog when it stores a new mask.
    bool selectionMaskChanged = false;
    // The mask the select tool applies, and a second one of the same layout.
    SelectionMask selectionMask;
    SelectionMask secondSelectionMask;
    // Whether a pick among several objects offers them in a popup one at a time.
    bool singlePickFromPopup = true;
    // An option of the drawing port.
    std::int32_t option6060 = 1;
    // The width new line segments are drawn with, in application units (10 mils).
    std::int32_t lineWidth = 25400;

private:
    static bool IsKind(int kind);
    void InsertGrid(std::int32_t grid);
    static bool SetObject(std::unique_ptr<VaskoObj>* slots, VaskoObj* object);
    static CString RecentFileKey(int index);

    std::int32_t currentGrid = kDefaultGrid;
    // Ascending; SetCurrentGrid adds no duplicates, the stored list may hold some.
    std::vector<std::int32_t> grids;
    std::string otherDirectory;
    std::string startDirectory;
    std::unique_ptr<VaskoObj> defaultObjects[kKindCount];
    std::unique_ptr<VaskoObj> secondObjects[kKindCount];
    std::string text;
    CString string1;
    CString string2;
    CString lastTemplatePath;
    std::vector<std::string> recentFiles;
    CString title;
    CString secondTitle;
    std::unique_ptr<StrokeFonts> strokeFonts;
};

// The one environment of the run; null before start-up creates it.
Environment* GetEnvironment();
void SetEnvironment(Environment* environment);
