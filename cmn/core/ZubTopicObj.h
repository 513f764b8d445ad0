#pragma once

#include "cmn/core/MmfObj.h"

struct AttributeRecord;
class VaskoObj;

// The endpoint that serves exchange calls: unpacks the request block, runs the named
// function from the registry, and packs the reply with its status (parameter 53).
class ZubTopicObj : public MmfObj {
public:
    ~ZubTopicObj() override;

    bool HandleRequest(const char* function, const void* request, int requestSize, void* reply, int replyCapacity,
                       int* replySize) override;
    // Clears the terminated flag.
    void OnReattach() override;
    bool IsTerminated() override;
    // The attribute arguments are design objects of kind VaskoObj::kAttr that implement
    // ExchangeAttribute (the model's attributes do).
    //
    // Fills every field of the record from the attribute except the untouched bytes;
    // answers 0. The formula and second text are cut to what their fields hold with
    // a terminator, their length fields to the length kept. -1 for a missing or
    // non-attribute argument, the record unchanged.
    virtual int FillAttributeRecord(VaskoObj* attribute, AttributeRecord* record);

    // Sets value, formula, second text and value type of the attribute from the
    // record; false, nothing changed, when the attribute refuses the value.
    static bool ApplyAttributeRecord(VaskoObj* attribute, const AttributeRecord* record);
    // Sets the value only when the record's value is a positive number followed by
    // nothing, "mm" or "mil"; false, nothing changed, otherwise.
    static bool ApplyAttributeLengthValue(VaskoObj* attribute, const AttributeRecord* record);

protected:
    // Ends the connection from this side: the next request answers 32102 and a new
    // client may take the topic over.
    void SetTerminated(bool terminated) { m_terminated = terminated; }

private:
    bool m_terminated = false;
};
