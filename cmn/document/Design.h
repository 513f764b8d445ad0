#pragma once

#include "cmn/core/FileHeader.h"
#include "cmn/docs/DocObjectsDesign.h"
#include "cmn/docs/DimensionDesign.h"
#include "cmn/docs/DimensionMgr.h"
#include "cmn/docs/FieldMgr.h"
#include "cmn/framework/ADesign.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/document/AStringSelectionList.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/VariantEdits.h"
#include "cmn/tools/DocumentLinks.h"
#include "cmn/tools/TransferDesign.h"
#include "gen/GenPoint.h"
#include "platform/CString.h"
#include "platform/Guid.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <stack>
#include <vector>

class AttrMgr;
class DesignFile;
class DrawObj;
class FileObj;
class GenRect;
class RptWritr;
class SetMgr;
class Tool;
class VariantsMgr;
class Vasko3Font;
class VaskoSList;

// The document that holds one open design: the framework document extended with the
// managers the design object model hangs from, the current tool, the design's identity
// and a few editing states. The application derives its own document from it, creates
// the managers it owns (layers, nets, ECO, rules, rooms, the select tool), implements
// the pure operations and deletes those managers again before this destructor runs.
//
// A design becomes the active design when it opens (new or from a file) and whenever one
// of its views becomes active, and stops being it when it closes; every part of the model
// reaches the managers through the active design.
class Design : public ADesign,
               public DesignContext,
               public rules::RulesDesign,
               public rules::VariantsDesign,
               public docs::DocObjectsDesign,
               public docs::DimensionDesign,
               public tools::TransferDesign,
               public tools::DocumentRegeneration {
public:
    static constexpr int kDefaultWorkspaceMils = 10000;
    static constexpr int kMarkerCount = 4;
    // 100 mils.
    static constexpr int kDefaultMarkerSize = 254000;
    // Change files: ".ECO" or ".WAS" files.
    enum DesignType { kEcoFiles = 0, kWasFiles = 1 };
    // Buckets and first id of the net-class manager.
    static constexpr int kNetClassBuckets = 23;
    // Length of the registry form of a GUID, braces included.
    static constexpr int kGuidTextLength = 38;

    Design();
    ~Design() override;
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    // Framework document steps.
    bool OnNewDocument() override;
    bool OnOpenDocument(const char* path) override;
    bool OnSaveDocument(const char* path) override;
    // Keeps the drawing cursor of the designs that stay open.
    void OnCloseDocument() override;
    void OnChangedViewList() override;

    // The design's own operations, in their fixed order.
    virtual int ReservedQuery();
    virtual void ReservedNotify(int value);
    // Workspace 10000 x 10000 mils, ".ECO" change files.
    virtual void ResetWorkspaceExtent();
    // Sets the document's modified flag and the changed flag, and asks for a new GUID.
    void SetModified() override;
    // Sets only the changed flag.
    virtual void MarkChanged();
    // Reads one member object of a drawing collection; the base reads none.
    virtual bool ReadEmbeddedObject(FileObj* store, DrawObj** out);
    virtual int ReservedTriple(int a, int b, int c);
    virtual DrawObj* GetTitleSheet();
    virtual bool ReservedHookOne(int value) = 0;
    // Writes the design to a file (the auto-save's backup).
    virtual bool WriteDesignFile(const char* path, int mode, char flags) = 0;
    // Writes the changes back to the host; on success clears the modified and the
    // changed flags.
    virtual bool WriteToHost(int mode) = 0;
    // The select tool's operations on files and selections.
    virtual bool ReadObjectsFromFile(const char* path, const GenPoint* insertion, FileHeader* header,
                                     VaskoSList* objects) = 0;
    virtual bool SelectionBlockOpA(int mode, VaskoSList* selection, GenRect* extent) = 0;
    virtual bool InsertObjects(DrawObj* object, DrawObj** out, VaskoSList* objects, int mode) = 0;
    virtual bool SelectionBlockOpB(VaskoSList* selection, GenRect* extent) = 0;
    virtual bool SelectionBlockOpC(int mode, VaskoSList* selection, GenRect* extent) = 0;
    virtual bool SelectionBlockOpD(int mode, VaskoSList* selection, GenRect* extent);
    virtual bool ReservedTrueHook() = 0;
    // The select tool's transfers (CopyToClipboard, CopyToFile, Export, PasteToList and
    // ImportToList) are the application's design's: the base has none. A picture read
    // for an import, and a pasted table laid out again.
    DrawObj* ReadPictureFile(const char* path) override;
    void RefreshPastedTable(DrawObj* table) override;
    // The application's settings of the design (its undo depth).
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;

    // The active design when it is a Design, else null.
    static Design* GetActiveDesign();

    // The stroke font, the two default text styles, the design attribute list and the
    // net-class manager; false at the first step that fails (nothing is taken back).
    bool CreateDefaultContents(int ignored);

    // Managers.
    ObserverMgr* GetObserverMgr() override { return observerMgr.get(); }
    FieldMgr* GetFieldMgr() override { return &fieldMgr; }
    model::GridLinks* GetGridLinks() override { return &gridMngr; }
    VariantsMgr* GetVariantsMgr() const { return variantsMgr; }
    rules::VariantEdits* GetVariantEdits() override;
    bool EditVariantsOfComponents(const std::vector<std::string>& componentNames,
                                  platform::WindowHandle parent) override;
    AttrMgr* GetAttrMgr() override;
    NetClassMgr* GetNetClassMgr() override { return netClassMgr.get(); }
    LayerMgr* GetLayerMgr() override { return layerMgr; }
    NetMgr* GetNetMgr() override { return netMgr; }
    EcoMgr* GetEcoMgr() override { return ecoMgr; }
    RulesMgr* GetRulesMgr() override { return rulesMgr; }
    // Who hears of the model's changes: the ECO manager, the observers, the rules.
    model::ChangeRecorder* GetChangeRecorder() override;
    model::RoomObserver* GetRoomObserver() override;
    model::RuleRecalculation* GetRuleRecalculation() override;
    RoomMgr* GetRoomMgr() override { return roomMgr; }
    StyleMgr* GetTextStyleMgr() override { return &textStyleMgr; }
    StyleMgr* GetSecondStyleMgr() override { return &fallbackStyleMgr; }
    model::DimensionLinks* GetDimensionLinks() override { return dimensionMgr; }
    // Dimensions.
    DimensionMgr* GetDimensionMgr() override { return ownedDimensionMgr.get(); }
    double GetReadVersion() override { return fileHeader.GetVersionNumber(); }
    model::ReadSerialMap* GetReadSerialMap() override { return readSerialMap; }
    model::ExchangeStream* GetExchangeStream() override { return exchangeStream; }
    const GenRect* GetWorkspaceExtent() override;
    // The select tool as far as the model asks it to select objects.
    model::SelectionLinks* GetSelectTool() override;
    EditHandles* GetEditHandles() override { return &editHandles; }
    model::NetLinks* GetNetLinks() override;
    FileHeader& GetFileHeader() { return fileHeader; }

    // What model objects ask of the active design.
    void ClearUndoHistory() override;
    bool IsUndoReplaying() override;
    void SetWorkspaceSize(int width, int height) override;
    // Drawing needs the active port. EndDraw closes the bracket the matching BeginDraw
    // opened, on the port it opened on, whichever port is active by then.
    bool BeginDraw() override;
    void EndDraw() override;

    int GetDesignType() const override { return designType; }
    void SetDesignType(int type) { designType = type; }
    int GetWorkspaceWidth() const { return workspaceWidth; }
    int GetWorkspaceHeight() const { return workspaceHeight; }
    bool GetExtentFlag() const { return extentFlag; }
    std::time_t GetAutoSaveTime() const { return autoSaveTime; }
    void SetAutoSaveTime(std::time_t time) { autoSaveTime = time; }
    int GetMarkerSize(int index) const override;
    GenPoint GetLastCursorLocation() const { return lastCursorLocation; }
    void SetLastCursorLocation(const GenPoint& location) { lastCursorLocation = location; }
    int GetCursorStyle() const { return cursorStyle; }
    void SetCursorStyle(int style) { cursorStyle = style; }
    int GetSavedCursorStyle() const { return savedCursorStyle; }
    void SetSavedCursorStyle(int style) { savedCursorStyle = style; }
    bool GetTitleFlag() const { return titleFlag; }
    AStringSelectionList& GetNameSelectionList() { return nameSelection; }

    // The document's path, at most len - 1 characters, always terminated; the length.
    using platform::Document::GetPathName;
    int GetPathName(char* buf, int len) const override;
    CString GetPathNameString() const;
    // The same for the path's short form: empty when the file does not exist.
    int GetShortPathName(char* buf, int len) const;
    int CountViews() const;
    int GetViewCount() const { return viewCount; }

    // Tools.
    // Makes `tool` current under the command id `toolId` (> 0) and answers the tool
    // before. The select tool is reset when it becomes current, and told when another
    // tool replaces it. The caller owns both tools.
    Tool* SetCurrentTool(Tool* tool, int toolId);
    Tool* GetCurrentTool() const { return currentTool; }
    int GetCurrentToolId() const { return currentToolId; }
    bool IsCurrentToolBusy() const;
    // The current tool follows the pointer (states 1 to 7, 12, 15, 18).
    bool IsCurrentToolTracking() const;

    // While a macro is recorded, the point becomes the origin of relative coordinates;
    // otherwise the origin is dropped.
    void SetRelativeOrigin(const GenPoint* pt) override;
    // Records the point's offsets from the relative origin as a macro command; false
    // when no origin is set.
    bool RecordRelativeCoordinates(const GenPoint* pt) override;
    bool HasRelativeOrigin() const { return relativeOriginSet; }

    // The design's identity in registry form; a modified design whose renewal is pending
    // and enabled gets a new one first. The all-0xCD value reads as all zero.
    CString GetGuidString();
    void NewGuid();
    // An empty text, or one not in registry form, gives a new GUID.
    void SetGuidFromString(const char* text);
    void EnableGuidRenewal(bool on) { guidRenewalEnabled = on; }
    bool IsGuidRenewalPending() const { return guidRenewalPending; }
    bool IsGuidRenewalEnabled() const { return guidRenewalEnabled; }

    // Whether any layer holds an object of one of the kinds (a list ending with 0).
    bool HasObjectsOfKinds(const int* kinds);
    bool HasDocumentObjects();
    bool HasPictureObjects();
    bool HasPlacedPictures();

    // The title record (type 36) followed by the field manager's record.
    bool WriteTitleFields(FileObj* store);
    bool ReadTitleFields(FileObj* store);
    bool WriteTitleFieldsReport(RptWritr* writer);
    // Stores the value of a title-block field.
    void SetFieldValue(const char* text, int fieldId);

    // Documentation objects.
    // Tables, diagrams and fields (of the selection only, or of every layer with the
    // layers' title sheets) are replaced by fresh copies regenerated from the design;
    // a copy that no longer fits the workspace is dropped with message 19103. With ask,
    // the user may cancel first. Clears the undo history.
    bool RegenerateDocumentObjects(bool selectionOnly, bool ask) override;
    // A collection's members come through ReadEmbeddedObject.
    bool ReadObject(FileObj* store, DrawObj** out) override { return ReadEmbeddedObject(store, out); }
    // The design supplies no title block: status 2.
    int GetTitleBlock(const char* name, int argument, DrawCollection** out) override;
    CString GetGuidText() override { return GetGuidString(); }

    // A count record, every member in id order and the list end.
    static bool WriteSetMgrObjects(FileObj* store, SetMgr* manager, short count);
    // Opens a design file in whichever of its forms it has; see DesignFile.
    static bool OpenDesignFile(const char* path, DesignFile** file, FileHeader* header, char kind0, char kind1);
    void SetFileHeader(const FileHeader* header);
    // Whether a design configuration list loads from the path.
    static bool LoadDesignConfig(const char* path);

    // "QUALITY", 100 mils high, 10-mil strokes, weight 400; null when it cannot be made.
    static Vasko3Font* CreateDefaultFont();
    // Adds a text style over an "Arial" TrueType font and the default stroke font.
    bool CreateTrueTypeTextStyle();

protected:
    // The managers the application creates after the design and deletes before it.
    // Each slot must be empty when it is filled and empty again when the design goes.
    Tool* selectTool = nullptr;
    LayerMgr* layerMgr = nullptr;
    NetMgr* netMgr = nullptr;
    EcoMgr* ecoMgr = nullptr;
    RulesMgr* rulesMgr = nullptr;
    model::DimensionLinks* dimensionMgr = nullptr;
    RoomMgr* roomMgr = nullptr;
    VariantsMgr* variantsMgr = nullptr;
    // Set by an exchange partner; must be gone again when the design is destroyed.
    model::ExchangeStream* exchangeStream = nullptr;
    model::ReadSerialMap* readSerialMap = nullptr;
    // The handles of the one object whose handles are shown, and its serial number.
    EditHandles editHandles;

private:
    void ClearActive();

    std::unique_ptr<ObserverMgr> observerMgr;
    // The brackets BeginDraw opened and EndDraw has not yet closed, the newest on top.
    std::stack<model::DrawingBracket> drawingBrackets;
    // Dimensions: the design's own dimension manager, which the slot above names.
    std::unique_ptr<DimensionMgr> ownedDimensionMgr;
    std::time_t autoSaveTime = 0;
    std::int32_t viewCount = 0;
    std::int32_t workspaceWidth = 0;
    std::int32_t workspaceHeight = 0;
    std::int32_t designType = kEcoFiles;
    bool extentFlag = true;
    Tool* currentTool = nullptr;
    GenPoint relativeOrigin;
    bool relativeOriginSet = false;
    std::int32_t currentToolId = 0;
    std::int32_t cursorStyle = 0;
    std::int32_t savedCursorStyle = 0;
    GenPoint lastCursorLocation{-1, -1};
    AStringSelectionList nameSelection;
    std::array<std::int32_t, kMarkerCount> markerSizes{kDefaultMarkerSize, kDefaultMarkerSize, kDefaultMarkerSize,
                                                       kDefaultMarkerSize};
    bool titleFlag = false;
    platform::Guid guid{};
    bool guidRenewalPending = true;
    bool guidRenewalEnabled = false;
    FileHeader fileHeader;
    GridMngr gridMngr;
    StyleMgr textStyleMgr{this};
    StyleMgr fallbackStyleMgr{this};
    std::unique_ptr<AttrMgr> attrMgr;
    std::unique_ptr<NetClassMgr> netClassMgr;
    FieldMgr fieldMgr;
};
