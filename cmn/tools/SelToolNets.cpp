// The select tool's selection of whole nets: the connections of a list of nets become the
// selection in one go, and the observers hear of it once.

#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Net.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/SelectionEvents.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

bool SelectTool::SelectNets(const std::vector<Net*>& nets)
{
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    ResetPickCycle();
    RestoreBandCursor();
    HideOutline();
    DeleteOutline();
    refPoint.reset();
    // A single selected object shows its handles: they go, and it is drawn plainly.
    if (DrawObj* single = selection.GetCount() == 1 ? selection.GetFirst() : nullptr) {
        single->Erase(GetPort());
        HideSingleHandles();
        single->Draw(port, 0, 0);
    }

    // The nets' connections are selected one by one without an event each.
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr;
    const bool wasEnabled = observers && observers->IsEnabled();
    if (observers)
        observers->Enable(false);
    for (Net* net : nets)
        if (GEN_CHECK(net != nullptr))
            net->SelectConnections();
    UpdateSelectionState();
    if (dragRect)
        dragRect->Show();
    if (observers) {
        observers->Enable(wasEnabled);
        observers->PostEvent(new ObjectSelectionChangedEvent(nullptr));
        observers->FlushEvents();
    }
    return true;
}
