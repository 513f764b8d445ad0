/*
 * Serves a board design from vectors that a test fills in, and records what is shown to the user,
 * so code that needs a host and a user can run without either. Each walk keeps its own cursor: a
 * GetFirst call resets it, a GetNext call advances it, and both end in one shared helper that
 * checks the connection and the bounds before it copies the record out. Status-returning calls
 * pass through Gone() first, which counts them and can cut the host off. The UI class appends to
 * public lists and answers from preset fields, so a test sets the fields, runs the code, then
 * reads the lists.
 */
#pragma once

#include "olk/ExchangeClient.h"
#include "olk/OlkUi.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace olktest {

// A design as the host would serve it, and the failures to answer with.
struct FakeNet {
    olk::NetInfo info;
    std::vector<olk::AttributeInfo> attributes;
    std::vector<olk::ItemInfo> items;
};

// An exchange client over a design in memory. It keeps the rules of the real one:
// records are filled only on status 0, walks end with their "No More" status, and
// every call but OpenDesign needs an open connection.
class FakeExchangeClient : public olk::ExchangeClient {
public:
    std::string designPath = "C:\\BOARDS\\CPU.PCB";
    std::vector<FakeNet> nets;
    std::vector<olk::LayerInfo> layers;
    std::int32_t openStatus = 0;
    std::int32_t designInfoStatus = 0;
    // A walk of nets answers this status instead of the net at this position (-1: none).
    int failNetAt = -1;
    // Shared by failNetAt and goneAfterCalls, so a test that sets both sees the same status from
    // either.
    std::int32_t failStatus = 32005;
    // Counts attempts that get past Gone(), including those that openStatus then refuses.
    int opens = 0;
    int closes = 0;
    // The host goes away after this many calls (-1: never): every later call answers
    // failStatus. `calls` counts every call.
    int goneAfterCalls = -1;
    int calls = 0;

    static olk::ItemInfo Line(std::int32_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              std::int32_t layerId, std::int32_t width = 0)
    {
        olk::ItemInfo item;
        item.kind = kind;
        item.x1 = x1;
        item.y1 = y1;
        item.x2 = x2;
        item.y2 = y2;
        item.layerId = layerId;
        item.width = width;
        return item;
    }

    // The reference points into `nets`, and a later AddNet may reallocate that vector. Fill in the
    // attributes and items before adding the next net.
    FakeNet& AddNet(std::int32_t id, const std::string& name, std::int32_t length)
    {
        nets.push_back({{id, name, length}, {}, {}});
        return nets.back();
    }

