#pragma once

#include "cmn/rules/RulesDialogs.h"

// The editing dialogs of the rules pages, run from the editing tools' dialogs. Installs
// itself while it lives and puts the previous runner back when it goes.
class RulesDialogRunner : public rules::RulesDialogs {
public:
    RulesDialogRunner();
    ~RulesDialogRunner() override;
    RulesDialogRunner(const RulesDialogRunner&) = delete;
    RulesDialogRunner& operator=(const RulesDialogRunner&) = delete;

    bool SelectByAttribute(const std::vector<AttrSource>& sources, platform::WindowHandle parent,
                           std::vector<std::string>* result, bool* replace) override;
    int RunNetClassDialog() override;
    int RunClassToClassDialog() override;

private:
    rules::RulesDialogs* previous;
};
