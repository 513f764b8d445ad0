/*
 * Edits and compares design rules and builds the keys they are filed under. A setter first
 * compares the new text or unit with the stored one, and only a difference sets the change flag
 * and reaches the attribute. ConstraintEngine::CheckChanges later reads the formula and value
 * flags to pick the rules it probes. A key copies its names out of the constraint, so it does not
 * follow later edits.
 */
#include "QEN/constraints/Constraint.h"

#include "gen/GenAssert.h"

using constrainttext::MbsEqualNoCase;

void ConstraintAttr::SetName(std::int32_t nameId, std::string name)
{
    nameId_ = nameId;
    name_ = std::move(name);
}

void ConstraintAttr::SetFormula(std::string text)
{
    GEN_CHECK(text.size() <= kMaxTextLength);
    formula_ = std::move(text);
}

void ConstraintAttr::SetComment(std::string text)
{
    GEN_CHECK(text.size() <= kMaxTextLength);
    comment_ = std::move(text);
}

void Constraint::SetDomain(const std::string& domainText)
{
    if (!domainText.empty()) {
        bool found = false;
        for (const std::int32_t id : constrainttext::kDomainOrder) {
            // Assigned on every pass, so it already holds the match at the break; a miss leaves
            // the last id tried, hence the reset below.
            domainId_ = id;
            if (MbsEqualNoCase(constrainttext::DomainText(id), domainText)) {
                found = true;
                break;
            }
        }
        if (!found) {
            domainId_ = constrainttext::kNoDomain;
            GEN_FAIL();
        }
    }
    // Keeps the caller's letter case, which matters later: ConstraintKey::Matches compares domains
    // exactly.
    member_.domainName = domainText;
    domainHash_ = constrainttext::TextHash(member_.domainName);
}

// Takes the name from the id, so id, name and hash stay in step without a search.
void Constraint::SetDomainById(std::int32_t id)
{
    domainId_ = id;
    member_.domainName = constrainttext::DomainText(id);
    domainHash_ = constrainttext::TextHash(member_.domainName);
}

void Constraint::SetValueText(const std::string& text)
{
    if (MbsEqualNoCase(text, attr_.GetValueString()))
        return;
    valueChanged_ = 1;
    attr_.SetValue(text);
}

void Constraint::SetFormula(const std::string& text)
{
    // Trimmed before comparing, so added blanks around the same formula are no change.
    std::string trimmed = constrainttext::Trim(text);
    if (MbsEqualNoCase(trimmed, attr_.GetFormula()))
        return;
    formulaChanged_ = 1;
    attr_.SetFormula(std::move(trimmed));
}

void Constraint::SetComment(const std::string& text)
{
    if (MbsEqualNoCase(text, attr_.GetComment()))
        return;
    commentChanged_ = 1;
    attr_.SetComment(text);
}

void Constraint::SetUnit(std::int32_t code)
{
    if (code == attr_.valueType)
        return;
    unitChanged_ = 1;
    attr_.valueType = code;
}

void Constraint::ClearChangeFlags()
{
    reservedFlag_ = 0;
    formulaChanged_ = 0;
    commentChanged_ = 0;
    unitChanged_ = 0;
    valueChanged_ = 0;
}

Constraint Constraint::CommonWith(const Constraint& other) const
{
    // Object names and domain stay those of `other` even where they differ; only value, formula,
    // comment and unit are compared.
    Constraint c(other);
    c.ClearChangeFlags();
    // With "10" here and "12" in `other`, the copy is flagged, takes "10" and is blanked below.
    if (!MbsEqualNoCase(attr_.GetValueString(), c.attr_.GetValueString())) {
        c.valueChanged_ = 1;
        c.attr_.SetValue(attr_.GetValueString());
    }
    std::string formula = constrainttext::Trim(attr_.GetFormula());
    if (!MbsEqualNoCase(formula, c.attr_.GetFormula())) {
        c.formulaChanged_ = 1;
        c.attr_.SetFormula(std::move(formula));
    }
    if (!MbsEqualNoCase(attr_.GetComment(), c.attr_.GetComment())) {
        c.commentChanged_ = 1;
        c.attr_.SetComment(attr_.GetComment());
    }
    if (attr_.valueType != c.attr_.valueType) {
        c.unitChanged_ = 1;
        c.attr_.valueType = attr_.valueType;
    }
    // Whatever differs is blanked.
    if (c.valueChanged_)
        c.SetValueText("");
    if (c.formulaChanged_)
        c.SetFormula("");
    if (c.commentChanged_)
        c.SetComment("");
    if (c.unitChanged_)
        c.SetUnit(ConstraintAttr::kNoUnit);
    // The flags served only as marks of difference here, so none leaves with the result.
    c.ClearChangeFlags();
    return c;
}

ConstraintKey::ConstraintKey(const Constraint& c)
    : domain_(c.GetMember().domainName),
      objectName_(c.GetMember().objectName),
      secondObjectName_(c.GetMember().secondObjectName),
      attrName_(constrainttext::MbsUpper(c.Attribute().GetNameString()))
{
}

bool ConstraintKey::Matches(const ConstraintKey& probe) const
{
    // Empty is a wildcard on the stored side only: a stored key without an object name matches a
    // probe for U1, but a stored U1 does not match a probe without one.
    if (!objectName_.empty() && objectName_ != probe.objectName_)
        return false;
    if (!attrName_.empty() && !MbsEqualNoCase(attrName_, probe.attrName_))
        return false;
    if (!secondObjectName_.empty() && !MbsEqualNoCase(secondObjectName_, probe.secondObjectName_))
        return false;
    return domain_.empty() || domain_ == probe.domain_;
}

std::uint32_t HashKey<ConstraintKey>::operator()(const ConstraintKey& key) const
{
    std::uint32_t h = constrainttext::HashRun(0, key.GetDomain());
    h = constrainttext::HashRun(h, key.GetObjectName());
    return constrainttext::HashRun(h, key.GetAttrName());
}
