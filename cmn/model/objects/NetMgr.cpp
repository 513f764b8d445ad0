/*
 * Files a design's nets and its named placed objects, and passes object events and undo records on
 * to whoever handles them. Add and DeleteById work through the inherited set manager, then bring
 * the net's class and the design's change recorder into line. Placed objects sit in a hash keyed
 * by name, so a rename has to take an object out and put it back. Object events look up the net by
 * the object's net id and forward to it, and undo records reach m_undo only while a step is open.
 * Many virtuals here do nothing or give a fixed answer, for a derived manager to override.
 */
#include "cmn/model/objects/NetMgr.h"

#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/WorkProgress.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetConnectivityGraph.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Placed components and the other kind the connection display treats like them.
constexpr std::int32_t kComponentKinds[] = {VaskoObj::kCompInstance, 35};
// The layer of placed components.
constexpr int kComponentLayer = 0;
// Longest name a moved-aside holder of a name may get.
constexpr std::size_t kMaxCandidateLength = 29;
// Size of the buffer names are made unique in by MakeNameUniqueString.
constexpr int kUniqueStringSize = 30;
constexpr int kMaxSuffixDigits = 5;
// One more than the longest net name, for the terminating null.
constexpr int kNetNameSize = Net::kMaxNameLength + 1;

// Feeds MakeUniqueNetName for every design of the run.
std::int32_t s_netNameCounter = 0;

bool IsComponentKind(std::int32_t kind)
{
    return std::find(std::begin(kComponentKinds), std::end(kComponentKinds), kind) != std::end(kComponentKinds);
}

bool IsDigit(char c)
{
    // Compares with the character range directly, so neither the locale nor a negative char value
    // affects the answer.
    return c >= '0' && c <= '9';
}

// Whether box lies strictly inside extent.
bool StrictlyInside(const GenRect& box, const GenRect& extent)
{
    // A box that touches an edge fails: with an extent from 0 to 100, x1 = 0 is refused and x1 = 1
    // passes.
    return box.x1 > extent.x1 && box.y1 > extent.y1 && box.x2 < extent.x2 && box.y2 < extent.y2;
}

}  // namespace

// The position is advanced before the object is returned, so the next call resumes just after it.
// Moving to another bucket sets the position back to 0, and empty entries are skipped.
DrawObj* NetMgr::ObjectIterator::Next()
{
    if (!m_hash)
        return nullptr;
    for (; m_bucket < m_hash->GetBucketCount(); ++m_bucket, m_position = 0) {
        while (m_position < m_hash->GetBucketSize(m_bucket)) {
            DrawObj* obj = m_hash->GetAt(m_bucket, m_position++);
            if (obj)
                return obj;
        }
    }
    return nullptr;
}

NetMgr::NetMgr(std::unique_ptr<model::UndoRecorder> undo) : m_undo(std::move(undo)) {}

NetMgr::~NetMgr()
{
    EmptyObjectHash();
    if (!m_undo)
        return;
    // The history goes while the nets its events name still exist.
    if (m_undo->IsStepOpen())
        m_undo->EndStep(false);
    m_undo->Clear();
    m_undo.reset();
}

void NetMgr::EmptyObjectHash()
{
    m_objects.Clear();
    GEN_CHECK(m_objects.GetCount() == 0);
}

Net* NetMgr::GetNetById(short id) const
{
    return static_cast<Net*>(GetById(id));
}

bool NetMgr::Add(SetObj* net)
{
    // These checks and the filing come before any change to the net, so on false it has neither a
    // manager nor a class from here.
    if (!GEN_CHECK(net != nullptr) || !GEN_CHECK(net->kind == VaskoObj::kNet))
        return false;
    if (!SetMgr::Add(net))
        return false;
    static_cast<Net*>(net)->SetNetMgr(this);
    DesignContext* design = m_design;
    // Without a design there is no class or recorder to tell, but the net is already filed, so the
    // answer is true.
    if (!design)
        return true;
    if (NetClassMgr* classes = design->GetNetClassMgr())
        classes->AddNetToItsClass(static_cast<Net*>(net));
    char name[kNetNameSize];
    net->GetName(name, sizeof name, 0);
    if (model::ChangeRecorder* eco = design->GetChangeRecorder())
        eco->RecordNetAdd(name, IsRecordingUndo());
    design->SetModified();
    // The net is filed whatever the ECO manager answered: a caller that deleted the
    // net on false would leave the manager holding a freed net.
    return true;
}

