/*
 * Sets the highlight index of drawing objects and nets and passes the change on to a topic when
 * one is given. The highlight and unhighlight calls differ in the colour they hand to a shared
 * setter: the display's colour or 0. Single objects and collections go through Recolour, while
 * nets and net classes go through SetDeepHighlight, which leaves the work to the net itself.
 * Objects are recoloured before the topic hears of them, and a collection's nets are gathered in a
 * NetSet so that none is announced twice.
 */
#include "cmn/tools/HighlightTool.h"

#include "cmn/core/HashTable.h"
#include "cmn/core/VaskoCollection.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/tools/HighlightTopicObj.h"
#include "cmn/model/objects/WorkProgress.h"
#include "gen/GenAssert.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

NetMgr* ActiveNets()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetNetMgr() : nullptr;
}

// Null when the object belongs to no net that can be found. The range is tested before the cast
// because the lookup takes a short: an id of 40000 would otherwise turn into a negative one.
Net* NetOf(const DrawObj& object)
{
    NetMgr* nets = ActiveNets();
    if (!nets || object.netId <= 0 || object.netId > 0x7FFF)
        return nullptr;
    return dynamic_cast<Net*>(nets->GetById(static_cast<short>(object.netId)));
}

// The comparison is made on the byte that would be stored, so an object already in that colour is
// not invalidated and causes no needless redraw.
void Recolour(DrawObj& object, int colour)
{
    const auto wanted = static_cast<std::uint8_t>(colour);
    if (object.GetHighlight(0) == wanted)
        return;
    object.SetHighlight(wanted);
    object.Invalidate(false);
}

// The nets a collection's objects belong to, each held once: 199 buckets by the hash of
// the net's name, a bucket's newest net first. They are announced in that order.
class NetSet {
public:
    void Add(Net* net)
    {
        std::vector<Net*>& bucket = buckets[BucketOf(*net)];
        // Erasing first keeps a net from being held twice and moves it to the front when it is
        // added again: A, B, A in one bucket leaves A, B.
        std::erase(bucket, net);
        bucket.insert(bucket.begin(), net);
    }
    template <typename Visit>
    void Drain(Visit visit)
    {
        for (std::vector<Net*>& bucket : buckets) {
            while (!bucket.empty()) {
                Net* net = bucket.front();
                // The net leaves its bucket before the visit, and the set is empty when the drain
                // is done.
                bucket.erase(bucket.begin());
                visit(net);
            }
        }
    }

private:
    static std::size_t BucketOf(Net& net)
    {
        char name[NetMgr::kObjectNameSize] = "";
        net.GetName(name, sizeof name, 0);
        return HashTableBucket(name, HighlightTool::kNetSetBuckets);
    }

    std::array<std::vector<Net*>, HighlightTool::kNetSetBuckets> buckets;
};

}  // namespace

// Without a display manager the answer is 0, the index for no highlight, so the highlight calls
// then put objects out.
int HighlightTool::HighlightColour()
{
    const DisplayMgr* display = DisplayMgr::Get();
    if (!GEN_CHECK(display != nullptr))
        return 0;
    return display->HighlightColorIndex();
}

bool HighlightTool::SetCollectionHighlight(VaskoCollection* objects, int colour, HighlightTopicObj* topic,
                                           model::WorkProgress* progress)
{
    if (!GEN_CHECK(objects != nullptr))
        return false;
    const model::DrawingBracket bracket(port);
    if (progress)
        progress->Begin(objects->GetCount());
    NetSet nets;
    int recoloured = 0;
    void* item = nullptr;
    for (bool more = objects->MoveFirst(&item); more; more = objects->MoveNext(&item)) {
        auto* object = static_cast<DrawObj*>(item);
        if (!GEN_CHECK(object != nullptr))
            return false;
        if (Net* net = NetOf(*object))
            nets.Add(net);
        Recolour(*object, colour);
        // Counts objects visited, including those that already had the colour, and does so before
        // the progress is asked. If the third step of ten answers stop, the count is 3 and the
        // topic hears of three objects.
        ++recoloured;
        if (progress && !progress->Step())
            break;
    }
    if (!topic)
        return true;
    int told = 0;
    // A second walk over the collection in the same order; the count ends it where the first one
    // stopped. It relies on the collection staying unchanged in between.
    for (bool more = objects->MoveFirst(&item); more && told < recoloured; more = objects->MoveNext(&item), ++told) {
        auto* object = static_cast<DrawObj*>(item);
        if (!GEN_CHECK(object != nullptr))
            return false;
        topic->HighlightComponent(object, colour);
    }
    nets.Drain([&](Net* net) { topic->HighlightNet(net, colour); });
    return true;
}

