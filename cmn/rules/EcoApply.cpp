/*
 * Carries out single change records on the active design. The net class and pair operations look
 * up the named objects, check whatever forbids the change and only then touch the model; they
 * answer 0 or a code that tells what stood in the way, while the design attribute operations
 * answer true or false. Classes and pairs share the attribute helpers, and the caller supplies the
 * code to return. A new object stays in a unique_ptr until its list has accepted it. The order of
 * records matters: a class must lose its nets and its pairs before it can be deleted, and a net
 * must leave one class before it can join another.
 */
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/EcoMgr.h"
#include "gen/GenAssert.h"

#include <memory>

// The records of an imported file that the manager applies itself: net classes, their
// nets and attributes, class pairs and the design's own attributes.

namespace {

// Answers of the net-class and class-to-class apply operations.
enum ClassAnswer {
    // Zero is the answer for success, so no code may have that value. The codes differ by
    // operation, so the number alone tells both what was attempted and what was missing.
    kClassExists = 55220,
    kClassHasNets = 55221,
    kNoClassToDelete = 55222,
    kClassInPair = 55223,
    kNewNameTaken = 55224,
    kNoClassToRename = 55225,
    kNoClassForAttrAdd = 55226,
    kClassAttrExists = 55227,
    kNoClassForAttrModify = 55228,
    kNoClassAttrToModify = 55229,
    kNoClassForAttrDelete = 55230,
    kNoClassAttrToDelete = 55231,
    kNoClassForNetAdd = 55232,
    kNoNetToAdd = 55233,
    kNetInAClass = 55234,
    kNoClassForNetDelete = 55235,
    kNetInAnotherClass = 55237,
    kPairRefused = 55238,
    kNoFirstClassToPair = 55239,
    kNoSecondClassToPair = 55240,
    kPairNotDeleted = 55241,
    kNoFirstClassToUnpair = 55242,
    kNoSecondClassToUnpair = 55243,
    kNoPairForAttrAdd = 55244,
    kPairAttrExists = 55245,
    kNoPairForAttrModify = 55246,
    kNoPairAttrToModify = 55247,
    kNoPairForAttrDelete = 55248,
    kNoPairAttrToDelete = 55249,
};

constexpr int kStyleIdOfNewAttrs = 0;

// A missing design and a design without a class manager are both reported and give null.
NetClassMgr* Classes()
{
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    GEN_CHECK(classes != nullptr);
    return classes;
}

// A result other than null also proves that the class manager exists, which is why callers use
// Classes() without another check after a successful lookup.
NetClass* FindClass(const char* name)
{
    NetClassMgr* classes = Classes();
    return classes && name ? classes->FindByName(name) : nullptr;
}

Net* FindNet(const char* name)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    // The conditional applies to both tests together, and the manager is tested first, so its
    // absence is reported even when the name is null.
    return GEN_CHECK(nets != nullptr) && name ? nets->FindByName(name) : nullptr;
}

// A name the file gives; an empty one names nothing and is refused as such.
bool Present(const char* text)
{
    // Null is reported as a caller's error; an empty text is only refused.
    return GEN_CHECK(text != nullptr) && *text != '\0';
}

// The long form's texts, or the short form's empty texts and plain type.
void SetFurtherTexts(Attr* attr, const char* firstText, const char* typeName, const char* secondText)
{
    // The first text alone decides the form: null means short, while an empty text still counts as
    // long.
    if (!firstText) {
        attr->SetFormula("");
        attr->SetValueType(AttrReg::kNoType);
        attr->SetAuxiliaryText("");
        return;
    }
    GEN_CHECK(typeName != nullptr && secondText != nullptr);
    attr->SetFormula(firstText);
    attr->SetValueType(typeName ? EcoMgr::TypeCodeOf(typeName) : AttrReg::kNoType);
    attr->SetAuxiliaryText(secondText ? secondText : "");
}

