/*
 * Sets up what a host load needs in a test: a design object the load can fill, and the
 * program-wide state around it. The load call is not handed a design, so the constructor of the
 * design makes it the active one, and the host's topic decides what kind of host it reports. The
 * program object installs the frame, window, ini file and configuration as globals, so it is made
 * first and must outlive each design built inside it.
 */
#pragma once

#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenRoomMgr.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "QEN/hostlink/tests/FakePlacementDesign.h"
#include "cmn/model/objects/Net.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/GridMngr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/TempDir.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/document/Design.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "platform/QtWindow.h"
#include "platform/Window.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QWidget>

#include <memory>
#include <string>

namespace loadtest {

// A design document with the placement managers a load fills, as the application makes
// them: the built-in layers, the net, room and partition managers and the sets.
class LoadTestDesign : public Design, public placementtest::FakePlacementDesign {
public:
    LoadTestDesign()
    {
        // Made active as an opened design would be, before the managers that read it.
        testsupport::SetActiveDesign(this);
        CreateDefaultContents(0);
        // The cast gives null when the grid links are absent or of another type; the design then
        // goes without default grids.
        if (auto* grids = dynamic_cast<GridMngr*>(GetGridLinks()))
            grids->CreateDefaultGrids(true);
        document = this;
        viewRotation = -1;
        layers = new QenLayerMgr();
        // Each manager is held twice: by an inherited pointer, through which the base classes
        // reach it, and by the typed member of this class, which the destructor deletes. Both must
        // change together.
        layerMgr = layers;
        layers->CreateDefaultLayers(*this);
        partitions.SetDesign(this);
        nets = new QenNetMgr();
        nets->SetDesign(this);
        netMgr = nets;
        rooms = new QenRoomMgr();
        roomMgr = rooms;
        eco = new testsupport::FixedAnswerEcoMgr(true);
        ecoMgr = eco;
        rules = new QenRulesMgr(*this);
        rulesMgr = rules;
    }
    ~LoadTestDesign() override
    {
        // The placed objects leave their nets before either goes.
        for (SetObj* net = nets->GetFirst(); net != nullptr; net = nets->GetNext()) {
            auto* placed = static_cast<Net*>(net);
            // Asks for the first node again on each pass, because removing a node would spoil a
            // walk that stepped on from it. The loop ends only because RemoveNode shortens the
            // net's list; the connections below work the same way.
            while (DrawObj* node = placed->GetFirstNode())
                placed->RemoveNode(node, 0, 0);
            while (DrawObj* connection = placed->GetFirstConnection())
                placed->RemoveConnection(connection, 0);
        }
        // The inherited pointer is cleared before the delete, so code run by the manager's
        // destructor cannot reach a half-destroyed manager through it. The managers below follow
        // the same order.
        netMgr = nullptr;
        delete nets;
        rulesMgr = nullptr;
        delete rules;
        roomMgr = nullptr;
        delete rooms;
        ecoMgr = nullptr;
        delete eco;
        layerMgr = nullptr;
        delete layers;
        // The list stores plain void pointers, so each pad is cast back to its real type for the
        // delete to run the right destructor. The list is truncated only after the walk, which
        // still needs its entries.
        void* item = nullptr;
        for (bool more = freePads.MoveFirst(&item); more; more = freePads.MoveNext(&item))
            delete static_cast<VaskoPoly*>(item);
        freePads.Truncate(nullptr);
        keepouts.Truncate(nullptr);
    }

    // File, clipboard and selection operations refuse without doing anything, so a test that
    // strays into one gets a false answer and no side effect.
    bool ReservedHookOne(int) override { return false; }
    bool WriteDesignFile(const char*, int, char) override { return false; }
    bool WriteToHost(int) override { return false; }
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

    // Reads the topic at each call instead of storing it, so a test sets the topic, such as "PCB"
    // or "SCH", before it starts the load.
    const char* GetHostKind() const override { return hostlink::GetHostTopic().GetString(); }
    // The title the load gave (the document has a title of its own).
    using placementtest::FakePlacementDesign::title;

    // Typed as the concrete managers so that tests can query them directly, for example to count
    // nets and rooms after a load. Owned here and valid until the destructor.
    QenLayerMgr* layers = nullptr;
    QenNetMgr* nets = nullptr;
    QenRoomMgr* rooms = nullptr;
    testsupport::FixedAnswerEcoMgr* eco = nullptr;
    QenRulesMgr* rules = nullptr;
};

// The program around a load: the main frame with its window (the owner of the progress
// dialog and of the boxes) and the configuration.
class LoadProgram {
public:
    LoadProgram()
    {
        // Qt requires an application object before any QWidget is constructed, so this comes ahead
        // of the window below.
        testsupport::EnsureQtApplication();
        fonts.UseFontFolder();
        AttrReg::Initialize();
        // The ini file lies in the temporary folder, which keeps a test's settings apart from
        // those of an installed program.
        ini.Init(folder.File("QEN.INI").c_str(), "QEN", "QEN");
        SetIniFile(&ini);
        frame = std::make_unique<AMainFrame>('Q');
        AMainFrame::Set(frame.get());
        window = std::make_unique<QWidget>();
        // Only the handle is registered; the widget stays owned by this object, so the
        // registration has to be withdrawn before the widget goes.
        platform::SetMainWindow(platform::HandleOf(window.get()));
        config = std::make_unique<ConfigMgr>();
        config->SetDefaults();
        config->InitTables();
        // Set after the defaults so that this value has the last word; the configuration becomes
        // global only once it is filled.
        config->SetString(2, "Top");
        SetConfigMgr(config.get());
    }
    ~LoadProgram()
    {
        // The host design is closed while the configuration, ini file and window are still
        // registered. The globals are then cleared here, because the members they point to are
        // destroyed as soon as this body ends.
        hostlink::CloseHostDesign();
        SetConfigMgr(nullptr);
        SetIniFile(nullptr);
        platform::SetMainWindow(nullptr);
        AMainFrame::Set(nullptr);
    }
    testsupport::StrokeFontFolder fonts;
    // Declared before the ini file and so destroyed after it: the folder outlasts the object that
    // was given a path inside it.
    testsupport::TempDir folder;
    IniFile ini;
    std::unique_ptr<AMainFrame> frame;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ConfigMgr> config;
};

}  // namespace loadtest
