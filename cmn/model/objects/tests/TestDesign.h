#pragma once

#include "cmn/document/Design.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/ActiveContextWriter.h"

// The application's document, as far as tests need one: it fills the manager slots it
// is given and empties them again before the design goes. Unless asked not to, it makes
// itself the active design, as an opened design would be; the design's end clears it.
namespace modeltest {

class TestDesign : public Design {
public:
    enum Activation { kMakeActive, kLeaveInactive };
    explicit TestDesign(Activation activation = kMakeActive)
    {
        if (activation == kMakeActive)
            testsupport::SetActiveDesign(this);
    }
    ~TestDesign() override
    {
        if (!leaveManagers) {
            selectTool = nullptr;
            layerMgr = nullptr;
            netMgr = nullptr;
            ecoMgr = nullptr;
        }
    }

    bool ReservedHookOne(int) override { return false; }
    bool WriteDesignFile(const char*, int, char) override { return false; }
    bool WriteToHost(int) override
    {
        SetModifiedFlag(false);
        SetChanged(false);
        return true;
    }
    bool ReadObjectsFromFile(const char*, const GenPoint*, FileHeader*, VaskoSList*) override { return false; }
    bool SelectionBlockOpA(int, VaskoSList*, GenRect*) override { return false; }
    bool InsertObjects(DrawObj*, DrawObj**, VaskoSList*, int) override { return false; }
    bool SelectionBlockOpB(VaskoSList*, GenRect*) override { return false; }
    bool SelectionBlockOpC(int, VaskoSList*, GenRect*) override { return false; }
    bool ReservedTrueHook() override { return true; }
    bool CopyToClipboard(const GenRect&, const GenPoint*) override { return false; }
    bool CopyToFile(const GenRect&, const GenPoint*, int) override { return false; }
    bool Export(const GenRect&, const GenPoint*, int) override { return false; }
    bool PasteToList(GenPoint*, GenRect*, VaskoSList*, bool) override { return false; }
    bool ImportToList(const char*, GenPoint*, GenRect*, VaskoSList*) override { return false; }
    void LoadSettings() override {}
    void SaveSettings() override {}

    void UseSelectTool(Tool* tool) { selectTool = tool; }
    void UseLayerMgr(LayerMgr* manager) { layerMgr = manager; }
    // The net manager becomes the design's own, as the application's design makes it.
    void UseNetMgr(NetMgr* manager)
    {
        netMgr = manager;
        if (manager)
            manager->SetDesign(this);
    }
    void UseEcoMgr(EcoMgr* manager) { ecoMgr = manager; }

    bool leaveManagers = false;
};

}  // namespace modeltest
