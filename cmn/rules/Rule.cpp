/*
 * Turns a rule's value text into a length or a layer id at the moment a caller asks, and throws
 * when the text gives none. The base class throws for both readings, so a subclass gains one by
 * overriding it. No result is kept, so SetValue affects the very next reading.
 */
#include "cmn/rules/Rule.h"

#include "cmn/core/Units.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "gen/GenAssert.h"

namespace {


bool IsEmpty(const char* text)
{
    return !text || !*text;
}

}  // namespace

// Null is stored as an empty text, and an empty value still constructs; it fails only when read.
Rule::Rule(const char* name_, const char* value_) : name(name_ ? name_ : ""), value(value_ ? value_ : "")
{
    GEN_CHECK(!IsEmpty(name_) && !IsEmpty(value_));
}

int Rule::GetLayerId() const
{
    throw kNoLayerReading;
}

int Rule::GetLength() const
{
    throw kNoLengthReading;
}

void Rule::SetName(const char* text)
{
    GEN_CHECK(!IsEmpty(text));
    name = text ? text : "";
}

void Rule::SetValue(const char* text)
{
    GEN_CHECK(!IsEmpty(text));
    value = text ? text : "";
}

int AppRule::GetLength() const
{
    int length = 0;
    if (!ParseLength(GetValue().GetString(), &length, kUnitMil))
        throw kNoLengthReading;
    return length;
}

// Looked up on each call, so the same rule can give another id once another design is active.
int LayerRule::GetLayerId() const
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!GEN_CHECK(layers))
        throw kNoSuchLayer;
    const AString layerName = GetValue();
    if (layerName.IsEmpty())
        throw kNoSuchLayer;
    Layer* layer = layers->FindLayerByName(layerName.GetString());
    if (!layer)
        throw kNoSuchLayer;
    return layer->id;
}
