// Loads a design into QEN from an in-process host whose replies the input spoils, as QEN
// loads the design open in the host's PCB or schematic editor. The host serves one of
// the test fixtures; the input says which, the editor, and how to spoil replies: a word
// of a record (ids, counts, coordinates at the limits), a status, a text without its
// terminator, a record's length, the size word, a repeated reply (a walk that does not
// move), a dropped parameter or the parameter count.
//
// Whatever the host answers, the load ends in one of two ways: it fails and says so, or
// it succeeds and the design holds every component, room and net class the host served
// (a room of a name QEN's rooms cannot hold is left out, with a warning), and the host
// served no attribute or rule whose texts do not all end within their fields.
// A failed check of the program aborts, like a sanitizer report (fuzz::Quiet).
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "protocol/ParameterBlock.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "fuzz/FuzzSupport.h"
#include "platform/AsciiCase.h"
#include "platform/Assert.h"
#include "platform/LittleEndian.h"
#include "platform/MessageBox.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "qen_load: %s\n", what);
    std::abort();
}

// Counts the error boxes the load shows (a load that succeeds may warn of what it left
// out); each box answers with its first button.
class CountedBoxes : public platform::MessageBoxPresenter {
public:
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        if (request.icon != platform::MessageBoxIcon::Warning)
            ++count;
        switch (request.buttons) {
        case platform::MessageBoxButtons::YesNo:
        case platform::MessageBoxButtons::YesNoCancel:
            return platform::MessageBoxChoice::Yes;
        default:
            return platform::MessageBoxChoice::Ok;
        }
    }
    int count = 0;
};

// A parameter block as it travels: the item count, then per item its id, length and bytes.
struct Item {
    std::int32_t id = 0;
    std::string bytes;
};

std::optional<std::vector<Item>> ParseBlock(const std::string& block)
{
    if (block.size() < 4)
        return std::nullopt;
    const auto* at = reinterpret_cast<const unsigned char*>(block.data());
    const std::int32_t count = platform::ReadLE32Signed(at);
    if (count < 0)
        return std::nullopt;
    std::vector<Item> items;
    std::size_t offset = 4;
    for (std::int32_t i = 0; i < count; ++i) {
        if (offset + 8 > block.size())
            return std::nullopt;
        const std::int32_t id = platform::ReadLE32Signed(at + offset);
        const std::int32_t length = platform::ReadLE32Signed(at + offset + 4);
        offset += 8;
        if (length < 0 || static_cast<std::size_t>(length) > block.size() - offset)
            return std::nullopt;
        items.push_back({id, block.substr(offset, static_cast<std::size_t>(length))});
        offset += static_cast<std::size_t>(length);
    }
    return items;
}

std::string WriteBlock(const std::vector<Item>& items)
{
    std::string block(4, '\0');
    platform::WriteLE32(block.data(), static_cast<std::uint32_t>(items.size()));
    for (const Item& item : items) {
        char header[8];
        platform::WriteLE32(header, static_cast<std::uint32_t>(item.id));
        platform::WriteLE32(header + 4, static_cast<std::uint32_t>(item.bytes.size()));
        block.append(header, sizeof header);
        block += item.bytes;
    }
    return block;
}

