/*
 * Holds a net class's upper-case name, its net ids and its attributes. Naming and copying go
 * through SetObj for the common part, while the ids and attributes are kept in m_netIds and
 * m_attrs.
 */
#include "cmn/model/NetClass.h"

#include "cmn/core/FileObj.h"
#include "cmn/model/Attr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <memory>

NetClass::NetClass() : NetClass(0)
{
    // The negated literal is false, so this check fails on each default construction; the object
    // still gets id 0.
    GEN_CHECK(!"a net class is made with an id");
}

NetClass::NetClass(short id) : SetObj(id)
{
    kind = kNetClass;
}

NetClass::~NetClass() = default;

bool NetClass::SetName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    // Upper-casing works on a private copy, leaving the caller's text alone. The length is tested
    // before SetObj::SetName is called, so a name that is too long does not reach it; one of
    // exactly kMaxNameLength characters passes.
    std::unique_ptr<char[]> upper(GenStrDup(name));
    if (!upper)
        return false;
    GenStrToUpper(upper.get());
    if (std::strlen(upper.get()) > kMaxNameLength)
        return false;
    return SetObj::SetName(upper.get());
}

bool NetClass::AddNet(Net*)
{
    return false;
}

bool NetClass::RemoveNet(Net*)
{
    return false;
}

bool NetClass::ClearNets()
{
    return m_netIds.Resize(0);
}

int NetClass::GetNets(VaskoSList*) const
{
    return 0;
}

void NetClass::GetNetVector(std::vector<Net*>* out) const
{
    if (GEN_CHECK(out != nullptr))
        out->clear();
}

bool NetClass::HasNetNamed(const char*) const
{
    return false;
}

void NetClass::ForEachAttr(VaskoCollection*) {}

bool NetClass::AddAttr(Attr* attribute)
{
    if (!GEN_CHECK(attribute != nullptr))
        return false;
    return m_attrs.Add(attribute);
}

bool NetClass::RemoveAttr(Attr* attribute)
{
    // Remove answers the entry it took out, so only a match with the argument counts as success.
    return attribute != nullptr && m_attrs.Remove(attribute) == attribute;
}

bool NetClass::EditAttrsInSheet(QWidget*, const char*)
{
    return false;
}

bool NetClass::EditAttrDialog(QWidget*, const char*)
{
    return false;
}

bool NetClass::CopyTo(NetClass* other) const
{
    if (!GEN_CHECK(other != nullptr) || !GEN_CHECK(other->kind == kNetClass))
        return false;
    if (!SetObj::CopyTo(other))
        return false;
    // The target needs its new size before the loop assigns by index. A failure here leaves the
    // common part already copied.
    if (!other->m_netIds.Resize(m_netIds.GetCount()))
        return false;
    for (std::uint32_t i = 0; i < m_netIds.GetCount(); ++i)
        other->m_netIds[i] = m_netIds[i];
    return m_attrs.CopyTo(&other->m_attrs);
}

bool NetClass::Read(FileObj*)
{
    return false;
}

bool NetClass::Write(FileObj*)
{
    return false;
}

bool NetClass::WriteReport(RptWritr*, const GenPoint*, int)
{
    return false;
}