Net* NetMgr::FindByName(const char* name)
{
    return static_cast<Net*>(FindByUpperCasedName(name));
}

bool NetMgr::DeleteAll(bool keepSlotZero)
{
    EmptyObjectHash();
    return SetMgr::DeleteAll(keepSlotZero);
}

void NetMgr::SaveUndoDepth()
{
    if (m_undo)
        m_undo->SaveDepthSetting();
}

void NetMgr::LoadUndoDepth()
{
    if (m_undo)
        m_undo->LoadDepthSetting();
}

int NetMgr::GetObjectCount() const
{
    return m_objects.GetCount();
}

Net* NetMgr::Delete(Net* net)
{
    if (!GEN_CHECK(net != nullptr))
        return nullptr;
    // Removal goes by id, so the net taken out and returned is the one filed under net->id.
    return DeleteById(net->id);
}

Net* NetMgr::DeleteById(short id)
{
    auto* net = static_cast<Net*>(RemoveById(id));
    if (!net)
        return nullptr;
    net->SetNetMgr(nullptr);
    DesignContext* design = m_design;
    if (!design)
        return net;
    if (NetClassMgr* classes = design->GetNetClassMgr())
        classes->RemoveNetFromItsClass(net);
    // The name is read from the net itself, which is still alive after leaving the manager, so the
    // deletion can be recorded under it.
    char name[kNetNameSize];
    net->GetName(name, sizeof name, 0);
    if (model::ChangeRecorder* eco = design->GetChangeRecorder())
        eco->RecordNetDelete(name, IsRecordingUndo());
    return net;
}

bool NetMgr::AddComponent(DrawObj*, int, int, int, int)
{
    return true;
}

bool NetMgr::DeleteComponent(DrawObj*, int)
{
    return true;
}

bool NetMgr::AddObjects(const std::vector<DrawObj*>& objects, int)
{
    for (DrawObj* obj : objects) {
        GEN_CHECK(obj != nullptr);
        // Objects accepted before a refusal stay where AddObject put them, as nothing here takes
        // them back. An empty list answers true.
        if (!AddObject(obj, 1, 1))
            return false;
    }
    return true;
}

bool NetMgr::AddObject(DrawObj*, int, int)
{
    return false;
}

bool NetMgr::RemoveObject(DrawObj*, int, int, int, int)
{
    return false;
}

bool NetMgr::ReinsertObject(DrawObj*)
{
    return false;
}

bool NetMgr::WithdrawObject(DrawObj*, int, int, int)
{
    return false;
}

void NetMgr::UpdateNets(int mode, model::DrawPort* port, model::WorkProgress* progress)
{
    const std::unique_ptr<VaskoIterArray> nets = CreateIterator();
    if (!nets)
        return;
    void* item = nullptr;
    for (bool more = nets->First(&item); more; more = nets->Next(&item)) {
        if (item)
            static_cast<Net*>(item)->Update(mode, port);
        // Progress moves on for an empty entry too, so it is called once for each step of the
        // walk.
        if (progress)
            progress->Continue();
    }
}

void NetMgr::CheckNets()
{
    const std::unique_ptr<VaskoIterArray> nets = CreateIterator();
    if (!nets)
        return;
    void* item = nullptr;
    for (bool more = nets->First(&item); more; more = nets->Next(&item))
        if (item)
            GEN_CHECK(static_cast<Net*>(item)->ReservedNetQuery(0));
}

void NetMgr::NetsChangedA(model::DrawPort* port)
{
    UpdateNets(1, port);
}

void NetMgr::NetsChangedB(model::DrawPort* port)
{
    UpdateNets(1, port);
}

void NetMgr::NetsChangedC(model::DrawPort* port)
{
    UpdateNets(1, port);
}

void NetMgr::NetsChangedD(model::DrawPort* port)
{
    UpdateNets(1, port);
}

void NetMgr::NetsChangedE(model::DrawPort* port)
{
    UpdateNets(1, port);
}

void NetMgr::RefreshPendingComponents()
{
}

DrawObj* NetMgr::FindPlacedObject(const char* name)
{
    // A hash without buckets answers null before the name is even looked at.
    if (!m_objects.HasBuckets())
        return nullptr;
    if (!GEN_CHECK(name != nullptr))
        return nullptr;
    return m_objects.Find(name);
}