std::int32_t Word(const std::string& bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size())
        return 0;
    return platform::ReadLE32Signed(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

std::string Text(const std::string& bytes, std::size_t offset, std::size_t size)
{
    if (offset >= bytes.size())
        return {};
    const std::string field = bytes.substr(offset, std::min(size, bytes.size() - offset));
    return field.substr(0, field.find('\0'));
}

// The attribute record as the exchange lays it out: the name, the value, the formula and
// the auxiliary text, and the length words of the last three.
constexpr std::size_t kAttributeRecordSize = 1212;
struct TextField {
    std::size_t offset;
    std::size_t size;
    // The offset of the text's length word; 0 for the name, which ends at its NUL alone.
    std::size_t lengthOffset;
};
constexpr TextField kAttributeTexts[] = {{4, 100, 0}, {104, 256, 1132}, {360, 512, 1136}, {872, 256, 1140}};

// A text ends at its length word where the field can hold that length (the bytes after it
// are the host's old ones), else at its NUL, and has no end when the field holds none.
bool HasUnendedText(const std::string& record)
{
    if (record.size() < kAttributeRecordSize)
        return false;
    return std::any_of(std::begin(kAttributeTexts), std::end(kAttributeTexts), [&](const TextField& field) {
        const std::int32_t length = field.lengthOffset == 0 ? -1 : Word(record, field.lengthOffset);
        const bool bounded = length >= 0 && static_cast<std::size_t>(length) < field.size;
        return !bounded && record.find('\0', field.offset) >= field.offset + field.size;
    });
}

// A room's name QEN's rooms hold: 1 to 20 characters, the first not a blank. The load
// leaves out, with a warning, a room of any other name.
bool IsRoomName(const std::string& name)
{
    return !name.empty() && name.size() <= 20 && name[0] != ' ';
}

// How one reply is spoiled.
enum class Spoil : std::uint8_t { kWord, kStatus, kText, kLength, kSizeWord, kRepeat, kDrop, kCount };
constexpr int kSpoilKinds = 8;

struct Op {
    std::uint32_t request = 0;
    Spoil kind = Spoil::kWord;
    std::uint8_t arg = 0;
    std::uint32_t offset = 0;
    std::uint32_t value = 0;
};
constexpr std::size_t kOpBytes = 12;
constexpr std::size_t kMaxOps = 64;
// The requests one load may make; past them the host answers a server error, so a walk
// that never ends costs a bounded time.
constexpr std::uint32_t kMaxRequests = 3000;
constexpr std::uint32_t kRequestIndexSpan = 1024;

constexpr std::int32_t kLimitValues[] = {
    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::min() + 1, 0, -1, 1, 2, 3,
    1 << 30, -(1 << 30), 0x7FFF, 0x8000, 0xFFFF, 0x10000, 3600, -3600, 36000, 11, 255, 152400000, -152400000};

// Among them values a host may answer that QEN's own reasons (a cancel, a net not fetched,
// an object refused, no board outline) or the write-back's messages once shared.
constexpr std::int32_t kStatuses[] = {
    0, ZubNoMoreItems, ZubNoMoreLayers, 32162, ZubNoMoreNetClasses, 32165, 32166, ZubInvalidLayer, ZubItemNotFound,
    32145, 32002, 32004, ZubIllegalOperation, 32217, 32102, 32258, 32001, 32005, -1, 1, 2, 3, 32216, 5514};

template <typename T, std::size_t N>
T Pick(const T (&table)[N], std::uint32_t value)
{
    return table[value % N];
}

// What the client was served, by the replies that reached it whole.
struct Served {
    std::vector<std::string> components;
    int rooms = 0;
    int netClasses = 0;
    int classMembers = 0;
    std::set<std::string> schematicNets;
    // False once a reply reached the client in a form this harness does not read as the
    // client does (a size word beyond its bytes).
    bool readable = true;
    // A reply that fails (a status that ends no list, no status, bytes cut short) reached
    // the client: the load cannot have succeeded.
    bool failedReply = false;
    // The command of the first such reply, for the report.
    std::string failedCommand;
    // An attribute or rule record reached the client with a text that no length word ends
    // and that runs to the end of its field.
    bool unendedText = false;
};

// How each list of the host ends, by the exchange's status list: with the list's own "No
// More" status, or 32163 "No More Items" for every list without one. This program's own
// table: the load's table of walks is what it checks.
struct ListEnd {
    const char* list;  // the command's name after "GetFirst" or "GetNext"
    std::int32_t end;
};
constexpr ListEnd kListEnds[] = {
    {"Layer", 32161},         // "No More Layers"
    {"Net", 32162},           // "No More Nets"
    {"NetClassNet", 32162},   // "No More Nets", the member nets of a net class
    {"NetClass", 32164},      // "No More Net Classes"
    {"ClassToClass", 32165},  // "No More Class To Class Rules"
    {"Room", 32166},          // "No More Rooms"
};
constexpr std::int32_t kNoMoreItems = 32163;
// A host without components answers the first item of layer 0 with "Invalid Layer": an
// empty board. In the middle of the walk it would cut the components short.
constexpr std::int32_t kInvalidLayer = 32174;

// Whether `status` ends the list that the command of a first/next pair steps through;
// nothing for a command of no such pair.
std::optional<bool> EndsList(const std::string& command, std::int32_t status, std::int32_t layerWalk)
{
    std::string list;
    const bool first = command.rfind("GetFirst", 0) == 0;
    if (first)
        list = command.substr(std::strlen("GetFirst"));
    else if (command.rfind("GetNext", 0) == 0)
        list = command.substr(std::strlen("GetNext"));
    else
        return std::nullopt;
    for (const ListEnd& row : kListEnds) {
        if (list == row.list)
            return status == row.end;
    }
    if (list == "LayerItem" && layerWalk == 0 && first && status == kInvalidLayer)
        return true;
    return status == kNoMoreItems;
}

// Success, a status that ends the list the command steps through, or "not found" where a
// look-up may find nothing.
bool IsAnswer(const std::string& command, std::int32_t status, std::int32_t layerWalk)
{
    if (status == 0)
        return true;
    if (const std::optional<bool> ends = EndsList(command, status, layerWalk))
        return *ends;
    if (command == "GetCompGraphicByOrientation")
        return status == ZubItemNotFound || status == ZubNoMoreItems;
    return command == "GetPadShapeByLayer" && status == ZubNoMoreItems;
}

// The spoiling of one load's replies, shared with the host's thread (the client waits
// while the host answers, so the two never run at once).
class Spoiler {
public:
    void Reset(std::vector<Op> spoils)
    {
        ops = std::move(spoils);
        requests = 0;
        repeats.clear();
        layerWalk = -1;
        served = Served {};
    }

    void Filter(const char* command, const std::string& request, std::string& reply, std::uint32_t& size)
    {
        const std::uint32_t index = requests++;
        if (index >= kMaxRequests) {
            reply = WriteBlock({{ParamStatus, StatusBytes(32004)}});
            size = static_cast<std::uint32_t>(reply.size());
        } else {
            Repeat(command, reply, size);
            for (const Op& op : ops) {
                if (op.request == index)
                    Apply(op, command, reply, size);
            }
        }
        Account(command, request, reply, size);
    }

    Served served;

private:
    static std::string StatusBytes(std::int32_t status)
    {
        std::string bytes(4, '\0');
        platform::WriteLE32(bytes.data(), static_cast<std::uint32_t>(status));
        return bytes;
    }

    static Item* Record(std::vector<Item>& items)
    {
        for (Item& item : items) {
            if (item.id != ParamStatus)
                return &item;
        }
        return nullptr;
    }

    void Repeat(const char* command, std::string& reply, std::uint32_t& size)
    {
        const auto repeat = repeats.find(command);
        if (repeat == repeats.end())
            return;
        reply = repeat->second.reply;
        size = static_cast<std::uint32_t>(reply.size());
        if (--repeat->second.left == 0)
            repeats.erase(repeat);
    }

    void Apply(const Op& op, const char* command, std::string& reply, std::uint32_t& size)
    {
        if (op.kind == Spoil::kSizeWord) {
            size = (op.arg & 1) != 0 ? op.value % 16 : op.value;
            return;
        }
        if (op.kind == Spoil::kCount) {
            if (reply.size() >= 4)
                platform::WriteLE32(reply.data(), op.value % 64);
            return;
        }
        if (op.kind == Spoil::kRepeat) {
            repeats[command] = {reply, op.arg % 64 + 1};
            return;
        }
        std::optional<std::vector<Item>> items = ParseBlock(reply.substr(0, std::min<std::size_t>(size, reply.size())));
        if (!items)
            return;
        Item* record = Record(*items);
        switch (op.kind) {
        case Spoil::kWord:
            if (record != nullptr && record->bytes.size() >= 4) {
                const std::size_t at = (op.offset % (record->bytes.size() - 3)) & ~std::size_t {3};
                const std::int32_t value = (op.arg & 0x80) != 0 ? static_cast<std::int32_t>(op.value)
                                                                : Pick(kLimitValues, op.value);
                platform::WriteLE32(record->bytes.data() + at, static_cast<std::uint32_t>(value));
            }
            break;
        case Spoil::kStatus: {
            const std::int32_t status =
                (op.arg & 0x80) != 0 ? static_cast<std::int32_t>(op.value) : Pick(kStatuses, op.value);
            bool found = false;
            for (Item& item : *items) {
                if (item.id == ParamStatus) {
                    item.bytes = StatusBytes(status);
                    found = true;
                }
            }
            if (!found)
                items->push_back({ParamStatus, StatusBytes(status)});
            break;
        }
        case Spoil::kText:
            if (record != nullptr && !record->bytes.empty()) {
                const std::size_t at = op.offset % record->bytes.size();
                const std::size_t n = std::min<std::size_t>(op.arg + 1u, record->bytes.size() - at);
                std::memset(record->bytes.data() + at, static_cast<int>(op.value & 0xFF) | 1, n);
            }
            break;
        case Spoil::kLength:
            if (record != nullptr)
                record->bytes.resize(op.value % (record->bytes.size() + 16), '\0');
            break;
        case Spoil::kDrop:
            if (!items->empty())
                items->erase(items->begin() + static_cast<std::ptrdiff_t>(op.value % items->size()));
            break;
        default:
            return;
        }
        reply = WriteBlock(*items);
        size = static_cast<std::uint32_t>(reply.size());
    }

    static std::string Command(const char* command) { return command + std::strlen("ZUB_T"); }

    void Failed(const std::string& command)
    {
        if (!served.failedReply)
            served.failedCommand = command;
        served.failedReply = true;
    }

    void Account(const char* fullCommand, const std::string& request, const std::string& reply, std::uint32_t size)
    {
        const std::string command = Command(fullCommand);
        // The first open may fail: the client asks again.
        if (command == "OpenDesign" || command == "CloseDesign")
            return;
        if (size < reply.size()) {
            Failed(command);
            return;
        }
        if (size != reply.size()) {
            served.readable = false;
            return;
        }
        if (command == "GetFirstLayerItem") {
            layerWalk = -1;
            if (std::optional<std::vector<Item>> asked = ParseBlock(request)) {
                for (const Item& item : *asked) {
                    if (item.id == ParamLayerId)
                        layerWalk = Word(item.bytes, 0);
                }
            }
        }
        std::optional<std::vector<Item>> items = ParseBlock(reply);
        if (!items) {
            Failed(command);
            return;
        }
        const Item* status = nullptr;
        const Item* record = nullptr;
        for (const Item& item : *items) {
            if (item.id == ParamStatus)
                status = &item;
            else if (record == nullptr)
                record = &item;
        }
        if (status == nullptr || !IsAnswer(command, Word(status->bytes, 0), layerWalk))
            Failed(command);
        if (status == nullptr || Word(status->bytes, 0) != 0 || record == nullptr)
            return;
        // Item: a type word, then the member; a component member keeps its reference
        // designator at 4.
        constexpr std::int32_t kComponentType = 9;
        if ((command == "GetFirstLayerItem" || command == "GetNextLayerItem") && layerWalk == 0 &&
            record->id == ParamItem && Word(record->bytes, 0) == kComponentType)
            served.components.push_back(Text(record->bytes, 8, 100));
        else if ((command == "GetFirstComponent" || command == "GetNextComponent") && record->id == ParamComponent)
            served.components.push_back(Text(record->bytes, 4, 100));
        else if ((command == "GetFirstRoom" || command == "GetNextRoom") && record->id == ParamRoom &&
                 IsRoomName(Text(record->bytes, 4, 100)))
            ++served.rooms;
        else if ((command == "GetFirstNetClass" || command == "GetNextNetClass") && record->id == ParamNetClass)
            ++served.netClasses;
        else if ((command == "GetFirstNetClassNet" || command == "GetNextNetClassNet") && record->id == ParamNet)
            ++served.classMembers;
        else if ((command == "GetFirstNet" || command == "GetNextNet") && record->id == ParamNet)
            served.schematicNets.insert(platform::AsciiUpper(Text(record->bytes, 4, 100)));
        else if (record->id == ParamAttribute && HasUnendedText(record->bytes))
            served.unendedText = true;
    }

    struct Repeated {
        std::string reply;
        int left = 0;
    };
    std::vector<Op> ops;
    std::uint32_t requests = 0;
    std::map<std::string, Repeated> repeats;
    std::int32_t layerWalk = -1;
};

testsupport::HostDesign Fixture(const char* name)
{
    testsupport::HostDesign design;
    std::string error;
    if (!testsupport::LoadDesignFixture(std::string(QEN_LOAD_FIXTURE_DIR) + "/" + name, &design, &error))
        Fault(error.c_str());
    return design;
}

// What the process keeps across inputs: the configuration a load reads, and one host of
// each editor kind.
struct Program {
    Program()
    {
        fuzz::Quiet();
        // Folders of its own: a host of another program on this machine cannot answer.
        for (const char* name : {"TIRVO_CONFIG_DIR", "TIRVO_RUNTIME_DIR"}) {
            const std::string folder = fuzz::ScratchFolder() + "/" + name;
            if (mkdir(folder.c_str(), 0700) != 0 || setenv(name, folder.c_str(), 1) != 0)
                Fault("the private folders cannot be made");
        }
        platform::SetMessageBoxPresenter(&boxes);
        fonts.UseFontFolder();
        AttrReg::Initialize();
        ini.Init((fuzz::ScratchFolder() + "/QEN.INI").c_str(), "QEN", "QEN");
        SetIniFile(&ini);
        config.SetDefaults();
        config.InitTables();
        config.SetString(2, "Top");
        SetConfigMgr(&config);
        AMainFrame::Set(&frame);
        fixtures[0] = Fixture("qen-board.json");
        fixtures[1] = Fixture("small-board.json");
        for (testsupport::ZubTestHost* host : {&pcb, &schematic}) {
            host->SetJournal(false);
            host->SetReplyFilter([this](const char* command, const std::string& request, std::string& reply,
                                        std::uint32_t& size) { spoiler.Filter(command, request, reply, size); });
            host->ServeDesign(fixtures[0]);
            if (!host->Start())
                Fault("the host cannot start");
        }
    }

    testsupport::StrokeFontFolder fonts;
    CountedBoxes boxes;
    IniFile ini;
    ConfigMgr config;
    // The frame the program always has; no window, so the load runs without its dialog.
    AMainFrame frame {'Q'};
    testsupport::HostDesign fixtures[2];
    Spoiler spoiler;
    testsupport::ZubTestHost pcb {"TIRVO PCB"};
    testsupport::ZubTestHost schematic {"Tirvo Schematic"};
};

std::vector<Op> ReadOps(const std::uint8_t* data, std::size_t size)
{
    std::vector<Op> ops;
    for (std::size_t at = 0; at + kOpBytes <= size && ops.size() < kMaxOps; at += kOpBytes) {
        const std::uint8_t* p = data + at;
        Op op;
        op.request = platform::ReadLE16(p) % kRequestIndexSpan;
        op.kind = static_cast<Spoil>(p[2] % kSpoilKinds);
        op.arg = p[3];
        op.offset = platform::ReadLE32(p + 4);
        op.value = platform::ReadLE32(p + 8);
        ops.push_back(op);
    }
    return ops;
}

// A successful load holds what the host served.
void CompareWithServed(const Served& served, loadtest::LoadTestDesign& design)
{
    if (!served.readable)
        return;
    std::set<std::string> distinct;
    for (const std::string& refDes : served.components) {
        if (!distinct.insert(platform::AsciiUpper(refDes)).second)
            Fault("a component served twice was loaded without a word");
        if (dynamic_cast<CompInstance*>(design.nets->FindPlacedObject(refDes.c_str())) == nullptr)
            Fault("a component the host served is missing from the loaded design");
    }
    if (design.rooms->GetRoomCount() != served.rooms)
        Fault("the loaded design holds other rooms than the host served");
    NetClassMgr* classes = design.GetNetClassMgr();
    const int classCount = classes != nullptr ? classes->GetCount() : 0;
    if (classCount != served.netClasses)
        Fault("the loaded design holds other net classes than the host served");
    int members = 0;
    for (SetObj* object = classes != nullptr ? classes->GetFirst() : nullptr; object != nullptr;
         object = classes->GetNext())
        members += static_cast<NetClass*>(object)->GetNetCount();
    if (members != served.classMembers)
        Fault("the loaded net classes hold other nets than the host served");
    for (const std::string& net : served.schematicNets) {
        if (design.nets->FindByName(net.c_str()) == nullptr)
            Fault("a net the host served is missing from the loaded design");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Program program;
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const bool schematic = (input.selector & 1) != 0;
    testsupport::ZubTestHost& host = schematic ? program.schematic : program.pcb;
    host.ServeDesign(program.fixtures[(input.selector >> 1) & 1]);
    program.spoiler.Reset(ReadOps(input.data, input.size));
    program.boxes.count = 0;
    hostlink::SetHostTopic(schematic ? "SCH" : "PCB");
    {
        loadtest::LoadTestDesign design;
        const bool failed = hostlink::LoadDesignFromHost(nullptr);
        if (failed && program.boxes.count == 0)
            Fault("the load failed without a message");
        if (!failed && program.boxes.count != 0)
            Fault("the load succeeded and showed a message");
        if (!failed && program.spoiler.served.failedReply)
            Fault(("the load took a failed reply of T" + program.spoiler.served.failedCommand + " and succeeded").c_str());
        if (!failed && program.spoiler.served.unendedText)
            Fault("the load took an attribute text that does not end within its field and succeeded");
        if (!failed)
            CompareWithServed(program.spoiler.served, design);
        hostlink::CloseHostDesign();
    }
    hostlink::SetHostTopic("");
    return 0;
}
