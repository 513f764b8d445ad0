#include "cmn/tools/RulesDialogRunner.h"

#include "cmn/tools/NetClassDlg.h"
#include "cmn/tools/SelectByAttrDlg.h"
#include "gen/GenAssert.h"

RulesDialogRunner::RulesDialogRunner() : previous(rules::RulesDialogs::Install(this)) {}

RulesDialogRunner::~RulesDialogRunner()
{
    if (rules::RulesDialogs::Get() == this)
        rules::RulesDialogs::Install(previous);
}

bool RulesDialogRunner::SelectByAttribute(const std::vector<AttrSource>& sources, platform::WindowHandle parent,
                                          std::vector<std::string>* result, bool* replace)
{
    if (!GEN_CHECK(result != nullptr && result->empty()) || !GEN_CHECK(replace != nullptr))
        return false;
    SelectByAttrDlg dialog(result, replace, parent);
    for (const AttrSource& source : sources)
        if (!dialog.AddAttributeSource(source.name.c_str(), source.attributes))
            return false;
    return dialog.RunModal() == 1;
}

int RulesDialogRunner::RunNetClassDialog()
{
    NetClassDlg dialog(nullptr, true, NetClassDlg::kTemplate);
    return dialog.RunModal();
}

int RulesDialogRunner::RunClassToClassDialog()
{
    EditClassToClassDlg dialog(EditClassToClassDlg::kTemplate, nullptr);
    return dialog.RunModal();
}