bool NetMgr::FitsUnderName(DrawObj* obj, const char* name, const GenRect& workspace)
{
    // The name can change the bounding box, so the test is made on a clone that is destroyed on
    // return. The real object keeps its name and box.
    std::unique_ptr<DrawObj> trial(obj->Clone());
    if (!trial || !trial->SetName(name))
        return false;
    trial->ComputeBoundingBox();
    return StrictlyInside(trial->box, workspace);
}

// The hash finds an object by its current name, so obj must leave it before SetName; removed
// afterwards, it would be sought under the new name. The locator is likewise left before the box
// changes and entered again once the new box is computed.
bool NetMgr::MoveObjectToName(DrawObj* obj, const char* name, Locator* locator)
{
    if (!GEN_CHECK(m_objects.Remove(obj)))
        return false;
    if (!GEN_CHECK(locator->Remove(obj)))
        return false;
    obj->SetName(name);
    obj->ComputeBoundingBox();
    if (!GEN_CHECK(locator->Insert(obj)))
        return false;
    if (!GEN_CHECK(m_objects.Add(obj)))
        return false;
    obj->Invalidate(false);
    return true;
}

bool NetMgr::RenameObject(DrawObj* obj, const char* newName, int)
{
    if (!GEN_CHECK(obj != nullptr) || !GEN_CHECK(newName != nullptr))
        return false;
    GEN_CHECK(obj->layerId == kComponentLayer);
    LayerMgr* layers = m_design ? m_design->GetLayerMgr() : nullptr;
    Layer* layer = layers ? layers->GetLayerById(kComponentLayer) : nullptr;
    if (!GEN_CHECK(layer != nullptr) || !GEN_CHECK(layer->locator != nullptr))
        return false;
    Locator* locator = layer->locator.get();
    // A rename removes from and inserts into the locator, so it is refused while a search is
    // running over it.
    if (!GEN_CHECK(locator->activeSearches == 0))
        return false;
    const GenRect workspace = layers->GetWorkspaceExtent();

    DrawObj* holder = FindPlacedObject(newName);
    // The object already has this name, so nothing is moved and nothing is recorded.
    if (holder == obj)
        return true;
    if (holder) {
        const std::string name(newName);
        const std::size_t underscore = name.rfind('_');
        std::string prefix;
        long n = 0;
        // Derives the name for the present holder. "R1" has no underscore and gives prefix "R1_"
        // with n = 0, so "R1_1" is tried first. "U_7" gives prefix "U_" with n = 7, so "U_8" is
        // first.
        if (underscore == std::string::npos) {
            prefix = name + "_";
        } else {
            prefix = name.substr(0, underscore + 1);
            n = std::strtol(name.c_str() + underscore + 1, nullptr, 10);
            // strtol also accepts a leading space or sign, so a number counts only if a digit
            // follows the underscore directly. "A_-3" therefore starts again at "A_1", as does a
            // name that ends in the underscore.
            if (!IsDigit(name[underscore + 1]))
                n = 0;
        }
        std::string candidate;
        do {
            candidate = prefix + std::to_string(++n);
            // Each further number can only make the candidate as long or longer, so once the limit
            // is passed the search gives up.
            if (candidate.size() > kMaxCandidateLength)
                return false;
        } while (FindPlacedObject(candidate.c_str()));
        if (!FitsUnderName(holder, candidate.c_str(), workspace))
            return false;
        if (!MoveObjectToName(holder, candidate.c_str(), locator))
            return false;
        // The holder's rename is noted before that of obj, so in the records the name is given up
        // before it is taken again.
        NoteRename(newName, candidate.c_str());
    }
    if (!FitsUnderName(obj, newName, workspace))
        return false;
    // The old name has to be read now, because MoveObjectToName overwrites it and the records need
    // both names.
    char oldName[kNetNameSize];
    obj->GetName(oldName, sizeof oldName, 0);
    if (!MoveObjectToName(obj, newName, locator))
        return false;
    NoteRename(oldName, newName);
    return true;
}

void NetMgr::NoteRename(const char* oldName, const char* newName)
{
    if (!GEN_CHECK(m_design != nullptr))
        return;
    // The undo argument is a fixed false here, whereas Add and DeleteById pass on whether a step
    // is open.
    if (model::ChangeRecorder* eco = m_design->GetChangeRecorder())
        eco->RecordWasIs(oldName, newName, false);
    if (RoomMgr* rooms = m_design->GetRoomMgr())
        rooms->RenameComponent(AString(oldName), AString(newName));
}

