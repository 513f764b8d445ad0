#pragma once

#include "QEN/constraints/ConstraintText.h"

#include <cstdint>
#include <string>

// The attribute a constraint carries: what the constraint manager needs of a design
// object's attribute. The design model copies its attribute into one of these and a
// result back, field by field.
class ConstraintAttr {
public:
    static constexpr std::int32_t kUserDefinedName = 14525;
    static constexpr std::int32_t kNoUnit = 53;
    static constexpr std::size_t kMaxTextLength = 2000;

    // The registered name id (kUserDefinedName for a name of the user's) and the name's text.
    void SetName(std::int32_t nameId, std::string name);
    std::int32_t GetNameId() const { return nameId_; }
    const std::string& GetNameString() const { return name_; }

    const std::string& GetValueString() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }
    const std::string& GetFormula() const { return formula_; }
    const std::string& GetComment() const { return comment_; }
    // Texts longer than kMaxTextLength are reported and stored all the same.
    void SetFormula(std::string text);
    void SetComment(std::string text);

    // The value-type code: a unit code, kNoUnit when the value has none.
    std::int32_t valueType = kNoUnit;

private:
    std::int32_t nameId_ = 0;
    std::string name_;
    std::string value_;
    std::string formula_;
    std::string comment_;
};

// The object a constraint belongs to, and one row of the precedence view.
class PrecedenceMember {
public:
    PrecedenceMember() = default;
    PrecedenceMember(const PrecedenceMember&) = default;
    PrecedenceMember& operator=(const PrecedenceMember&) = default;
    virtual ~PrecedenceMember() = default;

    std::string domainName;
    std::string secondObjectName;
    std::string objectName;
};

// A design rule: one attribute of one design object, with its object's scope, its
// domain and the flags that editing and evaluation set. Constraints are values.
//
// Change detection ignores letter case: a text that differs from the stored one only
// in case is not stored and sets no flag.
class Constraint {
public:
    Constraint() = default;
    Constraint(const Constraint& other) = default;  // the constraint copy
    Constraint& operator=(const Constraint& other) = default;
    virtual ~Constraint() = default;

    Constraint& CopyFrom(const Constraint& other) { return *this = other; }

    // Sets the domain by its name: the id of the first domain whose name equals the
    // text in any letter case (none: id 0, reported); the name kept as given. An empty
    // text keeps the id and clears the name and its hash.
    void SetDomain(const std::string& domainText);
    void SetDomain21088() { SetDomainById(constrainttext::kDesign); }
    void SetDomain21089() { SetDomainById(constrainttext::kLayers); }
    void SetDomain21090() { SetDomainById(constrainttext::kRooms); }
    void SetDomain21091() { SetDomainById(constrainttext::kComponents); }
    void SetDomain21092() { SetDomainById(constrainttext::kNetClasses); }
    void SetDomain21093() { SetDomainById(constrainttext::kNets); }
    void SetDomain21094() { SetDomainById(constrainttext::kClassToClass); }
    bool IsDomain21088() const { return domainId_ == constrainttext::kDesign; }
    bool IsDomain21089() const { return domainId_ == constrainttext::kLayers; }
    bool IsDomain21090() const { return domainId_ == constrainttext::kRooms; }
    bool IsDomain21091() const { return domainId_ == constrainttext::kComponents; }
    bool IsDomain21092() const { return domainId_ == constrainttext::kNetClasses; }
    bool IsDomain21093() const { return domainId_ == constrainttext::kNets; }
    bool IsDomain21094() const { return domainId_ == constrainttext::kClassToClass; }
    std::int32_t GetDomainId() const { return domainId_; }
    std::int32_t GetDomainHash() const { return domainHash_; }

    std::string GetDomainName() const { return member_.domainName; }
    std::string GetObjectName() const { return member_.objectName; }
    std::string GetSecondObjectName() const { return member_.secondObjectName; }
    void SetObjectName(std::string name) { member_.objectName = std::move(name); }
    void SetSecondObjectName(std::string name) { member_.secondObjectName = std::move(name); }
    const PrecedenceMember& GetMember() const { return member_; }

    std::string GetAttrName() const { return attr_.GetNameString(); }
    std::string GetValueText() const { return attr_.GetValueString(); }
    std::string GetFormula() const { return attr_.GetFormula(); }
    std::string GetComment() const { return attr_.GetComment(); }
    std::int32_t GetValueType() const { return attr_.valueType; }
    bool HasFormula() const { return !attr_.GetFormula().empty(); }
    // Whether the constraint has anything to evaluate: a formula or a value text.
    bool HasText() const { return !attr_.GetFormula().empty() || !attr_.GetValueString().empty(); }

    void SetValueText(const std::string& text);
    // Stores the text without leading and trailing white space.
    void SetFormula(const std::string& text);
    void SetComment(const std::string& text);
    void SetUnit(std::int32_t code);
    void ClearChangeFlags();

    bool IsFormulaChanged() const { return formulaChanged_ != 0; }
    bool IsCommentChanged() const { return commentChanged_ != 0; }
    bool IsUnitChanged() const { return unitChanged_ != 0; }
    bool IsValueChanged() const { return valueChanged_ != 0; }

    // The precedence view's add-constraint command marks what it builds; nothing reads these.
    void SetReservedText(std::string text) { reservedText_ = std::move(text); }
    void SetReservedFlag(std::uint8_t flag) { reservedFlag_ = flag; }

    // What `other` shares with this constraint: `other` where both agree, empty texts
    // and no unit where they differ; flags cleared.
    Constraint CommonWith(const Constraint& other) const;

    ConstraintAttr& Attribute() { return attr_; }
    const ConstraintAttr& Attribute() const { return attr_; }

protected:
    // Evaluation stores its results through these; they set the flags as editing does.
    void MarkValueChanged() { valueChanged_ = 1; }
    void MarkUnitChanged() { unitChanged_ = 1; }

private:
    void SetDomainById(std::int32_t id);

    ConstraintAttr attr_;
    PrecedenceMember member_;
    std::string reservedText_;
    std::uint8_t reservedFlag_ = 0;
    std::uint8_t formulaChanged_ = 0;
    std::uint8_t commentChanged_ = 0;
    std::uint8_t unitChanged_ = 0;
    std::uint8_t valueChanged_ = 0;
    std::int32_t domainId_ = 0;
    std::int32_t domainHash_ = 0;
    [[maybe_unused]] std::int32_t reservedIntegers_[3] = {0, 0, 0};
    std::string reservedText2_;
};

// The four-part key under which constraint lists file constraints: domain, object,
// second object, and the attribute name upper-cased. Empty parts of a stored key are
// wildcards.
class ConstraintKey {
public:
    ConstraintKey() = default;
    explicit ConstraintKey(const Constraint& c);

    const std::string& GetDomain() const { return domain_; }
    const std::string& GetObjectName() const { return objectName_; }
    const std::string& GetSecondObjectName() const { return secondObjectName_; }
    const std::string& GetAttrName() const { return attrName_; }

    // Called on the stored key: object names compare exactly, attribute and second
    // object names ignoring case, and the domain exactly unless the stored one is empty.
    bool Matches(const ConstraintKey& probe) const;

private:
    std::string domain_;
    std::string objectName_;
    std::string secondObjectName_;
    std::string attrName_;
};

template <typename Key>
struct HashKey;

// Hashes domain, object and attribute name; the second object name is left out, so
// an empty stored second object name matches every probe of the same bucket.
template <>
struct HashKey<ConstraintKey> {
    std::uint32_t operator()(const ConstraintKey& key) const;
};
