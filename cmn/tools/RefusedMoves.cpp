#include "cmn/tools/RefusedMoves.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"

#include <functional>
#include <set>

namespace tools {
namespace {

constexpr int kMessageOutsideWorkspace = 5142;
constexpr int kOneFixedPromptId = 3038;
constexpr int kSeveralFixedPromptId = 3039;
constexpr int kUnnamedFixedPromptId = 3042;
constexpr int kLeavingLineId = 3040;
constexpr int kMoreNamesId = 3041;
// Names listed before the rest are only counted.
constexpr std::size_t kListedNames = 5;
constexpr int kNetObjectsId = 3043;
constexpr int kLayerObjectsId = 3044;
constexpr int kUnnamedObjectsId = 3045;
// Names are read as the table of placed objects reads them: whole.
constexpr int kNameSize = NetMgr::kObjectNameSize;
constexpr int kNetNameSize = 201;

std::string OwnName(DrawObj* obj)
{
    char name[kNameSize] = "";
    if (obj == nullptr || obj->GetName(name, sizeof name, 0) <= 0)
        return {};
    return name;
}

// An object without a name of its own (a line of the board outline, a track, a pour) is
// named by the net it belongs to, else by the layer it lies on; empty when it has neither.
std::string PlaceName(DrawObj* obj)
{
    DesignContext* design = DesignContext::GetActive();
    if (obj == nullptr || design == nullptr)
        return {};
    model::NetLinks* nets = design->GetNetLinks();
    if (obj->netId != 0 && nets && nets->HasNet(obj->netId)) {
        char net[kNetNameSize] = "";
        if (nets->GetNetName(obj->netId, net, sizeof net) > 0)
            return FormattedText(kNetObjectsId, net);
    }
    LayerMgr* layers = design->GetLayerMgr();
    if (layers && layers->GetLayerById(obj->layerId)) {
        const AString layer = layers->GetLayerNameStringById(obj->layerId);
        if (!layer.IsEmpty())
            return FormattedText(kLayerObjectsId, layer.GetString());
    }
    return {};
}

// The names, each once: the first few of them, then how many more (objects without a name
// are counted there); empty when none has a name.
std::string ListedNames(const std::vector<DrawObj*>& objects, const std::function<std::string(DrawObj*)>& nameOf)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::size_t unnamed = 0;
    for (DrawObj* obj : objects) {
        const std::string name = nameOf(obj);
        if (name.empty()) {
            ++unnamed;
            continue;
        }
        if (seen.insert(name).second)
            names.push_back(name);
    }
    if (names.empty())
        return {};
    std::string listed;
    for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i)
        listed += (i == 0 ? "" : ", ") + names[i];
    const std::size_t more = (names.size() > kListedNames ? names.size() - kListedNames : 0) + unnamed;
    if (more > 0)
        listed = FormattedText(kMoreNamesId, listed.c_str(), static_cast<int>(more));
    return listed;
}

}  // namespace

std::string NamedObjects(const std::vector<DrawObj*>& objects)
{
    return ListedNames(objects, OwnName);
}

std::string LeavingWorkspaceLine(const std::vector<DrawObj*>& leaving)
{
    if (leaving.empty())
        return {};
    std::string names = ListedNames(leaving, [](DrawObj* obj) {
        std::string name = OwnName(obj);
        return name.empty() ? PlaceName(obj) : name;
    });
    if (names.empty())
        names = FormattedText(kUnnamedObjectsId, static_cast<int>(leaving.size()));
    return FormattedMessage(kLeavingLineId, names.c_str());
}

void ShowLeavingWorkspace(const std::vector<DrawObj*>& leaving, platform::WindowHandle owner)
{
    const std::string line = LeavingWorkspaceLine(leaving);
    BoxWithText(kErrorBox, kButtonsOk, kMessageOutsideWorkspace, owner, [&line](const char* messageText) {
        return line.empty() ? std::string(messageText) : messageText + ("\n" + line);
    });
}

std::string FixedObjectsPrompt(const std::vector<DrawObj*>& fixed)
{
    const std::string names = NamedObjects(fixed);
    if (names.empty())
        return LoadedText(kUnnamedFixedPromptId);
    return FormattedText(fixed.size() == 1 ? kOneFixedPromptId : kSeveralFixedPromptId, names.c_str());
}

}  // namespace tools
