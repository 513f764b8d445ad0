#pragma once

#include "cmn/framework/AFileDialog.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Answers every file dialog with the next of the given paths, and cancels once they are used.
class PathChooser : public framework::FileChooser {
public:
    explicit PathChooser(std::vector<std::string> paths) : paths(std::move(paths))
    {
        previous = framework::SetFileChooser(this);
    }
    ~PathChooser() override { framework::SetFileChooser(previous); }
    PathChooser(const PathChooser&) = delete;
    PathChooser& operator=(const PathChooser&) = delete;

    bool Choose(AFileDialog&, framework::FileDialogSession& session) override
    {
        if (next >= paths.size())
            return false;
        session.TypeName(paths[next++]);
        return true;
    }

private:
    std::vector<std::string> paths;
    std::size_t next = 0;
    framework::FileChooser* previous;
};