void NetMgr::ObjectNotice(DrawObj*)
{
}

bool NetMgr::GetObjectText(DrawObj*, char*, int)
{
    return false;
}

bool NetMgr::ObjectCommand(DrawObj*)
{
    return false;
}

bool NetMgr::ObjectQuery(int, int, int)
{
    return false;
}

bool NetMgr::IsMadeByNet(const DrawObj*) const
{
    return false;
}

Net* NetMgr::CreateNet()
{
    // Answers null when memory runs out instead of throwing, so the caller has to test the result.
    return new (std::nothrow) Net(0);
}

namespace {

// The net told about obj's from-to lines: the first net for a placed component, else
// the object's own; null when there is none to tell.
Net* ConnectionDisplayNet(NetMgr& nets, DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return nullptr;
    if (IsComponentKind(obj->kind)) {
        GEN_CHECK(obj->netId == 0);
        const std::unique_ptr<VaskoIterArray> walk = nets.CreateIterator();
        void* item = nullptr;
        // Returns at the first entry that holds a net; the loop goes on only past empty entries.
        for (bool more = walk && walk->First(&item); more; more = walk->Next(&item))
            if (item)
                return static_cast<Net*>(item);
        return nullptr;
    }
    // An object with no net id is an ordinary case here and answers null without a report, unlike
    // in NetOfObject.
    if (obj->netId <= 0)
        return nullptr;
    // Net ids are short while netId has 32 bits. The range is tested before the cast, since 65537
    // would otherwise wrap to 1 and name another net.
    Net* net = obj->netId <= SHRT_MAX ? nets.GetNetById(static_cast<short>(obj->netId)) : nullptr;
    GEN_CHECK(net != nullptr);
    return net;
}

}  // namespace

void NetMgr::BeginFeedbackEraseAll(DrawObj* obj, model::DrawPort* port)
{
    if (Net* net = ConnectionDisplayNet(*this, obj))
        net->BeginFeedbackErase(obj, port);
}

void NetMgr::EndFeedbackEraseAll(DrawObj* obj, model::DrawPort* port)
{
    if (Net* net = ConnectionDisplayNet(*this, obj))
        net->EndFeedbackErase(obj, port);
}

Net* NetMgr::NetOfObject(DrawObj* obj)
{
    // Callers need an object that belongs to a net, so a null object or an id below 1 is reported,
    // as is an id that no net has. The forwarders turn the null answer into false.
    if (!GEN_CHECK(obj != nullptr) || !GEN_CHECK(obj->netId >= 1))
        return nullptr;
    Net* net = obj->netId <= SHRT_MAX ? GetNetById(static_cast<short>(obj->netId)) : nullptr;
    GEN_CHECK(net != nullptr);
    return net;
}

bool NetMgr::BeginComponentDrag(DrawObj* copy, DrawObj* real, const GenPoint*)
{
    if (!GEN_CHECK(real != nullptr))
        return false;
    // The net is looked up through the dragged copy, so the copy must carry the net id of the
    // object it stands in for.
    Net* net = NetOfObject(copy);
    return net && net->SwapPad(copy, real, 0);
}

bool NetMgr::ObjectMoved(DrawObj* obj, int a, int b)
{
    Net* net = NetOfObject(obj);
    return net && net->OnObjectMoved(obj, a, b);
}

bool NetMgr::ObjectMoveCommitted(DrawObj* obj, int a, int b)
{
    Net* net = NetOfObject(obj);
    return net && net->OnObjectMoveCommitted(obj, a, b);
}

bool NetMgr::ObjectMoveTracked(DrawObj* obj, int a, int b)
{
    Net* net = NetOfObject(obj);
    return net && net->OnObjectMoveTracked(obj, a, b);
}

void NetMgr::ShowDragStart(model::DrawPort*)
{
}

void NetMgr::DragStep(const GenPoint&, model::DrawPort*)
{
}

void NetMgr::DragRotateStep(int, int, model::DrawPort*)
{
}

void NetMgr::DragFlip(int, model::DrawPort*)
{
}

void NetMgr::DragRotate90(int, model::DrawPort*)
{
}

