#pragma once

#include <string>
#include <vector>

// Context help of the runtime's dialogs: topic tables (".id" files beside the help
// files) that map a dialog or control name to a help context, and where a help request
// goes. Topic display goes to the host; a stand-alone program shows nothing there.

// A topic table: names sorted and searched without case, each with its context
// number; a negative number -(k + 1) says the topic lives in the help file aliases[k].
struct HelpTopicTable {
    struct Topic {
        std::string name;
        int context;
    };
    std::vector<Topic> names;
    std::vector<std::string> aliases;

    // The topic of that name (ASCII case ignored), null when none.
    const Topic* Find(const std::string& name) const;
};

// The help file's name with another extension (".chm", ".id"...).
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);

// Reads the topic table of `helpFile` (its ".id" file): "name=number" lines and
// "name=anything,other file" alias lines; other lines are ignored.
void LoadHelpIdFile(HelpTopicTable& table, const std::string& helpFile);
// The context of `topic` ("Dlg_" + prefix + "_" + topic with a prefix); 0 when none.
// An aliased topic is looked up in the other help file, which then becomes `helpFile`.
int LookupHelpContext(const std::string& topic, const std::string& prefix, std::string& topicName,
                      std::string& helpFile, HelpTopicTable& table);

// The help files of the dialogs of the module named `moduleFileName`.
std::string FormHelpFile(const std::string& moduleFileName);
std::string WhatsThisHelpFile(const std::string& moduleFileName);
std::string MasterHelpFile();

// The address "file::/page.htm" of a topic, shown through the host.
std::string HelpTopicAddress(const std::string& helpFile, const std::string& topic);
void ShowHelpTopic(const std::string& helpFile, const std::string& topic, bool dynamic);
void ShowDynamicHelp(const std::string& address, bool forceUpdate);
// Display of a topic (command 0) goes to the host's knowledge panel and answers 0;
// other commands need the system's HTML Help, which is not there: -1.
int HtmlHelpReplacement(const std::string& file, int command, const std::string& data);

// The host's process that shows an address in its dynamic-help panel.
inline constexpr const char* kDynamicHelpProcess = "Client:ShowDynamicHelp";
