#pragma once

#include "cmn/core/AString.h"
#include "cmn/core/ExchangeAttribute.h"
#include "cmn/model/objects/VaskoText.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

template <typename T>
class TVector;
class AttrMgr;

// A named value attached to a design object, drawn as a text when visible. The value
// is the text's own string; the name is a registered name's string id or, for a name
// the registry does not know, the text the user gave.
class Attr : public VaskoText, public ExchangeAttribute {
public:
    static constexpr std::int32_t kNoName = 0;
    static constexpr std::int32_t kUserDefinedName = 14525;
    static constexpr std::int32_t kMixedValueType = -1;
    static constexpr int kMaxTextLength = 2000;
    // The longest name a user gives an attribute: what a host's attribute record carries.
    static constexpr int kMaxNameLength = 99;

    Attr();
    ~Attr() override;
    static Attr* AttrWithStyle(int styleId);

    bool SetName(const char* name) override;
    bool SetPlaceholderValue();
    bool SetNameById(int nameId);
    // An attribute's name is its name id's text (or the user's name), never the text
    // object's: these two hide the object's generic name functions on purpose.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    AString* GetNameString(AString* out) const;
    // Needs a buffer of at least 21 bytes.
    int GetName(char* buffer, int length) const override;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    bool IsUserDefined() const { return nameId == kUserDefinedName; }
    bool IsPrimaryAttr() const { return nameId >= 14526 && nameId <= 14528; }
    bool IsNameId14526Or14527() const { return nameId == 14526 || nameId == 14527; }
    bool IsNameId14528() const { return nameId == 14528; }
    bool NameIdEquals(int id) const { return nameId == id; }
    bool HasNameId(int id) const { return nameId == id; }
    bool HasNameIdIn(const TVector<std::int32_t>& ids) const;
    bool CompareName(const Attr* other) const;
    bool IsSameNameAs(const Attr* other) const { return CompareName(other); }
    bool UserNameEquals(const AString& name) const;
    int GetObjectKind() const;
    bool IsRegisteredForKind(int objectKind) const;

    AString* GetValueString(AString* out) const;
    int GetValue(char* buffer, int length) const override;
    bool SetValue(const char* value) override;

    // Texts longer than kMaxTextLength are reported and stored all the same.
    void SetFormula(const char* text) override;
    void SetAuxiliaryText(const char* text) override;
    const AString& GetFormula() const override { return formula; }
    const AString& GetAuxiliaryText() const override { return auxiliaryText; }
    // The text's placement and flags as the exchange topic reports them.
    TextPlacement GetTextPlacement() const override;
    std::int32_t GetValueType() const override { return valueType; }
    void SetValueType(std::int32_t type) override { valueType = type; }

    bool Read(FileObj* file) override;
    bool Write(FileObj* file) override;
    bool IsEqual(const DrawObj* other) const override;
    DrawObj* Clone() override;
    bool CopyTo(Attr* destination) const;
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    void Erase(model::DrawPort* port) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int flag) override;

    // 0 hidden, 1 shown, 2 mixed (patterns).
    void SetVisibilityBits(int bits);

    std::int32_t nameId = kNoName;
    // Present only while nameId is kUserDefinedName.
    std::unique_ptr<AString> userName;
    AString formula;
    AString auxiliaryText;
    std::int32_t valueType = 53;

private:
    explicit Attr(int styleId);
    bool ReadAttrPart(FileObj* file);
    void MergeIntoPattern(const Attr& other);
    void ApplyTextPattern(const Attr& pattern);
    bool WriteReportTail(RptWritr* writer, char* buffer);
};

namespace model {

// The attribute dialogs, which belong to the application; installed by it. Without
// them every dialog answers cancelled.
class AttrDialogs {
public:
    virtual ~AttrDialogs() = default;
    // The single-attribute dialog, editing attribute in place; non-zero when confirmed.
    virtual int RunAttrPropertyDlg(Attr* attribute, int a, int b, int c, platform::WindowHandle parent, int d) = 0;
    // The attribute property sheet over a list, titled with caption when it is given.
    virtual int RunAttrPropertySheet(AttrMgr* list, const char* caption, int a, int b, int c, int d,
                                     platform::WindowHandle parent, int e) = 0;

    static AttrDialogs* Get() { return s_installed; }
    static void Install(AttrDialogs* dialogs) { s_installed = dialogs; }

private:
    static inline AttrDialogs* s_installed = nullptr;
};

}  // namespace model