void NetMgr::CommitDrag(model::DrawPort*)
{
}

void NetMgr::CancelDrag(model::DrawPort*)
{
}

void NetMgr::ChangeComponentGraphics(DrawObj*, int, bool, model::DrawPort*)
{
}

bool NetMgr::ObjectRotated(DrawObj* obj, int a, int b)
{
    Net* net = NetOfObject(obj);
    return net && net->OnObjectRotated(obj, a, b);
}

bool NetMgr::ObjectFlipped(DrawObj* obj, int a)
{
    Net* net = NetOfObject(obj);
    return net && net->OnObjectFlipped(obj, a);
}

bool NetMgr::ObjectMirrored(DrawObj* obj, int a)
{
    Net* net = NetOfObject(obj);
    return net && net->OnObjectMirrored(obj, a);
}

void NetMgr::StyleChanged(StyleObj*)
{
}

bool NetMgr::QueryState()
{
    return false;
}

void NetMgr::CopyNetInto(Net*, Net*)
{
    GEN_CHECK(false);
}

bool NetMgr::BeginUndoStep()
{
    // The serial advances even when there is no history or BeginStep answers false, so it does not
    // count the steps that were really opened.
    ++m_undoStepSerial;
    return m_undo && m_undo->BeginStep();
}

bool NetMgr::EndUndoStep(bool rollBack, model::DrawPort* port)
{
    return m_undo && m_undo->EndStep(rollBack, port);
}

bool NetMgr::IncrementNameSuffix(char* name, unsigned size, int step)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    const std::size_t length = std::strlen(name);
    std::size_t start = length;
    // Takes at most five digits from the end and leaves earlier ones in the stem: "NET1234567"
    // splits into "NET12" and "34567".
    while (start > 0 && length - start < kMaxSuffixDigits && IsDigit(name[start - 1]))
        --start;
    const std::size_t width = length - start;
    // Without a suffix the step is ignored and "CLK" becomes "CLK1". The buffer must hold the old
    // text, the new digit and the terminator.
    if (width == 0) {
        if (length + 2 > size)
            return false;
        name[length] = '1';
        name[length + 1] = '\0';
        return true;
    }
    const long value = std::strtol(name + start, nullptr, 10) + step;
    // A suffix never goes below zero: a minus sign would not be a number suffix.
    if (value < 0)
        return false;
    const int valueDigits = static_cast<int>(std::to_string(value).size());
    int newWidth = static_cast<int>(width);
    // Counting down narrows a suffix that has no leading zero, so "A10" with step -1 becomes "A9".
    // "A010" keeps its width and becomes "A009".
    if (step < 0 && name[start] != '0')
        newWidth = valueDigits;
    // Leading zeros survive, also in a five-digit suffix (NET00009 becomes NET00010),
    // so default net names keep their pattern.
    newWidth = std::max(newWidth, valueDigits);
    // "NET99999" plus 1 would need six digits, so it is refused. The name has not been written to
    // yet and stays as it was.
    if (newWidth > kMaxSuffixDigits)
        return false;
    GEN_CHECK(size > start + kMaxSuffixDigits);
    // The stem, the new digits and the terminator must all fit, or the name is left alone;
    // snprintf below would otherwise cut the number short.
    if (start + static_cast<std::size_t>(newWidth) + 1 > size)
        return false;
    // The width is passed as an argument and padded with zeros: width 5 and value 10 print
    // "00010".
    std::snprintf(name + start, size - start, "%0*ld", newWidth, value);
    return true;
}

bool NetMgr::ConnectObject(DrawObj* obj)
{
    Net* net = NetOfObject(obj);
    return net && net->AddConnection(obj);
}

bool NetMgr::DisconnectObject(DrawObj* obj, int flag)
{
    Net* net = NetOfObject(obj);
    return net && net->RemoveConnection(obj, flag);
}

DrawObj* NetMgr::GetFirstObject()
{
    return m_objects.GetFirst();
}

DrawObj* NetMgr::GetNextObject()
{
    return m_objects.GetNext();
}

std::unique_ptr<NetMgr::ObjectIterator> NetMgr::CreateObjectIterator() const
{
    // Each iterator keeps its own bucket and position, so several walks can run at once without
    // disturbing GetFirstObject and GetNextObject.
    return std::unique_ptr<ObjectIterator>(new (std::nothrow) ObjectIterator(&m_objects));
}