    std::int32_t OpenDesign() override
    {
        if (Gone())
            return failStatus;
        ++opens;
        if (openStatus != 0)
            return openStatus;
        m_open = true;
        return 0;
    }
    void CloseDesign() override
    {
        // Does not go through Gone(), so a close still registers after the host has gone and adds
        // nothing to `calls`.
        ++closes;
        m_open = false;
    }
    std::int32_t GetDesignInfo(std::string& path) override
    {
        if (Gone())
            return failStatus;
        if (!m_open)
            return 32105;
        if (designInfoStatus != 0)
            return designInfoStatus;
        path = designPath;
        return 0;
    }
    std::int32_t GetFirstNet(olk::NetInfo& net) override
    {
        if (Gone())
            return failStatus;
        m_net = 0;
        return NetAt(net);
    }
    std::int32_t GetNextNet(olk::NetInfo& net) override
    {
        if (Gone())
            return failStatus;
        // The cursor moves on even after a failure: with failNetAt = 1 a walk gives net 0, then
        // failStatus, then net 2.
        ++m_net;
        return NetAt(net);
    }
    std::int32_t GetNetByName(const std::string& name, olk::NetInfo& net) override
    {
        if (Gone())
            return failStatus;
        if (!m_open)
            return 32105;
        // Searches without touching m_net, so a lookup in the middle of a walk does not disturb
        // it. The match is exact, and the first of several equal names wins.
        for (const FakeNet& n : nets) {
            if (n.info.name == name) {
                net = n.info;
                return 0;
            }
        }
        return 32217;
    }
    std::int32_t GetFirstNetAttribute(std::int32_t netId, olk::AttributeInfo& attribute) override
    {
        if (Gone())
            return failStatus;
        // An unknown id leaves a null pointer here, which AttributeAt turns into status 32176.
        m_attributeNet = Find(netId);
        m_attribute = 0;
        return AttributeAt(attribute);
    }
    std::int32_t GetNextNetAttribute(olk::AttributeInfo& attribute) override
    {
        if (Gone())
            return failStatus;
        ++m_attribute;
        return AttributeAt(attribute);
    }
    std::int32_t GetFirstNetItem(std::int32_t netId, olk::ItemInfo& item) override
    {
        if (Gone())
            return failStatus;
        m_itemNet = Find(netId);
        m_item = 0;
        return ItemAt(item);
    }
    std::int32_t GetNextNetItem(olk::ItemInfo& item) override
    {
        if (Gone())
            return failStatus;
        ++m_item;
        return ItemAt(item);
    }
    std::int32_t GetFirstLayer(olk::LayerInfo& layer) override
    {
        if (Gone())
            return failStatus;
        m_layer = 0;
        return LayerAt(layer);
    }
    std::int32_t GetNextLayer(olk::LayerInfo& layer) override
    {
        if (Gone())
            return failStatus;
        ++m_layer;
        return LayerAt(layer);
    }

private:
    bool Gone()
    {
        // Counts before comparing, so goneAfterCalls = 2 lets calls 1 and 2 through and fails the
        // third, while 0 fails the very first.
        ++calls;
        return goneAfterCalls >= 0 && calls > goneAfterCalls;
    }
    const FakeNet* Find(std::int32_t id) const
    {
        for (const FakeNet& n : nets) {
            if (n.info.id == id)
                return &n;
        }
        return nullptr;
    }
    std::int32_t NetAt(olk::NetInfo& net)
    {
        if (!m_open)
            return 32105;
        // Tested before the bounds, so failNetAt equal to the number of nets replaces the end
        // status with failStatus.
        if (static_cast<int>(m_net) == failNetAt)
            return failStatus;
        if (m_net >= nets.size())
            return 32162;
        net = nets[m_net].info;
        return 0;
    }
    std::int32_t AttributeAt(olk::AttributeInfo& attribute)
    {
        if (!m_open)
            return 32105;
        if (m_attributeNet == nullptr)
            return 32176;
        if (m_attribute >= m_attributeNet->attributes.size())
            return 32163;
        attribute = m_attributeNet->attributes[m_attribute];
        return 0;
    }
    std::int32_t ItemAt(olk::ItemInfo& item)
    {
        if (!m_open)
            return 32105;
        if (m_itemNet == nullptr)
            return 32176;
        if (m_item >= m_itemNet->items.size())
            return 32163;
        item = m_itemNet->items[m_item];
        return 0;
    }
    std::int32_t LayerAt(olk::LayerInfo& layer)
    {
        if (!m_open)
            return 32105;
        if (m_layer >= layers.size())
            return 32161;
        layer = layers[m_layer];
        return 0;
    }

    bool m_open = false;
    std::size_t m_net = 0;
    // Points into `nets`, as m_itemNet does, so the vector must not grow or shrink during a walk
    // of attributes or items.
    const FakeNet* m_attributeNet = nullptr;
    std::size_t m_attribute = 0;
    const FakeNet* m_itemNet = nullptr;
    std::size_t m_item = 0;
    std::size_t m_layer = 0;
};

// Records what OLK showed; answers questions from a script.
class RecordingUi : public olk::OlkUi {
public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> progress;  // "show <caption>", texts, "hide"
    std::vector<std::string> viewed;
    int stackupErrors = 0;
    bool answerYes = true;
    // The user cancels when the progress box shows a text that starts with this.
    std::string cancelAt;
    bool cancelled = false;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return answerYes;
    }
    void ShowStackupError() override { ++stackupErrors; }
    void ProgressShow(const std::string& caption) override { progress.push_back("show " + caption); }
    void ProgressText(const std::string& text) override
    {
        progress.push_back(text);
        // rfind from position 0 can match only at the start, so "Net" cancels on "Net 5" but not
        // on "Read Net". An empty cancelAt would match every text and is therefore excluded. Once
        // set, the flag stays set, even after ProgressHide.
        cancelled = cancelled || (!cancelAt.empty() && text.rfind(cancelAt, 0) == 0);
    }
    void ProgressHide() override { progress.push_back("hide"); }
    void ShowReport(const std::string& path) override { viewed.push_back(path); }
    bool Stopped() const override { return cancelled; }
};

}  // namespace olktest
