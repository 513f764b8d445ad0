#pragma once

#include <cstring>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

// Run-time kind tags of the formula value classes and the classes around them.
// Code asks for a value's kind by tag, so a typed constraint registered under its
// value class's tag passes every kind test of that value class.
template <typename Tag>
class BasicClassRegistry {
public:
    struct RegistryEntry {
        std::type_index classId;
        std::type_index baseId;
        Tag tag;
        bool final;
    };

    // Enters or replaces the entry of `cls`. Throws the bool false, entering nothing,
    // when `base` differs from `cls` and is unregistered or final.
    static bool Register(const std::type_info& cls, const std::type_info& base, Tag tag, bool final)
    {
        auto& entries = Map();
        if (std::type_index(cls) != std::type_index(base)) {
            const auto found = entries.find(std::type_index(base));
            if (found == entries.end() || found->second.final)
                throw false;
        }
        entries.insert_or_assign(std::type_index(cls), RegistryEntry{cls, base, tag, final});
        return true;
    }

    // The tag of `cls`; throws the bool false when the class was never registered.
    static Tag Find(const std::type_info& cls)
    {
        const auto& entries = Map();
        const auto found = entries.find(std::type_index(cls));
        if (found == entries.end())
            throw false;
        return found->second.tag;
    }

    static bool TagEquals(Tag tag, Tag other)
    {
        if constexpr (std::is_same_v<Tag, const char*>)
            return std::strcmp(tag, other) == 0;
        else
            return tag == other;
    }

    // Whether the most derived class of `value` carries the tag of class `Kind`.
    template <typename Kind, typename Value>
    static bool IsKind(const Value& value)
    {
        return TagEquals(Find(typeid(value)), Find(typeid(Kind)));
    }

private:
    // Lives until the program ends: registrations run during static initialisation
    // and kind tests may run during static destruction.
    static std::unordered_map<std::type_index, RegistryEntry>& Map()
    {
        static auto* entries = new std::unordered_map<std::type_index, RegistryEntry>();
        return *entries;
    }
};

using ClassRegistry = BasicClassRegistry<const char*>;