int NetMgr::MakeUniqueNetName(char* buffer, int length)
{
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    char name[kNetNameSize] = "";
    // With NET00000 and NET00001 taken, the loop stops at NET00002 and leaves the counter at 2.
    // The counter only goes up, so a lower name that becomes free later is not offered again in
    // this run.
    for (;;) {
        const int written = std::snprintf(name, sizeof name, "NET%05ld", static_cast<long>(s_netNameCounter));
        GEN_CHECK(written > 0 && written < kNetNameSize);
        if (!FindByName(name))
            break;
        if (!GEN_CHECK(s_netNameCounter < INT32_MAX))
            break;
        ++s_netNameCounter;
    }
    GenStrCopy(buffer, name, length);
    // Measured after the copy, so a short buffer gives the length of the cut name.
    return static_cast<int>(std::strlen(buffer));
}

void NetMgr::MakeUniqueNetName(AString* out)
{
    if (!GEN_CHECK(out != nullptr))
        return;
    char name[kNetNameSize];
    MakeUniqueNetName(name, sizeof name);
    *out = AString(name);
}

bool NetMgr::IsDefaultNetName(const char* name)
{
    // The length test comes first, which keeps the digit check below within the string. "NET00012"
    // passes, while "NET0012" and "net00012" do not.
    if (!name || std::strlen(name) != 8 || std::strncmp(name, "NET", 3) != 0)
        return false;
    return std::all_of(name + 3, name + 8, IsDigit);
}

std::unique_ptr<VaskoArray> NetMgr::CreateSortedNetArray()
{
    std::unique_ptr<VaskoArray> sorted(new (std::nothrow) VaskoArray(4));
    if (!sorted)
        return nullptr;
    // Each name is read once into this list, so the sort need not ask the nets again at every
    // comparison.
    std::vector<std::pair<std::string, Net*>> byName;
    const std::unique_ptr<VaskoIterArray> nets = CreateIterator();
    void* item = nullptr;
    for (bool more = nets && nets->First(&item); more; more = nets->Next(&item)) {
        if (!item)
            continue;
        auto* net = static_cast<Net*>(item);
        char name[kNetNameSize];
        net->GetName(name, sizeof name, 0);
        byName.emplace_back(name, net);
    }
    // Natural order puts NET2 before NET10. Nets whose names compare equal keep the order of the
    // walk.
    std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
        return GenStrNaturalCompare(a.first.c_str(), b.first.c_str()) < 0;
    });
    // A failed Add drops the whole array and answers null, so a caller never gets a partial list.
    for (const auto& entry : byName)
        if (!sorted->Add(entry.second))
            return nullptr;
    return sorted;
}

bool NetMgr::MakeNameUnique(char* name, unsigned size, int step, bool checkExisting, bool forceIncrement)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    // The digit test looks only at the part before a colon, so "U1:A" counts as ending in a digit
    // and is kept as it is unless forceIncrement is set.
    const char* colon = std::strchr(name, ':');
    const std::size_t end = colon ? static_cast<std::size_t>(colon - name) : std::strlen(name);
    const bool endsInDigit = end > 0 && IsDigit(name[end - 1]);
    if ((!endsInDigit || forceIncrement) && !IncrementNameSuffix(name, size, step))
        return false;
    if (!checkExisting)
        return true;
    // Only placed objects are asked, not nets. If R1 and R2 are taken, "R1" with step 1 ends as
    // "R3". The step must not be 0, because a taken name would then come round unchanged. On false
    // the buffer may hold the last name tried.
    while (FindPlacedObject(name))
        if (!IncrementNameSuffix(name, size, step))
            return false;
    return true;
}

bool NetMgr::MakeNameUniqueCopy(const char* source, char* buffer, unsigned size, int step, bool checkExisting,
                                bool forceIncrement)
{
    if (!GEN_CHECK(source != nullptr) || !GEN_CHECK(buffer != nullptr) || !GEN_CHECK(size >= 1))
        return false;
    // The work is done on the copy, so source is left unchanged; a source too long for the buffer
    // is cut first.
    GenStrCopy(buffer, source, static_cast<int>(size));
    return MakeNameUnique(buffer, size, step, checkExisting, forceIncrement);
}