// A new attribute of the name and value; the further texts only in the long form.
std::unique_ptr<Attr> NewAttr(const char* name, const char* value, const char* firstText, const char* typeName,
                              const char* secondText)
{
    // If the name or the value is refused, the unique_ptr frees the half-built attribute on
    // return.
    std::unique_ptr<Attr> attr(Attr::AttrWithStyle(kStyleIdOfNewAttrs));
    if (!attr || !attr->SetName(name) || !attr->SetValue(value))
        return nullptr;
    // In the short form the attribute keeps what AttrWithStyle gave it; nothing is cleared as it
    // is when an existing attribute is modified.
    if (firstText)
        SetFurtherTexts(attr.get(), firstText, typeName, secondText);
    return attr;
}

int AddAttrTo(AttrMgr& list, const char* name, const char* value, const char* firstText, const char* typeName,
              const char* secondText, int exists)
{
    // An existing attribute is left as it is and the caller's code returned; the design's own
    // attributes are overwritten in this case.
    if (list.FindByName(name))
        return exists;
    std::unique_ptr<Attr> attr = NewAttr(name, value, firstText, typeName, secondText);
    // A failure to build or add the attribute shares the code for a duplicate. Ownership is given
    // up only after Add has succeeded, so a refused attribute is freed here.
    if (!GEN_CHECK(attr != nullptr) || !GEN_CHECK(list.Add(attr.get())))
        return exists;
    (void)attr.release();
    return 0;
}

int ModifyAttrIn(AttrMgr& list, const char* name, const char* value, const char* firstText, const char* typeName,
                 const char* secondText, int missing)
{
    Attr* attr = list.FindByName(name);
    if (!attr)
        return missing;
    attr->SetValue(value);
    // This runs for the short form too: an attribute that had a formula and a type ends up with an
    // empty formula and the plain type after a record that gives only a value.
    SetFurtherTexts(attr, firstText, typeName, secondText);
    return 0;
}

int DeleteAttrFrom(AttrMgr& list, const char* name, int missing)
{
    Attr* attr = list.FindByName(name);
    if (!attr)
        return missing;
    // Remove takes the attribute out of the list and hands it back, so freeing it falls to this
    // function.
    Attr* removed = list.Remove(attr);
    GEN_CHECK(removed == attr);
    delete removed;
    return 0;
}

}  // namespace

int EcoMgr::ApplyNetClassAdd(const char* netClass)
{
    NetClassMgr* classes = Classes();
    if (!Present(netClass) || !classes)
        return kNameRefused;
    if (classes->FindByName(netClass))
        return kClassExists;
    // The class gets its id before it is added, because pairs and nets refer to a class by id and
    // not by name.
    auto added = std::make_unique<NetClass>(classes->GetFreeId());
    // A refused name and a refused addition give the same answer, and the new class is freed in
    // both cases.
    if (!added->SetName(netClass) || !classes->Add(added.get()))
        return kNameRefused;
    (void)added.release();
    return 0;
}

int EcoMgr::ApplyNetClassDelete(const char* netClass)
{
    NetClassMgr* classes = Classes();
    // FindClass goes through the same manager, so a class found here means that classes is not
    // null below.
    NetClass* found = Present(netClass) ? FindClass(netClass) : nullptr;
    if (!found)
        return kNoClassToDelete;
    // Nets store the id of their class, so deleting a class that still has members would leave
    // them pointing at an id without a class.
    if (found->GetNetCount() > 0)
        return kClassHasNets;
    // Pair records hold class ids as well, so the pairs have to go first. A file that removes a
    // class lists its nets and pairs before the class itself.
    if (classes->IsClassInAnyPair(found->id))
        return kClassInPair;
    NetClass* removed = classes->DeleteNetClassById(found->id);
    GEN_CHECK(removed == found);
    delete removed;
    return 0;
}

int EcoMgr::ApplyNetClassRename(const char* oldName, const char* newName)
{
    if (!Present(oldName) || !Present(newName))
        return kNoClassToRename;
    NetClass* found = FindClass(oldName);
    if (!found)
        return kNoClassToRename;
    // Renaming a class to the name it already has is refused too, since the lookup then finds the
    // class itself.
    if (FindClass(newName))
        return kNewNameTaken;
    return Classes()->RenameNetClass(found, newName) ? 0 : kNameRefused;
}

