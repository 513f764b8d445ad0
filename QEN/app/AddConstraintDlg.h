#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/model/objects/Attr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The dialog in which the user names a new constraint and picks its value type. The
// name box offers the registered attribute names of the chosen object kind (and, for
// any object and for user-defined attributes, the names of the constraints in use);
// the type list shows the types of the name's value class, or every type for a name
// of the user's. Cancel, and OK with no type chosen, give an empty name and no type.
class AddConstraintDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 620;
    static constexpr int kNameBox = 3091;
    static constexpr int kKindList = 3092;
    static constexpr int kTypeList = 3093;
    // A constraint is an attribute: its name takes what an attribute's name takes.
    static constexpr int kNameLimit = Attr::kMaxNameLength;
    static constexpr int kUserKind = 12;
    static constexpr int kNoType = 53;
    static constexpr int kEmptyNameMessage = 55264;

    // The names of the constraints in use that may be offered again.
    using NamesInUse = std::function<std::vector<std::string>()>;

    explicit AddConstraintDlg(platform::WindowHandle parent, NamesInUse namesInUse = {});

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    std::string GetName() const { return name; }
    std::int32_t GetValueType() const { return valueType; }

    // The name box's texts, in list order (for the pane and for tests).
    std::vector<std::string> GetOfferedNames();
    // The type list's codes, in list order.
    const std::vector<int>& GetListedTypes() const { return typeCodes; }

private:
    void DoDataExchange(bool save);
    void OnKindChanged();
    void OnNamePicked();
    void OnNameTyped();
    void ShowTypesForName();
    void FillTypeList(int valueClass);
    void OnOk();
    void OnCancelPressed();

    NamesInUse namesInUse;
    // Item data of the kind and type lists, by line.
    std::vector<int> kindCodes;
    std::vector<int> typeCodes;
    std::string name;
    std::int32_t valueType = kNoType;
    int shownClass = -1;
};
