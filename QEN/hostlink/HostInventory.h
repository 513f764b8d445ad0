#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>

// What QEN knows to be on the host: the entries of the host's lists that a load read into
// the design, and those the write-back put there since. The write-back deletes on the host
// only entries known here that the design no longer holds: an entry QEN never read (a load
// that went wrong, something another program added since) is not the user's to delete.
namespace hostlink {

class PlacementDesign;

class HostInventory {
public:
    // The host lists whose entries the write-back deletes.
    enum class List : std::uint8_t {
        DesignAttribute,
        LayerAttribute,
        NetAttribute,
        NetLayerRule,
        CompAttribute,
        NetClass,
        NetClassMember,
        NetClassAttribute,
        NetClassLayerRule,
        ClassToClass,
        ClassToClassAttribute,
        ClassToClassLayerRule,
        RoomMember,
        RoomAttribute,
    };

    // One list of the host, named as the host's calls name it: by the owner's ids, and by
    // a text (a reference designator, a layer name) where the calls take one.
    struct Owner {
        Owner(List list, std::int32_t id1 = 0, std::int32_t id2 = 0, std::string text = {})
            : list(list), id1(id1), id2(id2), text(std::move(text))
        {
        }
        List list;
        std::int32_t id1;
        std::int32_t id2;
        std::string text;
    };

    // Names compare as the host compares them, without regard to the case of ASCII letters.
    void Remember(const Owner& owner, const std::string& name);
    void Forget(const Owner& owner, const std::string& name);
    bool Knows(const Owner& owner, const std::string& name) const;
    void Clear();
    std::size_t Size() const { return entries.size(); }

    // The entries of the design as a load left it: what the load read and kept.
    void TakeFromDesign(PlacementDesign& design);

    // A class-to-class rule is named on the host by its two classes, in either order.
    static std::string ClassPairName(const std::string& first, const std::string& second);

private:
    static std::string Key(const Owner& owner, const std::string& name);

    std::unordered_set<std::string> entries;
};

}  // namespace hostlink
