/*
 * Finds the help context of a dialog topic and sends help requests to the host. A lookup loads the
 * ".id" table that goes with a help file on first use, searches it by halving and follows aliases
 * into other help files. Display requests are turned into one "file::/page" address and end in a
 * client process started by ShowDynamicHelp. Names without a folder are placed by FindHelpFile.
 */
#include "RTL/Rt_Help.h"

#include "RTL/ClientProcs.h"
#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Util.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <charconv>

namespace {

// Alias chains are followed this deep: a table that names itself cannot loop.
constexpr int kMaxAliasDepth = 8;

bool Less(const std::string& a, const std::string& b)
{
    return platform::AsciiCompareNoCase(a, b) < 0;
}

// The whole text must be a number: "12" gives 12, while "12 " or an overflowing number gives 0,
// the same answer as for a topic without a context.
int IntegerOrZero(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

int Lookup(const std::string& topicName, std::string& helpFile, HelpTopicTable& table, int depth)
{
    // A table that holds names counts as loaded whatever helpFile says, so a caller needs one
    // table per help file.
    if (table.names.empty())
        LoadHelpIdFile(table, helpFile);
    const HelpTopicTable::Topic* topic = table.Find(topicName);
    if (!topic)
        return 0;
    if (topic->context >= 0)
        return topic->context;
    // Adding one before negating keeps the lowest int from overflowing. Context -1 gives alias 0
    // and -3 gives alias 2. The range check is needed because a plain line such as "name=-9" also
    // gives a negative context.
    const std::size_t alias = static_cast<std::size_t>(-(topic->context + 1));
    if (alias >= table.aliases.size() || depth >= kMaxAliasDepth)
        return 0;
    const std::string otherFile = FindHelpFile(ChangeFileExt(table.aliases[alias], ".chm"));
    if (!FileExists(otherFile))
        return 0;
    std::string name = topicName;
    std::replace(name.begin(), name.end(), ':', '_');
    // helpFile changes only once the other file is known to exist, and it keeps the new name even
    // when the topic turns out to be missing there.
    helpFile = otherFile;
    HelpTopicTable fresh;
    return Lookup(name, helpFile, fresh, depth + 1);
}

}  // namespace

const HelpTopicTable::Topic* HelpTopicTable::Find(const std::string& name) const
{
    // The search relies on the order LoadHelpIdFile leaves, made with the same Less. lower_bound
    // yields the first name not below the key, so equality must still be tested.
    const auto at = std::lower_bound(names.begin(), names.end(), name,
                                     [](const Topic& topic, const std::string& key) { return Less(topic.name, key); });
    return at != names.end() && platform::AsciiEqualNoCase(at->name, name) ? &*at : nullptr;
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension)
{
    // A dot counts only after the last separator: "v1.2\guide" becomes "v1.2\guide.chm", while
    // "guide.hlp" becomes "guide.chm".
    const std::size_t dot = fileName.find_last_of(".\\/:");
    if (dot == std::string::npos || fileName[dot] != '.')
        return fileName + extension;
    return fileName.substr(0, dot) + extension;
}

void LoadHelpIdFile(HelpTopicTable& table, const std::string& helpFile)
{
    std::vector<std::string> lines;
    if (!platform::ReadTextLines(ChangeFileExt(helpFile, ".id"), &lines))
        return;
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string value = line.substr(equals + 1);
        const std::size_t comma = value.find(',');
        int context;
        if (comma != std::string::npos) {
            // The first alias gets context -1, the second -2; the text between "=" and the comma
            // is dropped.
            table.aliases.push_back(value.substr(comma + 1));
            context = -static_cast<int>(table.aliases.size());
        } else {
            context = IntegerOrZero(value);
        }
        table.names.push_back({line.substr(0, equals), context});
    }
    // Stable: of names that differ only in case the first in the file is found.
    std::stable_sort(table.names.begin(), table.names.end(),
                     [](const HelpTopicTable::Topic& a, const HelpTopicTable::Topic& b) { return Less(a.name, b.name); });
}

int LookupHelpContext(const std::string& topic, const std::string& prefix, std::string& topicName,
                      std::string& helpFile, HelpTopicTable& table)
{
    topicName = prefix.empty() ? topic : "Dlg_" + prefix + "_" + topic;
    return Lookup(topicName, helpFile, table, 0);
}

std::string FormHelpFile(const std::string& moduleFileName)
{
    return FindHelpFile(ChangeFileExt(FileNameOf(moduleFileName), ".chm"));
}

std::string WhatsThisHelpFile(const std::string& moduleFileName)
{
    // The emptied extension lets the suffix join the bare name: "Sch.dll" leads to a file named
    // "Schwth.hlp".
    return ChangeFileExt(FormHelpFile(moduleFileName), "") + "wth.hlp";
}

std::string MasterHelpFile()
{
    return FindHelpFile("wemmaster.hlp");
}

std::string HelpTopicAddress(const std::string& helpFile, const std::string& topic)
{
    std::string page = ChangeFileExt(topic, ".htm");
    if (page.empty() || page.front() != '/')
        page.insert(0, "/");
    std::string file = ChangeFileExt(helpFile, ".chm");
    if (!HasFolder(file))
        file = FindHelpFile(file);
    return file + "::" + page;
}

void ShowHelpTopic(const std::string& helpFile, const std::string& topic, bool dynamic)
{
    const std::string address = HelpTopicAddress(helpFile, topic);
    if (dynamic) {
        ShowDynamicHelp(address, false);
        return;
    }
    if (ClientAPI_GetIntegratedHelpSystem()) {
        ShowDynamicHelp(address, true);
        return;
    }
    // HtmlHelpReplacement takes file and page apart: "C:\a.chm::/b.htm" gives "C:\a.chm" and
    // "/b.htm", as the single drive colon does not match.
    const std::size_t separator = address.find("::");
    HtmlHelpReplacement(address.substr(0, separator), 0, address.substr(separator + 2));
}

void ShowDynamicHelp(const std::string& address, bool forceUpdate)
{
    const std::string parameters = std::string(forceUpdate ? "ForceUpdate=True|" : "") + "Address=" + address;
    // The length passed on counts the terminating zero.
    RunClientProcess(kDynamicHelpProcess, parameters.c_str(), static_cast<int>(parameters.size()) + 1, 0);
}

int HtmlHelpReplacement(const std::string& file, int command, const std::string& data)
{
    if (command != 0)
        return -1;
    RunClientProcess("Client:CustomizeResources", "ObjectKind=Panel|Action=Show|Id=KnowledgeCenter", 0, 0);
    ShowDynamicHelp(file + "::" + data, true);
    return 0;
}