bool NetMgr::MakeNameUniqueString(AString* name, int step, bool checkExisting, bool forceIncrement)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    GEN_CHECK(name->GetLength() < kUniqueStringSize);
    char buffer[kUniqueStringSize];
    GenStrCopy(buffer, name->GetString(), sizeof buffer);
    // The work happens in the local buffer, so on false the caller's string still has its old
    // value.
    if (!MakeNameUnique(buffer, sizeof buffer, step, checkExisting, forceIncrement))
        return false;
    *name = AString(buffer);
    return true;
}

bool NetMgr::IsRecordingUndo() const
{
    return m_undo && m_undo->IsStepOpen();
}

bool NetMgr::RecordUndoEco(int change, EcoEvent* event)
{
    // The test for an open step also covers a missing history, so m_undo is not touched when it is
    // null. With nothing to record the answer is true, and callers can go on as if the record had
    // been made.
    return !IsRecordingUndo() || m_undo->RecordEco(change, event);
}

bool NetMgr::RecordUndoNet(int change, Net* net)
{
    return !IsRecordingUndo() || m_undo->RecordNet(change, net);
}

bool NetMgr::RecordUndoNode(int change, DrawObj* node, int nodeIndex)
{
    return !IsRecordingUndo() || m_undo->RecordNode(change, node, nodeIndex);
}

bool NetMgr::RecordUndoComp(int change, DrawObj* component)
{
    return !IsRecordingUndo() || m_undo->RecordComp(change, component);
}

bool NetMgr::RecordUndoObject(int change, DrawObj* obj)
{
    return !IsRecordingUndo() || m_undo->RecordObject(change, obj);
}

bool NetMgr::RecordUndoObjectConnectedToObj(DrawObj* obj, DrawObj* connectedTo)
{
    // From here on the forwarders answer false when no step is open, so false can mean either that
    // nothing was being recorded or that the recorder refused.
    return IsRecordingUndo() && m_undo->RecordObjectConnectedToObj(obj, connectedTo);
}

bool NetMgr::RecordUndoReplaceConnectedNetObjects(const std::vector<DrawObj*>& first,
                                                  const std::vector<DrawObj*>& second,
                                                  const std::vector<std::int32_t>& third,
                                                  const std::vector<std::int32_t>& fourth, std::int32_t value)
{
    return IsRecordingUndo() && m_undo->RecordReplaceConnectedNetObjects(first, second, third, fourth, value);
}

bool NetMgr::RecordUndoPadViaLocation(DrawObj* padOrVia)
{
    return IsRecordingUndo() && m_undo->RecordPadViaLocation(padOrVia);
}

bool NetMgr::RecordUndoLineOneEndPoint(Line* line, int)
{
    return IsRecordingUndo() && m_undo->RecordLineOneEndPoint(line);
}

bool NetMgr::RecordUndoLineOtherEndPoint(Line* line, int)
{
    return IsRecordingUndo() && m_undo->RecordLineOtherEndPoint(line);
}

bool NetMgr::HasNet(std::int32_t netId)
{
    // The upper bound is tested before the cast to short: 70000 would wrap to 4464 and could find
    // a net that was not asked for.
    return netId >= 1 && netId <= SHRT_MAX && GetNetById(static_cast<short>(netId)) != nullptr;
}

NetConnectivityGraph* NetMgr::GetConnectivityGraph(std::int32_t netId)
{
    return HasNet(netId) ? GetNetById(static_cast<short>(netId))->GetConnectivityGraph() : nullptr;
}

void NetMgr::BringGraphUpToDate(std::int32_t netId, model::DrawPort* port)
{
    if (!HasNet(netId))
        return;
    Net* net = GetNetById(static_cast<short>(netId));
    // A net without a graph is left without one, and a graph that is not dirty is not updated
    // again.
    if (net->GetConnectivityGraph() && net->IsConnectivityDirty())
        net->UpdateConnectivity(port);
}

int NetMgr::GetNetName(std::int32_t netId, char* buffer, int length)
{
    if (!HasNet(netId)) {
        // The buffer is emptied for an unknown net, so a caller that ignores the returned 0 does
        // not read an old name.
        if (buffer && length > 0)
            *buffer = '\0';
        return 0;
    }
    return GetNameById(static_cast<short>(netId), buffer, length);
}

int NetMgr::GetRipupSetting(std::int32_t netId)
{
    // An id that names no net answers 255 without a report.
    return HasNet(netId) ? GetNetById(static_cast<short>(netId))->GetRipup() : 255;
}
