#pragma once

#include "cmn/framework/ADialog.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

class TechnologyTemplateEntry;
class TechnologyTemplateItem;

// The small dialogs of the technology-template editor. Each ends with 1 for OK and 0 for
// Cancel unless said otherwise.

// Whether `name` is a valid display name for an element of `kind` (1 group; 15 to 27
// items): not empty, not longer than the kind's longest name, without the characters the
// kind forbids (blank and tab, or tab).
bool ValidateName(int kind, const std::string& name);

// Asks for a name (template 274).
class EnterNameDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 274;
    static constexpr int kNameEdit = 1517;

    // `name` is the initial text and receives the result.
    EnterNameDlg(const std::string& prompt, std::string* name, int longestName, int kind,
                 platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    std::string m_prompt;
    std::string* m_name;
    int m_longest;
    int m_kind;
};

// Asks for the two net-class names of a class-to-class pair (template 276).
class EnterClassClassNameDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 276;
    static constexpr int kFirstEdit = 1520;
    static constexpr int kSecondEdit = 1521;
    // Joined with a blank the two names make an element name of at most 31 characters.
    static constexpr int kLongestJoined = 31;

    EnterClassClassNameDlg(std::string* first, std::string* second, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    std::string* m_first;
    std::string* m_second;
};

// Chooses sections of a group to create (mode 1) or to store (mode 0) (template 275).
class NewSectionDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 275;
    enum Mode { kStoreMode = 0, kNewMode = 1 };

    // The check box of a section kind (2 to 14); 0 for another kind.
    static int CheckBoxOf(int sectionKind);

    NewSectionDlg(TechnologyTemplateEntry* group, int mode, int titleId, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    // The section kind's box was enabled and ticked at OK.
    bool IsTicked(int sectionKind) const;

private:
    TechnologyTemplateEntry* m_group;
    int m_mode;
    int m_titleId;
    std::array<bool, 15> m_ticked{};
};

// Edits the member nets of a net class (template 277).
class NetClassDefinitionDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 277;
    static constexpr int kClassName = 1526;
    static constexpr int kNetList = 1527;
    static constexpr int kNetEdit = 1528;
    static constexpr int kAdd = 1529;
    static constexpr int kReplace = 1530;
    static constexpr int kRemove = 1531;

    NetClassDefinitionDlg(const std::string& className, const std::vector<std::string>* names,
                          platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    // The list at OK, in list order.
    const std::vector<std::string>& GetNames() const { return m_result; }

private:
    // The edit's text is a net name the list does not hold yet; reports otherwise.
    bool CheckNewName(std::string* name);
    void SelectFirst();
    void UpdateReplace();

    std::string m_className;
    std::vector<std::string> m_initial;
    std::vector<std::string> m_result;
};

// Shows who made and who last wrote an item, and when (template 278).
class TechnologyItemStatisticsDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 278;

    TechnologyItemStatisticsDlg(TechnologyTemplateItem* item, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // "%A, %B %d, %Y  %H:%M:%S" in the C locale.
    static std::string FormatTime(std::time_t time);

private:
    TechnologyTemplateItem* m_item;
};

// Asks whether to overwrite: No, Yes, Yes to all, or stop by closing (template 279).
class TechnologyItemOverwriteBox : public ADialog {
public:
    static constexpr unsigned kTemplateId = 279;
    static constexpr int kQuestion = 1538;
    static constexpr int kNoButton = 1537;
    static constexpr int kYesButton = 1205;
    static constexpr int kYesToAllButton = 1206;

    TechnologyItemOverwriteBox(const std::string& question, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    bool HandleClose() override;
    // 0 stop, 1 no, 2 yes, 3 yes to all.
    int GetAnswer() const { return m_answer; }

private:
    std::string m_question;
    int m_answer = 1;
};

// Edits the six clearances of a layer (template 317); values below 0 show empty.
class LayerClearanceDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 317;
    static constexpr int kFirstEdit = 1767;
    static constexpr int kAllEdit = 1773;
    static constexpr int kSetAll = 1774;
    static constexpr int kItemName = 1775;
    static constexpr int kFirstError = 5943;

    LayerClearanceDlg(const std::string& itemName, const std::array<int, 6>& values, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    const std::array<int, 6>& GetValues() const { return m_values; }

private:
    std::string m_itemName;
    std::array<int, 6> m_values;
};
