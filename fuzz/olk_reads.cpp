// Runs OLK's reads of the host's design against a host whose every answer comes from the
// input, in order: a status byte (below 0xC0 success, 0xC0 to 0xEF an end of list, else
// a 32-bit status follows), then on success the answer's fields, each name a length byte
// and its bytes, each number 32 bits little-endian. An input that runs out answers every
// further call with an end of list.
#include "fuzz/FuzzSupport.h"
#include "olk/AnalysisNet.h"
#include "olk/ExchangeClient.h"
#include "olk/ExchangeReads.h"
#include "olk/OlkText.h"
#include "olk/OlkUi.h"
#include "olk/Stackup.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kEndOfList = 32161;

class Answers {
public:
    Answers(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::int32_t Status()
    {
        if (m_at >= m_size)
            return kEndOfList;
        const std::uint8_t code = m_data[m_at++];
        if (code < 0xC0)
            return 0;
        if (code < 0xF0)
            return kEndOfList + (code & 7);
        return static_cast<std::int32_t>(Number());
    }
    std::int32_t Number()
    {
        unsigned char bytes[4] = {};
        const std::size_t n = std::min<std::size_t>(4, m_size - m_at);
        std::copy_n(m_data + m_at, n, bytes);
        m_at += n;
        return platform::ReadLE32Signed(bytes);
    }
    std::string Name()
    {
        if (m_at >= m_size)
            return {};
        const std::size_t wanted = m_data[m_at++];
        const std::size_t length = std::min(wanted, m_size - m_at);
        std::string name(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return name;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

class Host : public olk::ExchangeClient {
public:
    explicit Host(Answers& answers) : m_answers(answers) {}

    std::int32_t OpenDesign() override { return m_answers.Status(); }
    void CloseDesign() override {}
    std::int32_t GetDesignInfo(std::string& designPath) override
    {
        const std::int32_t status = m_answers.Status();
        if (status == 0)
            designPath = m_answers.Name();
        return status;
    }
    std::int32_t GetFirstNet(olk::NetInfo& net) override { return Net(net); }
    std::int32_t GetNextNet(olk::NetInfo& net) override { return Net(net); }
    std::int32_t GetNetByName(const std::string&, olk::NetInfo& net) override { return Net(net); }
    std::int32_t GetFirstNetAttribute(std::int32_t, olk::AttributeInfo& attribute) override
    {
        return Attribute(attribute);
    }
    std::int32_t GetNextNetAttribute(olk::AttributeInfo& attribute) override { return Attribute(attribute); }
    std::int32_t GetFirstNetItem(std::int32_t, olk::ItemInfo& item) override { return Item(item); }
    std::int32_t GetNextNetItem(olk::ItemInfo& item) override { return Item(item); }
    std::int32_t GetFirstLayer(olk::LayerInfo& layer) override { return Layer(layer); }
    std::int32_t GetNextLayer(olk::LayerInfo& layer) override { return Layer(layer); }

private:
    std::int32_t Net(olk::NetInfo& net)
    {
        const std::int32_t status = m_answers.Status();
        if (status == 0) {
            net.id = m_answers.Number();
            net.name = m_answers.Name();
            net.length = m_answers.Number();
        }
        return status;
    }
    std::int32_t Attribute(olk::AttributeInfo& attribute)
    {
        const std::int32_t status = m_answers.Status();
        if (status == 0) {
            attribute.name = m_answers.Name();
            attribute.value = m_answers.Name();
        }
        return status;
    }
    std::int32_t Item(olk::ItemInfo& item)
    {
        const std::int32_t status = m_answers.Status();
        if (status == 0) {
            // The kind's low bit picks one of the two kinds OLK keeps, else the kind is as sent.
            const std::int32_t kind = m_answers.Number();
            item.kind = (kind & 0x100) ? (kind & 1 ? olk::kItemFromTo : olk::kItemCopperLine) : kind;
            item.width = m_answers.Number();
            item.x1 = m_answers.Number();
            item.y1 = m_answers.Number();
            item.x2 = m_answers.Number();
            item.y2 = m_answers.Number();
            item.layerId = m_answers.Number();
        }
        return status;
    }
    std::int32_t Layer(olk::LayerInfo& layer)
    {
        const std::int32_t status = m_answers.Status();
        if (status == 0) {
            layer.id = m_answers.Number();
            layer.name = m_answers.Name();
            layer.type = m_answers.Number();
            layerIds.push_back(layer.id);
        }
        return status;
    }

    Answers& m_answers;

public:
    // The ids of the layers answered.
    std::vector<std::int32_t> layerIds;
};

class Screen : public olk::OlkUi {
public:
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void ShowStackupError() override {}
    void ProgressShow(const std::string&) override {}
    void ProgressText(const std::string&) override {}
    void ProgressHide() override {}
    void ShowReport(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    Answers answers(data, size);
    Host host(answers);
    Screen screen;
    const double unitsFactor = olk::UnitsFactor(true);

    std::vector<std::string> names;
    std::string designName;
    olk::ReadNetNames(host, screen, names, designName);
    olk::CollectNetsByAttribute(host, screen, "Width", "", unitsFactor);
    olk::AnalysisNets named = olk::CollectNamedNets(host, screen, names, unitsFactor);
    olk::AnalysisNets nets = olk::ReadAllNets(host, screen, unitsFactor);
    for (olk::AnalysisNets* read : {&named, &nets}) {
        olk::ReadNetConnections(host, screen, *read, olk::kItemCopperLine);
        olk::ReadNetConnections(host, screen, *read, olk::kItemFromTo);
        olk::ComputeNetLengths(*read, unitsFactor);
    }

    // Every stack-up line names in its columns 11 and 12 the whole id of a layer the host
    // answered: a line never stands for a layer it was not read from.
    host.layerIds.clear();
    for (const std::string& line : olk::ReadStackupLines(host, screen, true, true)) {
        std::string idText = line.size() > 10 ? line.substr(10, 2) : std::string();
        idText.erase(idText.find_last_not_of(' ') + 1);
        const bool answered = !idText.empty() &&
                              std::any_of(host.layerIds.begin(), host.layerIds.end(),
                                          [&](std::int32_t id) { return std::to_string(id) == idText; });
        if (!answered)
            std::abort();
    }
    return 0;
}