int EcoMgr::ApplyNetClassAttrAdd(const char* netClass, const char* name, const char* value, const char* firstText,
                                 const char* typeName, const char* secondText)
{
    // An empty class or attribute name gets the same answer as an unknown class. An empty value is
    // allowed; only null is refused.
    NetClass* found = Present(netClass) && Present(name) && GEN_CHECK(value != nullptr) ? FindClass(netClass) : nullptr;
    if (!found)
        return kNoClassForAttrAdd;
    return AddAttrTo(found->GetAttrs(), name, value, firstText, typeName, secondText, kClassAttrExists);
}

int EcoMgr::ApplyNetClassAttrModify(const char* netClass, const char* name, const char* value,
                                    const char* firstText, const char* typeName, const char* secondText)
{
    NetClass* found = Present(netClass) && Present(name) && GEN_CHECK(value != nullptr) ? FindClass(netClass) : nullptr;
    if (!found)
        return kNoClassForAttrModify;
    return ModifyAttrIn(found->GetAttrs(), name, value, firstText, typeName, secondText, kNoClassAttrToModify);
}

int EcoMgr::ApplyNetClassAttrDelete(const char* netClass, const char* name)
{
    NetClass* found = Present(netClass) && Present(name) ? FindClass(netClass) : nullptr;
    if (!found)
        return kNoClassForAttrDelete;
    // The class and the attribute have separate codes, so the answer tells which of the two was
    // not found.
    return DeleteAttrFrom(found->GetAttrs(), name, kNoClassAttrToDelete);
}

int EcoMgr::ApplyNetClassNetAdd(const char* netClass, const char* net)
{
    NetClass* found = Present(netClass) && Present(net) ? FindClass(netClass) : nullptr;
    if (!found)
        return kNoClassForNetAdd;
    Net* member = FindNet(net);
    if (!member)
        return kNoNetToAdd;
    // Class id 0 means that the net is in no class. A net with id 3 is refused whether the target
    // is class 3 or class 5, so a move needs a delete record before the add record.
    if (member->GetNetClassId() != 0)
        return kNetInAClass;
    found->AddNet(member);
    return 0;
}

int EcoMgr::ApplyNetClassNetDelete(const char* netClass, const char* net)
{
    NetClass* found = Present(netClass) && Present(net) ? FindClass(netClass) : nullptr;
    if (!found)
        return kNoClassForNetDelete;
    Net* member = FindNet(net);
    // An unknown net counts as success, because there is no membership left to take away.
    if (!member)
        return 0;
    // The net's own class id decides, so a record naming the wrong class cannot pull the net out
    // of the class it is in.
    if (member->GetNetClassId() != found->id)
        return kNetInAnotherClass;
    found->RemoveNet(member);
    // Clearing the id is what lets a later ApplyNetClassNetAdd accept the net again.
    member->SetNetClassId(0);
    return 0;
}

int EcoMgr::ApplyClassToClassAdd(const char* first, const char* second)
{
    // The classes are checked in order, so when both are unknown the answer names the first.
    NetClass* a = Present(first) ? FindClass(first) : nullptr;
    if (!a)
        return kNoFirstClassToPair;
    NetClass* b = Present(second) ? FindClass(second) : nullptr;
    if (!b)
        return kNoSecondClassToPair;
    return Classes()->AddClassToClass(a, b, nullptr, nullptr) ? 0 : kPairRefused;
}

int EcoMgr::ApplyClassToClassDelete(const char* first, const char* second)
{
    NetClass* a = Present(first) ? FindClass(first) : nullptr;
    if (!a)
        return kNoFirstClassToUnpair;
    NetClass* b = Present(second) ? FindClass(second) : nullptr;
    if (!b)
        return kNoSecondClassToUnpair;
    // By now both classes are known to exist, so this code concerns the pair alone.
    return Classes()->DeleteClassToClass(a, b) ? 0 : kPairNotDeleted;
}

namespace {

// The attributes of the pair of the two classes, null when a class or the pair is missing.
AttrMgr* PairAttrs(const char* first, const char* second)
{
    NetClass* a = Present(first) ? FindClass(first) : nullptr;
    NetClass* b = Present(second) ? FindClass(second) : nullptr;
    if (!a || !b)
        return nullptr;
    // Records are looked up by class id, so the names must be resolved first. The pair keeps
    // ownership of its attributes.
    ClassToClassRule* pair = Classes()->GetClassToClassRecord(a->id, b->id);
    return pair ? pair->attributes.get() : nullptr;
}

}  // namespace

