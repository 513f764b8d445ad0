#pragma once

#include "QEN/app/QenDesign.h"
#include "cmn/framework/ADialog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CompInstance;

// The dialog in which the user chooses the capacitors the bypass-capacitor tool places:
// a type (definition name, with its value when the instances carry one), how many per
// click, and whether they go on the side of the component clicked or the other side.
// It counts the instances of the chosen type on and off the board and keeps the count
// to place within the instances available.
class BypassCapsDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 619;
    static constexpr int kCountEdit = 1362;
    static constexpr int kOffBoardText = 1366;
    static constexpr int kOnBoardText = 1368;
    static constexpr int kValueCombo = 1371;
    static constexpr int kTypeCombo = 1372;
    static constexpr int kCountSpin = 1377;
    static constexpr int kSameSideRadio = 1378;
    static constexpr int kOtherSideRadio = 1379;
    static constexpr int kTypeLimit = 116;
    static constexpr int kValueLimit = 80;
    // A value with this text counts as none.
    static constexpr int kNoValueId = 8024;
    static constexpr int kNoTypeMessage = 21173;
    static constexpr int kNoneOffBoardMessage = 21174;

    // Starts from the design's saved choice.
    explicit BypassCapsDlg(const BypassCapsSettings& saved);
    ~BypassCapsDlg() override;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    // At OK: false (dialog stays open) without a choice or without an instance off the board.
    bool Validate();
    // Counts the instances of the type on and off the board and shows the counts.
    void UpdateCounts(const std::string& display, const std::string& value);
    void ClearCounts();
    void FreeTables();

    // An instance's display text and value; false for an instance without a definition name.
    static bool DescribeInstance(const CompInstance& instance, std::string* display, std::string* value);
    // The definition name in a display text that carries `value`.
    static std::string StripValueSuffix(const std::string& display, const std::string& value);
    // Whether an instance is of the type: the definition name equal ignoring case, and,
    // for a type with a value, the value equal by the natural compare ignoring case.
    static bool IsOfType(const CompInstance& instance, const std::string& name, const std::string& value);

    std::int32_t requestedCount = 1;
    std::int32_t countOnBoard = 1;
    std::int32_t countOffBoard = 1;
    bool sameSide = true;
    BypassCapsEntry settings;
    const BypassCapsEntry* GetChosen() const { return chosen.get(); }

private:
    using Table = std::map<std::string, BypassCapsEntry>;
    static BypassCapsEntry MakeEntry(const std::string& display, const std::string& value);
    void Choose(const std::string& display, const std::string& value);
    void OnTypeSelected();
    void OnTypeTyped();
    void OnTypeLeft();
    void OnValueSelected();
    void OnValueTyped();
    void OnCountChanged();
    // The type entry of the item of the type combo that begins with the typed text.
    const BypassCapsEntry* FindTypeByPrefix(std::string* itemText);
    void SyncValueCombo(const BypassCapsEntry& entry);

    std::unique_ptr<Table> typeTable;
    std::unique_ptr<Table> valueTable;
    std::unique_ptr<BypassCapsEntry> chosen;
    bool active = false;
};
