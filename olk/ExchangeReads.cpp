/*
 * Walks the host's nets, attributes and items, with WalkContinues as the shared loop condition
 * that ends a walk on a stop, a failure or the end of the list. Each public reading routine opens
 * and closes its own connection, so they run one after another and not inside each other. The
 * collecting routines create the nets with their ids and lengths; ReadNetConnections then uses
 * those ids to append the segments. What was read before a stop or failure is still returned.
 */
#include "olk/ExchangeReads.h"

#include "platform/AsciiCase.h"

#include "olk/ExchangeClient.h"
#include "olk/OlkText.h"
#include "olk/OlkUi.h"
#include "olk/StatusCodeText.h"

namespace olk {

bool OpenConnection(ExchangeClient& client, OlkUi& ui)
{
    // After a stop no connection is opened and no message shown, so the remaining reads of a
    // stopped run end at once.
    if (ui.Stopped())
        return false;
    const std::int32_t status = client.OpenDesign();
    if (status == 0)
        return true;
    ui.ShowMessage(ErrorMessage(status));
    return false;
}

bool WalkContinues(std::int32_t status, OlkUi& ui)
{
    // Tested before the status, so a failure that arrives together with a stop is not shown.
    if (ui.Stopped())
        return false;
    if (status == 0)
        return true;
    if (!IsEndOfList(status))
        ui.ShowMessage(ErrorMessage(status));
    return false;
}

bool ReadNetNames(ExchangeClient& client, OlkUi& ui, std::vector<std::string>& names, std::string& designName)
{
    if (!OpenConnection(client, ui))
        return false;
    ui.ProgressShow("Nets");
    ui.ProgressText("Reading nets (0)");
    NetInfo net;
    int count = 0;
    // A stop asks the host for no further net.
    std::int32_t status = client.GetFirstNet(net);
    while (WalkContinues(status, ui)) {
        ui.TakeInput();
        names.push_back(net.name);
        ++count;
        // Updates the text at nets 1, 11, 21 and so on, not at each net.
        if (count % 10 == 1)
            ui.ProgressText("Reading nets (" + std::to_string(count) + ")");
        if (ui.Stopped())
            break;
        status = client.GetNextNet(net);
    }
    // A stop after a net was read leaves status at 0, and a failure leaves its own code, so only a
    // walk that reached the end counts as whole.
    const bool whole = IsEndOfList(status);
    ui.ProgressHide();
    std::string designPath;
    // The design name is read even after a stopped walk, as the connection is still open; if the
    // read fails, designName keeps its old value.
    if (client.GetDesignInfo(designPath) == 0)
        designName = DesignNameOf(designPath);
    client.CloseDesign();
    return whole;
}

namespace {

bool Matches(const AttributeInfo& attribute, const std::string& name, const std::string& value)
{
    // An empty name or value is no condition: with only a value given, an attribute of any name
    // matches.
    if (!name.empty() && !platform::AsciiEqualNoCase(attribute.name, name))
        return false;
    if (!value.empty() && !platform::AsciiEqualNoCase(attribute.value, value))
        return false;
    return true;
}

// Runs in the middle of the caller's net walk, on the same connection. It ends at the first match;
// a stop or a failure before one counts as no match.
bool HasMatchingAttribute(ExchangeClient& client, OlkUi& ui, std::int32_t netId, const std::string& name,
                          const std::string& value)
{
    AttributeInfo attribute;
    for (std::int32_t status = client.GetFirstNetAttribute(netId, attribute); WalkContinues(status, ui);
         status = client.GetNextNetAttribute(attribute)) {
        if (Matches(attribute, name, value))
            return true;
    }
    return false;
}

}  // namespace

AnalysisNets CollectNetsByAttribute(ExchangeClient& client, OlkUi& ui, const std::string& attributeName,
                                    const std::string& attributeValue, double unitsFactor)
{
    AnalysisNets kept;
    if (!OpenConnection(client, ui))
        return kept;
    // With both texts empty, Matches would accept every attribute and so keep each net that has
    // one; this flag keeps none instead.
    const bool anyGiven = !attributeName.empty() || !attributeValue.empty();
    NetInfo net;
    int count = 0;
    for (std::int32_t status = client.GetFirstNet(net); WalkContinues(status, ui); status = client.GetNextNet(net)) {
        ui.TakeInput();
        if (++count % 10 == 1)
            ui.ProgressText("Reading nets (" + std::to_string(count) + ")");
        if (anyGiven && HasMatchingAttribute(client, ui, net.id, attributeName, attributeValue))
            kept.push_back(std::make_unique<AnalysisNet>(net.id, net.name, net.length / unitsFactor));
    }
    client.CloseDesign();
    return kept;
}

AnalysisNets CollectNamedNets(ExchangeClient& client, OlkUi& ui, const std::vector<std::string>& names,
                              double unitsFactor)
{
    AnalysisNets kept;
    if (!OpenConnection(client, ui))
        return kept;
    std::size_t done = 0;
    for (const std::string& name : names) {
        ui.TakeInput();
        if (ui.Stopped())
            break;
        // The test sees the count before the increment and the text the count after it, so the
        // first of 25 names shows as "1 of 25", the eleventh as "11 of 25".
        if (done++ % 10 == 0)
            ui.ProgressText("Reading nets (" + std::to_string(done) + " of " + std::to_string(names.size()) + ")");
        NetInfo net;
        const std::int32_t status = client.GetNetByName(name, net);
        if (status != 0) {
            ui.ShowMessage(ErrorMessage(status) + "\n" + name);
            continue;
        }
        // The net carries the name as the caller gave it, not the one the host filled in.
        kept.push_back(std::make_unique<AnalysisNet>(net.id, name, net.length / unitsFactor));
    }
    client.CloseDesign();
    return kept;
}

AnalysisNets ReadAllNets(ExchangeClient& client, OlkUi& ui, double unitsFactor)
{
    AnalysisNets nets;
    if (!OpenConnection(client, ui))
        return nets;
    NetInfo net;
    for (std::int32_t status = client.GetFirstNet(net); WalkContinues(status, ui); status = client.GetNextNet(net)) {
        ui.TakeInput();
        nets.push_back(std::make_unique<AnalysisNet>(net.id, net.name, net.length / unitsFactor));
    }
    client.CloseDesign();
    return nets;
}

// Only appends: a second call with the same kind on the same nets would hold each segment twice.
void ReadNetConnections(ExchangeClient& client, OlkUi& ui, AnalysisNets& nets, std::int32_t kind)
{
    if (!OpenConnection(client, ui))
        return;
    const std::string step = kind == kItemFromTo ? "Reading net connections" : "Reading net traces";
    std::size_t done = 0;
    for (auto& net : nets) {
        ui.TakeInput();
        if (ui.Stopped())
            break;
        if (done % 10 == 0)
            ui.ProgressText(step + " (" + std::to_string(done + 1) + " of " + std::to_string(nets.size()) + ")");
        ++done;
        auto& segments = kind == kItemFromTo ? net->connectionSegments : net->traceSegments;
        ItemInfo item;
        InputPacer pacer(ui);
        for (std::int32_t status = client.GetFirstNetItem(net->netId, item); WalkContinues(status, ui);
             status = client.GetNextNetItem(item)) {
            // Ends only this net's items, dropping the one just read; the outer loop tests for the
            // stop itself before the next net.
            if (!pacer.Step())
                break;
            if (item.kind == kind)
                segments.push_back(std::make_unique<TraceSegment>(item.x1, item.y1, item.x2, item.y2, item.layerId,
                                                                  net->name, item.width));
        }
    }
    client.CloseDesign();
}

}  // namespace olk