int EcoMgr::ApplyClassToClassAttrAdd(const char* first, const char* second, const char* name, const char* value,
                                     const char* firstText, const char* typeName, const char* secondText)
{
    // An empty attribute name, an unknown class and a missing pair all end in the one code
    // returned below.
    AttrMgr* attrs = Present(name) && GEN_CHECK(value != nullptr) ? PairAttrs(first, second) : nullptr;
    if (!attrs)
        return kNoPairForAttrAdd;
    return AddAttrTo(*attrs, name, value, firstText, typeName, secondText, kPairAttrExists);
}

int EcoMgr::ApplyClassToClassAttrModify(const char* first, const char* second, const char* name, const char* value,
                                        const char* firstText, const char* typeName, const char* secondText)
{
    AttrMgr* attrs = Present(name) && GEN_CHECK(value != nullptr) ? PairAttrs(first, second) : nullptr;
    if (!attrs)
        return kNoPairForAttrModify;
    return ModifyAttrIn(*attrs, name, value, firstText, typeName, secondText, kNoPairAttrToModify);
}

int EcoMgr::ApplyClassToClassAttrDelete(const char* first, const char* second, const char* name)
{
    AttrMgr* attrs = Present(name) ? PairAttrs(first, second) : nullptr;
    if (!attrs)
        return kNoPairForAttrDelete;
    return DeleteAttrFrom(*attrs, name, kNoPairAttrToDelete);
}

// The writer names the plain type (which has no name of its own) with an empty text.
int EcoMgr::TypeCodeOf(const char* typeName)
{
    // Null gives -1, which keeps it apart from the empty text that stands for the plain type.
    if (!typeName)
        return -1;
    return *typeName ? AttrReg::FindTypeCodeByName(typeName) : AttrReg::kNoType;
}

// ---- the design's own attributes

namespace {

AttrMgr* DesignAttrs()
{
    DesignContext* design = DesignContext::GetActive();
    AttrMgr* attrs = design ? design->GetAttrMgr() : nullptr;
    GEN_CHECK(attrs != nullptr);
    return attrs;
}

}  // namespace

bool EcoMgr::ApplyDesignAttrAdd(const char* name, const char* value, const char* firstText, const char* typeName,
                                const char* secondText)
{
    AttrMgr* attrs = DesignAttrs();
    if (!attrs || !GEN_CHECK(name != nullptr) || !GEN_CHECK(value != nullptr))
        return false;
    // Adding a name that exists becomes a modification, so applying the same record twice succeeds
    // and the later value wins. The existing attribute keeps its visibility, as the bits are
    // cleared only for new ones.
    if (attrs->FindByName(name))
        return ApplyDesignAttrModify(name, value, firstText, typeName, secondText);
    std::unique_ptr<Attr> attr = NewAttr(name, value, firstText, typeName, secondText);
    if (!attr)
        return false;
    // Design attributes that an import adds are not shown.
    attr->SetVisibilityBits(0);
    // The unique_ptr still owns the attribute if the list refuses it, and gives it up only after
    // success.
    if (!attrs->Add(attr.get()))
        return false;
    (void)attr.release();
    return true;
}

bool EcoMgr::ApplyDesignAttrModify(const char* name, const char* value, const char* firstText, const char* typeName,
                                   const char* secondText)
{
    AttrMgr* attrs = DesignAttrs();
    Attr* attr = attrs && GEN_CHECK(name != nullptr) && GEN_CHECK(value != nullptr) ? attrs->FindByName(name) : nullptr;
    if (!attr)
        return false;
    SetFurtherTexts(attr, firstText, typeName, secondText);
    // The result is that of setting the value; the further texts are already in place by then.
    return attr->SetValue(value);
}

bool EcoMgr::ApplyDesignAttrDelete(const char* name)
{
    AttrMgr* attrs = DesignAttrs();
    Attr* attr = attrs && GEN_CHECK(name != nullptr) ? attrs->FindByName(name) : nullptr;
    if (!attr)
        return false;
    // Remove only detaches the attribute, so it is deleted here; the pointer found above is
    // invalid afterwards.
    delete attrs->Remove(attr);
    return true;
}