void HighlightTool::HighlightNet(VaskoCollection* objects, HighlightTopicObj* topic, model::WorkProgress* progress)
{
    SetCollectionHighlight(objects, HighlightColour(), topic, progress);
}

void HighlightTool::UnhighlightNet(VaskoCollection* objects, HighlightTopicObj* topic, model::WorkProgress* progress)
{
    SetCollectionHighlight(objects, 0, topic, progress);
}

bool HighlightTool::SetObjectHighlight(DrawObj* object, int colour, HighlightTopicObj* topic)
{
    if (!GEN_CHECK(object != nullptr))
        return false;
    const model::DrawingBracket bracket(port);
    Recolour(*object, colour);
    // The topic is told even when the object already had the colour and Recolour did nothing.
    if (topic) {
        topic->HighlightComponent(object, colour);
        if (Net* net = NetOf(*object))
            topic->HighlightNet(net, colour);
    }
    return true;
}

bool HighlightTool::HighlightObject(DrawObj* object, HighlightTopicObj* topic)
{
    return SetObjectHighlight(object, HighlightColour(), topic);
}

bool HighlightTool::UnhighlightObject(DrawObj* object, HighlightTopicObj* topic)
{
    return SetObjectHighlight(object, 0, topic);
}

bool HighlightTool::SetDeepHighlight(Net* net, int colour, HighlightTopicObj* topic)
{
    if (!GEN_CHECK(net != nullptr))
        return false;
    const model::DrawingBracket bracket(port);
    // The net's answer is held back until the topic has been told, so the announcement does not
    // depend on it.
    const bool answer = net->SetHighlight(static_cast<std::uint8_t>(colour), port);
    if (topic)
        topic->HighlightNet(net, colour);
    return answer;
}

bool HighlightTool::HighlightDeep(Net* net, HighlightTopicObj* topic)
{
    return SetDeepHighlight(net, HighlightColour(), topic);
}

bool HighlightTool::UnhighlightDeep(Net* net, HighlightTopicObj* topic)
{
    return SetDeepHighlight(net, 0, topic);
}

bool HighlightTool::SetNetClassHighlight(NetClass* netClass, int colour, HighlightTopicObj* topic)
{
    if (!GEN_CHECK(netClass != nullptr))
        return false;
    VaskoSList members;
    netClass->GetNets(&members);
    void* item = nullptr;
    // A net that refuses ends the walk, but the nets before it keep their new colour and the
    // answer is still true; false stands for a null class.
    for (bool more = members.MoveFirst(&item); more; more = members.MoveNext(&item))
        if (!SetDeepHighlight(static_cast<Net*>(item), colour, topic))
            break;
    members.Truncate(nullptr);
    return true;
}

bool HighlightTool::HighlightNetClass(NetClass* netClass, HighlightTopicObj* topic)
{
    return SetNetClassHighlight(netClass, HighlightColour(), topic);
}

bool HighlightTool::UnhighlightNetClass(NetClass* netClass, HighlightTopicObj* topic)
{
    return SetNetClassHighlight(netClass, 0, topic);
}

bool HighlightTool::ClearAllHighlights(HighlightTopicObj* topic)
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    {
        const model::DrawingBracket bracket(port);
        if (layers) {
            const std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
            void* item = nullptr;
            for (bool more = walk && walk->First(&item); more; more = walk->Next(&item)) {
                auto* layer = static_cast<Layer*>(item);
                if (!layer || !layer->locator)
                    continue;
                // Lit objects are collected first and recoloured after the walk, so the locator is
                // not being searched while Recolour changes and invalidates its objects. The
                // callback answers false to let the search go on to the next object.
                std::vector<DrawObj*> lit;
                layer->locator->AnyObject([&lit](const DrawObj& obj) {
                    if (obj.GetHighlight(0) != 0)
                        lit.push_back(const_cast<DrawObj*>(&obj));
                    return false;
                });
                for (DrawObj* obj : lit)
                    Recolour(*obj, 0);
            }
        }
    }
    // Reached after the draw bracket has closed. Without an active design there is nothing to
    // recolour, yet the topic is still told to clear.
    if (topic)
        topic->ClearHighlights();
    return true;
}
