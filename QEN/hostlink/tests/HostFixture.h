#pragma once

#include "protocol/AttributeRecord.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ZubParameterId.h"
#include "cmn/model/objects/tests/AttrTestObjects.h"
#include "testhost/HostDesign.h"
#include "testhost/program/DesignFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace loadtest {

// A design of the test host's fixtures, by file name; a fixture that cannot be read fails
// the test.
inline testsupport::HostDesign Fixture(const char* name = "qen-board.json")
{
    testsupport::HostDesign design;
    std::string error;
    EXPECT_TRUE(testsupport::LoadDesignFixture(std::string(TESTHOST_FIXTURE_DIR) + "/" + name, &design, &error))
        << error;
    return design;
}

// The bytes of a record as the host sends it.
template <typename Record>
std::string Bytes(const Record& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

template <std::size_t Size>
void SetText(char (&field)[Size], const char* text)
{
    std::strncpy(field, text, Size - 1);
}

// The attribute of a host list by name, as the host compares names; null when none.
inline const testsupport::HostAttribute* FindAttribute(const std::vector<testsupport::HostAttribute>& list,
                                                       const char* name)
{
    for (const auto& attribute : list) {
        if (testsupport::HostNamesEqual(attribute.name, name))
            return &attribute;
    }
    return nullptr;
}

using modeltest::NewAttr;

// An attribute record "Endless" = "1", for a walk of attributes that never ends.
inline std::string EndlessAttribute()
{
    AttributeRecord record;
    SetText(record.name, "Endless");
    SetText(record.value, "1");
    record.nameLength = 7;
    record.valueLength = 1;
    return Bytes(record);
}

// Answers each next of a walk, from the walk's record at `index` on, with that record
// again: a host that repeats one record of its own design for ever. The walks are those
// that `first` opens, on layer `layer` when that is not -1; when `walk` is not 0 only the
// `walk`-th walk that `first` opens (1 for the first the host sees). Runs on the host's
// thread.
class RepeatedRecord {
public:
    RepeatedRecord(const char* first, const char* next, int layer, int index, int walk = 0)
        : first(first), next(next), layer(layer), index(index), walk(walk)
    {
    }
    void operator()(const char* command, const std::string& request, std::string& reply, std::uint32_t& size)
    {
        if (first == command) {
            ++walks;
            active = (layer < 0 || LayerOf(request) == layer) && (walk == 0 || walks == walk);
            position = 0;
        } else if (active && next == command) {
            ++position;
        } else {
            return;
        }
        if (!active)
            return;
        if (position == index) {
            kept = reply;
            keptSize = size;
        } else if (position > index) {
            reply = kept;
            size = keptSize;
        }
    }

private:
    static std::int32_t LayerOf(const std::string& request)
    {
        ParameterBlock block;
        std::int32_t id = -1;
        if (block.Deserialize(request.data(), static_cast<int>(request.size())))
            block.GetItem(ParamLayerId, &id, sizeof id);
        return id;
    }

    std::string first;
    std::string next;
    int layer;
    int index;
    int walk;
    int walks = 0;
    bool active = false;
    int position = 0;
    std::string kept;
    std::uint32_t keptSize = 0;
};

}  // namespace loadtest
