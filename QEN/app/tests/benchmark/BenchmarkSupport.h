#pragma once

// What QEN's benchmark programs share: reading their counts, timing, the message boxes
// the program shows, printed instead of waiting for a click, and finding a rule in the
// constraint editor.

#include "QEN/app/ConstraintPrecedenceView.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "platform/MessageBox.h"
#include "testsupport/HostProgram.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace qenbench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// On the offscreen platform, drops the platform plugin's warnings that it cannot do what a
// window system does ("This plugin does not support raise()", when a tooltip is shown):
// they say nothing of the benchmark, whose output is its figures. Every other message
// goes where it went before.
class QuietOffscreenPlugin {
public:
    QuietOffscreenPlugin()
    {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform && std::strcmp(platform, "offscreen") == 0)
            previous = qInstallMessageHandler(&Filter);
        installed = platform && std::strcmp(platform, "offscreen") == 0;
    }
    ~QuietOffscreenPlugin()
    {
        if (installed)
            qInstallMessageHandler(previous);
    }
    QuietOffscreenPlugin(const QuietOffscreenPlugin&) = delete;
    QuietOffscreenPlugin& operator=(const QuietOffscreenPlugin&) = delete;

private:
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support ")))
            return;
        if (previous)
            previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }

    static inline QtMessageHandler previous = nullptr;
    bool installed = false;
};

// A whole number from the command line within [least, most], else -1.
inline int Count(const std::string& text, long least = 0, long most = 10000000)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return (text.empty() || *end != '\0' || value < least || value > most) ? -1 : static_cast<int>(value);
}

// Prints each message the program shows, answers OK and counts them.
class PrintedBoxes : public platform::MessageBoxPresenter {
public:
    explicit PrintedBoxes(std::string program) : program(std::move(program)) {}
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s: the program said: %s\n", program.c_str(), request.text.c_str());
        ++shown;
        return platform::MessageBoxChoice::Ok;
    }
    int shown = 0;

private:
    std::string program;
};

// The generated design's counts (components, nets, items; 2000, 5000 and 50000 when none
// are given) and the rounds to run, from the command line [COMPONENTS NETS ITEMS [ROUNDS]].
// False, with the usage or the fault said, when they are not whole numbers or the design
// would have fewer than `leastNets` nets.
inline bool ReadBoardCounts(int argc, char** argv, const char* program, int leastNets,
                            std::vector<std::string>* counts, int* rounds)
{
    *counts = {"2000", "5000", "50000"};
    if (argc == 4 || argc == 5) {
        *counts = {argv[1], argv[2], argv[3]};
        if (argc == 5)
            *rounds = Count(argv[4]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [COMPONENTS NETS ITEMS [ROUNDS]]\n", program);
        return false;
    }
    if (Count((*counts)[0]) < 0 || Count((*counts)[1]) < leastNets || Count((*counts)[2]) < 0 || *rounds < 1) {
        std::fprintf(stderr, "%s: the counts must be whole numbers, and the nets %d or more\n", program, leastNets);
        return false;
    }
    return true;
}

// The test host serving the generated design of the counts, in a process of its own;
// null, with the reason said, when it does not answer.
inline std::unique_ptr<testsupport::HostProgram> StartGeneratedHost(const char* program,
                                                                  const std::vector<std::string>& counts)
{
    auto host = std::make_unique<testsupport::HostProgram>(
        ZUBHOST_PROGRAM_PATH, std::vector<std::string>{"--generated", counts[0], counts[1], counts[2], "--no-journal"});
    if (!host->Started() || !host->WaitForWindow("TIRVO PCB", 600)) {
        std::fprintf(stderr, "%s: the host %s did not answer\n", program, ZUBHOST_PROGRAM_PATH);
        return nullptr;
    }
    return host;
}

// Selects the constraint editor's tree item at `path` and answers the grid row of the rule
// named `rule`; 0 when the item or the rule is not there.
inline int ShowRule(ConstraintPrecedenceView& editor, const std::vector<std::string>& path, const char* rule)
{
    QenTreeCtrl& tree = editor.GetTree().GetTreeCtrl();
    QenTreeCtrl::Item item = tree.FindItemByPath(path);
    if (!item)
        return 0;
    tree.ClearSelection();
    tree.SelectItem(item, true);
    editor.OnTreeSelChanged();
    for (int row = 1; row <= editor.GetGrid().GetRowCount(); ++row)
        if (editor.GetGrid().GetValueRowCol(row, 0) == rule)
            return row;
    return 0;
}

// An attribute's value as text; "<none>" for no attribute.
inline std::string ValueOf(Attr* attr)
{
    AString value;
    return attr ? attr->GetValueString(&value)->GetString() : "<none>";
}

// A report file's text; empty when it cannot be read.
inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qenbench
