#pragma once

#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/document/Design.h"
#include "cmn/document/DesignViewSite.h"
#include "cmn/framework/FrameworkHooks.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/SetMgr.h"

#include <cstdint>
#include <functional>
#include <string>

class NetMgr;

// One capacitor type of the bypass-capacitor dialog: the text shown in its type list
// (the definition name, with " {value}" when the instances carry a value), the value
// part, and the key the dialog files it under (the display text upper-cased).
struct BypassCapsEntry {
    std::string key;
    std::string value;
    std::string display;
};

// The design's bypass-capacitor choice, which the dialog starts from and its tool saves.
struct BypassCapsSettings {
    BypassCapsEntry chosen;
    std::int32_t count = 1;
    bool sameSide = true;
};

// The document of QEN's one document template: a design loaded from the host editor.
// It holds the placement data only QEN keeps (board outline, patterns, components, pad
// styles and shapes, partitions, keepouts, the view rotation, the bypass-capacitor
// choice), creates the design's managers in a fixed order, and writes every save back
// to the host instead of to a file.
class QenDesign : public Design,
                  public hostlink::PlacementDesign,
                  public framework::FrameDesignHolder,
                  public ActiveDesignState {
public:
    static constexpr int kNameBuckets = 1009;
    // 60 by 60 inches.
    static constexpr int kWorkspaceExtent = 152400000;

    // The write-back of the design to the host: 0 when the host took every change,
    // otherwise the failure (its message already shown).
    using HostWriteBack = std::function<int(QenDesign& design)>;
    // Installed by the host link's write-back; with none a save cannot write.
    static void SetHostWriteBack(HostWriteBack writeBack);
    // Shows what a write sent in the status line; the next change of a design takes it
    // away again, since it no longer holds.
    static void ShowWrittenStatus(const std::string& text);

    QenDesign();
    ~QenDesign() override;

    // Document steps.
    bool OnNewDocument() override;
    bool OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    void OnChangedViewList() override;
    void OnModifiedFlagChanged() override;
    // While a load fills the design from the host, its windows show no modified mark:
    // what the load adds is the host's design as it is. The load's end settles the mark.
    void SetLoading(bool loading) { this->loading = loading; }
    // Whether the windows mark the design as modified.
    bool ShowsModifiedMark() const { return IsModified() && !loading; }
    // A save never asks for a file: it writes back to the host.
    bool DoSave(const char* path);

    // Creates the managers in order; false at the first step that fails, leaving what
    // was made to the destructor.
    bool InitDesign(int commandId);
    // Writes the changes back to the host; on success clears the modified and changed
    // flags, otherwise keeps both.
    bool WriteToHost(int mode) override;
    void LoadUndoDepth();
    void SaveUndoDepth();
    // The design-level rule 14709 in application units; 0 when there is none.
    std::int32_t GetDesignRule14709();

    // The design base's editing hooks: QEN supports none of them.
    bool ReservedHookOne(int) override { return false; }
    bool WriteDesignFile(const char*, int, char) override { return false; }
    bool ReadObjectsFromFile(const char*, const GenPoint*, FileHeader*, VaskoSList*) override { return false; }
    bool SelectionBlockOpA(int, VaskoSList*, GenRect*) override { return false; }
    bool InsertObjects(DrawObj*, DrawObj**, VaskoSList*, int) override { return false; }
    bool SelectionBlockOpB(VaskoSList*, GenRect*) override { return false; }
    bool SelectionBlockOpC(int, VaskoSList*, GenRect*) override { return false; }
    bool ReservedTrueHook() override { return true; }
    // The design as the macro and key-binding players see it when it is the active one:
    // they play nothing while its current tool is in the middle of an operation.
    bool HasActiveDesign() const override { return true; }
    bool IsToolBusy() const override { return IsCurrentToolBusy(); }
    // QEN's design makes no clipboard or file transfers of its objects: the select
    // tool's copy, paste, import and export are refused.
    bool CopyToClipboard(const GenRect&, const GenPoint*) override { return false; }
    bool CopyToFile(const GenRect&, const GenPoint*, int) override { return false; }
    bool Export(const GenRect&, const GenPoint*, int) override { return false; }
    bool PasteToList(GenPoint*, GenRect*, VaskoSList*, bool) override { return false; }
    bool ImportToList(const char*, GenPoint*, GenRect*, VaskoSList*) override { return false; }
    void LoadSettings() override { LoadUndoDepth(); }
    void SaveSettings() override { SaveUndoDepth(); }

    // What the host link and the placement objects ask.
    Design& GetDocument() override { return *this; }
    SetMgr& GetComponentSet() override { return components; }
    SetMgr& GetPatternSet() override { return patterns; }
    SetMgr& GetPadStyleSet() override { return padStyles; }
    SetMgr& GetPadShapeSet() override { return padShapes; }
    PartitionMgr& GetPartitionMgr() override { return partitions; }
    AppPoly& GetBoardOutline() override { return boardOutline; }
    VaskoArray& GetKeepouts() override { return keepouts; }
    VaskoArray& GetFreePadOutlines() override { return freePadOutlines; }
    int GetViewRotation() const override { return viewRotation; }
    void SetViewRotation(int quarterTurns) override { viewRotation = quarterTurns; }
    const char* GetHostKind() const override;
    // The document's title, which its windows show.
    void SetTitle(const char* title) override { platform::Document::SetTitle(title); }
    void OnCompInstanceChanged(CompInstance& instance, const GenPoint* pivot) override;
    void InvalidateBoardArea() override;
    // The design's placement views told of a change (hint 0) or of the selection (hint 2),
    // the active view as the sender.
    void UpdateAllViews(int hint);
    bool IsDisplayedRuleConstraint(const Constraint& constraint) override;
    std::vector<std::string> RulesInError() override;
    // Through the main frame, when there is one.
    void PostComponentRowUpdate(CompInstance& instance) override;

    BypassCapsSettings& GetBypassCaps() { return bypassCaps; }
    // The design as its views and the main frame see it.
    DesignViewSite& GetViewSite() { return viewSite; }
    framework::FrameDesign* GetFrameDesign() override { return &viewSite; }

protected:
    // The managers the set-up makes, in its order; null when one cannot be made.
    virtual LayerMgr* MakeLayerMgr();
    virtual NetMgr* MakeNetMgr();
    virtual EcoMgr* MakeEcoMgr();
    virtual RulesMgr* MakeRulesMgr();
    virtual RoomMgr* MakeRoomMgr();

private:
    bool loading = false;
    // Asks the framework's save question for a modified design: Yes saves (a failed save
    // keeps the document open), No drops the changes, Cancel keeps it open.
    bool SaveQuestion() override;

    AppPoly boardOutline;
    std::int32_t viewRotation = 0;
    VaskoArray freePadOutlines{4};
    VaskoArray keepouts{4};
    SetMgr patterns;
    SetMgr components;
    // Host pad styles, filed under the host's ids.
    SetMgr padStyles;
    SetMgr padShapes;
    PartitionMgr partitions;
    BypassCapsSettings bypassCaps;
    DesignViewSite viewSite{*this};
    bool closing = false;
};

// The active design's view rotation (quarter turns) added to an angle in tenths of a
// degree, with a half turn more for a flipped object in a view turned by 1 or 3 quarters;
// 0..3599. A rotation outside 0..3 is reported and counts as 0.
int AddViewRotationToAngle(int angle, bool flipped);
