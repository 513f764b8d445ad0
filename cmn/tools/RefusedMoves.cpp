#include "cmn/tools/RefusedMoves.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/NetMgr.h"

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
// Names are read as the table of placed objects reads them: whole.
constexpr int kNameSize = NetMgr::kObjectNameSize;

}  // namespace

std::string NamedObjects(const std::vector<DrawObj*>& objects)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::size_t unnamed = 0;
    for (DrawObj* obj : objects) {
        char name[kNameSize] = "";
        if (obj == nullptr || obj->GetName(name, sizeof name, 0) <= 0 || name[0] == '\0') {
            ++unnamed;
            continue;
        }
        if (seen.insert(name).second)
            names.emplace_back(name);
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

std::string LeavingWorkspaceLine(const std::vector<DrawObj*>& leaving)
{
    const std::string names = NamedObjects(leaving);
    return names.empty() ? std::string() : FormattedMessage(kLeavingLineId, names.c_str());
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
